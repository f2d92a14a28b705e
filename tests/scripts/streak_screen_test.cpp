// The streak screen: the calendar's states, its texts in every case, the mercy area, and a
// claim and a mercy made through the screen as the shell answers them.
#include "scripts/streak_screen.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "scripts/screen_fixture.hpp"

namespace mirk {
namespace {

using State = StreakScreen::CellState;
using test::ScreenWorld;

// Checks the streak screen from both ends: a save is put into a known state, the screen is opened
// on it, and its cells, labels and buttons are read back. StreakWorld adds the shell's side, since
// the screen here announces a press by a signal and the handlers change the save and then refresh
// the screen. Tests that merely read use open(); those that press use open_wired(). The save has
// to be set before opening, as the screen shows what it held then or at the last refresh. The cell
// looks are tested without a world, through the static cell_style.
struct StreakWorld : ScreenWorld<StreakScreen> {
    StreakWorld() : ScreenWorld("streak") {}

    /// Opens the screen with the shell's answers wired: the claim and the stone mercy at once,
    /// the ad's mercy when `finish_ad` is called (the ad card's completion).
    StreakScreen& open_wired() {
        // The signals belong to the opened screen, so opening comes before the connecting.
        StreakScreen& s = open();
        s.claim_pressed.connect(s, [this] {
            // The save changes before the refresh; in the other order the screen would go on
            // showing the day as unclaimed.
            w.save.claim_daily();
            screen->refresh();
        });
        s.mercy_ad_pressed.connect(s, [this] {
            // The press just stores the completion and leaves the save alone, so a test can look
            // at the state between the press and the ad's end. An empty finish_ad means that the
            // button was not pressed.
            finish_ad = [this] {
                w.save.apply_mercy();
                screen->refresh();
            };
        });
        s.mercy_stone_pressed.connect(s, [this] {
            w.save.use_mercy_stone();
            screen->refresh();
        });
        return s;
    }
    std::vector<State> states() const {
        std::vector<State> out;
        for (const auto& c : screen->cells()) out.push_back(c.state);
        return out;
    }
    /// Days 1..claimed claimed, `today` today (0: none), the rest future.
    static std::vector<State> expect(int claimed, int today) {
        std::vector<State> out;
        // Claimed is tested first, then today. With expect(6, 7), days 1 to 6 are claimed, 7 is
        // today and 8 to 30 are future. A today of 0 matches no day, as d starts at 1. The result
        // has 30 entries, so comparing it with states() also checks the number of cells.
        for (int d = 1; d <= 30; ++d) out.push_back(d <= claimed ? State::Claimed : d == today ? State::Today : State::Future);
        return out;
    }
    std::function<void()> finish_ad;
};

// One table drives the whole screen: each row sets up a save and gives the calendar, texts and
// buttons that must follow from it.
TEST(StreakScreen, TheCalendarAndItsTextsInEveryCase) {
    struct Case {
        const char* name;
        std::function<void(SaveData&)> setup;
        int claimed, today;
        const char* info;
        const char* thanks;
        bool claim;
        const char* mercy;
        bool mercy_buttons;
    };
    const Case cases[] = {
        {"first day ever", [](SaveData&) {}, 0, 1, "DAY 1: 25 shards",
         "\"You came back. I knew you would. Take these bones and run.\"", true, "MORVATH'S MERCY: AVAILABLE", false},
        {"day 7 due",
         [](SaveData& s) {
             // Six days kept and the last claim yesterday make day 6 + 1 = 7 due today.
             s.daily_streak = 6;
             s.last_daily_claim = s._yesterday();
         },
         6, 7, "DAY 7: 200 shards +1 stone(s) + Oath-Mark War-Paint",
         "\"Seven days kept. Take the Oath-Mark War-Paint and wear my promise on your face.\"", true,
         "MORVATH'S MERCY: AVAILABLE", false},
        {"claimed today, mercy spent",
         [](SaveData& s) {
             // The claim already made today is counted in the 9, so nine cells are claimed and
             // none is today; day 10 still reads as future.
             s.daily_streak = 9;
             s.mercy_used = true;
             s.last_daily_claim = s._today();
         },
         9, 0, "The Morvath's tribute is claimed for today. Return at dawn.", "\"Until tomorrow, little runner.\"",
         false, "MORVATH'S MERCY: SPENT", false},
        // After day 30 the streak is 0 and today is claimed: nothing is claimed or today.
        {"day 30 claimed today",
         [](SaveData& s) {
             s.daily_streak = 0;
             s.last_daily_claim = s._today();
         },
         0, 0, "The Morvath's tribute is claimed for today. Return at dawn.", "\"Until tomorrow, little runner.\"",
         false, "MORVATH'S MERCY: AVAILABLE", false},
        {"broken streak",
         [](SaveData& s) {
             // The stored streak is still 1, yet the calendar shows nothing claimed and day 1 due:
             // the break shows on the screen before any claim rewrites the save.
             s.daily_streak = 1;
             s.last_daily_claim = "2026-03-01";
         },
         0, 1, "THE STREAK IS BROKEN: back to DAY 1. DAY 1: 25 shards",
         "\"You came back. I knew you would. Take these bones and run.\"", true, "MORVATH'S MERCY: AVAILABLE", false},
        {"mercy offered at streak 5",
         [](SaveData& s) {
             // The five days stay claimed and day 6 is marked as today, but CLAIM is hidden: the
             // missed day has to be mended before day 6 can be taken.
             s.daily_streak = 5;
             s.last_daily_claim = "2026-03-08";
         },
         5, 6, "A DAY WAS MISSED. The Morvath offers MERCY: once per cycle.",
         "\"You falter, little runner. I will pretend not to have seen: this once.\"", false,
         "MORVATH'S MERCY: AVAILABLE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps one case's save from reaching the next.
        StreakWorld s;
        c.setup(s.w.save);
        s.open();
        EXPECT_EQ(s.states(), StreakWorld::expect(c.claimed, c.today));
        EXPECT_EQ(s.screen->info_label().text(), c.info);
        EXPECT_EQ(s.screen->thanks_label().text(), c.thanks);
        EXPECT_EQ(s.screen->claim_button().is_visible_in_tree(), c.claim);
        EXPECT_EQ(s.screen->mercy_label().text(), c.mercy);
        EXPECT_EQ(s.screen->mercy_ad_button().is_visible_in_tree(), c.mercy_buttons);
        // Both buttons follow the same flag. The mercy row gives no stones, so the stone button
        // must be visible even when it can't be used; whether it is disabled is tested separately
        // below.
        EXPECT_EQ(s.screen->mercy_stone_button().is_visible_in_tree(), c.mercy_buttons);
        EXPECT_TRUE(s.shows("THE MORVATH'S TRIBUTE: 30 DAYS"));
    }
}

TEST(StreakScreen, DayCellsShowTheirRewards) {
    StreakWorld s;
    s.open();
    EXPECT_TRUE(s.shows("DAY 14"));
    EXPECT_TRUE(s.shows("+2 stone"));
    EXPECT_TRUE(s.shows("Oathbound"));
    EXPECT_TRUE(s.shows("1000 shards"));
    EXPECT_TRUE(s.shows("Morvath's Chosen"));
    EXPECT_TRUE(s.shows("TODAY"));
    // On a new save day 1 is due and nothing has been claimed, so the TODAY mark appears without
    // any CLAIMED one.
    EXPECT_FALSE(s.shows("CLAIMED"));
    // Milestone days are the table's four.
    std::vector<int> milestones;
    for (const auto& c : s.screen->cells())
        if (c.milestone) milestones.push_back(c.day);
    EXPECT_EQ(milestones, (std::vector<int>{7, 14, 21, 30}));
    // Index 6 is day 7, as cells count from 0. It is a milestone still in the future here, so its
    // panel must carry the border that cell_style gives for that pair in the plain palette.
    EXPECT_EQ(s.screen->cells()[6].panel->style().border, StreakScreen::cell_style(State::Future, true, false).border);
}

// Today's cell (bright red, thick), claimed cells (dark filled) and milestones (gold) are
// three looks that never pass for one another, in either palette.
TEST(StreakScreen, TheThreeCellLooksStayDistinct) {
    for (bool cb : {false, true}) {
        SCOPED_TRACE(cb ? "colour-blind" : "plain");
        const plat::PanelStyle today = StreakScreen::cell_style(State::Today, false, cb);
        const plat::PanelStyle claimed = StreakScreen::cell_style(State::Claimed, false, cb);
        const plat::PanelStyle milestone = StreakScreen::cell_style(State::Future, true, cb);
        const plat::PanelStyle plain = StreakScreen::cell_style(State::Future, false, cb);
        EXPECT_GE(today.border_left, 3);
        // Thickness sets today apart from a milestone without relying on colour.
        EXPECT_GT(today.border_left, milestone.border_left);
        EXPECT_EQ(milestone.border, Viking::GOLD);
        EXPECT_EQ(today.border, cb ? Viking::BONE : Viking::BLOOD_BRIGHT);
        // The sum of the three channels serves as a plain measure of brightness: a claimed cell
        // must be darker than an ordinary future one.
        EXPECT_LT(claimed.face.r + claimed.face.g + claimed.face.b, plain.face.r + plain.face.g + plain.face.b);
        EXPECT_NE(today.face, claimed.face);
        EXPECT_NE(claimed.border, milestone.border);
    }
}

TEST(StreakScreen, AClaimThroughTheScreenPaysAndShowsTheDayClaimed) {
    StreakWorld s;
    s.w.save.daily_streak = 6;
    s.w.save.last_daily_claim = s.w.save._yesterday();
    s.open_wired();
    // Takes away the cues gathered while opening, so that the last check sees just what the click
    // caused.
    s.take_cues();
    s.click(s.screen->claim_button());
    EXPECT_EQ(s.w.save.daily_streak, 7);
    EXPECT_EQ(s.w.save.bone_shards, 200 + 150) << "the day's shards and the streak_7 deed";
    EXPECT_TRUE(std::find(s.w.save.skins_owned.begin(), s.w.save.skins_owned.end(), "oath_mark") != s.w.save.skins_owned.end());
    // Seven days are claimed and none is today: day 8 does not become due on the day that day 7
    // was paid.
    EXPECT_EQ(s.states(), StreakWorld::expect(7, 0));
    EXPECT_FALSE(s.screen->claim_button().is_visible_in_tree());
    EXPECT_EQ(s.screen->info_label().text(), "The Morvath's tribute is claimed for today. Return at dawn.");
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Charm}));
}

// A missed day mended by the ad: the ad's completion arrives later; until then nothing
// changes. Then the day is due and CLAIM pays it.
TEST(StreakScreen, MercyAfterTheAdThenTheClaim) {
    StreakWorld s;
    s.w.save.daily_streak = 5;
    s.w.save.last_daily_claim = "2026-03-08";
    s.open_wired();
    s.click(s.screen->mercy_ad_button());
    // An ASSERT, because calling an empty std::function further down would throw.
    ASSERT_TRUE(s.finish_ad);
    EXPECT_TRUE(s.w.save.daily_status().mercy_offer) << "no mercy before the ad has paid";
    s.frames(30);
    s.finish_ad();
    s.frames(1);
    EXPECT_TRUE(s.w.save.mercy_used);
    // The calendar is the same as while mercy was offered: mercy keeps the streak at 5 and does
    // not count day 6 as claimed. What changes is that CLAIM appears.
    EXPECT_EQ(s.states(), StreakWorld::expect(5, 6));
    EXPECT_TRUE(s.screen->claim_button().is_visible_in_tree());
    EXPECT_EQ(s.screen->info_label().text(), "DAY 6: 150 shards");
    EXPECT_EQ(s.screen->mercy_label().text(), "MORVATH'S MERCY: SPENT");
    s.click(s.screen->claim_button());
    EXPECT_EQ(s.w.save.daily_streak, 6);
    // The balance began at 0 and mercy paid nothing, so day 6's 150 shards are the whole sum.
    EXPECT_EQ(s.w.save.bone_shards, 150);
}

TEST(StreakScreen, TheStoneMercyNeedsAStone) {
    StreakWorld s;
    s.w.save.daily_streak = 5;
    s.w.save.last_daily_claim = "2026-03-08";
    s.open_wired();
    EXPECT_TRUE(s.screen->mercy_stone_button().is_disabled()) << "no stones";
    s.close();
    s.w.save.spirit_stones = 1;
    // The stone was added while the screen was closed; opening it again is what brings the new
    // count to the button.
    s.open_wired();
    EXPECT_FALSE(s.screen->mercy_stone_button().is_disabled());
    s.take_cues();
    // The loop ends when the focus lands on the stone button, so that button must be in the Tab
    // order. Return then goes through the same signal as a click would.
    s.key(plat::Key::Tab);  // the keys reach it too
    while (s.focused() != &s.screen->mercy_stone_button()) s.key(plat::Key::Tab);
    s.key(plat::Key::Return);
    EXPECT_EQ(s.w.save.spirit_stones, 0);
    EXPECT_TRUE(s.w.save.mercy_used);
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Charm}));
    EXPECT_EQ(s.states(), StreakWorld::expect(5, 6));
    EXPECT_TRUE(s.screen->claim_button().is_visible_in_tree());
}

TEST(StreakScreen, TodayIsScrolledIntoViewInAShortWindow) {
    StreakWorld s;
    s.w.save.daily_streak = 27;
    s.w.save.last_daily_claim = s.w.save._yesterday();
    s.open();
    s.frames(3);
    const auto& today = s.screen->cells()[27];
    // A streak of 27 claimed yesterday makes day 28 due, which is index 27. Checking the state
    // first makes sure that the view test below looks at today's cell and not at a neighbour.
    ASSERT_EQ(today.state, State::Today);
    EXPECT_TRUE(s.in_view(*today.panel));
}

}  // namespace
}  // namespace mirk
