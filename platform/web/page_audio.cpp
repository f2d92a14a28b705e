/*
 * Gives the page one fixed sample buffer, which mk_page_audio_render refills from the mixer on
 * each pull.
 */
#include "platform/web/page_audio.hpp"

#include <emscripten.h>

#include <algorithm>

#include "platform/audio/mixer.hpp"

extern "C" {
void mk_page_audio_open(plat::PageAudioDevice* device, std::int16_t* buffer, int frames, int rate);

EMSCRIPTEN_KEEPALIVE int mk_page_audio_render(plat::PageAudioDevice* device, int frames) {
    return device->render(frames);
}
EMSCRIPTEN_KEEPALIVE void mk_page_audio_started(plat::PageAudioDevice* device, int rate) { device->started(rate); }
}

namespace plat {

namespace {
constexpr int PULL_FRAMES = 512;  ///< samples per pull: about 23 ms at MIX_RATE
}

PageAudioDevice::PageAudioDevice(Mixer& mixer) : mixer_(mixer), buffer_(PULL_FRAMES) {
    // buffer_ is never resized after this, so the address handed over holds as long as the device
    // lives.
    mk_page_audio_open(this, buffer_.data(), PULL_FRAMES, MIX_RATE);
}

std::string PageAudioDevice::name() const {
    if (context_rate_ <= 0) return "webaudio (waiting for a click)";
    return "webaudio (" + std::to_string(context_rate_) + " Hz)";
}

int PageAudioDevice::render(int frames) {
    // Asking for 600 frames renders 512 and a negative count renders none; the returned count says
    // how much of the buffer is fresh.
    const int n = std::clamp(frames, 0, int(buffer_.size()));
    mixer_.render(std::span<std::int16_t>(buffer_.data(), std::size_t(n)));
    return n;
}

}  // namespace plat
