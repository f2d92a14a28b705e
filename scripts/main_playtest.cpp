// Main: the play-test (--playtest), the screenshot tour (--shot) and the
// layout probe (--dbg). Each is one sequence that waits for frames, on the
// scratch copies of the user files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/scene_tree.hpp"
#include "platform/core/type_name.hpp"
#include "platform/gfx/image.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/scroll.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/main.hpp"
#include "scripts/run_rng.hpp"
#include "scripts/share_card.hpp"
#include "scripts/shot_steps.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"

namespace mirk {

// Picks one sequence by mode and starts it in a single place. The task is held in a member because
// the sequence goes on over many frames after this method has returned. Normal returns from inside
// the switch, so the start below is never reached without a sequence having been chosen.
void Main::_start_mode() {
    switch (mode_) {
    case Mode::Autotest: mode_task_ = _autotest(); break;
    case Mode::Playtest: mode_task_ = _playtest(); break;
    case Mode::Shot: mode_task_ = _shot_mode(); break;
    case Mode::Dbg: mode_task_ = _dbg_mode(); break;
    case Mode::Normal: return;
    }
    mode_task_.start();
}

// ------------------------------------------------------------------ play-test

plat::FrameTask Main::_playtest() {
    platform_.app.print_line("== MIRKHAVEN PLAYTEST ==");
    dark_audio_->set_muted(true);
    platform_.display.set_frame_cap(60);
    // Each run is awaited to its end before the next seed starts, so two play-test runs never
    // overlap and their lines come out in seed order. The quit below is reached only after the
    // last sloppy run.
    for (std::int64_t seed : PLAYTEST_PERFECT_SEEDS) co_await _playtest_run(seed, false);
    for (std::int64_t seed : PLAYTEST_SLOPPY_SEEDS) co_await _playtest_run(seed, true);
    platform_.app.print_line("PLAYTEST DONE");
    platform_.app.quit(0);
}

// Plays one seeded run, a frame at a time, until it leaves Playing or PLAYTEST_FRAMES have passed,
// then prints its figures on one line and frees it.
plat::FrameTask Main::_playtest_run(std::int64_t seed, bool sloppy) {
    CairnelGame* run = _mode_run();
    run->debug_start_with_seed(seed);
    // A generator separate from the run, seeded from the same number, so a given seed misses on
    // the same draws every time. Seed 7, for example, gives a miss seed of 8.
    RunRng miss(std::uint64_t(seed + 1));
    double max_gain = run->morvath_gain;
    for (int frame = 0; run->state == RunState::Playing && frame < PLAYTEST_FRAMES; ++frame) {
        // A perfect run calls the pilot every frame and draws nothing, since the test stops at
        // !sloppy. A sloppy run draws once a frame and leaves the pilot out when the draw is at or
        // below the miss rate.
        if (!sloppy || miss.randf() > PLAYTEST_MISS_RATE) playtest_pilot(*run);
        max_gain = std::max(max_gain, run->morvath_gain);
        co_await frames_.wait(1);
    }
    // The first match wins, so the order matters: a run that is over with 3 stumbles and a gain of
    // 100 is reported as "3-stumbles", not "caught". "survived" means the frame limit ran out
    // while the run was still Playing.
    const char* cause = run->state == RunState::Playing ? "survived"
                        : run->state != RunState::Over  ? "other"
                        : run->stumbles >= 3            ? "3-stumbles"
                        : run->morvath_gain >= 99       ? "caught"
                                                        : "other";
    char line[256];
    std::snprintf(line, sizeof line, "%s seed=%lld t=%.1fs dist=%lldm stumbles=%d max_gain=%.0f near=%d shards=%lld cause=%s",
                  sloppy ? "SLOPPY" : "PERFECT", (long long)seed, run->elapsed, (long long)run->score_m, run->stumbles,
                  max_gain, run->near_misses, (long long)run->shards_earned, cause);
    platform_.app.print_line(line);
    // Freed last, because the line above is built from the run's own fields.
    _free_mode_run(run);
}

// ------------------------------------------------------------------ layout probe

plat::FrameTask Main::_dbg_mode() {
    co_await frames_.wait(2);
    auto* title = _fit_screen(std::make_unique<TitleScreen>(*globals_, screens_));
    // The screen gets two frames in the tree before its size and position are read.
    co_await frames_.wait(2);
    auto& app = platform_.app;
    app.print_line("DBG ts.size=" + pair_text(title->size()) + " pos=" + pair_text(title->position()));
    char anchors[64];
    std::snprintf(anchors, sizeof anchors, "%g/%g", double(title->anchor(2)), double(title->anchor(3)));
    app.print_line(std::string("DBG anchors r/b=") + anchors);
    app.print_line("DBG window.size=" + pair_text(platform_.display.window_pixels()));
    if (title->child_count() > 0) {
        const plat::Node& sky = *title->child(0);
        // The first child may be a node that is not a Control. The cast then gives null, and a
        // default Vec2 is printed in place of a size.
        const auto* c = dynamic_cast<const plat::Control*>(&sky);
        app.print_line("DBG child0=" + plat::type_name(sky) + " size=" + pair_text(c ? c->size() : plat::Vec2{}));
    }
    app.quit(0);
}

// ------------------------------------------------------------------ screenshot tour

plat::FrameTask Main::_shot_cap(std::string path) {
    co_await frames_.wait(SHOT_SETTLE_FRAMES);
    shot_write(platform_, path);
}

// The arguments are taken by value, so the coroutine owns them across its waits and a caller's
// temporary string may go. The screen is freed before returning, so it can't stand in the next
// picture.
plat::FrameTask Main::_shot_screen(std::unique_ptr<plat::Control> screen, double ms, std::string file) {
    plat::Control* placed = _fit_screen(std::move(screen));
    co_await _shot_wait(ms);
    co_await _shot_cap(std::string(SHOT_DIR) + "/" + file);
    _free_now(placed);
}

plat::FrameTask Main::_shot_mode() {
    std::error_code ec;
    // With an error code this overload reports a failure there instead of throwing, and a
    // directory that already exists is no error.
    std::filesystem::create_directories(SHOT_DIR, ec);
    dark_audio_->set_muted(true);
    platform_.renderer.keep_frames(true);
    const std::string dir = SHOT_DIR;
    co_await _shot_screen(std::make_unique<SplashScreen>(*globals_), 1600, "splash.png");
    co_await _shot_screen(std::make_unique<TitleScreen>(*globals_, screens_), 1200, "title.png");
    if (screens_.store) {
        // The store is placed by hand rather than through _shot_screen because it is captured
        // twice, the second time scrolled to its end. Without a scroll area only store.png is
        // written.
        auto* store = _fit_screen(screens_.store(*globals_));
        co_await _shot_wait(1500);
        co_await _shot_cap(dir + "/store.png");
        if (plat::Scroll* scroll = first_scroll(*store)) {
            co_await _shot_wait(400);
            scroll->set_scroll_y(scroll->max_scroll().y);
            co_await _shot_wait(600);
            co_await _shot_cap(dir + "/store-event.png");
        }
        _free_now(store);
    }
    auto over = std::make_unique<GameOverScreen>(*globals_, screens_.store != nullptr, bool(screens_.share));
    // Sample figures, as no run has been played here; 1240, 2100 and 86 appear again in the score
    // card below.
    over->show_run(1240, 2100, 86, 0, true, true);
    co_await _shot_screen(std::move(over), 800, "gameover.png");
    if (screens_.settings) co_await _shot_screen(screens_.settings(*globals_), 800, "settings.png");
    {
        const nlohmann::json card = {{"score_m", 1240}, {"best_m", 2100}, {"shards", 86},   {"stones", 1},
                                     {"new_best", true}, {"daily", false},
                                     {"taunt", "You ran well, little ember. The dark keeps the rest."}};
        std::optional<std::string> written;
        ShareCard::render_to_png(*globals_, *this, card, [&](const std::string& path) { written = path; });
        // The card's path arrives through the callback, so the tour waits for it, but with a
        // limit: a callback that never comes can't hold up the remaining shots.
        co_await frames_.wait_until([&] { return written.has_value(); }, 600);
        std::string path = written.value_or("");
        // A failed copy clears the path, so the line below ends after "SHARE CARD: " both then and
        // when no path came. On success it names the rendered file, not the copy in the shot
        // directory.
        if (!path.empty() && !plat::Files::copy_file(path, dir + "/scorecard.png")) path.clear();
        platform_.app.print_line("SHARE CARD: " + path);
    }
    struct Shot {
        const char* file;
        int what;  ///< 0: seed 99, 1: a hunt, 2: seed 7, held at a busy moment
        double ms;
    };
    for (const Shot& shot : {Shot{"gameplay.png", 0, 3500}, Shot{"hunt.png", 1, 3500}, Shot{"gameplay-busy.png", 2, 20000}}) {
        CairnelGame* run = _mode_run();
        if (shot.what == 1) run->start_hunt();
        else run->debug_start_with_seed(shot.what == 0 ? 99 : 7);
        // These values are set after the start and before the wait, so the 20000 ms leading up to
        // the picture are played with them. The gain of 78 is below the 99 from which the
        // play-test calls an ended run "caught".
        if (shot.what == 2) {
            run->invuln = 99999;
            run->debug_freeze_creep = true;
            run->morvath_gain = 78;
        }
        co_await _shot_wait(shot.ms);
        co_await _shot_cap(dir + "/" + shot.file);
        // Each run is freed before the loop makes the next one.
        _free_mode_run(run);
    }
    platform_.app.print_line("SHOTS DONE");
    platform_.app.quit(0);
}

}  // namespace mirk
