/*
 * Opens the audio output under two values of SDL_AUDIODRIVER and checks that a Mixer is drained
 * either way. Each test sets the variable before open_audio_output and captures stderr around that
 * call, so the driver choice and the printed lines belong to it alone. It then plays a short
 * buffer and polls the mixer until the player stops, which needs the returned device to pull
 * samples.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/mixer.hpp"
#include "platform/sdl/sdl_audio.hpp"

using namespace plat;

namespace {

// Sets an environment variable for the scope of a test.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // had_ tells an unset variable from one set to an empty string, which old_ alone could
        // not. The value is copied because setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Gives up after 300 polls of at least 5 ms, about 1.5 s, which leaves ample room for a 0.1 s
// sound.
bool wait_until_done(const Mixer& m, PlayerId p) {
    for (int i = 0; i < 300 && m.is_playing(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !m.is_playing(p);
}

}  // namespace

TEST(SdlAudio, DummyDriverPullsTheMixerHeadlessly) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Mixer m;
    testing::internal::CaptureStderr();
    // Declared after the mixer, so it is destroyed first, while the mixer it was opened on still
    // exists.
    auto dev = open_audio_output(m);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->name(), "sdl (dummy)");
    EXPECT_FALSE(dev->is_audible());
    PlayerId p = m.create_player();
    m.play(p, make_audio_buffer(std::vector<std::int16_t>(2205, 1000)));  // 0.1 s
    EXPECT_TRUE(wait_until_done(m, p));  // the device's callback consumed it
}

TEST(SdlAudio, NoDeviceFallsBackToTheSilentDeviceWithOneLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Mixer m;
    testing::internal::CaptureStderr();
    auto dev = open_audio_output(m);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->name(), "silent");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("audio"), std::string::npos) << err;
    // The silent device still consumes at real time.
    PlayerId p = m.create_player();
    m.play(p, make_audio_buffer(std::vector<std::int16_t>(2205, 1000)));
    EXPECT_TRUE(wait_until_done(m, p));
}
