#include "scripts/dark_audio.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/ogg_clip.hpp"
#include "platform/os/files.hpp"
#include "platform/os/log.hpp"
#include "platform/os/platform.hpp"
#include "scripts/save_data.hpp"

namespace mirk {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr double RATE = plat::MIX_RATE;

// The drum's tempo and loudness follow the intensity above this.
constexpr double DRUM_THRESHOLD = 0.02;
constexpr double DRUM_CALM_PERIOD = 1.7, DRUM_DANGER_PERIOD = 0.42;
constexpr double DRUM_CALM_DB = -22, DRUM_DB_RANGE = 12;

// sin(2π f t + phase) at t = t0 + k / RATE for k = 0, 1, 2, ...: a phasor turned
// by one sample's angle each step, set back on the exact value every 512
// samples so rounding never builds up. Five of these make the drone several
// times faster than calling sin per sample.
class Sine {
public:
    Sine(double hz, double phase, double t0)
        : step_(TAU * hz / RATE), start_(TAU * hz * t0 + phase), rs_(std::sin(step_)), rc_(std::cos(step_)) {
        anchor();
    }
    double next() {
        const double v = s_;
        if (++k_ % 512 == 0) {
            anchor();
        } else {
            const double s = s_ * rc_ + c_ * rs_;
            c_ = c_ * rc_ - s_ * rs_;
            s_ = s;
        }
        return v;
    }

private:
    void anchor() {
        const double a = start_ + step_ * double(k_);
        s_ = std::sin(a);
        c_ = std::cos(a);
    }
    double step_, start_, rs_, rc_;
    double s_ = 0, c_ = 1;
    std::uint64_t k_ = 0;
};

// The drone's slow-moving parts from time t0 on: three partials under a slow
// swell (before the final ×0.5), and the wind's breathing (0..1).
struct DroneVoices {
    explicit DroneVoices(double t0)
        : p55(55.0, 0.0, t0), p82(82.5, 0.7, t0), p110(110.3, 1.9, t0), swell(0.11, 0.0, t0), breathing(0.07, 2.0, t0) {}
    void next(double& tonal, double& breath) {
        const double v = 0.34 * p55.next() + 0.2 * p82.next() + 0.1 * p110.next();
        tonal = v * (0.72 + 0.28 * swell.next());
        breath = 0.5 + 0.5 * breathing.next();
    }
    Sine p55, p82, p110, swell, breathing;
};

bool valid_voice_id(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

std::int16_t pack_sample(double v) {
    if (std::isnan(v)) return 0;
    return std::int16_t(std::clamp(v, -1.0, 1.0) * 32767.0);  // the conversion cuts toward zero
}

std::size_t sample_count(double seconds) { return std::size_t(RATE * seconds); }

// --- DarkSynth -------------------------------------------------------------------------

double DarkSynth::draw() {
    state_ = (state_ * 1103515245u + 12345u) & 0x7FFFFFFFu;
    return double(state_) / 2147483647.0;
}

std::vector<std::int16_t> DarkSynth::burst(double dur, double cutoff, double vol) {
    const std::size_t n = sample_count(dur);
    std::vector<std::int16_t> out(n);
    double lp = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double nz = noise();
        lp = lp * cutoff + nz * (1.0 - cutoff);
        out[i] = pack_sample(lp * (1.0 - double(i) / double(n)) * vol);
    }
    return out;
}

std::vector<std::int16_t> DarkSynth::tone(double freq, double dur, double vol, double sweep_to) {
    const std::size_t n = sample_count(dur);
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = double(i) / double(n);
        const double f = sweep_to > 0 ? freq + (sweep_to - freq) * p : freq;
        // The phase is the current frequency times the elapsed time, so a sweep
        // is heard running from freq to 2 × sweep_to − freq.
        out[i] = pack_sample(std::sin(TAU * f * double(i) / RATE) * (1.0 - p) * vol);
    }
    return out;
}

std::vector<std::int16_t> DarkSynth::cue(Cue c) {
    const CueDef& d = cue_def(c);
    return d.kind == CueKind::Burst ? burst(d.dur, d.cutoff, d.gain) : tone(d.freq, d.dur, d.gain, d.sweep_to);
}

std::vector<std::int16_t> DarkSynth::drone() {
    const std::size_t n = sample_count(DRONE_SECONDS);
    // The wind: noise through a one-pole low-pass, one draw per sample.
    std::vector<double> wind(n);
    double lp = 0;
    for (std::size_t i = 0; i < n; ++i) {
        lp = lp * 0.985 + noise() * 0.015;
        wind[i] = lp;
    }
    // Looping, the low-pass runs on from the last sample into the first: add
    // what the end carries over, decaying, to the start.
    double carry = wind[n - 1];
    for (std::size_t i = 0; i < n && std::abs(carry) > 1e-9; ++i) {
        carry *= 0.985;
        wind[i] += carry;
    }
    // The partials, swell and breathing do not close in 9 s. Over the loop's
    // last second the sound crossfades (raised cosine) from the formula at t
    // into the formula at t − 9 s, the run-up to its own first sample, so the
    // end meets the start sample for sample.
    const std::size_t seam = sample_count(DRONE_SEAM_SECONDS);
    DroneVoices now(0.0), before(double(n - seam) / RATE - DRONE_SECONDS);
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        double tonal, breath;
        now.next(tonal, breath);
        if (i >= n - seam) {
            double tonal_before, breath_before;
            before.next(tonal_before, breath_before);
            const double x = double(i - (n - seam)) / double(seam);
            const double w = 0.5 - 0.5 * std::cos(std::numbers::pi * x);
            tonal = tonal * (1.0 - w) + tonal_before * w;
            breath = breath * (1.0 - w) + breath_before * w;
        }
        out[i] = pack_sample((tonal + wind[i] * breath * 1.4) * 0.5);
    }
    return out;
}

std::vector<std::int16_t> DarkSynth::drum() {
    const std::size_t n = sample_count(DRUM_SECONDS);
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        const double f = 70.0 + (42.0 - 70.0) * double(i) / double(n);  // a falling pitch
        double v = std::sin(TAU * f * t) * std::exp(-9.0 * t);
        v += noise() * std::exp(-22.0 * t) * 0.4;  // the stick's click
        out[i] = pack_sample(v * 1.6);
    }
    return out;
}

// --- DarkAudio ----------------------------------------------------------------------------

namespace {
MuteSetting profile_mute(SaveData& save) {
    return {[&save] { return save.muted; },
            [&save](bool m) {
                save.muted = m;
                save.save_game();  // a failed save says so on stderr; the setting stays in memory
            }};
}
}  // namespace

DarkAudio::DarkAudio(plat::Platform& platform, SaveData& save) : DarkAudio(platform, profile_mute(save)) {}

DarkAudio::DarkAudio(plat::Platform& platform, MuteSetting mute)
    : Node("DarkAudio"), platform_(platform), mute_(std::move(mute)) {
    if (plat::Mixer* m = mixer()) {
        players_.drone = m->create_player();
        players_.effects = m->create_player();
        players_.voice = m->create_player();
        drone_ = plat::make_audio_buffer(synth_.drone(), /*loop=*/true);
        m->set_volume_db(players_.drone, DRONE_DB);
        m->set_volume_db(players_.effects, EFFECTS_DB);
        m->set_volume_db(players_.voice, 0.0);
    }
    apply_mute();  // before the drone starts, so a muted game is silent from the first sample
    if (plat::Mixer* m = mixer()) m->play(players_.drone, drone_);
}

DarkAudio::~DarkAudio() {
    if (plat::Mixer* m = mixer()) {
        for (plat::PlayerId p : {players_.drone, players_.effects, players_.voice, players_.drum})
            m->destroy_player(p);
    }
}

plat::Mixer* DarkAudio::mixer() const { return platform_.mixer; }

void DarkAudio::play_cue(Cue c) {
    ++cue_counts_[std::size_t(c)];
    plat::Mixer* m = mixer();
    if (!m) return;
    m->play(players_.effects, plat::make_audio_buffer(synth_.cue(c)));
}

void DarkAudio::play_thud() { play_cue(Cue::Thud); }
void DarkAudio::play_land() { play_cue(Cue::Land); }
void DarkAudio::play_tick() { play_cue(Cue::Tick); }
void DarkAudio::play_charm() { play_cue(Cue::Charm); }
void DarkAudio::play_click() { play_cue(Cue::Click); }
void DarkAudio::play_caught() { play_cue(Cue::Caught); }
void DarkAudio::play_caw() { play_cue(Cue::Caw); }
void DarkAudio::play_whoosh() { play_cue(Cue::Whoosh); }
void DarkAudio::play_scrape() { play_cue(Cue::Scrape); }
void DarkAudio::play_chime() { play_cue(Cue::Chime); }
void DarkAudio::play_sting() { play_cue(Cue::Sting); }
void DarkAudio::play_boom() { play_cue(Cue::Boom); }
void DarkAudio::play_whisper() { play_cue(Cue::Whisper); }

plat::AudioBufferRef DarkAudio::voice_clip(const std::string& id) {
    // A clip that failed to decode stays in the cache as null: it said so once.
    if (auto it = voices_.find(id); it != voices_.end()) return it->second;
    const std::string rel = "assets/voice/" + id + ".ogg";
    const auto path = valid_voice_id(id) ? platform_.files.find_package(rel) : std::nullopt;
    if (!path) {
        if (missing_reported_.insert(id).second) plat::error_line("voice clip " + rel + " is missing; it stays silent");
        return nullptr;
    }
    plat::AudioBufferRef clip = plat::load_ogg_clip(*path);  // names the file when it cannot
    voices_.emplace(id, clip);
    return clip;
}

void DarkAudio::play_voice(const std::string& id, double vol_db) {
    const double now = double(platform_.clock.ticks_ms()) / 1000.0;
    auto it = last_request_.try_emplace(id, -1000.0).first;  // never requested: long ago
    if (it->second + VOICE_REPEAT_SECONDS > now) return;
    it->second = now;  // recorded even when the clip turns out to be missing
    plat::Mixer* m = mixer();
    if (!m) return;
    plat::AudioBufferRef clip = voice_clip(id);
    if (!clip) return;
    m->set_volume_db(players_.voice, vol_db);
    m->play(players_.voice, std::move(clip));
}

void DarkAudio::set_intensity(double v) { intensity_ = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

void DarkAudio::set_muted(bool m) {
    muted_ = m;
    if (plat::Mixer* mx = mixer()) mx->set_master_mute(m);
    if (mute_.store_and_save) mute_.store_and_save(m);
}

void DarkAudio::apply_mute() {
    muted_ = mute_.get ? mute_.get() : false;
    if (plat::Mixer* m = mixer()) m->set_master_mute(muted_);
}

void DarkAudio::process(double delta) {
    plat::Mixer* m = mixer();
    if (!drum_made_) {
        drum_made_ = true;
        if (m) {
            drum_ = plat::make_audio_buffer(synth_.drum());
            players_.drum = m->create_player();
            m->set_volume_db(players_.drum, DRUM_START_DB);
        }
    }
    if (intensity_ <= DRUM_THRESHOLD) return;
    drum_timer_ -= delta;
    if (drum_timer_ > 0) return;
    drum_timer_ = DRUM_CALM_PERIOD + (DRUM_DANGER_PERIOD - DRUM_CALM_PERIOD) * intensity_;
    ++beats_;
    if (m) {
        m->set_volume_db(players_.drum, DRUM_CALM_DB + DRUM_DB_RANGE * intensity_);
        m->play(players_.drum, drum_);
    }
}

}  // namespace mirk
