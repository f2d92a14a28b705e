// The screens of this build, as the shell makes them. A screen module that lands
// sets its entry here (and includes its header above); see shell_screens.hpp.
#include "scripts/shell_screens.hpp"

#include "scripts/achievement_hall_screen.hpp"
#include "scripts/cache_screen.hpp"
#include "scripts/codex_screen.hpp"
#include "scripts/gifts_screen.hpp"
#include "scripts/hird_hall_screen.hpp"
#include "scripts/leaderboard_screen.hpp"
#include "scripts/redeem_screen.hpp"
#include "scripts/settings_screen.hpp"
#include "scripts/shard_link_screen.hpp"
#include "scripts/share_flow.hpp"
#include "scripts/store_screen.hpp"
#include "scripts/streak_screen.hpp"

namespace mirk {

namespace {

std::unique_ptr<OverlayScreen> make_ranks(const Globals& g, std::function<void(const nlohmann::json&)> race) {
    auto screen = std::make_unique<LeaderboardScreen>(g);
    screen->race_pressed.connect(*screen, [race = std::move(race)](const nlohmann::json& ghost) { race(ghost); });
    return screen;
}

}  // namespace

ShellScreens shell_screens() {
    ShellScreens s;

    s.store = make_overlay<StoreScreen>;

    s.streak = make_streak_overlay<StreakScreen>;

    s.codex = make_overlay<CodexScreen>;

    s.redeem = make_overlay<RedeemScreen>;

    s.link = make_overlay<ShardLinkScreen>;

    s.settings = make_overlay<SettingsScreen>;

    s.hird = make_overlay<HirdHallScreen>;

    s.gifts = make_overlay<GiftsScreen>;

    s.hall = make_overlay<AchievementHallScreen>;

    s.ranks = make_ranks;

    s.cache = make_overlay<CacheScreen>;

    s.share = share_run;

    return s;
}

}  // namespace mirk
