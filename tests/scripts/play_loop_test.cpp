// The game as a session: the title starts a run, RUN AGAIN after the catch
// starts a fresh one, progress carries over to the next session, no pause
// outlives its run, and the run is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/audio/wav.hpp"
#include "play_fixture.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/game_over_screen.hpp"

namespace mirk::test {
namespace {

using plat::InputEvent;
using plat::Key;
using T = InputEvent::Type;

void end_run(Play& p) {
    p.run().game_over();
    p.step();
}

TEST(PlayLoop, RunAgainOnTheGameOverScreenStartsAFreshRun) {
    struct Case {
        const char* what;
        bool pointer;  ///< pressed on the button, else with keys once it has the focus
        InputEvent down, up;
    };
    const auto at_button = [](Play& p, bool down) -> InputEvent {
        const plat::Vec2 c = p.main().game_over()->restart_button().global_rect().center();
        return InputEvent::mouse_button(plat::MouseButton::Left, down, c);
    };
    const Case cases[] = {
        {"Space", false, InputEvent::key_event(Key::Space, true), InputEvent::key_event(Key::Space, false)},
        {"Enter", false, InputEvent::key_event(Key::Return, true), InputEvent::key_event(Key::Return, false)},
        {"pad A", false, InputEvent::pad(plat::PadButton::A, true), InputEvent::pad(plat::PadButton::A, false)},
        {"a click", true, {}, {}},
    };
    for (const Case& c : cases) {
        Play p(60, "");  // a brand-new player
        CairnelGame& first = p.run();
        ASSERT_EQ(first.state, RunState::Playing) << "the title's play button starts a run";
        EXPECT_TRUE(first.tutorial_active()) << "a first run teaches";
        p.step(30);
        end_run(p);
        std::weak_ptr<const void> first_life = first.life();

        // A jump pressed right at the catch does not skip the result.
        p.tap_key(Key::Space);
        p.settle();
        ASSERT_NE(p.main().game_over(), nullptr) << "the game-over screen follows the fade";
        p.tap_key(Key::Space);
        EXPECT_EQ(&p.run(), &first) << c.what;
        EXPECT_NE(p.main().game_over(), nullptr);

        p.step(int(GameOverScreen::KEYS_AFTER * 60) + 2);
        p.push(c.pointer ? at_button(p, true) : c.down);
        p.step();
        p.push(c.pointer ? at_button(p, false) : c.up);
        p.step();
        EXPECT_TRUE(p.main().fading()) << c.what << ": RUN AGAIN fades into the next run";
        p.settle();
        EXPECT_TRUE(first_life.expired()) << c.what << ": the old run is freed";
        CairnelGame& next = p.run();
        EXPECT_EQ(next.state, RunState::Playing) << c.what;
        EXPECT_FALSE(next.tutorial_active()) << "the tutorial does not come back";
        EXPECT_TRUE(next.player->grounded) << c.what << ": the press that starts a run does not jump";
        EXPECT_EQ(p.main().game_over(), nullptr);
        EXPECT_EQ(p.main().find_child("GameOverScreen"), nullptr);
        EXPECT_FALSE(next.paused());
    }
}

TEST(PlayLoop, ProgressCarriesOverToTheNextSession) {
    mk_test::ScratchDir home;
    std::int64_t shards = 0, best = 0;
    {
        Play p(60, "", home / "user");
        p.step();
        CairnelGame& g = p.run();
        g.invuln = 1e9;
        for (int i = 0; i < 60 * 25; ++i) {
            autopilot(g);
            p.step();
        }
        end_run(p);
        shards = p.main().save_data().bone_shards;
        best = p.main().save_data().best_distance_m;
        ASSERT_GT(best, 100);
        ASSERT_GT(shards, 0);
    }
    Play again(60, "", home / "user");
    again.step();
    const SaveData& save = again.main().save_data();
    EXPECT_EQ(save.bone_shards, shards);
    EXPECT_EQ(save.best_distance_m, best);
    EXPECT_EQ(save.runs_completed, 1);
    EXPECT_TRUE(save.tutorial_seen);
    EXPECT_FALSE(save.achievements.empty()) << "deeds carry over";
    EXPECT_FALSE(again.run().tutorial_active());
    EXPECT_EQ(again.run().hud->best_text(), "BEST " + std::to_string(best) + " m");
}

TEST(PlayLoop, NoPauseOutlivesItsRun) {
    {
        // Paused after the run ended, then the run is freed: the program runs on.
        Play p;
        p.step(5);
        end_run(p);
        p.tap_key(Key::Escape);
        ASSERT_TRUE(p.tree().paused());
        p.main()._do_show_title();
        EXPECT_EQ(p.main().run(), nullptr);
        EXPECT_FALSE(p.tree().paused());
    }
    {
        // Paused, then a new run begins on the same controller: it begins running.
        Play p;
        p.step(5);
        p.tap_key(Key::P);
        ASSERT_TRUE(p.tree().paused());
        p.run().start_run();
        EXPECT_FALSE(p.tree().paused());
        EXPECT_FALSE(p.run().pause_layer->visible);
        const double scroll = p.run().scroll;
        p.step();
        EXPECT_GT(p.run().scroll, scroll);
    }
}

// Root mean square and peak of a stretch of samples, in dB of full scale.
struct Level {
    double rms_db, peak_db;
};
Level level(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0, peak = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double v = s[i] / 32768.0;
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    const double rms = std::sqrt(sum / double(std::max<std::size_t>(1, to - from)));
    return {20 * std::log10(std::max(rms, 1e-9)), 20 * std::log10(std::max(peak, 1e-9))};
}

TEST(PlaySound, ARunIsHeardFromStartToCatch) {
    Play p;
    CairnelGame& g = p.run();
    g.debug_start_with_seed(2024);
    g.invuln = 1e9;  // caught only when the test says so
    p.host().audio().set_recording(true);
    const std::uint64_t beats = p.main().dark_audio().beats();
    for (int i = 0; i < 60 * 20; ++i) {
        autopilot(g);
        p.step();
    }
    EXPECT_GT(g.near_misses, 0);
    g.morvath_gain = 95;  // the drum quickens with the chase
    p.step(60 * 3);
    EXPECT_GT(p.main().dark_audio().intensity(), 0.6);
    g.invuln = 0;
    g.stumbles = 2;
    g.debug_hit();
    p.step(60 * 2);
    ASSERT_EQ(g.state, RunState::Over);
    EXPECT_GT(p.main().dark_audio().beats(), beats + 12) << "the drum beats through the run";

    const std::vector<std::int16_t> s = p.host().audio().recorded();
    ASSERT_GT(s.size(), std::size_t(plat::MIX_RATE) * 24);
    const auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / "play";
    std::filesystem::create_directories(dir);
    p.host().audio().write_wav(dir / "run.wav");

    // Every second of the run sounds (the drone never drops out), nothing clips while the
    // run is played, and the chase's last seconds are louder than its calm start.
    const std::size_t sec = plat::MIX_RATE, caught_at = 23 * sec;
    double quietest = 0;
    for (std::size_t t = 0; t + sec <= s.size(); t += sec) {
        const Level l = level(s, t, t + sec);
        quietest = t == 0 ? l.rms_db : std::min(quietest, l.rms_db);
        if (t + sec <= caught_at) {
            EXPECT_LT(l.peak_db, -0.1) << "second " << t / sec << " clips";
        }
    }
    EXPECT_GT(quietest, -45.0) << "a second of near silence";
    const Level calm = level(s, 2 * sec, 8 * sec), chase = level(s, 20 * sec, caught_at),
                catch_beat = level(s, caught_at, s.size());
    EXPECT_GT(chase.rms_db, calm.rms_db + 2.0) << "calm " << calm.rms_db << " dB, chase " << chase.rms_db << " dB";
    std::printf("run audio: calm %.1f dB rms, chase %.1f dB rms, quietest second %.1f dB; the catch peaks at %.2f dBFS\n",
                calm.rms_db, chase.rms_db, quietest, catch_beat.peak_db);
}

}  // namespace
}  // namespace mirk::test
