/*
 * Drives Mixer::render() without a sound card, either when the caller pulls samples or from a
 * thread that follows the steady clock. Both ways go through consume(), which renders in chunks
 * and appends them to the recording while that is on. The pull calls do nothing while the clock
 * thread runs, which keeps the two ways from rendering at once.
 */
#include <array>
#include <chrono>
#include <cmath>

#include "platform/audio/silent_device.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/wav.hpp"

namespace plat {

SilentAudioDevice::SilentAudioDevice(Mixer& mixer) : mixer_(mixer) {}

SilentAudioDevice::~SilentAudioDevice() { stop_realtime(); }

void SilentAudioDevice::consume(std::size_t frames) {
    std::array<std::int16_t, 1024> chunk;
    while (frames > 0) {
        const std::size_t n = std::min(frames, chunk.size());
        mixer_.render(std::span(chunk.data(), n));
        {
            std::lock_guard lock(record_mutex_);
            if (recording_) recorded_.insert(recorded_.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n));
        }
        consumed_ += n;
        frames -= n;
    }
}

void SilentAudioDevice::pull(std::size_t frames) {
    if (!clock_.joinable()) consume(frames);
}

void SilentAudioDevice::pull_seconds(double seconds) {
    if (!(seconds > 0) || clock_.joinable()) return;
    // The fraction is carried over: pulls of 1/60 s are 367.5 samples each, so they render 367 and
    // 368 in turn.
    carry_ += seconds * MIX_RATE;
    const double whole = std::floor(carry_);
    carry_ -= whole;
    consume(std::size_t(whole));
}

void SilentAudioDevice::start_realtime() {
    if (clock_.joinable()) return;
    clock_stop_ = false;
    clock_ = std::thread([this] {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        std::uint64_t done = 0;
        std::unique_lock lock(clock_mutex_);
        while (!clock_stop_) {
            clock_wake_.wait_for(lock, std::chrono::milliseconds(10));
            const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
            // Counted from the start, not from the last wake, so late wakes are caught up and
            // errors do not add up.
            const auto due = std::uint64_t(elapsed * MIX_RATE);
            // Released while rendering so that stop_realtime() need not wait for the lock.
            lock.unlock();
            consume(std::size_t(due - done));
            done = due;
            lock.lock();
        }
    });
}

void SilentAudioDevice::stop_realtime() {
    if (!clock_.joinable()) return;
    {
        std::lock_guard lock(clock_mutex_);
        clock_stop_ = true;
    }
    clock_wake_.notify_all();
    clock_.join();
}

void SilentAudioDevice::set_recording(bool on) {
    std::lock_guard lock(record_mutex_);
    recording_ = on;
}

std::vector<std::int16_t> SilentAudioDevice::recorded() const {
    std::lock_guard lock(record_mutex_);
    return recorded_;
}

bool SilentAudioDevice::write_wav(const std::filesystem::path& path) const {
    // Works on a copy, so a slow disk does not hold record_mutex_ and stall consume().
    const std::vector<std::int16_t> samples = recorded();
    return plat::write_wav(path, samples);
}

}  // namespace plat
