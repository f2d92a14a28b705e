// The login streak with mercy, the daily cache and the return reward.
#include "tests/scripts/save_data_fixture.hpp"

namespace mirk::test {
namespace {

// Tests the rewards that hang on the calendar: the thirty-day streak with its mercy, the daily
// cache, the 24-hour loan and the return reward. A test writes the profile's fields directly,
// moves the manual clock, calls one operation and then compares the payload, the balances and,
// through expect_saved, the file on disk. Expected rewards come from the hand-written STREAK
// table, which the full-cycle and preview tests share. The fixture sets UTC, so adding 86400
// seconds always lands on the same hour of the next calendar day.
constexpr std::int64_t DAY = 86400;

// One expected day of the streak. A skin starting with "raven:" belongs to the raven: the preview
// keeps that prefix, while a claim's payload gives the bare id. The days with a skin are also the
// milestone days.
struct Reward {
    std::int64_t shards, stones;
    const char* skin;       // "" for none
    const char* skin_name;  // the gift as the thanks line names it
};

// The thirty days of the streak, day 1 first.
// clang-format off
const Reward STREAK[30] = {
    {25, 0, "", ""}, {40, 0, "", ""}, {60, 0, "", ""}, {85, 0, "", ""}, {115, 0, "", ""}, {150, 0, "", ""},
    {200, 1, "oath_mark", "Oath-Mark War-Paint"},
    {175, 0, "", ""}, {200, 0, "", ""}, {225, 0, "", ""}, {250, 0, "", ""}, {275, 0, "", ""}, {300, 0, "", ""},
    {350, 2, "raven:oathbound", "Oathbound"},
    {325, 0, "", ""}, {350, 0, "", ""}, {375, 0, "", ""}, {400, 0, "", ""}, {425, 0, "", ""}, {450, 0, "", ""},
    {500, 3, "mound_king", "Mound-King's Cloak"},
    {475, 0, "", ""}, {500, 0, "", ""}, {525, 0, "", ""}, {550, 0, "", ""}, {575, 0, "", ""}, {600, 0, "", ""},
    {625, 0, "", ""}, {650, 0, "", ""},
    {1000, 5, "morvaths_chosen", "Morvath's Chosen"},
};
// clang-format on

class StreakTest : public ProfileTest {
protected:
    /// Today is 2026-03-15 at noon; a claim `ago` days before it.
    StreakTest() { clock.set_local(2026, 3, 15, 12); }
    // Counts back from the clock's present time, so the same argument gives a later date after
    // next_day(). A negative value lies ahead: with the starting clock, days_ago(-1) is
    // 2026-03-16.
    std::string days_ago(int ago) { return save()._date_of(clock.unix_time() - ago * DAY); }
    void next_day() { clock.advance(double(DAY)); }
};

// A stored streak and last claim, with the status they must produce. In the table, available and
// mercy_offer are never both true: a mendable miss blocks the claim until mercy is used.
struct StatusCase {
    const char* name;
    std::int64_t streak;
    bool mercy_used;
    const char* last;  // "" none, "garbage", else days ago as text ("-1" = tomorrow)
    bool available, mercy_offer, reset;
    // lost is the streak given up by a reset and 0 otherwise. day is the one the next claim pays,
    // streak + 1 or 1 after a reset; if today is already claimed it stays at the claimed day, as
    // with streak 5 and day 5.
    std::int64_t lost, day;
    std::int64_t preview_shards;  // -1: no preview
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class StreakStatusTable : public StreakTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StreakStatusTable, Status) {
    const StatusCase& c = GetParam();
    SaveData& s = save();
    s.daily_streak = c.streak;
    s.mercy_used = c.mercy_used;
    const std::string last = c.last;
    // The empty and "garbage" texts have to be sorted out before std::stoi, which throws on both.
    // "2" becomes the date two days ago and "-1" becomes tomorrow.
    s.last_daily_claim = last.empty() || last == "garbage" ? last : days_ago(std::stoi(last));
    const StreakStatus st = s.daily_status();
    EXPECT_EQ(st.available, c.available);
    EXPECT_EQ(st.mercy_offer, c.mercy_offer);
    EXPECT_EQ(st.reset, c.reset);
    EXPECT_EQ(st.lost, c.lost);
    EXPECT_EQ(st.day, c.day);
    EXPECT_EQ(st.mercy_used, c.mercy_used);
    // A row with -1 expects no preview at all, so the optional is tested for presence before its
    // shards are read.
    EXPECT_EQ(st.preview.has_value(), c.preview_shards >= 0);
    if (st.preview) {
        EXPECT_EQ(st.preview->shards, c.preview_shards);
    }
}

// clang-format off
const StatusCase STATUS_CASES[] = {
    {"first_ever", 0, false, "", true, false, false, 0, 1, 25},
    {"claimed_yesterday", 5, false, "1", true, false, false, 0, 6, 150},
    {"claimed_today", 5, false, "0", false, false, false, 0, 5, -1},
    {"missed_a_day_mercy_offered", 5, false, "2", false, true, false, 0, 6, 150},
    {"missed_at_streak_2_mercy_offered", 2, false, "2", false, true, false, 0, 3, 60},
    {"missed_at_streak_1_restarts", 1, false, "3", true, false, true, 1, 1, 25},
    {"missed_at_streak_0_restarts", 0, false, "2", true, false, true, 0, 1, 25},
    {"missed_with_mercy_spent_restarts", 12, true, "2", true, false, true, 12, 1, 25},
    {"clock_moved_back_behind_the_claim", 5, false, "-1", false, true, false, 0, 6, 150},
    {"clock_moved_back_mercy_spent", 5, true, "-3", true, false, true, 5, 1, 25},
    {"unreadable_claim_date_counts_as_missed", 4, false, "garbage", false, true, false, 0, 5, 115},
    {"day_30_next", 29, false, "1", true, false, false, 0, 30, 1000},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, StreakStatusTable, ::testing::ValuesIn(STATUS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The first claim raises both the balance and the lifetime total by 25. With no deed earned, the
// payload's achievement is an empty object, not null.
TEST_F(StreakTest, FirstClaimPaysDayOne) {
    SaveData& s = save();
    OpResult r = s.claim_daily();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.payload["day"], 1);
    EXPECT_EQ(r.payload["shards"], 25);
    EXPECT_EQ(r.payload["stones"], 0);
    EXPECT_EQ(r.payload["extra"], "");
    EXPECT_EQ(r.payload["milestone"], false);
    EXPECT_FALSE(r.payload["thanks"].get<std::string>().empty());
    EXPECT_EQ(r.payload["achievement"], nlohmann::json::object());
    EXPECT_EQ(r.payload["cycle_complete"], false);
    EXPECT_EQ(s.daily_streak, 1);
    EXPECT_EQ(s.bone_shards, 25);
    EXPECT_EQ(s.total_shards_earned, 25);
    EXPECT_EQ(s.last_daily_claim, "2026-03-15");
    expect_saved();

    // The clock has not moved, so this second claim falls on the same date; it must be refused and
    // pay nothing.
    OpResult again = s.claim_daily();
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.reason, "") << "an already claimed day refuses without a reason";
    EXPECT_EQ(s.bone_shards, 25);
}

// Mercy mends the gap by moving the last claim date to yesterday and leaves the streak itself
// alone. With streak 5 and a claim two days old, the plain claim is refused; after mercy the next
// claim is day 6 and pays 150.
TEST_F(StreakTest, MercyMendsOneMissedDayPerCycle) {
    SaveData& s = save();
    s.daily_streak = 5;
    s.last_daily_claim = days_ago(2);
    EXPECT_EQ(s.claim_daily().reason, "a day was missed: use Morvath's Mercy or start over");
    EXPECT_EQ(s.daily_streak, 5);

    ASSERT_TRUE(s.apply_mercy().ok);
    EXPECT_TRUE(s.mercy_used);
    EXPECT_EQ(s.last_daily_claim, days_ago(1));
    EXPECT_EQ(s.daily_streak, 5);
    expect_saved();
    const StreakStatus st = s.daily_status();
    EXPECT_TRUE(st.available);
    EXPECT_EQ(st.day, 6);

    OpResult r = s.claim_daily();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.payload["shards"], 150);
    EXPECT_EQ(s.daily_streak, 6);
    // Today is claimed by now, so nothing is missed and there is nothing to mend.
    EXPECT_EQ(s.apply_mercy().reason, "no mercy to grant");

    // A second miss in the same cycle: no mercy, the streak restarts and the mercy comes back.
    clock.advance(3.0 * DAY);
    // Three days after the claim two days are missed, but this cycle's mercy is already spent. The
    // claim therefore goes through as day 1 without any refusal and clears mercy_used again.
    EXPECT_EQ(s.apply_mercy().reason, "no mercy to grant");
    OpResult restart = s.claim_daily();
    ASSERT_TRUE(restart.ok);
    EXPECT_EQ(restart.payload["day"], 1);
    EXPECT_EQ(s.daily_streak, 1);
    EXPECT_FALSE(s.mercy_used);
}

// The stone route checks for a mendable streak first and for the stone second, so an untouched
// profile hears "no mercy to grant" although it has no stones either. One stone mends a claim four
// days old, that is three missed days, and streak 8 goes on to day 9.
TEST_F(StreakTest, MercyForAStone) {
    SaveData& s = save();
    EXPECT_EQ(s.use_mercy_stone().reason, "no mercy to grant");
    s.daily_streak = 8;
    s.last_daily_claim = days_ago(4);
    EXPECT_EQ(s.use_mercy_stone().reason, "not enough spirit stones");
    EXPECT_TRUE(s.daily_status().mercy_offer) << "the offer stands";
    s.spirit_stones = 1;
    ASSERT_TRUE(s.use_mercy_stone().ok);
    EXPECT_EQ(s.spirit_stones, 0);
    // The stone was written straight into the balance, so the lifetime total stays 0; spending it
    // must not count either.
    EXPECT_EQ(s.total_stones_earned, 0);
    EXPECT_EQ(s.daily_status().day, 9);
    expect_saved();
}

// Day 7 normally grants oath_mark. When it is already owned, the gift turns into 150 shards,
// reported as "shards150" in extra, and the skin must not be listed twice.
TEST_F(StreakTest, DaySevenWithTheSkinOwnedPaysShardsInstead) {
    SaveData& s = save();
    s.daily_streak = 6;
    s.last_daily_claim = days_ago(1);
    s.skins_owned.push_back("oath_mark");
    OpResult r = s.claim_daily();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.payload["shards"], 200);
    EXPECT_EQ(r.payload["stones"], 1);
    EXPECT_EQ(r.payload["extra"], "shards150");
    EXPECT_EQ(r.payload["milestone"], true);
    EXPECT_EQ(r.payload["achievement"],
              (nlohmann::json{{"id", "streak_7"}, {"name", "Oath-Keeper"}, {"shards", 150}, {"stones", 1}}));
    // The day's row pays 200, the replacement for the skin 150 and the streak_7 deed 150. The
    // payload's shards field covers only the 200 of the row.
    EXPECT_EQ(s.bone_shards, 200 + 150 + 150);
    EXPECT_EQ(s.spirit_stones, 1 + 1);
    EXPECT_EQ(std::count(s.skins_owned.begin(), s.skins_owned.end(), "oath_mark"), 1);
    expect_saved();
}

TEST_F(StreakTest, ThirtyDaysCompleteACycle) {
    SaveData& s = save();
    std::int64_t shards = 0;
    std::set<std::string> lines;
    for (int day = 1; day <= 30; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const Reward& row = STREAK[day - 1];
        // The previous round already moved the clock one day, so a second next_day() leaves
        // exactly one day unclaimed. Mercy keeps the streak at 12 and this claim still counts as
        // day 13.
        if (day == 13) {
            // A missed day mended by the cycle's mercy.
            next_day();
            ASSERT_TRUE(s.apply_mercy().ok);
        }
        OpResult r = s.claim_daily();
        ASSERT_TRUE(r.ok) << r.reason;
        ASSERT_EQ(r.payload["day"], day);
        EXPECT_EQ(r.payload["shards"], row.shards);
        EXPECT_EQ(r.payload["stones"], row.stones);
        EXPECT_EQ(r.payload["milestone"], *row.skin != 0);
        const std::string skin = row.skin, thanks = r.payload["thanks"];
        // "raven:" is six characters long, so substr(6) turns "raven:oathbound" into the
        // "oathbound" that the payload reports.
        EXPECT_EQ(r.payload["extra"], skin.starts_with("raven:") ? skin.substr(6) : skin);
        if (*row.skin) {
            EXPECT_NE(thanks.find(row.skin_name), std::string::npos) << "the day's line names its gift";
        }
        lines.insert(thanks);
        shards += r.payload["shards"].get<std::int64_t>();
        EXPECT_EQ(r.payload["cycle_complete"], day == 30);
        // True from day 13 to day 29; the claim of day 30 completes the cycle and clears it within
        // the same call.
        EXPECT_EQ(s.mercy_used, day >= 13 && day < 30) << "the mercy is spent until the cycle completes";
        next_day();
    }
    EXPECT_EQ(lines.size(), 30u) << "a line of its own for every day";
    EXPECT_EQ(shards, 10775);
    EXPECT_EQ(s.spirit_stones, 12) << "11 from the table and 1 from streak_7";
    EXPECT_EQ(s.bone_shards, 10775 + 150);
    // Completing the cycle sets the streak back to 0, not to 30, which is why the status below
    // offers day 1 again.
    EXPECT_EQ(s.daily_streak, 0);
    EXPECT_FALSE(s.mercy_used) << "a completed cycle brings the mercy back";
    EXPECT_EQ(s.skins_owned, (std::vector<std::string>{"default", "oath_mark", "mound_king", "morvaths_chosen"}));
    EXPECT_EQ(s.raven_skins_owned, (std::vector<std::string>{"huginn", "oathbound"}));
    EXPECT_EQ(s.skin, "default") << "granted skins are not worn";
    EXPECT_EQ(s.daily_status().day, 1);
    EXPECT_TRUE(s.daily_status().available);
    expect_saved();
}

// Two claims two minutes apart across midnight count as two days, and the next one, almost 48
// hours later, still follows on because only the dates are compared.
TEST_F(StreakTest, ClaimsFollowCalendarDaysNotHours) {
    clock.set_local(2026, 3, 15, 23, 59);
    SaveData& s = save();
    ASSERT_TRUE(s.claim_daily().ok);
    clock.set_local(2026, 3, 16, 0, 1);
    EXPECT_TRUE(s.daily_status().available);
    ASSERT_TRUE(s.claim_daily().ok);
    EXPECT_EQ(s.daily_streak, 2);
    clock.set_local(2026, 3, 17, 23, 59);
    ASSERT_TRUE(s.claim_daily().ok);
    EXPECT_EQ(s.daily_streak, 3);
}

// Asks for all thirty rows without claiming anything, so the streak stays where it is and the day
// argument alone picks the row.
TEST_F(StreakTest, RewardPreviewShowsEachDaysRow) {
    for (int day = 1; day <= 30; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const Reward& row = STREAK[day - 1];
        const RewardPreview p = save()._reward_preview(day);
        EXPECT_EQ(p.shards, row.shards);
        EXPECT_EQ(p.stones, row.stones);
        EXPECT_EQ(p.skin, row.skin);
        EXPECT_EQ(p.skin_name, row.skin_name);
        EXPECT_EQ(p.milestone, *row.skin != 0) << "the four gift days are the milestones";
        if (*row.skin) {
            EXPECT_NE(p.thanks.find(row.skin_name), std::string::npos) << "the day's line names its gift";
        }
    }
}

TEST_F(StreakTest, CacheOpensOncePerCalendarDay) {
    SaveData& s = save();
    // The skins a trial may lend. The set below collects those actually seen, so the end of the
    // test can tell that none is left out of the draw.
    const std::vector<std::string> loans{"blood_raven", "sea_wolf", "storm_crow"};
    std::set<std::string> lent;
    // Counters by outcome: 0 shards, 1 salt, 2 rowan, 3 trial.
    int kinds_seen[4] = {};
    constexpr int CLAIMS = 300;
    for (int d = 0; d < CLAIMS; ++d) {
        // Taken before the claim, since the shard amount is random and can only be learned from
        // the change in the balance. The text and the lifetime total must then agree with that
        // same number.
        const auto before = s.to_save_json();
        ASSERT_TRUE(s.cache_status().available);
        OpResult r = s.claim_cache();
        ASSERT_TRUE(r.ok);
        const std::string kind = r.payload["kind"], detail = r.payload["detail"];
        if (kind == "shards") {
            const std::int64_t n = s.bone_shards - before["bone_shards"].get<std::int64_t>();
            EXPECT_GE(n, 50);
            EXPECT_LE(n, 150);
            EXPECT_EQ(detail, "+" + std::to_string(n) + " BONE SHARDS");
            EXPECT_EQ(s.total_shards_earned - before["total_shards_earned"].get<std::int64_t>(), n);
            ++kinds_seen[0];
        } else if (kind == "salt") {
            EXPECT_EQ(s.gift_salt, before["gift_salt"].get<std::int64_t>() + 1);
            EXPECT_EQ(detail, "SALT WARD: a shield for your next run");
            ++kinds_seen[1];
        } else if (kind == "rowan") {
            EXPECT_EQ(s.gift_rowan, before["gift_rowan"].get<std::int64_t>() + 1);
            EXPECT_EQ(detail, "ROWAN CHARM: it will burn for you once");
            ++kinds_seen[2];
        } else {
            ASSERT_EQ(kind, "trial");
            EXPECT_TRUE(detail::contains(loans, s.trial_skin)) << s.trial_skin;
            lent.insert(s.trial_skin);
            EXPECT_EQ(s.trial_expiry, clock.unix_time() + 86400);
            EXPECT_EQ(detail, "24-HOUR TRIAL: " + std::string(s.skin_info(s.trial_skin)->name));
            ++kinds_seen[3];
        }
        // Whatever the cache held, a second claim on the same date is refused. The step to the
        // next day is exactly 86400 seconds, so a loan from this round has run out when the next
        // claim is made.
        EXPECT_EQ(s.claim_cache().reason, "the cache is empty until dawn");
        EXPECT_FALSE(s.cache_status().available);
        next_day();
    }
    // 55 in 100 shards, 25 in 100 a ward (a coin toss between salt and rowan), 20 in 100 a loan;
    // the bounds lie 3.5 standard deviations either side over 300 claims.
    auto share = [&](int n) { return double(n) / CLAIMS; };
    // For shards the standard deviation is sqrt(0.55 * 0.45 / 300), about 0.029, and 3.5 of them
    // give 0.101. That accepts 135 to 195 shard results out of 300.
    EXPECT_NEAR(share(kinds_seen[0]), 0.55, 0.101);
    EXPECT_NEAR(share(kinds_seen[1] + kinds_seen[2]), 0.25, 0.088);
    EXPECT_NEAR(share(kinds_seen[3]), 0.20, 0.081);
    // Only the wards count here, about 75 of the 300 claims, so the deviation is larger, about
    // 0.058, and the margin has to be wider.
    EXPECT_NEAR(double(kinds_seen[1]) / (kinds_seen[1] + kinds_seen[2]), 0.5, 0.2) << "salt or rowan";
    EXPECT_EQ(lent, std::set<std::string>(loans.begin(), loans.end())) << "every skin of the loan pool is lent";
    expect_saved();
}

// The loan runs to a moment, not to a date: one second before the 24 hours are up it is active,
// and at the expiry second itself it is over.
TEST_F(StreakTest, ALoanLastsTwentyFourHoursWhateverTheCalendar) {
    clock.set_local(2026, 3, 15, 10);
    SaveData& s = save();
    s.trial_skin = "sea_wolf";
    s.trial_expiry = clock.unix_time() + 86400;
    clock.set_local(2026, 3, 16, 9, 59, 59);
    EXPECT_TRUE(s.trial_active());
    clock.set_local(2026, 3, 16, 10);
    EXPECT_FALSE(s.trial_active());
}

// The absence is counted in calendar days from the last streak claim, so an empty claim date earns
// nothing. From 2026-09-20 to 2026-10-01 it is 11 days, and the same number appears in the payload
// and in the spoken line.
TEST_F(StreakTest, WinbackAfterThreeDaysAway) {
    clock.set_local(2026, 10, 1, 12);
    SaveData& s = save();
    EXPECT_FALSE(s.winback_status().available) << "never claimed a streak day";
    EXPECT_FALSE(s.claim_winback().ok);

    s.last_daily_claim = "2026-09-20";
    const WinbackStatus st = s.winback_status();
    EXPECT_TRUE(st.available);
    EXPECT_EQ(st.days, 11);
    OpResult r = s.claim_winback();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.payload["days"], 11);
    EXPECT_EQ(r.payload["shards"], 150);
    EXPECT_EQ(r.payload["line"],
              "You left me in the dark for 11 days. I counted every one. Take these: and do not wander again.");
    EXPECT_EQ(s.bone_shards, 150);
    EXPECT_EQ(s.total_shards_earned, 150);
    EXPECT_EQ(s.gift_rowan, 1);
    EXPECT_EQ(s.last_winback, "2026-10-01");
    expect_saved();
    // last_winback now holds today's date, which blocks a second reward today. The streak claim
    // date is untouched, so tomorrow the count goes on to 12.
    EXPECT_FALSE(s.winback_status().available);
    EXPECT_EQ(s.claim_winback().reason, "");

    next_day();
    EXPECT_EQ(s.winback_status().days, 12) << "again the next day while no streak day is claimed";

    // The clock stands at 2026-10-02 here, so 09-30 is two days away and too few, while 09-29 is
    // three and enough. A date in the future or one that can't be read counts as no absence.
    const struct {
        const char* last;
        bool available;
    } rows[] = {{"2026-09-30", false}, {"2026-09-29", true}, {"2026-10-05", false}, {"not a date", false}};
    for (const auto& row : rows) {
        s.last_daily_claim = row.last;
        // Cleared so that the claim date alone decides each row.
        s.last_winback.clear();
        EXPECT_EQ(s.winback_status().available, row.available) << row.last;
    }
}

}  // namespace
}  // namespace mirk::test
