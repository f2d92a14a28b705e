#pragma once
// DarkAudio: every sound of the game. Callers only name a cue; the drone,
// the intensity drum and the cues are synthesised as PCM from sines and
// filtered noise, voice clips are packaged files.
//
// Four players: the drone (looping, -21 dB), the effects (the latest cue,
// -12 dB), the voice (the latest clip, at the volume asked for) and the drum
// (restarted on every beat, its volume set by the intensity). One generator
// feeds all synthesis in a fixed order: the drone at start, the drum on the
// first frame, then each cue as it is played.
//
// DarkAudio is a node: its owner adds it to the tree, whose frames drive the
// drum; a paused tree stops the drum clock. The platform's mixer must outlive it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/audio_buffer.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/node.hpp"

namespace plat { struct Platform; }

namespace mirk {

class SaveData;

/// One sample value packed as 16 bits: int(clamp(v, -1, 1) × 32767), cut toward zero.
std::int16_t pack_sample(double v);
/// Samples in a buffer of `seconds`: int(22050 × seconds), truncated.
std::size_t sample_count(double seconds);

// --- the cues ---------------------------------------------------------------------

enum class CueKind : std::uint8_t { Burst, Tone };

struct CueDef {
    const char* name;
    CueKind kind;
    double dur;       ///< seconds
    double cutoff;    ///< burst: smoothing 0..1 (higher is darker)
    double freq;      ///< tone: Hz
    double sweep_to;  ///< tone: end frequency in Hz, 0 = none
    double gain;
};

enum class Cue : std::uint8_t { Thud, Land, Tick, Charm, Click, Caught, Caw, Whoosh, Scrape, Chime, Sting, Boom, Whisper };

/// Indexed by Cue; this is also the order the cues are listed in.
inline constexpr std::array<CueDef, 13> CUES{{
    {"thud", CueKind::Burst, 0.35, 0.92, 0, 0, 2.2},
    {"land", CueKind::Burst, 0.16, 0.45, 0, 0, 0.8},
    {"tick", CueKind::Tone, 0.07, 0, 880, 0, 0.35},
    {"charm", CueKind::Tone, 0.5, 0, 520, 780, 0.4},
    {"click", CueKind::Tone, 0.05, 0, 440, 0, 0.3},
    {"caught", CueKind::Burst, 0.9, 0.97, 0, 0, 2.6},
    {"caw", CueKind::Tone, 0.16, 0, 720, 380, 0.45},
    {"whoosh", CueKind::Burst, 0.22, 0.8, 0, 0, 1.1},
    {"scrape", CueKind::Burst, 0.3, 0.55, 0, 0, 1.4},
    {"chime", CueKind::Tone, 0.12, 0, 1174, 1568, 0.3},
    {"sting", CueKind::Tone, 0.35, 0, 196, 98, 0.5},
    {"boom", CueKind::Burst, 0.7, 0.96, 0, 0, 2.4},
    {"whisper", CueKind::Burst, 0.8, 0.7, 0, 0, 0.7},
}};

inline const CueDef& cue_def(Cue c) { return CUES[std::size_t(c)]; }

/// The voice clips the game asks for, each packaged as assets/voice/<id>.ogg.
inline constexpr std::array<const char*, 13> VOICE_IDS{
    "run_start", "intro", "blood_moon", "daily", "near_miss", "shard_greed", "mark_found",
    "slowmo", "catch_warning", "caught", "new_best", "revive", "hunt_win"};

// --- synthesis ------------------------------------------------------------------------

/// The generator shared by all synthesis, and the formulas that draw from it.
class DarkSynth {
public:
    static constexpr std::uint64_t SEED = 123456789;
    static constexpr double DRONE_SECONDS = 9.0;
    /// The drone's last stretch blends into the run-up to its first sample, so the loop has no seam.
    static constexpr double DRONE_SEAM_SECONDS = 1.0;
    static constexpr double DRUM_SECONDS = 0.5;

    /// state = (state × 1103515245 + 12345) mod 2³¹; returns state / 2147483647.
    double draw();
    /// draw × 2 − 1.
    double noise() { return draw() * 2.0 - 1.0; }
    std::uint64_t state() const { return state_; }

    /// Low-passed noise under a linear fade-out.
    std::vector<std::int16_t> burst(double dur, double cutoff, double vol);
    /// A sine under a linear fade-out; with sweep_to > 0 the frequency term moves
    /// linearly from freq to sweep_to (phase = frequency × elapsed time).
    std::vector<std::int16_t> tone(double freq, double dur, double vol, double sweep_to = 0);
    std::vector<std::int16_t> cue(Cue c);
    /// Three partials under a slow swell plus a breathing wind, 9 s, made to loop.
    std::vector<std::int16_t> drone();
    /// A falling sine thump with a noise click, 0.5 s.
    std::vector<std::int16_t> drum();

private:
    std::uint64_t state_ = SEED;
};

// --- the sound object -------------------------------------------------------------------

/// The profile's mute setting as DarkAudio reaches it.
struct MuteSetting {
    std::function<bool()> get;                   ///< the stored setting
    std::function<void(bool)> store_and_save;    ///< stores it and saves the profile
};

class DarkAudio : public plat::Node {
public:
    static constexpr double DRONE_DB = -21, EFFECTS_DB = -12, DRUM_START_DB = -14;
    static constexpr double VOICE_REPEAT_SECONDS = 30;

    /// Creates the players, synthesises and starts the drone and applies the
    /// stored mute. Without a mixer on the platform nothing is synthesised or
    /// played, but every operation still keeps its state.
    DarkAudio(plat::Platform& platform, SaveData& save);
    DarkAudio(plat::Platform& platform, MuteSetting mute);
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
    /// Synthesises a cue and plays it on the effects player, replacing the cue in progress.
    void play_cue(Cue c);

    /// Plays assets/voice/<id>.ogg at vol_db, at most once every 30 s per id.
    void play_voice(const std::string& id, double vol_db = 0.0);
    /// Stores clamp(v, 0, 1); the drum follows it.
    void set_intensity(double v);
    double intensity() const { return intensity_; }
    /// Mutes or unmutes everything, stores it in the profile and saves.
    void set_muted(bool m);
    /// Applies the profile's mute setting without saving.
    void apply_mute();
    bool muted() const { return muted_; }

    // --- state, for the diagnostic modes and tests -------------------------------
    struct Players { plat::PlayerId drone, effects, voice, drum; };
    const Players& players() const { return players_; }
    const DarkSynth& synth() const { return synth_; }
    /// Seconds until the next beat.
    double drum_timer() const { return drum_timer_; }
    /// Beats since start.
    std::uint64_t beats() const { return beats_; }
    /// How often each cue was asked for since start (also without a mixer).
    std::uint64_t cue_count(Cue c) const { return cue_counts_[std::size_t(c)]; }

protected:
    void process(double delta) override;

private:
    plat::Mixer* mixer() const;
    /// The clip of a voice id from the cache or the packaged file; null when there is none.
    plat::AudioBufferRef voice_clip(const std::string& id);

    plat::Platform& platform_;
    MuteSetting mute_;
    DarkSynth synth_;
    Players players_;
    plat::AudioBufferRef drone_, drum_;
    bool drum_made_ = false;
    double intensity_ = 0.0;
    double drum_timer_ = 0.0;
    std::uint64_t beats_ = 0;
    std::array<std::uint64_t, CUES.size()> cue_counts_{};
    bool muted_ = false;
    std::unordered_map<std::string, plat::AudioBufferRef> voices_;  ///< null: the clip would not decode
    std::unordered_map<std::string, double> last_request_;           ///< seconds since start
    std::unordered_set<std::string> missing_reported_;
};

}  // namespace mirk
