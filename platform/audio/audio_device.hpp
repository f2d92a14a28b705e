#pragma once
// AudioDevice: where the mixer's output goes. A device pulls samples from the
// mixer (Mixer::render) on its own schedule; the hosts provide one that plays
// to the speakers, and SilentAudioDevice consumes them without a sound card.
#include <string>

namespace plat {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// "sdl (pulseaudio)", "silent", ...
    virtual std::string name() const = 0;
    /// False for a device nobody hears.
    virtual bool is_audible() const = 0;
};

}  // namespace plat
