// The shell's screen flow on the whole game: splash, first-launch dialogs,
// title, runs behind the fade, the game-over screen and its actions, the
// overlay slot and BACK.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/button.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/viking.hpp"
#include "play_fixture.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/links_screen.hpp"
#include "scripts/save_notice.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"
#include "shell_fixture.hpp"

namespace mirk::test {
namespace {

using plat::InputEvent;
using plat::Key;

// An overlay screen as the screen modules make them: a BACK button, and a count of how
// many were built and refreshed.
struct Counts {
    int built = 0, alive = 0, refreshed = 0;
};
// The shell creates and frees the store screens itself, so the counts live outside them. They
// outlast a single test, therefore a test that reads them resets them first.
Counts store_counts;

class FakeStore : public OverlayScreen {
public:
    // Takes the globals because make_overlay builds every screen from them. Counting here and in
    // the destructor makes `alive` the number of screens that exist right now.
    explicit FakeStore(const Globals&) : OverlayScreen("FakeStore") { ++store_counts.alive; }
    ~FakeStore() override { --store_counts.alive; }
    plat::Button* back_button = nullptr;

protected:
    // Counted apart from construction, so a test can tell that each opening built its screen
    // exactly once.
    void build() override {
        ++store_counts.built;
        back_button = emplace_child<plat::Button>("BACK");
        // The screen only reports the press. Closing and freeing it is left to the shell, which is
        // what the tests check.
        back_button->pressed.connect(*this, [this] { back_pressed.emit(); });
    }
};

class FakeStreak : public StreakOverlay {
public:
    explicit FakeStreak(const Globals&) : StreakOverlay("FakeStreak") {}
    // Only counts, so a test can see that the shell asks for a refresh after each claim or mercy
    // request, even a refused one.
    void refresh() override { ++refreshed; }
    int refreshed = 0;

protected:
    void build() override {}
};

/// The game on its splash's first frame, with the store and streak screens plugged in.
struct Shell : Play {
    // The screens are plugged in after Play has made the shell but while the splash still shows.
    // The title offers buttons only for screens that exist, so they must be there before it comes
    // up.
    explicit Shell(const std::string& profile = VETERAN_NAMED) : Play(60, profile, {}, nullptr, false) {
        main().screens().store = make_overlay<FakeStore>;
        main().screens().streak = make_streak_overlay<FakeStreak>;
    }
    /// Ends the current run by the game's rule and waits for its game-over screen.
    GameOverScreen& end_and_wait() {
        // Ending the run doesn't bring the screen at once. The loop gives it up to 120 frames, two
        // seconds at 60 a second, and settle() then lets the fade finish so that buttons can be
        // pressed. The shell owns the returned screen: the reference is dead once a revive, a
        // restart or the store has replaced it.
        run().game_over();
        for (int i = 0; i < 120 && !main().game_over(); ++i) step();
        settle();
        EXPECT_NE(main().game_over(), nullptr);
        return *main().game_over();
    }
};

TEST(MainFlow, TheSplashLeadsToTheTitleThroughOneFade) {
    Shell s;
    ASSERT_NE(s.main().splash(), nullptr);
    EXPECT_TRUE(s.main().is_fitted(s.main().splash()));
    EXPECT_EQ(s.main().title(), nullptr);
    int frames = 0;
    // The limit of 300 frames, five seconds, turns a splash that never ends into a failed check
    // instead of an endless loop.
    while (s.main().splash() && frames < 300) {
        s.step();
        ++frames;
    }
    EXPECT_NEAR(frames, SplashScreen::DURATION * 60, 2) << "the whole timeline without input";
    EXPECT_TRUE(s.main().fading());
    EXPECT_EQ(s.main().title(), nullptr) << "the title comes at the swap, on a black window";
    // Enough frames to reach full black, and one more for the swap. The title then exists while
    // the fade has only begun to lift, which the alpha check below confirms.
    s.step(int(Main::FADE_IN * 60) + 1);
    ASSERT_NE(s.main().title(), nullptr);
    EXPECT_TRUE(s.main().title()->visible);
    EXPECT_GT(s.main().fade_rect()->modulate.a, 0.6f) << "still nearly black";
    s.settle();
    EXPECT_EQ(s.main().fade_rect()->modulate.a, 0.0f);
    EXPECT_EQ(s.main().name_rite(), nullptr) << "a named runner is not asked again";
}

TEST(MainFlow, AFirstLaunchNamesTheRunnerAboveTheTitleThenTheWinbackIsChecked) {
    Shell s("");
    // With false, the dialogs that come with the title are left open for the test to handle.
    s.to_title(false);
    plat::Control* rite = s.main().name_rite();
    ASSERT_NE(rite, nullptr);
    EXPECT_TRUE(s.main().is_fitted(rite));
    // Later children are drawn over earlier ones, so the greater index puts the rite on top.
    EXPECT_GT(rite->index_in_parent(), s.main().title()->index_in_parent()) << "above the title";
    // Escape does not get round the rite.
    s.tap_key(Key::Escape);
    ASSERT_EQ(s.main().name_rite(), rite);

    plat::Button* accept = Play::find_button(*rite, "I AM ");
    ASSERT_NE(accept, nullptr);
    plat::Button* reroll = Play::find_button(*rite, "LET THE DARK CHOOSE AGAIN");
    ASSERT_NE(reroll, nullptr);
    // The name is read from the button only after drawing again, so the checks below prove that
    // accepting takes the latest name and not the first one.
    reroll->pressed.emit();
    // Skips the five characters of "I AM ", leaving the name as the button shows it, in capitals.
    const std::string shown = accept->text().substr(5);
    accept->pressed.emit();
    s.step();
    EXPECT_EQ(s.main().name_rite(), nullptr);
    const std::string& saved = s.main().save_data().viking_name;
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(Viking::upper(saved), shown) << "the accept button names the shown name";
    EXPECT_NE(saved, Viking::upper(saved)) << "kept in its shown case, not upper-cased";
    EXPECT_EQ(s.main().winback_dialog(), nullptr) << "a profile that never claimed sees no winback";
}

TEST(MainFlow, TheNameRiteTakesATypedName) {
    Shell s("");
    s.to_title(false);
    auto* entry = dynamic_cast<plat::LineEdit*>(s.main().name_rite()->find_child("OwnName"));
    ASSERT_NE(entry, nullptr);
    plat::Gui& gui = *s.host().platform().gui;
    gui.set_focus(entry);
    // Holds a letter of two bytes and a control character. The control character is dropped but
    // the spaces on both sides stay, hence the double space in both expected texts.
    s.push(InputEvent::text_input("Åsa \x07 of the Fjord"));
    s.step();
    plat::Button* accept = Play::find_button(*s.main().name_rite(), "I AM ");
    // The button follows the entry as it is typed and shows capitals; the profile below keeps the
    // typed case.
    EXPECT_EQ(accept->text(), "I AM \xC3\x85SA  OF THE FJORD");
    s.key(Key::Return);
    s.step();
    EXPECT_EQ(s.main().name_rite(), nullptr) << "Enter in the entry accepts";
    EXPECT_EQ(s.main().save_data().viking_name, "\xC3\x85sa  of the Fjord");
}

TEST(MainFlow, TheWinbackIsPaidBeforeItsDialogShowsAndEscapeClosesIt) {
    Shell s(WANDERER);
    // Set while the splash still shows, because the winback is checked when the title comes up.
    // The balance is noted before that too, so the payment shows as a difference.
    s.host().manual_clock()->set_local(2026, 3, 10);
    const std::int64_t shards = s.main().save_data().bone_shards;
    s.to_title(false);
    plat::Control* dialog = s.main().winback_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(s.main().is_fitted(dialog)) << "anchored to the window's edges instead";
    // Already in the file, whatever the player does next.
    SaveData again(s.host().files(), s.host().clock());
    again.load_game();
    EXPECT_EQ(again.bone_shards, shards + 150);
    EXPECT_EQ(again.gift_rowan, 1);
    // An unfitted dialog is passed over by the shell's resize hook, so its height must follow the
    // window through its anchors.
    s.host().resize_window({540, 960});
    s.step();
    EXPECT_NEAR(dialog->size().y, s.host().display().visible_size().y, 0.01);
    s.tap_key(Key::Escape);
    EXPECT_EQ(s.main().winback_dialog(), nullptr);
    // Closing the dialog pays nothing further: the 150 shards are still there once.
    EXPECT_EQ(s.main().save_data().bone_shards, shards + 150);
}

TEST(MainFlow, TwoStartPressesDuringOneFadeHoldOneRun) {
    Shell s;
    s.to_title();
    TitleScreen& t = *s.main().title();
    // The run is made only when the fade reaches black, so there is a moment in which further
    // presses could start more. The second press and the daily one fall in it, and both must be
    // ignored.
    t.play_button().pressed.emit();
    s.step(6);  // 0.1 s later
    t.play_button().pressed.emit();
    t.daily_button().pressed.emit();
    s.settle();
    // Counts the runs in the whole tree, so a second one would be found even if the shell no
    // longer pointed to it.
    EXPECT_EQ(s.tree().nodes_in_group(CairnelGame::GROUP).size(), 1u);
    ASSERT_NE(s.main().run(), nullptr);
    EXPECT_FALSE(s.main().in_daily()) << "the second start was ignored";
    EXPECT_FALSE(t.visible) << "the title hides during a run";
}

TEST(MainFlow, RunAgainAfterADailyPlaysTheDailyAndAfterAHuntAnOrdinaryRun) {
    Shell s;
    s.to_title();
    s.main().title()->daily_button().pressed.emit();
    s.settle();
    ASSERT_TRUE(s.main().in_daily());
    EXPECT_TRUE(s.run().daily_mode);
    s.clear_way();
    // Fifty units of scroll make one metre: 812 * 50 = 40600 shows as 812 m on the game-over
    // screen.
    s.run().debug_goto_scroll(812 * 50);
    s.step();
    GameOverScreen& over = s.end_and_wait();
    // The daily best was recorded before the screen was filled.
    EXPECT_EQ(over.best_note().text(), "BEST TODAY: 812 m");
    EXPECT_EQ(over.title().text(), "Daily Challenge: " + DailyChallenge::pretty_date(s.host().clock()));
    over.restart_button().pressed.emit();
    s.settle();
    EXPECT_TRUE(s.run().daily_mode) << "RUN AGAIN plays the daily again";

    // Shows the title directly, without a fade, so its hunt button can be pressed on the next
    // line.
    s.main()._do_show_title();
    s.main().title()->hunt_button().pressed.emit();
    s.settle();
    ASSERT_TRUE(s.run().hunt_mode);
    // Unlike the daily, the hunt doesn't carry over: the new run must have both modes off.
    s.end_and_wait().restart_button().pressed.emit();
    s.settle();
    EXPECT_FALSE(s.run().hunt_mode) << "a hunt is never restarted as a hunt";
    EXPECT_FALSE(s.run().daily_mode);
}

TEST(MainFlow, AReviveAfterTheAdContinuesTheRunAndIsThenSpent) {
    Shell s;
    s.to_title();
    s.enter_run();
    s.clear_way();
    s.step(30);
    // Kept to compare later: the same pointer after the revive shows that the run was continued
    // and not built anew.
    CairnelGame* run = s.main().run();
    GameOverScreen& over = s.end_and_wait();
    EXPECT_FALSE(over.revive_button().is_disabled());
    over.revive_button().pressed.emit();
    s.watch_ad();
    EXPECT_EQ(s.main().game_over(), nullptr) << "the granted revive frees the screen";
    EXPECT_EQ(s.main().run(), run) << "the same run goes on";
    EXPECT_EQ(run->state, RunState::Playing);
    // A new screen, since the first was freed by the revive. The run has used its one revive, so
    // the button is now disabled and says why.
    GameOverScreen& again = s.end_and_wait();
    EXPECT_TRUE(again.revive_button().is_disabled());
    EXPECT_EQ(again.revive_button().text(), "DEATH CHEATED ALREADY");
}

TEST(MainFlow, AWonHuntIsOfferedNoRevive) {
    Shell s;
    s.to_title();
    s.main().title()->hunt_button().pressed.emit();
    s.settle();
    s.clear_way();
    // Places the run just short of the hunt's end and lets it cover the rest by itself. The run
    // must end through its victory, so game_over() is not called here as end_and_wait() would do.
    s.run().debug_goto_scroll(1499.8 * 50);
    for (int i = 0; i < 120 && !s.main().game_over(); ++i) s.step();
    s.settle();
    ASSERT_TRUE(s.run().hunt_won);
    GameOverScreen& over = *s.main().game_over();
    EXPECT_TRUE(over.revive_button().is_disabled());
    // Emitting the signal directly gets past the disabled button, so this checks that the shell
    // refuses the request itself.
    over.revive_button().pressed.emit();
    EXPECT_FALSE(s.main().ads().card_open()) << "no ad for a revive that would do nothing";
}

TEST(MainFlow, DoublingPaysOnceAfterTheAd) {
    Shell s;
    s.to_title();
    s.enter_run();
    s.clear_way();
    s.run().shards_earned = 40;
    GameOverScreen& over = s.end_and_wait();
    // Read after the run has ended, so only the doubling can change it. Two requests must add 40,
    // not 80.
    const std::int64_t shards = s.main().save_data().bone_shards;
    over.double_button().pressed.emit();
    over.double_button().pressed.emit();  // a second request while the card is open: ignored
    s.watch_ad();
    EXPECT_EQ(s.main().save_data().bone_shards, shards + 40);
    EXPECT_TRUE(over.doubled());
    EXPECT_EQ(over.double_button().text(), "SHARDS DOUBLED");
    EXPECT_TRUE(over.double_button().is_disabled());
    EXPECT_FALSE(s.main().ads().card_open());
}

TEST(MainFlow, TheStoreFromTheTitleAndBackIsAFreshScreenEachTime) {
    store_counts = {};
    Shell s;
    s.to_title();
    plat::Button* store = s.main().title()->button("STORE");
    ASSERT_NE(store, nullptr) << "the title shows STORE when the build has the store";
    // The first round closes the store with its BACK button, the second with Escape. As `built`
    // equals the round, each opening makes a new screen instead of showing the old one again.
    for (int round = 1; round <= 2; ++round) {
        store->pressed.emit();
        s.step();
        auto* open = dynamic_cast<FakeStore*>(s.main().overlay());
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(store_counts.built, round);
        EXPECT_TRUE(s.main().is_fitted(open));
        EXPECT_FALSE(s.main().fading()) << "an overlay comes without the black fade";
        // The fade's length in frames, with one more to cover rounding.
        s.step(int(Main::OVERLAY_FADE * 60) + 1);
        EXPECT_EQ(open->modulate.a, 1.0f);
        if (round == 1) open->back_button->pressed.emit();
        else s.tap_key(Key::Escape);  // Escape is BACK too
        // The closed screen is checked after a further frame, by which time it must have been
        // freed and not merely hidden.
        s.step();
        EXPECT_EQ(s.main().overlay(), nullptr);
        EXPECT_EQ(store_counts.alive, 0) << "a closed screen is freed";
        EXPECT_TRUE(s.main().title()->visible);
    }
}

TEST(MainFlow, TheStoreFromTheGameOverScreenLeavesNoTraceOfTheRun) {
    store_counts = {};
    Shell s;
    s.to_title();
    s.enter_run();
    GameOverScreen& over = s.end_and_wait();
    // Look at the buttons now: opening the store frees the game-over screen, and `over` must not
    // be used after that.
    ASSERT_TRUE(over.store_button().visible);
    EXPECT_TRUE(over.share_button().visible) << "this build has the share flow";
    over.store_button().pressed.emit();
    s.step();
    ASSERT_NE(s.main().overlay(), nullptr);
    EXPECT_EQ(s.main().game_over(), nullptr);
    EXPECT_NE(s.main().run(), nullptr) << "the stopped run stays beneath the store";
    // Leaving the store goes to the title, not back to the game-over screen, and only now is the
    // stopped run removed. The group is counted as well, so a run left behind in the tree would be
    // noticed.
    s.tap_key(plat::Key::Escape);
    EXPECT_EQ(s.main().run(), nullptr);
    EXPECT_EQ(s.tree().nodes_in_group(CairnelGame::GROUP).size(), 0u);
    EXPECT_TRUE(s.main().title()->visible);
}

TEST(MainFlow, TheStreakOverlayClaimsAndMendsThroughTheShell) {
    Shell s;
    s.to_title();
    plat::Button* button = Play::find_button(*s.main().title(), "STREAK");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "STREAK (!)") << "a day's reward is due";
    EXPECT_TRUE(s.main().title()->streak_marked());
    button->pressed.emit();
    s.step();
    auto* streak = dynamic_cast<FakeStreak*>(s.main().overlay());
    ASSERT_NE(streak, nullptr);
    ASSERT_TRUE(s.main().save_data().daily_status().available);
    // The claim is made by the shell, not by the overlay, which then gets its refresh. The profile
    // is asked directly to confirm it.
    streak->claim_pressed.emit();
    EXPECT_EQ(streak->refreshed, 1);
    EXPECT_FALSE(s.main().save_data().daily_status().available) << "the day is claimed";
    streak->mercy_stone_pressed.emit();  // refused (no mercy offered): only a refresh
    EXPECT_EQ(streak->refreshed, 2);
    // Nothing is refreshed at the request itself; the third refresh comes when the ad has been
    // watched.
    streak->mercy_ad_pressed.emit();
    s.watch_ad();
    EXPECT_EQ(streak->refreshed, 3) << "the mercy ad's completion refreshes the screen";
    streak->back_pressed.emit();
    s.step();
    // The same button object is read again, since the title stayed alive beneath the overlay and
    // only its text changed.
    EXPECT_EQ(button->text(), "STREAK") << "the mark goes after the claim";
    EXPECT_FALSE(s.main().title()->streak_marked());
}

TEST(MainFlow, TheLinksDialogOpensAddressesAndEscapeClosesIt) {
    Shell s;
    s.to_title();
    s.main().title()->button("FOLLOW THE SKELKIN")->pressed.emit();
    plat::Control* links = s.main().links_dialog();
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(s.main().is_fitted(links));
    Play::find_button(*links, "TIKTOK")->pressed.emit();
    // The headless browser records addresses instead of opening them. The size is asserted first
    // so that reading the entry is valid.
    ASSERT_EQ(s.host().browser().opened.size(), 1u);
    EXPECT_EQ(s.host().browser().opened[0], MK_LINK_TIKTOK);
    EXPECT_EQ(s.main().links_dialog(), links) << "a link leaves the dialog open";
    s.push(InputEvent::pad(plat::PadButton::B, true));
    s.step();
    EXPECT_EQ(s.main().links_dialog(), nullptr) << "gamepad B is BACK";
}

TEST(MainFlow, TheTitleShowsOnlyTheButtonsOfScreensThatExist) {
    Shell s;
    // Takes out the screens that the constructor plugged in. This must happen before the title
    // comes up.
    s.main().screens() = ShellScreens{};  // a build with no overlay screen at all
    s.to_title();
    TitleScreen& t = *s.main().title();
    for (const char* gone : {"STREAK", "STORE", "HIRD", "CODEX", "RUNE-CODE", "GIFTS", "LEADERBOARDS", "HALL OF DEEDS",
                             "MORVATH'S CACHE", "SETTINGS", "LINK LOREWELL"})
        EXPECT_EQ(t.button(gone), nullptr) << gone;
    // These lead to runs or to the links dialog, neither of which needs an overlay screen, so they
    // remain.
    for (const char* there : {"CONTINUE THE FLIGHT", "BLOOD MOON HUNT", "FOLLOW THE SKELKIN"})
        EXPECT_NE(t.button(there), nullptr) << there;
    s.enter_run();
    GameOverScreen& over = s.end_and_wait();
    EXPECT_FALSE(over.store_button().visible);
    EXPECT_FALSE(over.share_button().visible);
}

TEST(MainFlow, APauseKeyOnTheGameOverScreenPausesNothing) {
    Shell s;
    s.to_title();
    s.enter_run();
    // Called directly instead of through end_and_wait(), because the key has to arrive before the
    // game-over screen does.
    s.run().game_over();
    s.tap_key(Key::P);  // during the fade: the stopped run pauses ...
    s.settle();
    ASSERT_NE(s.main().game_over(), nullptr);
    EXPECT_FALSE(s.run().paused()) << "... and the screen lifts it";
    // With the screen up, neither pause key may reach the stopped run beneath it.
    s.tap_key(Key::Escape);
    s.tap_key(Key::P);
    EXPECT_FALSE(s.run().paused());
    EXPECT_FALSE(s.run().pause_layer->visible);
}

TEST(MainFlow, AFailedSaveIsShownOnTheTitleUntilASaveSucceeds) {
    Shell s;
    s.to_title();
    SaveNotice& notice = s.main().title()->save_notice();
    EXPECT_FALSE(notice.visible);
    testing::internal::CaptureStderr();
    // The title picks the failure up on the next frame, with no further call from the test. Its
    // text must include the reason the save failed.
    break_saves(s);
    s.step();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(notice.visible);
    EXPECT_EQ(notice.label().text(),
              "Your progress could not be saved: no space left on device. It is kept and saved again when possible.");
    mend_saves(s);
    // One successful save is enough to withdraw the notice, again on the following frame.
    EXPECT_TRUE(s.main().save_data().save_game());
    s.step();
    EXPECT_FALSE(notice.visible);
}

}  // namespace
}  // namespace mirk::test

namespace mirk::test {
namespace {

// Keys alone: Enter accepts the drawn name (the accept button has the focus), the title
// shows the new name at once, and Enter again presses its play button.
TEST(MainFlow, EnterAloneNamesTheRunnerAndStartsTheRun) {
    Play p(60, "", {}, nullptr, false);
    p.to_title(false);
    ASSERT_NE(p.main().name_rite(), nullptr);
    p.tap_key(plat::Key::Return);
    EXPECT_EQ(p.main().name_rite(), nullptr);
    const std::string name = p.main().save_data().viking_name;
    ASSERT_FALSE(name.empty());
    // Finding the name at position 0 means that the line begins with it; whatever follows is left
    // open.
    EXPECT_EQ(p.main().title()->profile_line().text().rfind(Viking::upper(name), 0), 0u)
        << p.main().title()->profile_line().text();
    // A frame between the two presses lets the title take over before the second Enter arrives.
    p.step();
    p.tap_key(plat::Key::Return);
    p.settle();
    EXPECT_NE(p.main().run(), nullptr);
}

}  // namespace
}  // namespace mirk::test
