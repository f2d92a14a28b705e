// The title's texts, marks and MORE panel from the profile, and its backdrop's settings.
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/particles.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "present_fixture.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/title_screen.hpp"

namespace mirk::test {
namespace {

// Builds the title screen over a test profile and a clock set by hand, and checks that its texts,
// marks and panels follow them. TitleWorld fixes the date, and build() puts the screen into the
// scene tree with screen factories that return null, as no other screen is needed here. A test
// changes the save or the clock and then calls refresh(), since the title is expected to take up
// such changes there. The entrance is tested by advancing the tree by hand in steps of a sixtieth
// of a second.
std::unique_ptr<OverlayScreen> no_screen(const Globals&) { return nullptr; }

struct TitleWorld {
    // A fixed date keeps the results independent of the day on which the tests run; 10 March also
    // lies outside any event, which the banner test relies on.
    TitleWorld() { world.clock.set_local(2026, 3, 10); }
    TitleScreen& build(ShellScreens screens = all_screens()) {
        // The title becomes a child of the tree's root, so the pointer kept here is for access and
        // must not be deleted.
        title = world.tree.root().emplace_child<TitleScreen>(world.globals, screens);
        return *title;
    }
    static ShellScreens all_screens() {
        ShellScreens s;
        s.store = s.codex = s.redeem = s.link = s.settings = s.hird = s.gifts = s.hall = s.cache = no_screen;
        s.ranks = [](const Globals& g, std::function<void(const nlohmann::json&)>) { return no_screen(g); };
        // no_screen can't be used here: its unique_ptr to an OverlayScreen does not convert to one
        // to a StreakOverlay.
        s.streak = [](const Globals&) -> std::unique_ptr<StreakOverlay> { return nullptr; };
        return s;
    }
    PresentWorld world{"title"};
    TitleScreen* title = nullptr;
};

TEST(Title, RefreshBeforeTheBuildChangesNothing) {
    TitleWorld w;
    // Constructed outside the tree, so its build never runs. refresh() must then leave the missing
    // labels and buttons alone.
    TitleScreen t(w.world.globals, TitleWorld::all_screens());
    t.refresh();
    EXPECT_FALSE(t.built());
}

TEST(Title, TheProfileLineAndThePlayButtonFollowTheProfile) {
    TitleWorld w;
    w.world.save.viking_name = "Astrid";
    w.world.save.best_distance_m = 1873;
    w.world.save.bone_shards = 342;
    w.world.save.spirit_stones = 4;
    TitleScreen& t = w.build();
    EXPECT_EQ(t.profile_line().text(), "ASTRID   \u00b7   BEST 1873 m   \u00b7   342 SHARDS   \u00b7   4 STONES");
    EXPECT_EQ(t.play_button().text(), "ENTER THE MOUND") << "a new profile";
    w.world.save.runs_completed = 1;
    t.refresh();
    EXPECT_EQ(t.play_button().text(), "CONTINUE THE FLIGHT");
}

TEST(Title, TheDailyButtonShowsTheDateAndTodaysBest) {
    TitleWorld w;
    w.world.clock.set_local(2026, 12, 24);
    TitleScreen& t = w.build();
    EXPECT_EQ(t.daily_button().text(), "DAILY CHALLENGE (DEC 24)");
    // The key comes from the same clock that the title reads, so the distance is filed under the
    // day named on the button.
    w.world.save.record_daily_best(DailyChallenge::date_key(w.world.clock), 812);
    t.refresh();
    EXPECT_EQ(t.daily_button().text(), "DAILY CHALLENGE (DEC 24): BEST 812 m");
}

TEST(Title, TheEventBannerShowsOnlyWhileAnEventRuns) {
    TitleWorld w;
    TitleScreen& t = w.build();  // 10 March: no event
    EXPECT_FALSE(t.banner().visible);
    w.world.clock.set_local(2026, 10, 28);  // the seven nights
    t.refresh();
    EXPECT_TRUE(t.banner().visible);
    EXPECT_EQ(t.banner_text().text(), Viking::upper(w.world.save.event_modifiers().blurb));
    // Without this, an empty blurb and an empty banner would pass the comparison above.
    EXPECT_FALSE(t.banner_text().text().empty());
}

TEST(Title, TheStreakMarkFollowsTheDaysReward) {
    TitleWorld w;
    TitleScreen& t = w.build();
    ASSERT_TRUE(w.world.save.daily_status().available);
    // The mark is part of the button's text, so finding the button by this text is itself the
    // check. The ASSERT guards the pointer used below.
    ASSERT_NE(t.button("STREAK (!)"), nullptr);
    EXPECT_TRUE(t.streak_marked());
    EXPECT_EQ(t.button("STREAK (!)")->style(plat::ButtonState::Normal).face, Viking::BLOOD_DEEP) << "the primary look";
    w.world.save.claim_daily();
    t.refresh();
    ASSERT_NE(t.button("STREAK"), nullptr);
    EXPECT_FALSE(t.streak_marked());
    EXPECT_EQ(t.button("STREAK")->style(plat::ButtonState::Normal).border, Viking::IRON_LT);
}

TEST(Title, MoreHidesThePlateAndTaglineAndStaysAsChosen) {
    TitleWorld w;
    TitleScreen& t = w.build();
    plat::Button& more = t.more_toggle();
    EXPECT_EQ(more.text(), TitleScreen::MORE_CLOSED);
    EXPECT_FALSE(t.more_panel().visible);
    // Emitting the signal runs the toggle's handler directly, with no need for a layout or a
    // pointer position.
    more.pressed.emit();
    EXPECT_TRUE(t.more_open());
    EXPECT_TRUE(t.more_panel().visible);
    EXPECT_FALSE(t.mark_plate().visible);
    EXPECT_FALSE(t.tagline().visible);
    EXPECT_EQ(more.text(), TitleScreen::MORE_OPEN);
    // Counted before the second press, so exactly one click sound belongs to the opening.
    EXPECT_EQ(w.world.audio.cue_count(Cue::Click), 1u);
    t.refresh();
    EXPECT_TRUE(t.more_open()) << "the choice survives a refresh";
    more.pressed.emit();
    EXPECT_TRUE(t.mark_plate().visible);
    EXPECT_TRUE(t.tagline().visible);
}

TEST(Title, EffectsOffMeansNoEmbersAndAFainterSky) {
    for (const bool fx : {true, false}) {
        TitleWorld w;
        // Set before the build, as no refresh follows in this test.
        w.world.save.fx_high = fx;
        TitleScreen& t = w.build();
        EXPECT_EQ(t.embers().is_emitting(), fx);
        EXPECT_FLOAT_EQ(t.sky_intensity(), fx ? 1.3f : 0.9f);
    }
}

TEST(Title, TheEntranceAndTheBreath) {
    TitleWorld w;
    TitleScreen& t = w.build();
    // No frame has run since the build, so each element of the column must still be fully
    // transparent.
    for (int i = 0; i < TitleScreen::COLUMN_ELEMENTS; ++i) EXPECT_EQ(t.column_element(i).modulate.a, 0.0f) << i;
    // The controls hint, the last, starts at 0.635 s and is fully shown at 1.085 s.
    for (int f = 0; f < 38; ++f) w.world.tree.advance(1.0 / 60);  // 0.633 s
    // After 38 frames the time is 0.633 s, just short of the hint's start at 0.635 s, so its alpha
    // must still be exactly 0. One more frame would begin its fade.
    EXPECT_EQ(t.column_element(13).modulate.a, 0.0f);
    EXPECT_GT(t.column_element(0).modulate.a, 0.9f);
    for (int f = 0; f < 28; ++f) w.world.tree.advance(1.0 / 60);  // 1.1 s
    EXPECT_FLOAT_EQ(t.column_element(13).modulate.a, 1.0f);
    const float s = t.mark_plate().scale.x;
    // The plate's scale swings between 0.94 and 1.00 around 0.97. At a clock of 1.1 s the sine of
    // 1.98 is about 0.917, giving about 0.9975. Reading the title's own clock keeps the check tied
    // to the time that the title has counted.
    EXPECT_NEAR(s, 0.97f + 0.03f * std::sin(1.8f * float(t.clock())), 1e-5);
}

}  // namespace
}  // namespace mirk::test
