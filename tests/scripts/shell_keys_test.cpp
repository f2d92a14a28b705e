// Keys and the gamepad reach every button of the shell's screens and dialogs,
// and names in any script show without breaking a line.
#include <gtest/gtest.h>

#include <set>

#include "platform/gfx/font.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "play_fixture.hpp"
#include "portal_page.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/title_screen.hpp"
#include "scripts/viking.hpp"
#include "shell_fixture.hpp"

namespace mirk::test {
namespace {

// An overlay with nothing in it. The tests put it behind the title's and game-over screen's
// buttons, which need a screen to open but are not followed there.
class Blank : public OverlayScreen {
public:
    explicit Blank(const Globals&) : OverlayScreen("Blank") {}

protected:
    void build() override {}
};

/// Every visible, enabled button under `root`.
void buttons_under(plat::Node& root, std::set<plat::Button*>& out) {
    // A hidden item hides all beneath it, so the walk stops there. Plain nodes that aren't canvas
    // items have no visibility of their own and are walked through.
    if (auto* c = dynamic_cast<plat::CanvasItem*>(&root); c && !c->visible) return;
    // Only buttons with focus mode All are expected, so this set can be compared directly with
    // what Tab reaches.
    if (auto* b = dynamic_cast<plat::Button*>(&root); b && !b->is_disabled() && b->focus_mode == plat::FocusMode::All)
        out.insert(b);
    for (std::size_t i = 0; i < root.child_count(); ++i) buttons_under(*root.child(i), out);
}

/// The buttons Tab reaches from `first`, once round.
std::set<plat::Button*> tab_round(Play& p) {
    plat::Gui& gui = *p.host().platform().gui;
    std::set<plat::Button*> seen;
    // 80 presses are more than enough for the largest set here, 15 buttons, which is passed five
    // times. Repeats vanish in the set, and a focus on nothing or on another control is not
    // counted.
    for (int i = 0; i < 80; ++i) {
        p.push(plat::InputEvent::key_event(plat::Key::Tab, true));
        p.step();
        p.push(plat::InputEvent::key_event(plat::Key::Tab, false));
        if (auto* b = dynamic_cast<plat::Button*>(gui.focus_owner())) seen.insert(b);
    }
    return seen;
}

TEST(ShellKeys, TabReachesEveryButtonOfTheTitleWithMoreOpen) {
    Play p(60, VETERAN_NAMED, {}, nullptr, false);
    ShellScreens& s = p.main().screens();
    // The screens are set before the title opens, since the title offers buttons according to
    // which of them exist.
    s.store = s.codex = s.redeem = s.link = s.settings = s.hird = s.gifts = s.hall = s.cache = make_overlay<Blank>;
    // This factory takes a callback as well, so the blank overlay is wrapped to fit its signature.
    s.ranks = [](const Globals& g, std::function<void(const nlohmann::json&)>) { return make_overlay<Blank>(g); };
    s.streak = nullptr;
    p.to_title();
    TitleScreen& t = *p.main().title();
    t.more_toggle().pressed.emit();
    p.step();
    std::set<plat::Button*> all;
    buttons_under(t, all);
    EXPECT_EQ(all.size(), 3u + 3u + 1u + 8u) << "play, hunt, daily, the row (no streak screen here), MORE and its eight";
    // Equal sets prove both directions: no button is missed, and Tab lands on none that is hidden
    // or disabled.
    EXPECT_EQ(tab_round(p), all);
}

TEST(ShellKeys, ArrowsAndTheDpadMoveDownTheTitlesColumnAndAPressesTheButton) {
    Play p(60, VETERAN_NAMED, {}, nullptr, false);
    p.to_title();
    TitleScreen& t = *p.main().title();
    plat::Gui& gui = *p.host().platform().gui;
    p.step();
    EXPECT_EQ(gui.focus_owner(), &t.play_button()) << "the title gives the focus to its play button";
    // One step down is made with the pad and the next with the arrow key, so both are shown to
    // move the same focus.
    p.push(plat::InputEvent::pad(plat::PadButton::DpadDown, true));
    p.step();
    EXPECT_EQ(gui.focus_owner(), &t.hunt_button());
    p.push(plat::InputEvent::key_event(plat::Key::Down, true));
    p.step();
    EXPECT_EQ(gui.focus_owner(), &t.daily_button());
    p.push(plat::InputEvent::pad(plat::PadButton::A, true));
    p.step();
    // The button gets a full press and release, then the fade into the run is allowed to finish
    // before the run is looked at.
    p.push(plat::InputEvent::pad(plat::PadButton::A, false));
    p.step();
    p.settle();
    ASSERT_NE(p.main().run(), nullptr);
    EXPECT_TRUE(p.main().in_daily()) << "pad A pressed the daily button";
}

TEST(ShellKeys, TabReachesEveryButtonOfTheGameOverScreenAndNothingBeneath) {
    Play p(60, VETERAN_NAMED, {}, nullptr, false);
    p.main().screens().store = make_overlay<Blank>;
    RunStats s;
    s.score_m = 100;
    show_game_over(p, s);
    std::set<plat::Button*> all;
    buttons_under(*p.main().game_over(), all);
    // The store button is among the six because its screen was set above, before the game-over
    // screen was made.
    EXPECT_EQ(all.size(), 6u) << "double, revive, run again, store, share, title";
    EXPECT_EQ(tab_round(p), all);
}

TEST(ShellKeys, TheDialogsKeepTheFocusToThemselves) {
    struct Case {
        const char* what;
        const char* profile;
        // Gives the open dialog, or null when it is not up, which the loop below asserts against.
        std::function<plat::Control*(Play&)> open;
        std::size_t buttons;
    };
    // The first two dialogs are already open once the title is up, so their entries just fetch
    // them. The links dialog has to be asked for and given a frame.
    const Case cases[] = {
        {"name rite", "", [](Play& p) { return p.main().name_rite(); }, 2},
        {"winback", WANDERER, [](Play& p) { return p.main().winback_dialog(); }, 1},
        {"links", VETERAN_NAMED, [](Play& p) { p.main()._show_links(); p.step(); return p.main().links_dialog(); }, 6},
    };
    for (const Case& c : cases) {
        Play p(60, c.profile, {}, nullptr, false);
        // The date must be set before the title opens: the winback depends on the days since the
        // last claim, here from 2026-02-28 to 2026-03-10.
        p.host().manual_clock()->set_local(2026, 3, 10);
        p.to_title(false);
        plat::Control* dialog = c.open(p);
        ASSERT_NE(dialog, nullptr) << c.what;
        std::set<plat::Button*> all;
        buttons_under(*dialog, all);
        EXPECT_EQ(all.size(), c.buttons) << c.what;
        EXPECT_EQ(tab_round(p), all) << c.what << ": no button of the title beneath";
    }
}

TEST(ShellKeys, EscapeAndBLeaveAPageAdThatNeverAnswersOverTheGameOverScreen) {
    const plat::InputEvent backs[] = {plat::InputEvent::key_event(plat::Key::Escape, true),
                                      plat::InputEvent::pad(plat::PadButton::B, true)};
    for (const plat::InputEvent& back : backs) {
        // Declared before Play, which is given its address, so the page is still there when Play
        // is destroyed.
        PortalPage page;
        Play p(60, VETERAN_NAMED, {}, &page, false);
        show_game_over(p, RunStats{});
        plat::Gui& gui = *p.host().platform().gui;
        // The game-over screen takes keys only after a delay. The two extra frames cover the
        // fraction lost in rounding down to whole frames.
        p.step(int(GameOverScreen::KEYS_AFTER * 60) + 2);
        GameOverScreen* over = p.main().game_over();
        over->revive_button().grab_focus();
        p.step();
        p.push(plat::InputEvent::pad(plat::PadButton::A, true));
        p.step();
        p.push(plat::InputEvent::pad(plat::PadButton::A, false));
        // Two seconds at 60 frames a second pass with no answer from the page, so the ad is still
        // waiting when the player backs out.
        p.step(120);
        ASSERT_TRUE(p.main().ads().waiting_for_page()) << int(back.type);
        EXPECT_EQ(page.shows, 1);
        p.push(back);
        p.step(2);
        EXPECT_FALSE(p.main().ads().waiting_for_page()) << int(back.type);
        EXPECT_EQ(p.main().game_over(), over) << "the player is where they were";
        EXPECT_EQ(gui.focus_owner(), &over->revive_button()) << "with the keys where they were";
        page.callback("[true]");  // a late answer pays nothing
        p.step();
        EXPECT_EQ(p.main().game_over(), over);
        // Backing out ended the wait for good: the page's later "true" must not count as a watched
        // ad, or the revive would be spent and the screen gone.
        EXPECT_FALSE(p.run().revive_used);
    }
}

TEST(ShellKeys, TheAdCardTakesTheKeysFromTheScreenBeneath) {
    Play p(60, VETERAN_NAMED, {}, nullptr, false);
    show_game_over(p, RunStats{});
    plat::Gui& gui = *p.host().platform().gui;
    p.step(int(GameOverScreen::KEYS_AFTER * 60) + 2);
    ASSERT_EQ(gui.focus_owner(), &p.main().game_over()->restart_button());
    // The signal is emitted directly, so the focus stays on RUN AGAIN until the card itself takes
    // it away.
    p.main().game_over()->double_button().pressed.emit();
    p.step();
    EXPECT_EQ(gui.focus_owner(), nullptr) << "Enter must not press RUN AGAIN under the card";
    p.tap_key(plat::Key::Return);
    // RUN AGAIN would have started a fade, so no fade means the key reached nothing beneath.
    EXPECT_FALSE(p.main().fading());
    EXPECT_TRUE(p.main().ads().card_open());
    // Past the ad's full length the skip button opens, and from then on Return closes the card.
    p.step(int(AdProvider::AD_SECONDS * 60) + 2);
    EXPECT_EQ(gui.focus_owner(), p.main().ads().skip_button()) << "the open skip takes the focus";
    p.tap_key(plat::Key::Return);
    EXPECT_FALSE(p.main().ads().card_open());
    p.step();
    EXPECT_EQ(gui.focus_owner(), &p.main().game_over()->restart_button()) << "the keys go back where they were";
    // A granted revive frees the screen whose button had the keys: nothing is given them.
    p.main().game_over()->revive_button().pressed.emit();
    p.step(int(AdProvider::AD_SECONDS * 60) + 2);
    p.tap_key(plat::Key::Return);
    p.step();
    EXPECT_EQ(p.main().game_over(), nullptr);
    EXPECT_EQ(gui.focus_owner(), nullptr);
}

// A name of any length and script stays on the profile line's one line, its characters
// drawn (a face that lacks one draws its missing-glyph box), control characters dropped.
TEST(ShellNames, ANameInAnyScriptShowsOnOneLine) {
    Play p(60, LONG_NAME, {}, nullptr, false);
    p.to_title();
    plat::Label& line = p.main().title()->profile_line();
    const std::string& text = line.text();
    // The stored name holds U+0007 and U+202E. The searches here use UTF-8 bytes: E2 80 AE is the
    // override and E2 80 A6 the ellipsis.
    EXPECT_EQ(text.find('\x07'), std::string::npos);
    EXPECT_EQ(text.find("\xE2\x80\xAE"), std::string::npos) << "no direction override";
    EXPECT_NE(text.find("\xE2\x80\xA6"), std::string::npos) << "cut with an ellipsis";
    // The best distance comes after the name, so finding it shows that the name was shortened and
    // not the whole line.
    EXPECT_NE(text.find("BEST 0 m"), std::string::npos) << "the rest of the line still shows";
    EXPECT_EQ(line.line_count(), 1);
    EXPECT_LT(line.text_size().x, 904.0f) << "inside the column's margins";
}

TEST(ShellNames, AGlyphNoFaceHasStillDrawsSomething) {
    const plat::FontRef face = plat::Font::default_font();
    ASSERT_TRUE(face);
    // A face that had this character would draw it normally and the test would prove nothing, so
    // it stops here.
    ASSERT_FALSE(face->has_glyph(0x4E2D)) << "the test needs a character the face lacks";
    std::vector<plat::Font::GlyphQuad> quads;
    face->layout("\xE4\xB8\xAD", 20, {0, 0}, 1, quads);  // U+4E2D
    // The three bytes are one character and must give one quad, not one for each byte.
    ASSERT_EQ(quads.size(), 1u);
    // At size 20 a box over 4 in both directions is something a player can see, unlike the empty
    // quad of a space.
    EXPECT_GT(quads[0].rect.size.x, 4.0f);
    EXPECT_GT(quads[0].rect.size.y, 4.0f);
}

}  // namespace
}  // namespace mirk::test
