// Placeholder bodies until the synthesis lands: every cue is silent.
#include "scripts/dark_audio.hpp"

#include <algorithm>

namespace mirk {

DarkAudio::DarkAudio(plat::Platform& platform, SaveData& save) : Node("DarkAudio"), platform_(platform), save_(save) {}
DarkAudio::~DarkAudio() = default;
void DarkAudio::play_thud() {}
void DarkAudio::play_land() {}
void DarkAudio::play_tick() {}
void DarkAudio::play_charm() {}
void DarkAudio::play_click() {}
void DarkAudio::play_caught() {}
void DarkAudio::play_caw() {}
void DarkAudio::play_whoosh() {}
void DarkAudio::play_scrape() {}
void DarkAudio::play_chime() {}
void DarkAudio::play_sting() {}
void DarkAudio::play_boom() {}
void DarkAudio::play_whisper() {}
void DarkAudio::play_voice(const std::string&, double) {}
void DarkAudio::set_intensity(double v) { intensity_ = std::clamp(v, 0.0, 1.0); }
void DarkAudio::set_muted(bool) {}
void DarkAudio::apply_mute() {}
void DarkAudio::process(double) {}

}  // namespace mirk
