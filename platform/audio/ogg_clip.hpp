#pragma once
// Ogg Vorbis clips, decoded once at load into a mono buffer at MIX_RATE:
// channels are averaged and other rates resampled.
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/audio_buffer.hpp"

namespace plat {

/// Clips longer than this are refused (a packaged clip is a few seconds).
inline constexpr double MAX_CLIP_SECONDS = 300.0;

/// The clip in the file, or null with one line on stderr naming the file
/// when it is missing, unreadable or not a valid Ogg Vorbis stream.
AudioBufferRef load_ogg_clip(const std::filesystem::path& path);
/// The same from the file's bytes; `name` names it in the message.
AudioBufferRef decode_ogg_clip(std::span<const unsigned char> bytes, std::string_view name);

/// Mono samples (full scale ±1) at `rate` converted to 16-bit at MIX_RATE by a
/// windowed-sinc filter whose pass band ends just below the lower Nyquist limit.
std::vector<std::int16_t> resample_to_mix_rate(std::span<const float> mono, int rate);

}  // namespace plat
