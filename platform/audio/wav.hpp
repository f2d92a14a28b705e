#pragma once
// WAV files of 16-bit mono PCM (little-endian, as the format requires).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/audio/audio_buffer.hpp"

namespace plat {

/// The bytes of a WAV file holding these samples.
std::string wav_bytes(std::span<const std::int16_t> samples, int rate = MIX_RATE);
/// Writes a WAV file; false, with one line on stderr, when it cannot.
bool write_wav(const std::filesystem::path& path, std::span<const std::int16_t> samples, int rate = MIX_RATE);

}  // namespace plat
