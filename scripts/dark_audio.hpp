#pragma once
// DarkAudio: every sound of the game. Callers only name a cue; the drone,
// the intensity drum and the cues are synthesised as PCM, voice clips are
// packaged files. (Interface fixed here; the synthesis lives in dark_audio.cpp.)
#include <string>

#include "platform/core/node.hpp"

namespace plat { struct Platform; }

namespace mirk {

class SaveData;

class DarkAudio : public plat::Node {
public:
    /// Without a mixer on the platform every operation is silent but still keeps its state.
    DarkAudio(plat::Platform& platform, SaveData& save);
    ~DarkAudio() override;

    void play_thud();
    void play_land();
    void play_tick();
    void play_charm();
    void play_click();
    void play_caught();
    void play_caw();
    void play_whoosh();
    void play_scrape();
    void play_chime();
    void play_sting();
    void play_boom();
    void play_whisper();

    /// Plays assets/voice/<id>.ogg at vol_db, at most once every 30 s per id.
    void play_voice(const std::string& id, double vol_db = 0.0);
    /// Stores clamp(v, 0, 1); the drum follows it.
    void set_intensity(double v);
    double intensity() const { return intensity_; }
    /// Mutes or unmutes everything, stores it in the profile and saves.
    void set_muted(bool m);
    /// Applies the profile's mute setting without saving.
    void apply_mute();

protected:
    void process(double delta) override;

private:
    plat::Platform& platform_;
    SaveData& save_;
    double intensity_ = 0.0;
};

}  // namespace mirk
