// The game-over screen filled by show_run and setup: its texts, offers, pulses
// and the death card.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/scene_tree.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "present_fixture.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/game_types.hpp"

namespace mirk::test {
namespace {

struct OverWorld {
    explicit OverWorld(bool store = true, bool share = true)
        : screen(world.tree.root().emplace_child<GameOverScreen>(world.globals, store, share)) {}
    void frames(int n) {
        // A frame is 1/60 s, so frames(120) advances the tree by two seconds.
        for (int i = 0; i < n; ++i) world.tree.advance(1.0 / 60);
    }
    // Must stay declared before screen. Members are initialised in declaration order, and the
    // constructor builds the screen inside this world's tree.
    PresentWorld world{"game-over"};
    // A plain pointer to a child of the tree's root, so it is valid as long as the world keeps
    // that child.
    GameOverScreen* screen;
};

TEST(GameOver, TheDeathLinesAreTauntsOfTheRightLength) {
    // Gathers the distinct lines. A repeated line would collapse in the set and make the count at
    // the end fall short of eight.
    std::set<std::string_view> seen;
    for (std::string_view l : GameOverScreen::DEATH_LINES) {
        EXPECT_GE(l.size(), 31u) << l;
        EXPECT_LE(l.size(), 48u) << l;
        EXPECT_EQ(l.back(), '.') << l;
        const bool voice = l.find("you") != l.npos || l.find("You") != l.npos || l.find("I ") != l.npos ||
                           l.find(" I.") != l.npos;
        EXPECT_TRUE(voice) << l;
        seen.insert(l);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(GameOver, ShowRunFillsTheStatsBestNoteAndTaunt) {
    struct Case {
        const char* what;
        std::int64_t score, best, shards;
        bool new_best;
        const char* name;
        const char* note;
        const char* taunt;
    };
    // The best passed in already includes this run, so score and best are equal both for a tie and
    // for a new record. The new_best flag tells them apart. The taunt gives the missing distance:
    // 800 - 500 = 300 m.
    const Case cases[] = {
        {"short of the best", 500, 800, 120, false, "Ulf", "", "300 m SHORT OF YOUR BEST: HE LAUGHS"},
        {"equal to the best", 800, 800, 10, false, "Ulf", "", ""},
        {"a new best, named", 900, 900, 77, true, "Ulf the Grey",
         "NEW BEST  \u00b7  Ulf the Grey ETCHES 900 M INTO THE STONE  \u00b7  +1 SPIRIT STONE", ""},
        {"a new best, nameless", 901, 901, 0, true, "",
         "NEW BEST  \u00b7  THE NAMELESS ETCHES 901 M INTO THE STONE  \u00b7  +1 SPIRIT STONE", ""},
    };
    for (const Case& c : cases) {
        OverWorld w;
        // Set before show_run, which writes the name into the best note. An empty name is shown as
        // THE NAMELESS.
        w.world.save.viking_name = c.name;
        w.screen->show_run(c.score, c.best, c.shards, 1, c.new_best, true);
        EXPECT_EQ(w.screen->stats_line().text(), "DISTANCE  " + std::to_string(c.score) + " m      BEST  " +
                                                     std::to_string(c.best) + " m      SHARDS  " +
                                                     std::to_string(c.shards))
            << c.what;
        EXPECT_EQ(w.screen->best_note().text(), c.note) << c.what;
        EXPECT_EQ(w.screen->taunt().text(), c.taunt) << c.what;
        EXPECT_EQ(w.screen->title().text(), "Claimed by the Cairnel") << c.what;
        EXPECT_EQ(w.screen->best_pulse_running(), c.new_best) << c.what;
        // The pulse target is checked just for a new best, since in the other cases no pulse is
        // running.
        if (c.new_best) {
            EXPECT_EQ(w.screen->pulse_target(), &w.screen->best_note()) << c.what;
        }
        EXPECT_TRUE(w.screen->retry_pulse_running()) << c.what;
        const std::string& line = w.screen->death_line().text();
        bool known = false;
        // The shown line is a taunt in double quotes followed by its speaker. Any line of the list
        // is accepted, so the test does not depend on which one is picked.
        for (std::string_view l : GameOverScreen::DEATH_LINES)
            known = known || line == "\"" + std::string(l) + "\" (THE MORVATH)";
        EXPECT_TRUE(known) << line;
    }
}

TEST(GameOver, AWonHuntPulsesItsTitleUnlessItAlsoSetABest) {
    for (const bool best : {false, true}) {
        OverWorld w;
        // The last argument marks a won hunt. The score of 1500 either is the new best or falls
        // short of 2000, and a new best takes the pulse away from the title.
        w.screen->show_run(1500, best ? 1500 : 2000, 540, 0, best, true, true);
        EXPECT_EQ(w.screen->title().text(), "The Hunt Is Survived");
        EXPECT_EQ(w.screen->death_line().text(), "\"You outran the red moon. Few do.\" (THE MORVATH)");
        EXPECT_EQ(w.screen->pulse_target(),
                  best ? static_cast<const plat::Control*>(&w.screen->best_note()) : &w.screen->title());
        // Three pulses of 0.7 s: still running at 2.0 s, done by 2.2 s.
        w.frames(120);
        EXPECT_TRUE(w.screen->best_pulse_running());
        // These 12 frames bring the total to 132, or 2.2 s, just past the 3 x 0.7 = 2.1 s of the
        // pulses.
        w.frames(12);
        EXPECT_FALSE(w.screen->best_pulse_running());
        // The label must end fully opaque. Stopping in the middle of a pulse would leave it half
        // faded.
        EXPECT_FLOAT_EQ(w.screen->pulse_target()->modulate.a, 1.0f);
    }
}

TEST(GameOver, SetupShowsTheDailyTitleAndTodaysBestAndTheRunsDeeds) {
    OverWorld w;
    // The clock is set first because the daily best is stored under a key made from its date. The
    // screen has to find the record under the same day.
    w.world.clock.set_local(2026, 12, 24);
    w.world.save.record_daily_best(DailyChallenge::date_key(w.world.clock), 812);
    RunStats s;
    // The run's 640 m is below the day's 812 m and the overall best is 3000 m, so the three values
    // differ and the note shows which one it uses.
    s.score_m = 640;
    s.best_m = 3000;
    s.shards = 55;
    s.daily = true;
    // The 50 appears in the deeds line as +50, while the final 0 adds no text.
    s.awarded = {{"first_run", "First Flight", 50, 0}};
    s.codex = {CODEX_ENTRIES[0]};
    w.screen->setup(s);
    EXPECT_EQ(w.screen->title().text(), "Daily Challenge: Dec 24");
    EXPECT_EQ(w.screen->best_note().text(), "BEST TODAY: 812 m") << "even without an overall best";
    EXPECT_EQ(w.screen->deeds_line().text(),
              "DEED: First Flight +50\nCODEX OPENED: " + std::string(CODEX_ENTRIES[0].name));
    EXPECT_TRUE(w.screen->deeds_line().visible);
}

TEST(GameOver, TheOffersAndTheMarks) {
    OverWorld w;
    w.screen->show_run(100, 200, 30, 0, false, true);
    EXPECT_FALSE(w.screen->revive_button().is_disabled());
    // Called after show_run, which left the button enabled. It changes both the state and the text
    // of the button.
    w.screen->set_can_revive(false);
    EXPECT_TRUE(w.screen->revive_button().is_disabled());
    EXPECT_EQ(w.screen->revive_button().text(), "DEATH CHEATED ALREADY");
    w.screen->mark_doubled();
    EXPECT_TRUE(w.screen->double_button().is_disabled());
    EXPECT_EQ(w.screen->double_button().text(), "SHARDS DOUBLED");
    w.screen->show_run(100, 200, 30, 0, false, true);
    EXPECT_FALSE(w.screen->double_button().is_disabled()) << "a later show_run offers it again";
    EXPECT_EQ(w.screen->double_button().text(), "DOUBLE SHARDS: OPT-IN AD");
    EXPECT_FALSE(w.screen->doubled());
    w.screen->mark_shared("CARD SAVED: CHECK YOUR FILES");
    // A second mark replaces the first text and is not ignored or appended.
    w.screen->mark_shared("CARD SAVED: TEXT COPIED");
    EXPECT_EQ(w.screen->share_button().text(), "CARD SAVED: TEXT COPIED");
}

TEST(GameOver, TheDeathCardCarriesTheShownLineAndTheBestAtTheMomentOfTheCall) {
    OverWorld w;
    w.screen->show_run(432, 900, 61, 0, false, true);
    // Raised after show_run was given 900, so the 950 on the card proves that the best is read
    // from the save when the card is made.
    w.world.save.best_distance_m = 950;
    w.screen->mark_doubled();  // the card keeps the run's own shards
    const std::string card = w.screen->death_card_text();
    EXPECT_EQ(card, "THE MORVATH: MIRKHAVEN\n" + w.screen->death_line().text() +
                        "\nI fled 432 m from the Morvath. 61 bone shards gathered. Best: 950 m.\n"
                        "Sleep with the lights on, if you can.");
    // The share flow cuts the taunt out between the first and the last double quote.
    const std::string second = card.substr(card.find('\n') + 1, card.find('\n', card.find('\n') + 1) - card.find('\n') - 1);
    // The speaker's name after the taunt has no quotes, so the last double quote is the closing
    // one. For "abc" in quotes it sits at index 4, and taking 3 characters from index 1 gives abc.
    const std::string taunt = second.substr(1, second.rfind('"') - 1);
    bool known = false;
    for (std::string_view l : GameOverScreen::DEATH_LINES) known = known || taunt == l;
    EXPECT_TRUE(known) << taunt;
}

TEST(GameOver, StoreAndShareShowOnlyWhenTheBuildHasThem) {
    // Without a store or sharing, the way back to the title must still be there.
    OverWorld none(false, false);
    EXPECT_FALSE(none.screen->store_button().visible);
    EXPECT_FALSE(none.screen->share_button().visible);
    EXPECT_TRUE(none.screen->title_button().visible);
    OverWorld all;
    EXPECT_TRUE(all.screen->store_button().visible);
    EXPECT_TRUE(all.screen->share_button().visible);
}

}  // namespace
}  // namespace mirk::test
