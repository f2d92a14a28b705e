// The screens of this build, as the shell makes them. A screen module that lands
// sets its entry here (and includes its header above); see shell_screens.hpp.
#include "scripts/shell_screens.hpp"

#include "scripts/achievement_hall_screen.hpp"
#include "scripts/cache_screen.hpp"
#include "scripts/codex_screen.hpp"
#include "scripts/redeem_screen.hpp"
#include "scripts/settings_screen.hpp"
#include "scripts/shard_link_screen.hpp"
#include "scripts/store_screen.hpp"
#include "scripts/streak_screen.hpp"

namespace mirk {

ShellScreens shell_screens() {
    ShellScreens s;

    s.store = make_overlay<StoreScreen>;

    s.streak = make_streak_overlay<StreakScreen>;

    s.codex = make_overlay<CodexScreen>;

    s.redeem = make_overlay<RedeemScreen>;

    s.link = make_overlay<ShardLinkScreen>;

    s.settings = make_overlay<SettingsScreen>;

    // s.hird = make_overlay<HirdHallScreen>;

    // s.gifts = make_overlay<GiftsScreen>;

    s.hall = make_overlay<AchievementHallScreen>;

    // s.ranks = make_overlay<LeaderboardScreen>;

    s.cache = make_overlay<CacheScreen>;

    // s.share = <the share flow>;

    return s;
}

}  // namespace mirk
