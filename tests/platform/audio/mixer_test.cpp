#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <cmath>
#include <fstream>
#include <thread>

#include "platform/audio/mixer.hpp"
#include "platform/audio/pcm_analysis.hpp"
#include "platform/audio/silent_device.hpp"
#include "platform/audio/wav.hpp"

using namespace plat;

// Counts the heap operations of the thread that asks for it.
namespace {
thread_local bool counting_heap = false;
thread_local int heap_ops = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (counting_heap) ++heap_ops;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (counting_heap && p) ++heap_ops;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr int FADE = Mixer::FADE_SAMPLES;
constexpr int RAMP = Mixer::RAMP_SAMPLES;

AudioBufferRef constant(std::int16_t value, std::size_t n, bool loop = false) {
    return make_audio_buffer(std::vector<std::int16_t>(n, value), loop);
}

std::vector<std::int16_t> render(Mixer& m, std::size_t n) {
    std::vector<std::int16_t> out(n);
    m.render(out);
    return out;
}

// Renders n more samples and returns them after the last sample already
// rendered, so that a jump at the start of the call shows in max_step().
std::vector<std::int16_t> render_on(Mixer& m, std::int16_t previous, std::size_t n) {
    std::vector<std::int16_t> out(n + 1);
    out[0] = previous;
    m.render(std::span(out).subspan(1));
    return out;
}

std::int16_t scaled(double value, double db) { return std::int16_t(std::lrint(value * std::pow(10.0, db / 20.0))); }

}  // namespace

TEST(Mixer, KnownBufferAtKnownVolume) {
    struct Case { double db; std::int16_t value; };
    const Case cases[] = {{0, 10000}, {-6, 10000}, {-12, -20000}, {-21, 32767}, {-20, 1000}, {6, 8000}, {-200, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        Mixer m;
        PlayerId p = m.create_player();
        ASSERT_TRUE(m.set_volume_db(p, c.db));
        ASSERT_TRUE(m.play(p, constant(c.value, 2000)));
        const auto out = render(m, 2000);
        // The start fades in linearly over FADE samples, then the buffer plays scaled.
        for (int i = 0; i < FADE; ++i) EXPECT_NEAR(out[i], c.value * (double(i) / FADE) * std::pow(10.0, c.db / 20), 1.0);
        for (int i = FADE; i < 2000; ++i) ASSERT_EQ(out[i], scaled(c.value, c.db)) << i;
        EXPECT_DOUBLE_EQ(m.volume_db(p), c.db);
    }
}

TEST(Mixer, LoopingBufferRepeatsWithoutGapAndOneShotEnds) {
    std::vector<std::int16_t> ramp(97);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::int16_t(100 * i - 4800);
    Mixer m;
    PlayerId loop = m.create_player(), once = m.create_player();
    m.play(loop, make_audio_buffer(ramp, /*loop=*/true));
    m.play(once, constant(1000, 300));
    auto out = render(m, 1000);
    for (std::size_t i = FADE; i < 300; ++i) ASSERT_EQ(out[i], ramp[i % ramp.size()] + 1000) << i;
    for (std::size_t i = 300; i < 1000; ++i) ASSERT_EQ(out[i], ramp[i % ramp.size()]) << i;
    EXPECT_TRUE(m.is_playing(loop));
    EXPECT_FALSE(m.is_playing(once));
    // Across several render calls of odd sizes the loop stays in phase.
    std::size_t at = 1000;
    for (std::size_t n : {1u, 7u, 256u, 257u, 1000u}) {
        out = render(m, n);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(out[i], ramp[(at + i) % ramp.size()]) << at + i;
        at += n;
    }
}

TEST(Mixer, VolumeAndMuteChangesRampWithoutSteps) {
    // A constant buffer turns every gain change into a visible slope.
    struct Case { double from_db, to_db; bool mute; };
    const Case cases[] = {{0, -20, false}, {-20, 0, false}, {0, -120, false}, {-6, -6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from_db << " -> " << c.to_db << (c.mute ? " mute" : ""));
        Mixer m;
        PlayerId p = m.create_player();
        m.set_volume_db(p, c.from_db);
        m.play(p, constant(20000, 100000, true));
        const std::int16_t before = render(m, 500).back();
        if (c.mute) m.set_master_mute(true);
        else m.set_volume_db(p, c.to_db);
        const auto out = render_on(m, before, 1000);  // out[0] is the sample before the change
        const double a = 20000 * std::pow(10.0, c.from_db / 20);
        const double b = c.mute ? 0 : 20000 * std::pow(10.0, c.to_db / 20);
        // No step larger than a linear ramp over RAMP samples allows; the target is reached.
        EXPECT_LE(pcm::max_step(out), std::abs(a - b) / RAMP + 1.5);
        EXPECT_GT(std::abs(out[RAMP / 2] - a), std::abs(a - b) / 4);
        for (int i = RAMP; i <= 1000; ++i) ASSERT_NEAR(out[i], b, 1.0) << i;
        if (c.mute) {
            m.set_master_mute(false);
            const auto back = render_on(m, out.back(), 500);
            EXPECT_LE(pcm::max_step(back), a / RAMP + 1.5);
            EXPECT_NEAR(back[499], a, 1.0);
        }
    }
}

TEST(Mixer, ReplacingAndStoppingFadeInsteadOfClicking) {
    Mixer m;
    PlayerId p = m.create_player();
    m.play(p, constant(12000, 5000));
    auto out = render(m, 300);
    EXPECT_LE(pcm::max_step(out), 12000 / FADE + 2);
    m.play(p, constant(-12000, 5000));  // opposite sign: the worst jump
    out = render_on(m, out.back(), 300);
    EXPECT_LE(pcm::max_step(out), 2 * 12000 / FADE + 2);
    EXPECT_EQ(out[FADE + 2], -12000);
    m.stop(p);
    EXPECT_FALSE(m.is_playing(p));
    out = render_on(m, out.back(), 300);
    EXPECT_LE(pcm::max_step(out), 12000 / FADE + 2);
    for (int i = FADE + 2; i <= 300; ++i) ASSERT_EQ(out[i], 0) << i;
    // A sound replaced before it was ever heard leaves nothing behind: only the second plays.
    m.play(p, constant(5000, 500));
    m.play(p, constant(7000, 500));
    out = render(m, 200);
    EXPECT_EQ(out[100], 7000);
}

TEST(Mixer, SumStaysAtFullScaleInsteadOfWrapping) {
    Mixer m;
    PlayerId a = m.create_player(), b = m.create_player(), c = m.create_player();
    m.play(a, constant(30000, 1000));
    m.play(b, constant(30000, 1000));
    auto out = render(m, 400);
    for (int i = FADE; i < 400; ++i) ASSERT_EQ(out[i], 32767);
    m.play(a, constant(-30000, 1000));
    m.play(b, constant(-30000, 1000));
    m.play(c, constant(-30000, 1000));
    out = render(m, 400);
    // The ceiling is symmetric: full scale is ±32767, as the cues pack it.
    for (int i = FADE; i < 400; ++i) ASSERT_EQ(out[i], -32767);
}

TEST(Mixer, MasterMuteSilencesEveryPlayer) {
    Mixer m;
    for (int k = 0; k < 4; ++k) {
        PlayerId p = m.create_player();
        m.set_volume_db(p, -3.0 * k);
        m.play(p, constant(std::int16_t(3000 + 1000 * k), 50000, k % 2 == 0));
    }
    render(m, 1000);
    m.set_master_mute(true);
    EXPECT_TRUE(m.master_muted());
    render(m, RAMP);
    const auto out = render(m, 2000);
    EXPECT_EQ(pcm::peak(out), 0.0);
    // Muted before anything sounds: silent from the first sample, no ramp down.
    Mixer quiet;
    quiet.set_master_mute(true);
    PlayerId p = quiet.create_player();
    quiet.play(p, constant(20000, 1000));
    EXPECT_EQ(pcm::peak(render(quiet, 1000)), 0.0);
}

TEST(Mixer, StaleHandlesAreDetected) {
    Mixer m;
    PlayerId first = m.create_player();
    ASSERT_FALSE(first.is_null());
    m.destroy_player(first);
    PlayerId again = m.create_player();  // the same slot, a new generation
    EXPECT_EQ(again.index1, first.index1);
    EXPECT_NE(again, first);
    EXPECT_FALSE(m.is_valid(first));
    EXPECT_FALSE(m.play(first, constant(1, 10)));
    EXPECT_FALSE(m.stop(first));
    EXPECT_FALSE(m.set_volume_db(first, -3));
    EXPECT_FALSE(m.is_playing(first));
    EXPECT_FALSE(m.play(PlayerId{}, constant(1, 10)));
    EXPECT_FALSE(m.play(again, nullptr));
    EXPECT_TRUE(m.play(again, constant(1, 10)));
    // All slots in use: a null handle, not a crash.
    for (int i = 1; i < Mixer::MAX_PLAYERS; ++i) EXPECT_FALSE(m.create_player().is_null());
    EXPECT_TRUE(m.create_player().is_null());
}

TEST(Mixer, BuffersLiveUntilRenderIsDoneWithThem) {
    // The test keeps no references: the mixer alone holds the buffers (ASan
    // would catch a read of a freed one), and it lets them go once replaced.
    Mixer m;
    PlayerId p = m.create_player();
    for (int i = 0; i < 50; ++i) {
        m.play(p, constant(std::int16_t(100 + i), 4000));
        render(m, 64);
    }
    EXPECT_LE(m.held_bytes(), 4u * 4000 * sizeof(std::int16_t));
    // Plays that render never saw are dropped at once.
    for (int i = 0; i < 50; ++i) m.play(p, constant(7, 4000));
    EXPECT_LE(m.held_bytes(), 4u * 4000 * sizeof(std::int16_t));
    const auto out = render(m, 200);
    EXPECT_EQ(out[150], 7);
}

TEST(Mixer, RenderNeitherAllocatesNorFrees) {
    Mixer m;
    PlayerId a = m.create_player(), b = m.create_player();
    std::vector<std::int16_t> out(300);
    auto render_counted = [&] {
        counting_heap = true;
        m.render(out);
        counting_heap = false;
    };
    // Starts, loops, replacements with tails, a one-shot running out, stops,
    // volume ramps and mute, each followed by a render.
    m.play(a, constant(1000, 5000, true));
    render_counted();
    for (int i = 0; i < 20; ++i) {
        m.play(b, constant(std::int16_t(500 + i), 100 + 37 * i));
        render_counted();
        m.set_volume_db(a, -i);
        render_counted();
    }
    m.stop(b);
    m.set_master_mute(true);
    render_counted();
    m.destroy_player(a);
    render_counted();
    EXPECT_EQ(heap_ops, 0);
}

TEST(Mixer, MainThreadAndDeviceThreadRunTogether) {
    // A device thread renders continuously while the main thread plays,
    // replaces, stops and mutes: every sample is sane and nothing leaks or
    // is read after it was freed (the sanitizer build checks the last two).
    Mixer m;
    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::thread device([&] {
        std::vector<std::int16_t> out(128);
        while (!done) {
            m.render(out);
            ++blocks;
        }
    });
    PlayerId players[4];
    for (auto& p : players) p = m.create_player();
    for (int i = 0; i < 3000; ++i) {
        PlayerId p = players[i % 4];
        switch (i % 7) {
        case 0: m.stop(p); break;
        case 1: m.set_volume_db(p, -(i % 30)); break;
        case 2: m.set_master_mute(i % 3 == 0); break;
        default: m.play(p, constant(std::int16_t(i % 1000), 200 + i % 500, i % 5 == 0)); break;
        }
        if (i % 100 == 0) std::this_thread::yield();
    }
    while (blocks < 100) std::this_thread::yield();
    done = true;
    device.join();
    for (auto& p : players) m.destroy_player(p);
    std::vector<std::int16_t> out(4000);
    m.render(out);
    m.render(out);
    EXPECT_EQ(pcm::peak(out), 0.0);
    EXPECT_EQ(m.held_bytes(), 0u);
}

TEST(SilentAudioDevice, ConsumesSteppedTimeAndRecordsWav) {
    Mixer m;
    SilentAudioDevice dev(m);
    PlayerId p = m.create_player();
    m.play(p, make_audio_buffer({0, -32767, 32767, 1, -1}));
    dev.set_recording(true);
    for (int i = 0; i < 60; ++i) dev.pull_seconds(1.0 / 60);  // one second of 60 Hz frames
    EXPECT_EQ(dev.consumed(), std::uint64_t(MIX_RATE));
    const auto rec = dev.recorded();
    ASSERT_EQ(rec.size(), std::size_t(MIX_RATE));
    EXPECT_FALSE(m.is_playing(p));

    const std::vector<std::int16_t> samples{-32767, 32767, -1, 256};
    const std::string bytes = wav_bytes(samples);
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // Little-endian two's complement, low byte first.
    const unsigned char expect[] = {0x01, 0x80, 0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x01};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ((unsigned char)bytes[44 + i], expect[i]) << i;
    EXPECT_EQ((unsigned char)bytes[24], 0x22);  // 22050 = 0x5622
    EXPECT_EQ((unsigned char)bytes[25], 0x56);

    const std::string path = std::string(MK_TEST_BINARY_DIR) + "/silent_device_test.wav";
    ASSERT_TRUE(dev.write_wav(path));
    std::ifstream in(path, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written.size(), 44u + 2u * MIX_RATE);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(dev.write_wav("/nonexistent-folder/x.wav"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent-folder/x.wav"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(SilentAudioDevice, RealTimeClockKeepsConsuming) {
    Mixer m;
    SilentAudioDevice dev(m);
    PlayerId p = m.create_player();
    m.play(p, constant(100, 441));  // 20 ms
    dev.start_realtime();
    for (int i = 0; i < 400 && (m.is_playing(p) || dev.consumed() < 2205); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    dev.stop_realtime();
    EXPECT_FALSE(m.is_playing(p));
    EXPECT_GE(dev.consumed(), 2205u);
}

TEST(Mixer, LoudSumsAreTurnedDownNotClippedFlat) {
    // Two in-phase 441 Hz tones of 25000 each would peak at 50000: hard clipping would
    // flatten every crest. The limiter keeps the wave's shape under full scale instead.
    std::vector<std::int16_t> tone(4410);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int16_t(std::lrint(25000 * std::sin(2.0 * 3.14159265358979 * 441.0 * double(i) / MIX_RATE)));
    Mixer m;
    PlayerId a = m.create_player(), b = m.create_player();
    m.play(a, make_audio_buffer(tone));
    m.play(b, make_audio_buffer(tone));
    const auto out = render(m, 4000);
    int at_rail = 0, peak = 0;
    for (int i = 200; i < 4000; ++i) {
        peak = std::max(peak, std::abs(int(out[i])));
        at_rail += std::abs(int(out[i])) >= 32700;
    }
    EXPECT_LE(peak, 32767);
    EXPECT_GT(peak, 30000) << "the limiter should only take off what is over";
    // Each crest touches the ceiling at most at its peak sample or two (hard clipping: ~12 per crest).
    EXPECT_LT(at_rail, 2 * 3 * 80) << at_rail;

    // Once the loud part is over, the gain comes back: a quiet sound plays at its own level.
    Mixer quiet;
    PlayerId q = quiet.create_player(), r = quiet.create_player();
    quiet.play(q, constant(30000, 2000));
    quiet.play(r, constant(30000, 2000));
    render(quiet, 2200);
    quiet.play(q, constant(1000, 22050));
    const auto later = render(quiet, 22050);
    EXPECT_NEAR(later[22000], 1000, 2);
}
