// The between-runs screens in the whole game: each opened from its title button (and the
// store from the game-over screen) as the shell's overlay, BACK by button, Escape and gamepad
// B, a streak mended after the ad card, and key bindings and reduce motion across a restart.
#include <gtest/gtest.h>

#include "platform/ui/gui.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/scroll.hpp"
#include "play_fixture.hpp"
#include "scripts/achievement_hall_screen.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/cache_screen.hpp"
#include "scripts/codex_screen.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/preferences.hpp"
#include "scripts/redeem_screen.hpp"
#include "scripts/settings_screen.hpp"
#include "scripts/store_screen.hpp"
#include "scripts/streak_screen.hpp"
#include "shell_fixture.hpp"

namespace mirk::test {
namespace {

using plat::InputEvent;
using plat::Key;

struct Game : Play {
    explicit Game(const std::string& profile = VETERAN_NAMED, std::filesystem::path dir = {})
        : Play(60, profile, std::move(dir), nullptr, false) {}

    /// Presses a title button where it is drawn, with the mouse, and lets the overlay fade in.
    void press_title(const char* text) {
        TitleScreen& t = *main().title();
        plat::Button* b = t.button(text);
        ASSERT_NE(b, nullptr) << text;
        if (!b->is_visible_in_tree()) {  // in the MORE panel
            Play::find_button(t, "MORE")->pressed.emit();
            step(2);
        }
        ASSERT_TRUE(b->is_visible_in_tree()) << text;
        click_on(*b);
        step(int(Main::OVERLAY_FADE * 60) + 2);
    }
    /// Clicks the middle of a control, scrolled into view first (a short window scrolls).
    void click_on(const plat::Control& c) {
        for (plat::Node* n = c.parent(); n; n = n->parent())
            if (auto* sc = dynamic_cast<plat::Scroll*>(n)) sc->ensure_visible(c);
        step(2);
        const plat::Vec2 at = c.global_rect().center();
        push(InputEvent::mouse_motion(at, {}));
        click(plat::MouseButton::Left, at, true);
        click(plat::MouseButton::Left, at, false);
        step();
    }
    template <class T>
    T* overlay() { return dynamic_cast<T*>(main().overlay()); }
};

// Every title button of these screens opens a fresh one in the overlay slot; BACK, Escape and
// gamepad B each close it and bring the title back.
TEST(ScreensFlow, EveryTitleButtonOpensItsScreenAndEveryBackReturns) {
    Game g;
    g.to_title();
    struct Case {
        const char* button;
        std::function<bool(OverlayScreen*)> is;
    };
    const Case cases[] = {
        {"STORE", [](OverlayScreen* o) { return dynamic_cast<StoreScreen*>(o) != nullptr; }},
        {"STREAK (!)", [](OverlayScreen* o) { return dynamic_cast<StreakScreen*>(o) != nullptr; }},
        {"CODEX", [](OverlayScreen* o) { return dynamic_cast<CodexScreen*>(o) != nullptr; }},
        {"RUNE-CODE", [](OverlayScreen* o) { return dynamic_cast<RedeemScreen*>(o) != nullptr; }},
        {"HALL OF DEEDS", [](OverlayScreen* o) { return dynamic_cast<AchievementHallScreen*>(o) != nullptr; }},
        {"MORVATH'S CACHE (!)", [](OverlayScreen* o) { return dynamic_cast<CacheScreen*>(o) != nullptr; }},
        {"SETTINGS", [](OverlayScreen* o) { return dynamic_cast<SettingsScreen*>(o) != nullptr; }},
    };
    int way = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        g.press_title(c.button);
        OverlayScreen* o = g.main().overlay();
        ASSERT_TRUE(c.is(o));
        EXPECT_TRUE(g.main().is_fitted(o));
        EXPECT_EQ(o->size(), g.host().display().visible_size());
        switch (way++ % 3) {
            case 0: g.click_on(*Play::find_button(*o, "BACK")); break;
            case 1: g.tap_key(Key::Escape); break;
            default:
                g.push(InputEvent::pad(plat::PadButton::B, true));
                g.step();
                g.push(InputEvent::pad(plat::PadButton::B, false));
                g.step();
        }
        g.step();
        EXPECT_EQ(g.main().overlay(), nullptr);
        EXPECT_TRUE(g.main().title()->visible);
    }
}

// The title button that opened the screen keeps the focus under it until the player points
// at the entry: a click there takes the focus, and the typed code pays.
TEST(ScreensFlow, ARuneCodeTypedAfterAClickOnItsEntryPays) {
    Game g;
    g.to_title();
    g.press_title("RUNE-CODE");
    auto* redeem = g.overlay<RedeemScreen>();
    ASSERT_NE(redeem, nullptr);
    auto* entry = dynamic_cast<plat::LineEdit*>(redeem->find_child("code"));
    ASSERT_NE(entry, nullptr);
    g.click_on(*entry);
    EXPECT_EQ(g.host().gui().focus_owner(), entry);
    g.push(InputEvent::text_input(" huginn"));
    g.step();
    EXPECT_EQ(entry->text(), " huginn");
    const std::int64_t before = g.main().save_data().bone_shards;
    g.tap_key(Key::Return);
    EXPECT_EQ(g.main().save_data().bone_shards, before + 100);
}

TEST(ScreensFlow, APurchaseInTheStoreFromTheGameOverScreenThenBackToTheTitle) {
    Game g(R"({"version":2,"runs_completed":3,"tutorial_seen":true,"viking_name":"Sigrun","bone_shards":200})");
    g.enter_run();
    g.run().game_over();
    for (int i = 0; i < 120 && !g.main().game_over(); ++i) g.step();
    g.settle();
    ASSERT_NE(g.main().game_over(), nullptr);
    g.main().game_over()->store_button().pressed.emit();
    g.step(20);
    auto* store = g.overlay<StoreScreen>();
    ASSERT_NE(store, nullptr);
    // The store keeps the keys: Tab walks to the speed card, Enter buys it.
    for (int i = 0; i < 20 && !(g.host().gui().focus_owner() && g.host().gui().focus_owner()->name() == "buy:speed"); ++i)
        g.tap_key(Key::Tab);
    ASSERT_NE(g.host().gui().focus_owner(), nullptr);
    ASSERT_EQ(g.host().gui().focus_owner()->name(), "buy:speed");
    g.tap_key(Key::Return);
    EXPECT_EQ(g.main().save_data().upgrade_tier("speed"), 1);
    g.tap_key(Key::Escape);
    EXPECT_EQ(g.main().overlay(), nullptr);
    EXPECT_EQ(g.main().run(), nullptr) << "BACK from the store over a run goes to the title";
    EXPECT_TRUE(g.main().title()->visible);
}

// TITLE starts its fade; STORE pressed during it frees the game-over screen: the fade's swap
// must not touch that screen again (the sanitizer build catches a use after free).
TEST(ScreensFlow, StoreDuringTheTitlesFadeFromTheGameOverScreen) {
    Game g;
    g.enter_run();
    g.run().game_over();
    for (int i = 0; i < 120 && !g.main().game_over(); ++i) g.step();
    g.settle();
    GameOverScreen* over = g.main().game_over();
    ASSERT_NE(over, nullptr);
    over->title_button().pressed.emit();
    ASSERT_TRUE(g.main().fading());
    over->store_button().pressed.emit();
    g.step(60);
    g.settle();
    EXPECT_TRUE(g.main().title()->visible);
    EXPECT_EQ(g.main().game_over(), nullptr);
}

// A missed day: FORGIVE by the ad, the simulated ad card, its completion mends the streak,
// CLAIM pays the day; BACK then refreshes the title's mark.
TEST(ScreensFlow, AStreakMendedAfterTheAdCardThenClaimed) {
    Game g(R"({"version":2,"runs_completed":3,"tutorial_seen":true,"viking_name":"Sigrun",)"
           R"("last_daily_claim":"2026-03-08","daily_streak":5})");
    g.host().manual_clock()->set_local(2026, 3, 10, 12);
    g.to_title();
    g.press_title("STREAK");
    auto* streak = g.overlay<StreakScreen>();
    ASSERT_NE(streak, nullptr);
    ASSERT_TRUE(streak->mercy_ad_button().is_visible_in_tree());
    EXPECT_FALSE(streak->claim_button().is_visible_in_tree());
    g.click_on(streak->mercy_ad_button());
    g.watch_ad();
    SaveData& save = g.main().save_data();
    EXPECT_TRUE(save.mercy_used);
    ASSERT_TRUE(streak->claim_button().is_visible_in_tree()) << "the shell refreshed the screen after the ad";
    EXPECT_EQ(streak->info_label().text(), "DAY 6: 150 shards");
    g.step(2);
    g.click_on(streak->claim_button());
    EXPECT_EQ(save.daily_streak, 6);
    EXPECT_EQ(save.bone_shards, 150);
    EXPECT_EQ(streak->info_label().text(), "The Morvath's tribute is claimed for today. Return at dawn.");
    g.click_on(*Play::find_button(*streak, "BACK"));
    g.step();
    EXPECT_EQ(Play::find_button(*g.main().title(), "STREAK")->text(), "STREAK");
}

// Escape while the settings wait for a key cancels the wait; the next Escape is BACK.
TEST(ScreensFlow, EscapeCancelsAKeyWaitBeforeItClosesTheSettings) {
    Game g;
    g.to_title();
    g.press_title("SETTINGS");
    auto* settings = g.overlay<SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    plat::Control* add = nullptr;
    std::function<void(plat::Node&)> find = [&](plat::Node& n) {
        if (n.name() == "add:jump") add = dynamic_cast<plat::Control*>(&n);
        for (std::size_t i = 0; i < n.child_count() && !add; ++i) find(*n.child(i));
    };
    find(*settings);
    ASSERT_NE(add, nullptr);
    g.host().gui().set_focus(add);
    g.step();
    g.tap_key(Key::Return);
    EXPECT_EQ(settings->waiting_for(), "jump");
    g.tap_key(Key::Escape);
    EXPECT_EQ(settings->waiting_for(), "");
    EXPECT_EQ(g.main().overlay(), settings) << "the first Escape only stops the wait";
    g.tap_key(Key::Escape);
    EXPECT_EQ(g.main().overlay(), nullptr);
}

// A key added on the settings screen and reduce motion turned on hold in the next start: the
// title's controls line names the keys, J jumps in a run, and the view stays still.
TEST(ScreensFlow, RebindingAndReduceMotionSurviveARestart) {
    mk_test::ScratchDir dir;
    {
        Game g(VETERAN_NAMED, dir / "user");
        g.to_title();
        EXPECT_EQ(Play::find_button(*g.main().title(), "CONTINUE")->text(), "CONTINUE THE FLIGHT");
        g.press_title("SETTINGS");
        auto* settings = g.overlay<SettingsScreen>();
        ASSERT_NE(settings, nullptr);
        settings->switch_for("reduce_motion")->set_pressed(true, /*notify=*/true);
        plat::Button* add = Play::find_button(*settings, "ADD KEY");  // jump's, the first
        ASSERT_NE(add, nullptr);
        add->pressed.emit();
        g.tap_key(Key::J);
        g.tap_key(Key::Escape);
        EXPECT_TRUE(g.main().globals().prefs->reduce_motion);
    }
    Game again("", dir / "user");
    again.to_title();
    EXPECT_TRUE(again.main().globals().prefs->reduce_motion);
    again.enter_run();
    again.step(10);
    CairnelGame& run = again.run();
    const float before = run.player->feet_y;
    again.tap_key(Key::J);
    again.step(3);
    EXPECT_LT(run.player->feet_y, before) << "J jumps after the restart";
    run.debug_hit();
    for (int i = 0; i < 30; ++i) {
        again.step();
        EXPECT_EQ(run.front_root->position, (plat::Vec2{0, float(run._yoff)})) << "no shake";
    }
}

bool has_label(plat::Node& n, const std::string& text) {
    if (auto* l = dynamic_cast<plat::Label*>(&n); l && l->text() == text) return true;
    for (std::size_t i = 0; i < n.child_count(); ++i)
        if (has_label(*n.child(i), text)) return true;
    return false;
}

TEST(ScreensFlow, TheTitleNamesTheBoundKeys) {
    Game g;
    g.to_title();
    EXPECT_TRUE(has_label(*g.main().title(), "SPACE / tap: jump      DOWN / swipe down: slide"));
    // Space moves to pause: the first jump key is now W.
    ASSERT_TRUE(g.main().globals().prefs->add_key("pause", Key::Space).ok);
    g.main().title()->refresh();
    EXPECT_TRUE(has_label(*g.main().title(), "W / tap: jump      DOWN / swipe down: slide"));
}

}  // namespace
}  // namespace mirk::test
