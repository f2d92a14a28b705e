#pragma once
// AudioBuffer: immutable 16-bit mono PCM at the mixer's rate. Buffers are
// shared: the main thread hands the mixer a reference and the mixer keeps the
// samples alive until its output callback has finished reading them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

/// Every buffer the mixer plays is mono at this rate (samples per second).
inline constexpr int MIX_RATE = 22050;

struct AudioBuffer {
    std::vector<std::int16_t> samples;  ///< mono, MIX_RATE
    bool loop = false;                  ///< loops forward from the first sample to the end

    double duration() const { return double(samples.size()) / MIX_RATE; }
    std::size_t bytes() const { return samples.size() * sizeof(std::int16_t); }
};

using AudioBufferRef = std::shared_ptr<const AudioBuffer>;

/// A shared buffer made from samples.
inline AudioBufferRef make_audio_buffer(std::vector<std::int16_t> samples, bool loop = false) {
    return std::make_shared<const AudioBuffer>(AudioBuffer{std::move(samples), loop});
}

}  // namespace plat
