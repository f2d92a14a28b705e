// The whole game pointed at the hall (MK_HALL): the shell sends a finished run
// up with its replay, and the leaderboard screen's hall panel races the day's best ghost.
#include <cstdlib>

#include "hall_env.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/hall_panel.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/main.hpp"
#include "scripts/title_screen.hpp"
#include "scripts/leaderboard_screen.hpp"
#include "scripts/play_fixture.hpp"
#include "scripts/shell_screens.hpp"

namespace hall::test {
namespace {

void settle_http(mirk::test::Play& p) { p.host().settle_http(30); }

TEST(HallShell, TheGameSendsItsRunsAndRacesTheHallsGhost) {
    ::setenv(mirk::HallClient::ADDRESS_ENV, hall_env().main->url().c_str(), 1);
    mirk::test::Play p(60, mirk::test::VETERAN, {}, nullptr, /*enter=*/false);
    ::unsetenv(mirk::HallClient::ADDRESS_ENV);
    p.host().manual_clock()->set_unix(std::time(nullptr));  // the hall takes this week's runs
    mirk::HallClient* hall = p.main().globals().hall;
    ASSERT_TRUE(hall);
    EXPECT_EQ(hall->address(), hall_env().main->url());

    // Today's daily run, lost without a jump: the shell sends it when it ends.
    p.to_title();
    p.main().title()->daily_button().pressed.emit();
    p.settle();
    ASSERT_TRUE(p.main().run());
    for (int i = 0; i < 60 * 60 && p.main().run()->state != mirk::RunState::Over; ++i) p.step();
    ASSERT_EQ(p.main().run()->state, mirk::RunState::Over);
    const std::int64_t metres = p.main().run()->score_m;
    settle_http(p);
    ASSERT_TRUE(hall->player());
    EXPECT_EQ(hall->pending(), 0u);
    const Answer board = get(hall_env().main->url(), "/api/hall/boards/distance?player=" + std::to_string(*hall->player()));
    EXPECT_EQ(board.body["you"]["value"], metres);

    // To the title, then the leaderboard screen with the hall's panel: the player's place is
    // there, and racing today's best ghost starts a run with that ghost.
    for (int i = 0; i < 200 && !p.main().game_over(); ++i) p.step();
    ASSERT_TRUE(p.main().game_over());
    p.settle();
    plat::Button* title = mirk::test::Play::find_button(*p.main().game_over(), "TITLE");
    ASSERT_TRUE(title);
    title->pressed.emit();
    p.settle();
    ASSERT_TRUE(p.main().title());
    plat::Button* ranks = p.main().title()->button("LEADERBOARDS");
    ASSERT_TRUE(ranks);
    ranks->pressed.emit();
    p.settle();
    auto* screen = dynamic_cast<mirk::LeaderboardScreen*>(p.main().overlay());
    ASSERT_TRUE(screen);
    mirk::HallPanel* panel = screen->hall_panel();
    ASSERT_TRUE(panel);
    settle_http(p);
    ASSERT_TRUE(panel->race_button()) << panel->notice();
    bool ranked = false;
    for (const std::string& line : panel->lines()) ranked = ranked || line.rfind("YOUR PLACE IN THE HALL: #", 0) == 0;
    EXPECT_TRUE(ranked);
    panel->race_button()->pressed.emit();
    p.settle();
    ASSERT_TRUE(p.main().run());
    EXPECT_TRUE(p.main().run()->ghost_active);
    EXPECT_EQ(p.main().run()->state, mirk::RunState::Playing);
}

}  // namespace
}  // namespace hall::test
