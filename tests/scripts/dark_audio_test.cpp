#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "platform/audio/headless_audio_platform.hpp"
#include "platform/audio/ogg_clip.hpp"
#include "platform/audio/pcm_analysis.hpp"
#include "platform/audio/wav.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/save_data.hpp"

using namespace mirk;
namespace fs = std::filesystem;

namespace {

constexpr int RATE = plat::MIX_RATE;
constexpr double TAU = 2 * std::numbers::pi;

fs::path test_clip(const char* name) { return fs::path(MK_SOURCE_DIR) / "tests/platform/audio/clips" / name; }

/// One DarkAudio in a headless world, with a profile mute setting that counts its saves.
struct World : audio_test::HeadlessAudioPlatform {
    explicit World(const char* name, bool with_mixer = true, bool stored_muted = false)
        : HeadlessAudioPlatform(fs::path(MK_TEST_BINARY_DIR) / "dark_audio_test" / name, with_mixer),
          muted(stored_muted) {
        audio = tree.root().emplace_child<DarkAudio>(platform, setting());
    }
    // The sound object goes before the mixer it plays on.
    ~World() { tree.root().remove_child(audio); }
    MuteSetting setting() {
        return {[this] { return muted; }, [this](bool m) {
                    muted = m;
                    ++saves;
                }};
    }

    bool muted;
    int saves = 0;
    DarkAudio* audio = nullptr;
};

// Theoretical levels of the synthesis, from its formulas.
double tone_rms(double vol) { return vol / std::sqrt(6.0); }  // sine (1/2) under a linear fade (1/3)
double burst_rms(double cutoff, double vol) {
    // Uniform noise on [-1, 1] has variance 1/3; a one-pole low-pass keeps (1 - a) / (1 + a) of it.
    return vol * std::sqrt((1.0 / 3.0) * (1 - cutoff) / (1 + cutoff) / 3.0);
}
// Half of the one-pole low-pass's output power lies below this frequency.
double one_pole_median_hz(double a) {
    const int steps = 20000;
    std::vector<double> cum(steps + 1, 0.0);
    for (int k = 1; k <= steps; ++k) {
        const double w = std::numbers::pi * k / steps;
        cum[k] = cum[k - 1] + (1 - a) * (1 - a) / (1 - 2 * a * std::cos(w) + a * a);
    }
    int k = 0;
    while (cum[k] < cum[steps] / 2) ++k;
    return RATE / 2.0 * k / steps;
}

fs::path report_dir() {
    fs::path p = fs::path(MK_TEST_BINARY_DIR) / "audio-report";
    fs::create_directories(p);
    return p;
}

}  // namespace

TEST(DarkAudio, SamplePacking) {
    struct Case { double v; std::int16_t c; unsigned char lo, hi; };
    const Case cases[] = {{-1.0, -32767, 0x01, 0x80}, {1.5, 32767, 0xFF, 0x7F}, {1.0, 32767, 0xFF, 0x7F},
                          {-7.0, -32767, 0x01, 0x80}, {0.5, 16383, 0xFF, 0x3F}, {-0.5, -16383, 0x01, 0xC0},
                          {0.0, 0, 0, 0},            {-0.00002, 0, 0, 0},       {NAN, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(pack_sample(c.v), c.c);
        const std::int16_t one[] = {pack_sample(c.v)};
        const std::string bytes = plat::wav_bytes(one);
        EXPECT_EQ((unsigned char)bytes[44], c.lo);
        EXPECT_EQ((unsigned char)bytes[45], c.hi);
    }
    EXPECT_EQ(sample_count(0.35), 7717u);
    EXPECT_EQ(sample_count(0.7), 15434u);
    EXPECT_EQ(sample_count(9.0), 198450u);
}

TEST(DarkAudio, GeneratorSequence) {
    DarkSynth s;
    // The first draws, worked by hand from state = (state × 1103515245 + 12345) mod 2^31.
    std::uint64_t state = 123456789;
    for (int i = 0; i < 5; ++i) {
        state = (state * 1103515245 + 12345) % 2147483648ull;
        EXPECT_DOUBLE_EQ(s.draw(), double(state) / 2147483647.0);
    }
    for (int i = 0; i < 100000; ++i) {
        const double d = s.draw();
        ASSERT_GE(d, 0.0);
        ASSERT_LE(d, 1.0);
    }
}

// The cue table: kind, duration in seconds, the burst's smoothing or the tone's
// frequency and end frequency in Hz (0: none), and the gain.
struct CueRow {
    Cue cue;
    const char* name;
    CueKind kind;
    double dur, cutoff, freq, sweep_to, gain;
};
// clang-format off
const CueRow CUE_ROWS[] = {
    {Cue::Thud, "thud", CueKind::Burst, 0.35, 0.92, 0, 0, 2.2},
    {Cue::Land, "land", CueKind::Burst, 0.16, 0.45, 0, 0, 0.8},
    {Cue::Tick, "tick", CueKind::Tone, 0.07, 0, 880, 0, 0.35},
    {Cue::Charm, "charm", CueKind::Tone, 0.5, 0, 520, 780, 0.4},
    {Cue::Click, "click", CueKind::Tone, 0.05, 0, 440, 0, 0.3},
    {Cue::Caught, "caught", CueKind::Burst, 0.9, 0.97, 0, 0, 2.6},
    {Cue::Caw, "caw", CueKind::Tone, 0.16, 0, 720, 380, 0.45},
    {Cue::Whoosh, "whoosh", CueKind::Burst, 0.22, 0.8, 0, 0, 1.1},
    {Cue::Scrape, "scrape", CueKind::Burst, 0.3, 0.55, 0, 0, 1.4},
    {Cue::Chime, "chime", CueKind::Tone, 0.12, 0, 1174, 1568, 0.3},
    {Cue::Sting, "sting", CueKind::Tone, 0.35, 0, 196, 98, 0.5},
    {Cue::Boom, "boom", CueKind::Burst, 0.7, 0.96, 0, 0, 2.4},
    {Cue::Whisper, "whisper", CueKind::Burst, 0.8, 0.7, 0, 0, 0.7},
};
// clang-format on

/// The burst of the formula, drawn from a generator in the given state.
std::vector<std::int16_t> burst_of(DarkSynth& from, const CueRow& d) {
    const std::size_t n = sample_count(d.dur);
    std::vector<std::int16_t> out(n);
    double lp = 0;
    for (std::size_t i = 0; i < n; ++i) {
        lp = lp * d.cutoff + from.noise() * (1 - d.cutoff);
        out[i] = pack_sample(lp * (1 - double(i) / double(n)) * d.gain);
    }
    return out;
}

/// The tone of the formula: the phase is the current frequency times the elapsed time.
std::vector<std::int16_t> tone_of(const CueRow& d) {
    const std::size_t n = sample_count(d.dur);
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = double(i) / double(n);
        const double f = d.sweep_to > 0 ? d.freq + (d.sweep_to - d.freq) * p : d.freq;
        out[i] = pack_sample(std::sin(TAU * f * double(i) / RATE) * (1 - p) * d.gain);
    }
    return out;
}

TEST(DarkAudio, EveryCueHasTheLengthLevelAndPitchItsFormulaImplies) {
    ASSERT_EQ(CUES.size(), std::size(CUE_ROWS));
    DarkSynth synth;
    for (const CueRow& d : CUE_ROWS) {
        SCOPED_TRACE(d.name);
        const std::uint64_t before = synth.state();
        DarkSynth replay = synth;
        const std::vector<std::int16_t> s = synth.cue(d.cue);
        const std::size_t n = sample_count(d.dur);
        ASSERT_EQ(s.size(), n);
        // Sample for sample what the formula gives with these parameters (a sample may
        // differ by one where rounding falls the other way).
        const std::vector<std::int16_t> formula = d.kind == CueKind::Tone ? tone_of(d) : burst_of(replay, d);
        int off = 0;
        for (std::size_t i = 0; i < n; ++i) off = std::max(off, std::abs(int(s[i]) - int(formula[i])));
        EXPECT_LE(off, 1);
        EXPECT_EQ(synth.state(), replay.state()) << "one draw per burst sample, none for a tone";
        const double peak = pcm::peak(s), rms = pcm::rms(s);
        double heard_hz = 0;
        if (d.kind == CueKind::Tone) {
            EXPECT_EQ(synth.state(), before);  // tones draw nothing
            EXPECT_NEAR(rms, tone_rms(d.gain), tone_rms(d.gain) * 0.03);
            EXPECT_LE(peak, d.gain + 1e-4);
            EXPECT_GE(peak, d.gain * 0.85);
            // The heard pitch is the phase's rate of change: freq + 2 (sweep_to - freq) p.
            const double end = d.sweep_to > 0 ? d.sweep_to : d.freq;
            for (double p : {0.2, 0.5}) {
                const double expect = d.freq + 2 * (end - d.freq) * p;
                const auto from = std::size_t((p - 0.1) * double(n)), to = std::size_t((p + 0.1) * double(n));
                if (expect * 0.2 * d.dur < 3) continue;  // too few cycles in the window to count
                EXPECT_NEAR(pcm::zero_crossing_hz(s, from, to, RATE), expect, expect * 0.04) << "at p = " << p;
            }
            heard_hz = pcm::main_frequency(s, RATE);
        } else {
            // One draw per sample, each burst a fresh stretch of the sequence.
            EXPECT_NE(synth.state(), before);
            EXPECT_NEAR(rms, burst_rms(d.cutoff, d.gain), burst_rms(d.cutoff, d.gain) * 0.15);
            EXPECT_LE(peak, 1.0);
            EXPECT_GT(peak, 2.5 * rms);
            // A higher cutoff is a darker noise: the spectrum's median follows the filter's.
            heard_hz = pcm::median_frequency(s, RATE);
            EXPECT_NEAR(heard_hz, one_pole_median_hz(d.cutoff), one_pole_median_hz(d.cutoff) * 0.25);
        }
        plat::write_wav(report_dir() / (std::string(d.name) + ".wav"), s);
        std::printf("%-8s %-5s %6zu samples  peak %6.1f dBFS  rms %6.1f dBFS  %s %6.0f Hz\n", d.name,
                    d.kind == CueKind::Tone ? "tone" : "burst", s.size(), pcm::dbfs(peak), pcm::dbfs(rms),
                    d.kind == CueKind::Tone ? "main" : "median", heard_hz);
    }
}

TEST(DarkAudio, DroneLoopsWithoutASeamAndKeepsItsSound) {
    DarkSynth synth;
    const std::vector<std::int16_t> drone = synth.drone();
    const std::size_t n = drone.size(), seam = sample_count(DarkSynth::DRONE_SEAM_SECONDS);
    ASSERT_EQ(n, 198450u);
    // The drone as its five steps give it, without the loop treatment.
    std::vector<std::int16_t> plain(n);
    {
        DarkSynth g;
        double lp = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(i) / RATE;
            double v = 0.34 * std::sin(TAU * 55 * t) + 0.2 * std::sin(TAU * 82.5 * t + 0.7) +
                       0.1 * std::sin(TAU * 110.3 * t + 1.9);
            v *= 0.72 + 0.28 * std::sin(TAU * 0.11 * t);
            lp = lp * 0.985 + g.noise() * 0.015;
            v += lp * (0.5 + 0.5 * std::sin(TAU * 0.07 * t + 2.0)) * 1.4;
            plain[i] = pack_sample(v * 0.5);
        }
        EXPECT_EQ(g.state(), synth.state());  // the same 198450 draws
    }
    // Before the seam it is the same sound. Only the wind differs at the start,
    // by what the end's low-pass carries over, decaying by 0.985 a sample
    // (|lp| ≤ 1, times the wind's 1.4 and the final 0.5).
    for (std::size_t i = 0; i < 2000; ++i)
        ASSERT_LE(std::abs(drone[i] - plain[i]), 32767 * 0.7 * std::pow(0.985, double(i + 1)) + 1) << i;
    // (±1: the drone's sines are computed by rotation, and a cut toward zero may fall either side.)
    for (std::size_t i = 2000; i < n - seam; ++i) ASSERT_NEAR(drone[i], plain[i], 1) << i;
    // The loop point: the end meets the start like any two neighbouring samples.
    const int inner = pcm::max_step(drone);
    const int seam_jump = std::abs(int(drone[0]) - int(drone[n - 1]));
    const int plain_jump = std::abs(int(plain[0]) - int(plain[n - 1]));
    EXPECT_LE(seam_jump, inner);
    EXPECT_LE(seam_jump, 300);  // below 1 % of full scale
    // The looped signal keeps the same smoothness across the seam: compare the
    // second difference there with the largest inside.
    auto curve = [&](std::size_t i) {
        auto at = [&](std::size_t j) { return int(drone[j % n]); };
        return std::abs(at(i + 2) - 2 * at(i + 1) + at(i));
    };
    int inner_curve = 0;
    for (std::size_t i = 0; i + 2 < n; ++i) inner_curve = std::max(inner_curve, curve(i));
    EXPECT_LE(std::max(curve(n - 2), curve(n - 1)), inner_curve);
    std::printf("drone: seam jump %d (plain formula %d), largest step inside %d; peak %.1f dBFS, rms %.1f dBFS, "
                "main %.1f Hz\n",
                seam_jump, plain_jump, inner, pcm::dbfs(pcm::peak(drone)), pcm::dbfs(pcm::rms(drone)),
                pcm::main_frequency(drone, RATE));
    EXPECT_NEAR(pcm::main_frequency(drone, RATE), 55.0, 0.5);
    // Two loops back to back, for listening and spectrograms.
    std::vector<std::int16_t> twice(drone);
    twice.insert(twice.end(), drone.begin(), drone.end());
    plat::write_wav(report_dir() / "drone_twice.wav", twice);
}

TEST(DarkAudio, DrumIsAFallingThumpWithAClick) {
    DarkSynth synth;
    const auto drum = synth.drum();
    ASSERT_EQ(drum.size(), 11025u);
    // Heard pitch 70 − 56 p Hz (the tone phase rule), under e^−9t. A moving
    // average keeps the click's noise out of the zero crossings; from 0.1 s to
    // 0.3 s the pitch averages 70 − 56 × 0.4 Hz.
    std::vector<std::int16_t> smooth(drum.size());
    for (std::size_t i = 64; i < drum.size(); ++i) {
        int acc = 0;
        for (std::size_t k = i - 64; k < i; ++k) acc += drum[k];
        smooth[i - 32] = std::int16_t(acc / 64);
    }
    EXPECT_NEAR(pcm::zero_crossing_hz(smooth, 2205, 6615, RATE), 70 - 56 * 0.4, 1.5);
    const double main = pcm::main_frequency(drum, RATE);
    EXPECT_GT(main, 45);
    EXPECT_LT(main, 72);
    EXPECT_GT(pcm::peak(drum), 0.9);
    EXPECT_LT(pcm::rms(std::span(drum).subspan(9000)), 0.03);  // decayed by the end
    std::printf("drum: %zu samples, peak %.1f dBFS, rms %.1f dBFS, main %.1f Hz\n", drum.size(),
                pcm::dbfs(pcm::peak(drum)), pcm::dbfs(pcm::rms(drum)), main);
    plat::write_wav(report_dir() / "drum.wav", drum);
}

TEST(DarkAudio, StartsTheDroneThenDrawsForTheDrumThenForEachCue) {
    World w("draw_order");
    const auto& m = w.mixer;
    const auto& p = w.audio->players();
    EXPECT_DOUBLE_EQ(m.volume_db(p.drone), -21);
    EXPECT_DOUBLE_EQ(m.volume_db(p.effects), -12);
    EXPECT_DOUBLE_EQ(m.volume_db(p.voice), 0);
    EXPECT_TRUE(p.drum.is_null());  // made on the first frame
    EXPECT_TRUE(w.mixer.is_playing(p.drone));

    DarkSynth expect;
    expect.drone();
    EXPECT_EQ(w.audio->synth().state(), expect.state());
    w.run(1.0 / 60);
    expect.drum();
    EXPECT_EQ(w.audio->synth().state(), expect.state());
    EXPECT_FALSE(w.audio->players().drum.is_null());
    EXPECT_DOUBLE_EQ(m.volume_db(w.audio->players().drum), -14);
    w.audio->play_thud();
    w.audio->play_tick();
    w.audio->play_boom();
    expect.cue(Cue::Thud);
    expect.cue(Cue::Tick);
    expect.cue(Cue::Boom);
    EXPECT_EQ(w.audio->synth().state(), expect.state());
    // Without a mixer nothing is made, but the state is kept.
    World silent("no_mixer", /*with_mixer=*/false);
    silent.audio->play_thud();
    silent.audio->set_intensity(0.5);
    silent.run(2.0);
    EXPECT_EQ(silent.audio->synth().state(), 123456789u);
    EXPECT_EQ(silent.audio->beats(), 2u);
}

TEST(DarkAudio, CuesPlayOnTheEffectsPlayerAndOnlyTheLastOfAFrameIsHeard) {
    World w("effects");
    w.mixer.stop(w.audio->players().drone);  // hear the effects alone
    w.run(0.1);
    DarkSynth expect = w.audio->synth();
    expect.cue(Cue::Whoosh);
    const auto tick = expect.cue(Cue::Tick);
    w.audio->play_whoosh();
    w.audio->play_tick();  // same frame: replaces the whoosh before a sample of it is heard
    w.device.set_recording(true);
    w.device.pull(tick.size() + 500);
    const auto out = w.device.recorded();
    const double g = std::pow(10.0, -12.0 / 20);
    for (std::size_t i = plat::Mixer::FADE_SAMPLES; i < tick.size(); ++i)
        ASSERT_NEAR(out[i], tick[i] * g, 1.0) << i;
    for (std::size_t i = tick.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(DarkAudio, EachCueCallPlaysItsOwnCue) {
    const std::pair<void (DarkAudio::*)(), Cue> calls[] = {
        {&DarkAudio::play_thud, Cue::Thud},     {&DarkAudio::play_land, Cue::Land},
        {&DarkAudio::play_tick, Cue::Tick},     {&DarkAudio::play_charm, Cue::Charm},
        {&DarkAudio::play_click, Cue::Click},   {&DarkAudio::play_caught, Cue::Caught},
        {&DarkAudio::play_caw, Cue::Caw},       {&DarkAudio::play_whoosh, Cue::Whoosh},
        {&DarkAudio::play_scrape, Cue::Scrape}, {&DarkAudio::play_chime, Cue::Chime},
        {&DarkAudio::play_sting, Cue::Sting},   {&DarkAudio::play_boom, Cue::Boom},
        {&DarkAudio::play_whisper, Cue::Whisper}};
    World w("each_cue");
    w.mixer.stop(w.audio->players().drone);  // hear the effects alone
    w.run(0.1);
    w.device.set_recording(true);
    const double g = std::pow(10.0, -12.0 / 20);
    for (const auto& [play, cue] : calls) {
        SCOPED_TRACE(int(cue));
        DarkSynth expect = w.audio->synth();
        const auto want = expect.cue(cue);
        (w.audio->*play)();
        const std::size_t from = w.device.recorded().size();
        w.device.pull(want.size() + plat::Mixer::FADE_SAMPLES * 4);  // the cue to its end, then silence
        const auto out = w.device.recorded();
        double worst = 0;
        for (std::size_t i = plat::Mixer::FADE_SAMPLES; i < want.size(); ++i)
            worst = std::max(worst, std::abs(out[from + i] - want[i] * g));
        EXPECT_LE(worst, 1.0);
    }
}

TEST(DarkAudio, DrumTempoFollowsTheIntensity) {
    struct Case { double set, stored, period; };  // period 0: no beat
    const Case cases[] = {{0.0, 0.0, 0},      {0.02, 0.02, 0},   {0.03, 0.03, 1.6616},   {0.5, 0.5, 1.06},
                          {1.0, 1.0, 0.42},   {1.7, 1.0, 0.42},  {-0.5, 0.0, 0},        {NAN, 0.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        World w("tempo");
        w.audio->set_intensity(c.set);
        EXPECT_DOUBLE_EQ(w.audio->intensity(), c.stored);
        const double dt = 0.001;
        std::vector<double> beat_times;
        for (double t = 0; t < 5.0; t += dt) {
            const auto before = w.audio->beats();
            w.tree.advance(dt);
            if (w.audio->beats() != before) beat_times.push_back(t);
        }
        if (c.period == 0) {
            EXPECT_TRUE(beat_times.empty());
            EXPECT_DOUBLE_EQ(w.mixer.volume_db(w.audio->players().drum), -14);
            continue;
        }
        ASSERT_GE(beat_times.size(), 2u);
        EXPECT_LT(beat_times[0], dt);  // the timer starts run out: the first beat falls at once
        for (std::size_t i = 1; i < beat_times.size(); ++i)
            EXPECT_NEAR(beat_times[i] - beat_times[i - 1], c.period, dt * 1.01);
        EXPECT_NEAR(w.mixer.volume_db(w.audio->players().drum), -22 + 12 * c.stored, 1e-9);
        EXPECT_TRUE(w.mixer.is_playing(w.audio->players().drum));
    }
}

TEST(DarkAudio, NoBeatFallsWhileTheTreeIsPaused) {
    World w("paused");
    w.audio->set_intensity(1.0);
    w.run(0.05);
    EXPECT_EQ(w.audio->beats(), 1u);
    w.tree.set_paused(true);
    w.run(5.0);
    EXPECT_EQ(w.audio->beats(), 1u);
    w.tree.set_paused(false);
    w.run(0.42);
    EXPECT_EQ(w.audio->beats(), 2u);
    w.audio->set_intensity(0.0);  // the run ended
    w.run(5.0);
    EXPECT_EQ(w.audio->beats(), 2u);
}

TEST(DarkAudio, VoiceClipsPlayAtMostEveryThirtySecondsPerId) {
    World w("voice");
    w.add_clip("caught", test_clip("mono_22050_440hz.ogg"));
    w.add_clip("new_best", test_clip("stereo_44100_1000hz.ogg"));
    const plat::PlayerId voice = w.audio->players().voice;
    auto request = [&](const char* id, double vol_db = 0.0) {
        w.audio->play_voice(id, vol_db);
        const bool played = w.mixer.is_playing(voice);
        w.run(1.0);  // every test clip is shorter than a second
        EXPECT_FALSE(w.mixer.is_playing(voice));
        return played;
    };
    // t = 0 s.
    EXPECT_TRUE(request("caught", -4));
    EXPECT_DOUBLE_EQ(w.mixer.volume_db(voice), -4);
    EXPECT_TRUE(request("new_best"));  // another id has its own clock
    EXPECT_DOUBLE_EQ(w.mixer.volume_db(voice), 0);
    w.run(20);  // t = 22 s
    EXPECT_FALSE(request("caught"));
    w.run(6.5);  // t = 29.5 s: still inside 30 s of the first request
    EXPECT_FALSE(request("caught"));
    w.run(0.5);  // t = 31 s: 30 s or more since the first request
    EXPECT_TRUE(request("caught"));
}

TEST(DarkAudio, EveryPackagedVoiceClipLoadsAndPlays) {
    World w("voice_packaged");
    const plat::PlayerId voice = w.audio->players().voice;
    for (const char* id : VOICE_IDS) {
        SCOPED_TRACE(id);
        const fs::path packaged = fs::path(MK_SOURCE_DIR) / "assets/voice" / (std::string(id) + ".ogg");
        ASSERT_TRUE(fs::exists(packaged));
        const plat::AudioBufferRef clip = plat::load_ogg_clip(packaged);
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->duration(), 0.3);
        EXPECT_LT(clip->duration(), 3.0);
        EXPECT_GT(pcm::peak(clip->samples), 0.5);  // clips are normalised near full scale
        w.add_clip(id, packaged);
        testing::internal::CaptureStderr();
        w.audio->play_voice(id, -4);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(w.mixer.is_playing(voice));
        w.run(clip->duration() + 0.1);
        EXPECT_FALSE(w.mixer.is_playing(voice));
    }
}

TEST(DarkAudio, MissingOrBrokenVoiceClipIsSilentSaysSoOnceAndStillCounts) {
    World w("voice_missing");
    const plat::PlayerId voice = w.audio->players().voice;
    testing::internal::CaptureStderr();
    w.audio->play_voice("intro");
    w.audio->play_voice("../../etc/passwd");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(w.mixer.is_playing(voice));
    EXPECT_NE(err.find("assets/voice/intro.ogg"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    // The request was recorded: the clip appearing now is not played for 30 s.
    w.add_clip("intro", test_clip("mono_22050_440hz.ogg"));
    w.run(10);
    w.audio->play_voice("intro");
    EXPECT_FALSE(w.mixer.is_playing(voice));
    w.run(21);
    w.audio->play_voice("intro");
    EXPECT_TRUE(w.mixer.is_playing(voice));

    // A corrupt clip names its file once, however often it is asked for.
    std::FILE* f = std::fopen((w.root / "assets/voice/daily.ogg").c_str(), "wb");
    std::fputs("OggS but not really a clip", f);
    std::fclose(f);
    w.run(1);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        w.audio->play_voice("daily");
        w.run(31);
    }
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("daily.ogg"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(w.mixer.is_playing(voice));
}

TEST(DarkAudio, MuteSilencesEveryPlayerAndIsKeptInTheProfile) {
    World w("mute");
    w.add_clip("caught", test_clip("mono_22050_440hz.ogg"));
    w.audio->set_intensity(1.0);
    w.run(0.05);
    w.audio->play_voice("caught");
    w.audio->play_boom();
    w.device.set_recording(true);
    w.run(0.1);
    EXPECT_GT(pcm::peak(w.device.recorded()), 0.05);  // drone, drum, cue and voice are sounding

    w.audio->set_muted(true);
    EXPECT_TRUE(w.muted);
    EXPECT_EQ(w.saves, 1);
    EXPECT_TRUE(w.mixer.master_muted());
    w.device.pull(plat::Mixer::RAMP_SAMPLES);
    const std::size_t from = w.device.recorded().size();
    w.audio->play_whisper();
    w.run(3.0);  // drum beats and a cue while muted
    const auto rec = w.device.recorded();
    EXPECT_EQ(pcm::peak(std::span(rec).subspan(from)), 0.0);
    EXPECT_GT(w.audio->beats(), 3u);

    // A restart with the stored setting starts muted, from the first sample.
    World again("mute_again", true, /*stored_muted=*/w.muted);
    EXPECT_TRUE(again.audio->muted());
    again.device.set_recording(true);
    again.run(0.5);
    EXPECT_EQ(pcm::peak(again.device.recorded()), 0.0);
    EXPECT_EQ(again.saves, 0);  // applying the setting does not save
    again.audio->set_muted(false);
    EXPECT_EQ(again.saves, 1);
    again.run(0.5);
    EXPECT_GT(pcm::peak(again.device.recorded()), 0.01);
    // apply_mute follows the profile without saving.
    again.muted = true;
    again.audio->apply_mute();
    EXPECT_TRUE(again.mixer.master_muted());
    EXPECT_EQ(again.saves, 1);
}

TEST(DarkAudio, MuteSurvivesARestartThroughTheSaveFile) {
    audio_test::HeadlessAudioPlatform host(fs::path(MK_TEST_BINARY_DIR) / "dark_audio_test" / "profile");
    {
        SaveData save(host.files, host.clock);
        save.load_game();
        DarkAudio audio(host.platform, save);
        EXPECT_FALSE(audio.muted());
        audio.set_muted(true);
    }
    const auto text = host.files.read_user("mirkhaven_save.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"muted\":true"), std::string::npos) << *text;
    // The next start reads the profile and is silent from the first sample.
    SaveData save(host.files, host.clock);
    save.load_game();
    ASSERT_TRUE(save.muted);
    DarkAudio audio(host.platform, save);
    EXPECT_TRUE(audio.muted());
    EXPECT_TRUE(host.mixer.master_muted());
    host.device.set_recording(true);
    host.device.pull(RATE);
    EXPECT_EQ(pcm::peak(host.device.recorded()), 0.0);
}

TEST(DarkAudio, EverythingAtOnceSaturatesInsteadOfWrapping) {
    // The loudest the game gets: drone, drum at full danger, the loudest cue
    // and a full-scale voice, plus every other cue on players of its own.
    World w("all_at_once");
    w.add_clip("caught", test_clip("stereo_44100_1000hz.ogg"));
    w.audio->set_intensity(1.0);
    w.run(1.0 / 60);
    std::vector<plat::AudioBufferRef> extra;
    DarkSynth side;
    std::vector<plat::PlayerId> cue_players;
    for (std::size_t k = 0; k < CUES.size(); ++k) {
        extra.push_back(plat::make_audio_buffer(side.cue(Cue(k))));
        plat::PlayerId p = w.mixer.create_player();
        w.mixer.set_volume_db(p, DarkAudio::EFFECTS_DB);
        w.mixer.play(p, extra.back());
        cue_players.push_back(p);
    }
    w.audio->play_voice("caught", 6.0);
    w.audio->play_caught();
    w.device.set_recording(true);
    w.device.pull(RATE);
    const auto out = w.device.recorded();
    int high = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        // A wrap-around would show as a jump across nearly the whole range.
        ASSERT_LT(std::abs(int(out[i]) - int(out[i - 1])), 40000) << i;
        high = std::max(high, std::abs(int(out[i])));
    }
    EXPECT_GE(high, 32767);  // the sum did go past full scale
    std::printf("everything at once: peak %.2f dBFS\n", pcm::dbfs(high / 32767.0));
}
