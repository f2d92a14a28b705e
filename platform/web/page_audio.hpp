#pragma once
// PageAudioDevice: the mixer's output through the page's WebAudio. Browsers
// start sound only after the player's first click, tap or key press, so the
// device waits for it (the game runs meanwhile; the mixer is simply not
// pulled). It then pulls the mixer from a script processor on the page's
// own thread: the page has one thread, so render() never meets the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.hpp"

namespace plat {

class Mixer;

class PageAudioDevice : public AudioDevice {
public:
    explicit PageAudioDevice(Mixer& mixer);
    PageAudioDevice(const PageAudioDevice&) = delete;
    PageAudioDevice& operator=(const PageAudioDevice&) = delete;

    /// "webaudio (22050 Hz)" once it plays, "webaudio (waiting for a click)" before.
    std::string name() const override;
    bool is_audible() const override { return context_rate_ > 0; }

    // From the page (page.js).
    int render(int frames);
    void started(int context_rate) { context_rate_ = context_rate; }

private:
    Mixer& mixer_;
    std::vector<std::int16_t> buffer_;
    int context_rate_ = 0;
};

}  // namespace plat
