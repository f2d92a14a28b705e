// The social screens in the real shell, driven by input the host delivers as
// the frame loop does: the title's HIRD, GIFTS and LEADERBOARDS buttons, a
// run code pasted into the leaderboard screen starting a race behind the
// fade, the game-over screen saying whether the ghost was beaten, RUN AGAIN
// racing it again, SHARE on the desktop and in a page, and a run's shards
// reaching the warband.
#include <gtest/gtest.h>

#include "platform/os/web_host.hpp"
#include "play_fixture.hpp"
#include "script_log.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/ghost.hpp"
#include "scripts/gifts_screen.hpp"
#include "scripts/hird_hall_screen.hpp"
#include "scripts/leaderboard_screen.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/player.hpp"
#include "scripts/share_card.hpp"

namespace mirk::test {
namespace {

constexpr const char* NAMED = R"({"version":2,"runs_completed":3,"tutorial_seen":true,"viking_name":"Sigrun"})";

struct Social : Play {
    explicit Social(plat::WebHost* page = nullptr) : Play(60, NAMED, {}, page, false) { to_title(); }

    /// A mouse click on the middle of a control (scrolled into view first), then two frames.
    void click_on(plat::Control& c) {
        for (plat::Node* n = c.parent(); n; n = n->parent())
            if (auto* s = dynamic_cast<plat::Scroll*>(n)) s->ensure_visible(c);
        step();
        const plat::Vec2 at = c.global_rect().center();
        push(plat::InputEvent::mouse_motion(at, {}));
        click(plat::MouseButton::Left, at, true);
        click(plat::MouseButton::Left, at, false);
        step(2);
    }
    /// The title's button with this text (MORE is opened for the buttons under it).
    plat::Button& title_button(std::string_view text) {
        plat::Button* b = find_button(*main().title(), text);
        if (b && !b->is_visible_in_tree()) {
            click_on(main().title()->more_toggle());
            step(30);
        }
        EXPECT_NE(b, nullptr) << text;
        return *b;
    }
    template <class T> T* overlay() { return dynamic_cast<T*>(main().overlay()); }
    void type(const std::string& text) {
        push(plat::InputEvent::text_input(text));
        step();
    }
    /// Opens the leaderboard and races the ghost of `code` by mouse.
    void race_code(const std::string& code) {
        click_on(title_button("LEADERBOARDS"));
        step(20);
        LeaderboardScreen* board = overlay<LeaderboardScreen>();
        ASSERT_NE(board, nullptr);
        click_on(*dynamic_cast<plat::Control*>(board->find_child("code")));
        type(code);
        click_on(*dynamic_cast<plat::Control*>(board->find_child("race")));
    }
};

TEST(SocialFlow, TheTitleOpensTheHallTheGiftsAndTheBoards) {
    Social s;
    struct Case { const char* button; std::function<bool(OverlayScreen*)> is; };
    for (const Case& c : {Case{"HIRD", [](OverlayScreen* o) { return dynamic_cast<HirdHallScreen*>(o) != nullptr; }},
                          Case{"GIFTS", [](OverlayScreen* o) { return dynamic_cast<GiftsScreen*>(o) != nullptr; }},
                          Case{"LEADERBOARDS", [](OverlayScreen* o) { return dynamic_cast<LeaderboardScreen*>(o) != nullptr; }}}) {
        SCOPED_TRACE(c.button);
        s.click_on(s.title_button(c.button));
        s.step(20);
        ASSERT_TRUE(c.is(s.main().overlay()));
        // BACK by its button.
        s.click_on(*dynamic_cast<plat::Control*>(s.main().overlay()->find_child("back")));
        EXPECT_EQ(s.main().overlay(), nullptr);
        EXPECT_TRUE(s.main().title()->visible);
    }
    // Founding in the hall through the shell: the warband is the shell's own service.
    s.click_on(s.title_button("HIRD"));
    s.step(20);
    auto* hall = s.overlay<HirdHallScreen>();
    ASSERT_NE(hall, nullptr);
    s.click_on(*dynamic_cast<plat::Control*>(hall->find_child("name")));
    s.type("Wolves of Ash");
    s.click_on(*dynamic_cast<plat::Control*>(hall->find_child("found")));
    EXPECT_TRUE(s.main().hirds().has_hird());
    EXPECT_EQ(s.main().hirds().get_hird().name, "Wolves of Ash");
    EXPECT_EQ(s.main().globals().hirds, &s.main().hirds());
    s.tap_key(plat::Key::Escape);  // BACK through the shell
    EXPECT_EQ(s.main().overlay(), nullptr);
}

TEST(SocialFlow, APastedCodeRacesItsGhostBehindTheFade) {
    Social s;
    const nlohmann::json record = GhostData::make_record(77, 1.0, 1.0, 3, {{400, "jump"}, {900, "slide"}});
    const std::string code = GhostData::encode_run_code(record);
    const auto charms = s.main().dark_audio().cue_count(Cue::Charm);
    s.race_code("  " + code + "\n");
    EXPECT_EQ(s.main().dark_audio().cue_count(Cue::Charm), charms + 1);
    EXPECT_TRUE(s.main().fading()) << "the race starts behind the fade";
    s.settle();
    ASSERT_NE(s.main().run(), nullptr);
    EXPECT_EQ(s.main().overlay(), nullptr) << "the leaderboard went in the swap";
    CairnelGame& g = s.run();
    EXPECT_TRUE(g.ghost_active);
    EXPECT_TRUE(g.ghost_runner->visible);
    EXPECT_EQ(g.ghost_events, (std::vector<GhostEvent>{{400, "jump"}, {900, "slide"}}));
    EXPECT_EQ(s.main().race()["seed"], 77);

    // The run ends beyond the ghost's 3 m: the game-over screen says the ghost was beaten.
    s.clear_way();
    s.step(120);
    g.game_over();
    for (int i = 0; i < 120 && !s.main().game_over(); ++i) s.step();
    s.settle();
    ASSERT_NE(s.main().game_over(), nullptr);
    EXPECT_EQ(s.main().game_over()->taunt().text(), "YOU OUTRAN THE GHOST: ITS RUN ENDED AT 3 m");
    // RUN AGAIN races the same ghost again.
    s.main().game_over()->restart_button().pressed.emit();
    s.settle();
    ASSERT_NE(s.main().run(), nullptr);
    EXPECT_TRUE(s.run().ghost_active);
    EXPECT_EQ(s.run().ghost_distance_m, 3);
}

TEST(SocialFlow, AnyOtherTextThudsAndTheScreenKeepsIt) {
    Social s;
    const std::string good = GhostData::encode_run_code(GhostData::make_record(5, 1, 1, 60, {}));
    std::string lowered = good;
    for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));  // the Base64 is case-sensitive
    struct Case { std::string text; const char* said; };
    for (const Case& c : {Case{"", LeaderboardScreen::REFUSE_EMPTY}, Case{"HIRD-RAVEN-1234", LeaderboardScreen::REFUSE_NOT_A_CODE},
                          Case{"MKH1-xxxx", LeaderboardScreen::REFUSE_DAMAGED}, Case{lowered, LeaderboardScreen::REFUSE_DAMAGED},
                          Case{good.substr(0, good.size() - 6), LeaderboardScreen::REFUSE_DAMAGED}}) {
        SCOPED_TRACE(c.text);
        const auto thuds = s.main().dark_audio().cue_count(Cue::Thud);
        const auto charms = s.main().dark_audio().cue_count(Cue::Charm);
        s.race_code(c.text);
        LeaderboardScreen* board = s.overlay<LeaderboardScreen>();
        ASSERT_NE(board, nullptr) << "the screen stays open";
        EXPECT_FALSE(s.main().fading());
        EXPECT_EQ(s.main().run(), nullptr);
        EXPECT_EQ(s.main().dark_audio().cue_count(Cue::Thud), thuds + 1);
        EXPECT_EQ(s.main().dark_audio().cue_count(Cue::Charm), charms);
        EXPECT_EQ(board->refusal(), c.said);
        EXPECT_EQ(dynamic_cast<plat::LineEdit*>(board->find_child("code"))->text(), c.text) << "the entry is kept";
        s.tap_key(plat::Key::Escape);
    }
}


GameOverScreen& end_run_with(Social& s, std::int64_t shards) {
    s.click_on(s.main().title()->play_button());
    s.settle();
    s.clear_way();
    s.step(60);
    s.run().shards_earned = shards;
    s.run().game_over();
    for (int i = 0; i < 120 && !s.main().game_over(); ++i) s.step();
    s.settle();
    return *s.main().game_over();
}

TEST(SocialFlow, ShareOnTheDesktopCopiesTheTextAndSaysWhereTheCardIs) {
    Social s;
    GameOverScreen& over = end_run_with(s, 40);
    ASSERT_TRUE(over.share_button().visible);
    const std::int64_t score = s.run().score_m;
    s.click_on(over.share_button());
    s.step(3);
    EXPECT_EQ(s.host().platform().clipboard.get(),
              "The Morvath took me at " + std::to_string(score) +
                  "m in Mirkhaven. 40 bone shards. Can you run farther? #Mirkhaven #TheMorvath");
    EXPECT_EQ(over.share_button().text(), "CARD SAVED: TEXT COPIED");
    // The headless renderer draws nothing, so no card was written and the note says so.
    EXPECT_EQ(over.share_note().text(), "The card could not be saved; the text is on your clipboard.");
    EXPECT_TRUE(over.share_note().visible);
}

TEST(SocialFlow, ShareInAPageGoesToTheShareSheet) {
    ScriptLog page;
    Social s(&page);
    GameOverScreen& over = end_run_with(s, 12);
    const std::size_t before = page.scripts.size();
    s.click_on(over.share_button());
    s.step(3);
    const std::string text = ShareCard::share_text(s.main().globals(), s.run().last_stats()->to_json());
    bool shared = false;
    for (std::size_t i = before; i < page.scripts.size(); ++i)
        shared = shared || (page.scripts[i].find("navigator.share") != std::string::npos &&
                            page.scripts[i].find(plat::js_string_literal(text)) != std::string::npos);
    EXPECT_TRUE(shared) << "the page's share sheet got the text as a string literal";
    EXPECT_EQ(over.share_button().text(), "SHARE DEATH CARD") << "no card was written, and the page needs no mark";
    EXPECT_FALSE(over.share_note().visible);
}

TEST(SocialFlow, ARunsShardsReachTheWarband) {
    Social s;
    ASSERT_TRUE(s.main().hirds().create_hird("Wolves", "axes").ok);
    end_run_with(s, 42);
    EXPECT_EQ(s.main().hirds().get_weekly().mine, 42);
}

}  // namespace
}  // namespace mirk::test
