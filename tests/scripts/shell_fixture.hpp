#pragma once
// Profiles and helpers for the tests of the shell's screens (on the Play fixture).
#include <cerrno>
#include <filesystem>
#include <string>

#include "picture_compare.hpp"
#include "platform/gfx/particles.hpp"
#include "play_fixture.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/title_screen.hpp"

namespace mirk::test {

/// A named runner who has run before.
inline const char* const VETERAN_NAMED =
    R"({"version":2,"runs_completed":12,"tutorial_seen":true,"viking_name":"Sigrun Ashborn",)"
    R"("best_distance_m":2410,"bone_shards":1234,"spirit_stones":7})";
/// A named runner whose last streak claim lies ten days back (2026-02-28; the pictures'
/// day is 2026-03-10): the winback dialog is due.
inline const char* const WANDERER =
    R"({"version":2,"runs_completed":3,"tutorial_seen":true,"viking_name":"Ketil",)"
    R"("last_daily_claim":"2026-02-28","daily_streak":4})";
/// A name far too long for any line, in several scripts, with control characters.
inline const char* const LONG_NAME =
    R"({"version":2,"runs_completed":2,"tutorial_seen":true,)"
    R"("viking_name":"Ragnhild \u0007the \u202eUnyielding\u202c, Daughter of the Long Winter \u4e2d\u6587 \u05e9\u05dc\u05d5\u05dd \ud83d\udc80 of the Northern Mounds"})";

/// The same moment on every run of a test: a fixed day, window and palette, seeded taunts.
inline void settle_look(Play& p, plat::Vec2 window_px, bool colorblind) {
    p.host().manual_clock()->set_local(2026, 3, 10, 21, 0);
    p.host().resize_window(window_px);
    p.main().save_data().colorblind = colorblind;
    GameOverScreen::seed_death_lines(3);
    p.main().save_data().seed_random(5);  // the name rite's drawn names
}

/// The title's embers from a fixed seed (they restart, pre-warmed, on the next frame).
inline void seed_embers(Play& p) {
    if (TitleScreen* t = p.main().title()) {
        t->embers().seed(11);
        t->embers().restart();
    }
}

/// A run ended by the game's own rule, its game-over screen then filled with `stats`, the
/// entrance done.
inline void show_game_over(Play& p, const RunStats& stats) {
    p.enter_run();
    p.clear_way();
    p.step(30);
    p.run().game_over();
    for (int i = 0; i < 120 && !p.main().game_over(); ++i) p.step();
    p.settle();
    if (GameOverScreen* s = p.main().game_over()) s->setup(stats);
    p.step(90);
}

/// Every later save fails as on a full disk (and one is tried now).
inline void break_saves(Play& p) {
    p.host().files().set_fault_hook([](plat::FileStep step, const std::filesystem::path&) {
        return step == plat::FileStep::Write ? ENOSPC : 0;
    });
    p.main().save_data().save_game();
}

inline void mend_saves(Play& p) { p.host().files().set_fault_hook({}); }

}  // namespace mirk::test
