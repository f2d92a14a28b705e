#pragma once
// SilentAudioDevice: a device without a sound card, for headless runs and
// tests. It pulls the mixer's output at stepped or real time and can keep it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_device.hpp"

namespace plat {

class Mixer;

/// Consumes the mixer's output at stepped time (pull) or at real time on its
/// own thread, and can keep what it consumed for a WAV file.
class SilentAudioDevice : public AudioDevice {
public:
    explicit SilentAudioDevice(Mixer& mixer);
    ~SilentAudioDevice() override;
    SilentAudioDevice(const SilentAudioDevice&) = delete;
    SilentAudioDevice& operator=(const SilentAudioDevice&) = delete;

    std::string name() const override { return "silent"; }
    bool is_audible() const override { return false; }

    /// Consumes `frames` samples now (nothing while the real-time clock runs:
    /// render() has one caller at a time).
    void pull(std::size_t frames);
    /// Consumes the samples of `seconds`, carrying fractions of a sample over.
    void pull_seconds(double seconds);
    /// Consumes samples as a sound card would, on a thread, until stop_realtime().
    void start_realtime();
    void stop_realtime();

    /// Keeps every consumed sample from now on (or stops keeping them).
    void set_recording(bool on);
    /// The samples kept so far (copied, so it may be read while the clock runs).
    std::vector<std::int16_t> recorded() const;
    /// Writes the kept samples as a 16-bit mono WAV file; false with a line on stderr when it cannot.
    bool write_wav(const std::filesystem::path& path) const;
    /// Samples consumed since the device was made.
    std::uint64_t consumed() const { return consumed_.load(); }

private:
    void consume(std::size_t frames);

    Mixer& mixer_;
    std::atomic<std::uint64_t> consumed_{0};
    double carry_ = 0;
    mutable std::mutex record_mutex_;
    bool recording_ = false;
    std::vector<std::int16_t> recorded_;
    std::thread clock_;
    std::mutex clock_mutex_;
    std::condition_variable clock_wake_;
    bool clock_stop_ = false;
};

}  // namespace plat
