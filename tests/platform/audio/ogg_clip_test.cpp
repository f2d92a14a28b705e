/*
 * Checks that Ogg clips load as mono samples at the mix rate, that resampling keeps tones the rate
 * can hold and removes the others, and that unreadable files give a null buffer and one line on
 * stderr. Results are judged by measurement, with length, peak, RMS level and pitch held to
 * tolerances, rather than against stored samples. Good clips come from the source tree; damaged
 * ones are built in memory and written to the test binary folder before loading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "platform/audio/ogg_clip.hpp"
#include "platform/audio/pcm_analysis.hpp"

using namespace plat;

namespace {

std::filesystem::path clip(const char* name) {
    return std::filesystem::path(MK_SOURCE_DIR) / "tests/platform/audio/clips" / name;
}

std::string read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of its statement, so the bytes are flushed and the
// file closed before the caller gets the path. A file left by an earlier run is overwritten.
std::filesystem::path scratch(const char* name, const std::string& bytes) {
    auto p = std::filesystem::path(MK_TEST_BINARY_DIR) / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

}  // namespace

TEST(OggClip, DecodesToMonoAtTheMixRate) {
    struct Case { const char* file; double seconds, hz, peak; };
    const Case cases[] = {
        {"mono_22050_440hz.ogg", 0.4, 440, 0.5},
        {"mono_16000_500hz.ogg", 0.75, 500, 0.5},
        {"stereo_44100_1000hz.ogg", 0.5, 1000, 0.5},
        {"stereo_44100_antiphase.ogg", 0.5, 0, 0.0},  // the channels cancel when averaged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        AudioBufferRef b = load_ogg_clip(clip(c.file));
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->loop);
        // The slack covers lengths that are not whole samples: 0.75 s at 22050 Hz is 16537.5.
        EXPECT_NEAR(double(b->samples.size()), c.seconds * MIX_RATE, 2.0);
        // Away from the edges, where the resampling filter meets silence.
        std::span<const std::int16_t> mid(b->samples.data() + 200, b->samples.size() - 400);
        EXPECT_NEAR(pcm::peak(mid), c.peak, 0.04);
        // The antiphase clip has hz 0: nothing is left to cross zero, so pitch and level are
        // skipped.
        if (c.hz > 0) {
            EXPECT_NEAR(pcm::zero_crossing_hz(mid, 0, mid.size(), MIX_RATE), c.hz, c.hz * 0.003);
            EXPECT_NEAR(pcm::rms(mid), c.peak / std::numbers::sqrt2, 0.03);
        }
    }
}

TEST(OggClip, ResamplingKeepsThePitchAndRemovesWhatCannotBeHeld) {
    struct Case { int rate; double hz; bool kept; };
    // The mix rate holds tones up to 11025 Hz. Unfiltered, 15000 Hz would fold to 7050 Hz and
    // 12000 Hz to 10050 Hz.
    const Case cases[] = {{44100, 5000, true}, {48000, 3000, true}, {11025, 1000, true},
                          {44100, 15000, false}, {32000, 12000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate);
        std::vector<float> in(std::size_t(c.rate / 2));
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * float(std::sin(2 * std::numbers::pi * c.hz * double(i) / c.rate));
        const auto out = resample_to_mix_rate(in, c.rate);
        // Multiplying before dividing matters in integers: 24000 * 22050 / 48000 is 11025, while
        // 22050 / 48000 alone would be 0.
        EXPECT_EQ(out.size(), in.size() * MIX_RATE / std::size_t(c.rate));
        // The unsigned subtraction needs more than 400 samples; these cases give about 11025.
        std::span<const std::int16_t> mid(out.data() + 200, out.size() - 400);
        if (c.kept) {
            EXPECT_NEAR(pcm::rms(mid), 0.5 / std::numbers::sqrt2, 0.01);
            EXPECT_NEAR(pcm::zero_crossing_hz(mid, 0, mid.size(), MIX_RATE), c.hz, c.hz * 0.002);
        } else {
            EXPECT_LT(pcm::rms(mid), 0.005);  // above 11025 Hz: filtered, not folded back as a false tone
        }
    }
}

TEST(OggClip, BadFilesGiveNothingAndOneLineNamingTheFile) {
    const std::string good = read_bytes(clip("stereo_44100_1000hz.ogg"));
    // Keeps the 120-byte cut and the 200 overwritten bytes below inside the clip.
    ASSERT_GT(good.size(), 1000u);
    std::string middle_garbled = good;
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 200; ++i) middle_garbled[i] = char(i * 31);
    std::string noise(5000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    struct Case { const char* name; std::string bytes; bool may_decode; };
    const Case cases[] = {
        {"empty.ogg", "", false},
        {"noise.ogg", noise, false},
        {"truncated.ogg", good.substr(0, 120), false},
        {"capture_only.ogg", "OggS" + noise, false},
        {"middle_garbled.ogg", middle_garbled, true},  // damaged pages are skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = scratch(c.name, c.bytes);
        testing::internal::CaptureStderr();
        AudioBufferRef b = load_ogg_clip(path);
        const std::string err = testing::internal::GetCapturedStderr();
        if (!b) {
            EXPECT_NE(err.find(path.string()), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
        // may_decode permits a buffer but does not demand one; a null result must still have
        // logged its line.
        EXPECT_TRUE(!b || c.may_decode);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_ogg_clip(clip("no_such_clip.ogg")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no_such_clip.ogg"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}
