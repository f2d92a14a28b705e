#pragma once
// The desktop audio output: an SDL audio device whose callback pulls the
// mixer's samples. SDL converts our 22050 Hz mono 16-bit stream to whatever
// the sound card takes.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_device.hpp"

namespace plat {

class Mixer;

class SdlAudioDevice : public AudioDevice {
public:
    /// Opens the default output and starts pulling; null, with the reason in
    /// `error`, when no device can be opened.
    static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer, std::string* error = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// "sdl (pulseaudio)", "sdl (dummy)", ...
    std::string name() const override { return "sdl (" + driver_ + ")"; }
    /// False for SDL's dummy and disk drivers.
    bool is_audible() const override;

private:
    SdlAudioDevice(std::uint32_t id, std::string driver);

    std::uint32_t id_ = 0;
    std::string driver_;
};

/// The SDL output, or a silent device consuming at real time when none can be
/// opened (one line on stderr says so).
std::unique_ptr<AudioDevice> open_audio_output(Mixer& mixer);

}  // namespace plat
