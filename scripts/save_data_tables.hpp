/*
 * Supplies the prices, rewards and texts that SaveData looks up when it pays, grants or names
 * something. Ids tie the tables together: a mark names its zone, a streak row names a skin, and
 * the trial list names runner skins. Other links go by position: a streak day and its line of
 * thanks share an index, and the titles are read in step with the rules in titles_earned. SaveData
 * keeps ids as text in its lists, so a renamed id no longer matches what a player already holds.
 */
#pragma once
// The game's fixed tables of progression: tracks and their prices, skins,
// the streak, deeds, titles, names, the codex and the hidden marks. Each table
// is a constexpr array of records searched by `id`, with an order list for
// display. The rules that use them are operations of SaveData.
#include <array>
#include <cstdint>
#include <string_view>

namespace mirk {

// ---------------------------------------------------------------- upgrade tracks

struct TrackInfo {
    // The views point at string literals, which live as long as the program; a record built from a
    // temporary string would dangle. The unit is text for the player, so a changed effect needs
    // its wording changed here by hand.
    std::string_view id, name, desc, unit;
};

// Four steps paid in shards and one in stones, so this stays one more than the size of
// SHARD_COSTS. One upgrade or ward at this tier is what stat_master asks for.
inline constexpr int MAX_TIER = 5;         ///< top tier of upgrades and wards
// Equals the size of RAVEN_COSTS, as each step there has a shard price and none costs stones.
inline constexpr int RAVEN_MAX_TIER = 3;   ///< top tier of raven aids
/// Shards for the step from tier t to t+1, t = 0..3; the step 4 -> 5 costs stones.
inline constexpr std::array<std::int64_t, 4> SHARD_COSTS{150, 450, 1200, 3000};
// A full upgrade or ward track therefore costs 150 + 450 + 1200 + 3000 = 4800 shards and 2 stones.
inline constexpr std::int64_t STONE_COST_T5 = 2;
/// Shards for the raven step from tier t to t+1, t = 0..2.
inline constexpr std::array<std::int64_t, 3> RAVEN_COSTS{75, 200, 500};

// The size is part of the type: an entry too many fails to compile, but one too few leaves a blank
// record at the end, whose empty id a search for an empty string could match. The same holds for
// the other tables here.
inline constexpr std::array<TrackInfo, 4> UPGRADE_INFO{{
    {"speed", "Speed", "Base run speed. A faster pace also scores faster.", "+8% run speed per tier"},
    {"leap", "Leap", "Jump height. Clear wider pits and taller rubble.", "+10% jump height per tier"},
    {"charm", "Charm", "Rune charm. Negates one stumble per run: the Morvath gains nothing.", "+1 stumble-save per tier"},
    {"greed", "Greed", "A hungrier eye for Bone Shards.", "+50% shards from pickups per tier"},
}};
// The compiler checks only that there are no more than four names, not that each is an id of
// UPGRADE_INFO, so a new track has to be added in both places.
inline constexpr std::array<std::string_view, 4> UPGRADE_ORDER{"speed", "leap", "charm", "greed"};

// Wards share MAX_TIER with the upgrades and, like them, go back to tier 0 in do_ragnarok. Read
// per tier, the salt_lines text promises 1.5 + 5 x 0.5 = 4 seconds of shield at the top.
inline constexpr std::array<TrackInfo, 4> WARD_INFO{{
    {"iron_nails", "Iron Nails", "Cold iron slows his advance. Stumbles feed the Morvath less; his gain fades faster.",
     "-8% stumble gain, +15% gain decay per tier"},
    {"salt_lines", "Salt Lines", "After a stumble, a salt ward shields you briefly: hits in the window do not count.",
     "+0.5s shield per tier (base 1.5s)"},
    {"rowan_charms", "Rowan Charms", "When the Morvath would claim you, a charm burns instead and buys you breath.",
     "+1 auto-save from a catch per tier"},
    {"seidr_lantern", "Seidr Lantern", "Seer-light: nearby shards shine brighter; the next hard obstacle glows in warning.",
     "+150px sight per tier"},
}};
inline constexpr std::array<std::string_view, 4> WARD_ORDER{"iron_nails", "salt_lines", "rowan_charms", "seidr_lantern"};

// Taking one aid to the top costs 75 + 200 + 500 = 775 shards, all three 2325. raven_master looks
// at the whole set, where stat_master is content with a single track.
inline constexpr std::array<TrackInfo, 3> RAVEN_INFO{{
    {"scout", "Scout", "The raven spots danger sooner: warnings appear earlier.", "+130px warning range per tier"},
    {"fetch", "Fetch", "The raven snatches nearby shards for you.", "+40px magnet radius per tier"},
    {"warn", "Warn", "The raven cries out when the Morvath nears or hard stone lies ahead.", "louder, earlier cries per tier"},
}};
inline constexpr std::array<std::string_view, 3> RAVEN_ORDER{"scout", "fetch", "warn"};

// ---------------------------------------------------------------- cosmetics

enum class SkinKind {
    Starter,     ///< owned from the start
    Sold,        ///< sold for its prices
    // claim_daily puts these straight into the owned lists, without a payment.
    StreakOnly,  ///< granted by the login streak only
    // Granted by find_mark once all_marks_found holds. The price of -1 is the same as for streak
    // skins, so only the kind tells the two sorts of gift apart.
    MarksOnly,   ///< granted by finding every hidden mark only
    // The sale ends with the window; the window says nothing about a skin already owned.
    Seasonal,    ///< sold while its window holds today
};

struct MonthDay {
    // Without a year, a pair means the same day in each year. The default of 0 and 0 is no real
    // date and stands for a window that was not set.
    int month = 0, day = 0;
};

/// A runner or raven skin. A shard price of -1 marks a skin that is never sold.
struct SkinInfo {
    std::string_view id, name, desc;
    // A price of 0 is not the same as -1: einherji has 0 shards and 2 stones and is sold for
    // stones alone.
    std::int64_t shards = 0, stones = 0;
    // A record that leaves the kind out counts as Sold, so a gift skin has to name its kind as
    // well as its price of -1.
    SkinKind kind = SkinKind::Sold;
    // Last in the record because the tables fill fields by position; the skins without a season
    // can then simply stop at the kind.
    MonthDay window_start{}, window_end{};  ///< seasonal skins only, both ends included

    // These ask the kind and not the price, so they hold even for a record whose price is edited.
    constexpr bool streak_only() const { return kind == SkinKind::StreakOnly; }
    constexpr bool marks_only() const { return kind == SkinKind::MarksOnly; }
    constexpr bool seasonal() const { return kind == SkinKind::Seasonal; }
};

// Two ids are also written out in code. morvaths_chosen is compared in shard_gain_mult and in the
// rule of the title morvaths_chosen_t, and marked_by_morvath is granted by name in find_mark;
// renaming either here alone would cut that link. The +10% in the text is wording, while the
// factor applied is LEGENDARY_SKIN_MULT.
inline constexpr std::array<SkinInfo, 10> SKINS{{
    {"default", "Traveler Garb", "A villager's worn cloak. Visual only.", 0, 0, SkinKind::Starter},
    {"blood_raven", "Blood Raven War-Paint", "Crimson war-paint streaks. Visual only.", 200, 0, SkinKind::Sold},
    {"sea_wolf", "Sea-Wolf Cloak", "Storm-grey sea cloak. Visual only.", 350, 0, SkinKind::Sold},
    {"einherji", "Einherji Gold", "Gold-trimmed champion's cloak. Visual only.", 0, 2, SkinKind::Sold},
    {"storm_crow", "Storm-Crow Cloak", "Black-blue night cloak. Visual only.", 250, 0, SkinKind::Sold},
    {"ember_paint", "Ember War-Paint", "Burnt-orange war-paint. Visual only.", 250, 0, SkinKind::Sold},
    {"oath_mark", "Oath-Mark War-Paint", "Ice-blue oath-marks. Day-7 streak gift, never sold. Visual only.", -1, 0,
     SkinKind::StreakOnly},
    {"mound_king", "Mound-King's Cloak",
     "Royal dusk-purple with gold trim. Day-21 streak gift, never sold. Visual only.", -1, 0, SkinKind::StreakOnly},
    {"morvaths_chosen", "Morvath's Chosen",
     "LEGENDARY. Day-30 streak gift, never sold. +10% Bone Shard gains while worn.", -1, 0, SkinKind::StreakOnly},
    {"marked_by_morvath", "Marked by the Morvath",
     "LEGENDARY. Explorer-exclusive: find every hidden mark. Never sold. Faint red bind-rune glow.", -1, 0,
     SkinKind::MarksOnly},
}};
/// Every runner skin in display order (the store leaves out streak-only and marks-only ones).
inline constexpr std::array<std::string_view, 10> SKIN_ORDER{
    "default",    "blood_raven", "sea_wolf",   "einherji",        "storm_crow",
    "ember_paint", "oath_mark",  "mound_king", "morvaths_chosen", "marked_by_morvath"};
/// The runner skins the streak gives, in the order of their days.
inline constexpr std::array<std::string_view, 3> STREAK_SKIN_ORDER{"oath_mark", "mound_king", "morvaths_chosen"};

// The yule_tide window starts in December and ends in January, so a test for it has to allow a
// start later in the year than the end. Since the last day is included, {1, 6} is what makes the
// text's "vanishes Jan 7" true, and {10, 31} does the same for Nov 1.
inline constexpr std::array<SkinInfo, 2> SEASONAL_SKINS{{
    {"hunt_moon", "Hunt-Moon War-Paint", "Pale as the harvest moon. Visual only. LIMITED: vanishes Nov 1.", 300, 0,
     SkinKind::Seasonal, {10, 25}, {10, 31}},
    {"yule_tide", "Yule-Tide Cloak", "Deep spruce with gold trim. Visual only. LIMITED: vanishes Jan 7.", 400, 0,
     SkinKind::Seasonal, {12, 1}, {1, 6}},
}};

// Ids stand here without the "raven:" prefix, and claim_daily keeps them in raven_skins_owned,
// apart from the runner skins. The streak row for day 14 has to spell "raven:oathbound" to reach
// the last entry.
inline constexpr std::array<SkinInfo, 5> RAVEN_SKINS{{
    {"huginn", "Huginn", "Thought. Odin's raven, as ever. Visual only.", 0, 0, SkinKind::Starter},
    {"muninn", "Muninn", "Memory. The dark twin. Visual only.", 150, 0, SkinKind::Sold},
    {"bloodwing", "Bloodwing", "Red-tipped wings. Visual only.", 300, 0, SkinKind::Sold},
    {"spectral", "Spectral", "A ghost of a raven, ice-blue. Visual only.", 0, 1, SkinKind::Sold},
    {"oathbound", "Oathbound",
     "The Morvath's own thanks. Day-14 streak gift, unobtainable any other way. Visual only.", -1, 0,
     SkinKind::StreakOnly},
}};
/// Every raven skin in display order (the store leaves out streak-only ones).
inline constexpr std::array<std::string_view, 5> RAVEN_SKIN_ORDER{"huginn", "muninn", "bloodwing", "spectral",
                                                                  "oathbound"};

// ---------------------------------------------------------------- streak, cache, winback

/// One day of the 30-day streak. A `skin` starting with "raven:" names a raven skin.
struct StreakReward {
    // Counted from 1, while the row sits at index day - 1. Both must agree: streak_row finds the
    // row by position, then the line of thanks is chosen from this field.
    int day = 0;
    std::int64_t shards = 0, stones = 0;
    // Empty on days without a gift. The skin is an addition to the day's shards and stones, not a
    // replacement for them.
    std::string_view skin;
    // Passed on in the preview and in the result of a claim; it does not change what is paid.
    bool milestone = false;
};

// Its length is what claim_daily and _reward_preview cut off: "raven:oathbound" without the first
// 6 characters is "oathbound".
inline constexpr std::string_view RAVEN_SKIN_PREFIX = "raven:";
// The upper bound streak_row clamps to, so it must not exceed the rows of STREAK_TABLE or the
// lines of MORVATH_THANKS; a larger value would index past their end.
inline constexpr int STREAK_DAYS = 30;

// Rewards climb but dip after days 7, 14 and 21: day 7 pays 200 shards and day 8 pays 175. All 11
// stones of a cycle, 1 + 2 + 3 + 5, fall on the four milestone days. The static_assert in
// save_data_streak.cpp sums both columns, so a change of the totals must be made there too.
inline constexpr std::array<StreakReward, 30> STREAK_TABLE{{
    {1, 25, 0, "", false},
    {2, 40, 0, "", false},
    {3, 60, 0, "", false},
    {4, 85, 0, "", false},
    {5, 115, 0, "", false},
    {6, 150, 0, "", false},
    {7, 200, 1, "oath_mark", true},
    {8, 175, 0, "", false},
    {9, 200, 0, "", false},
    {10, 225, 0, "", false},
    {11, 250, 0, "", false},
    {12, 275, 0, "", false},
    {13, 300, 0, "", false},
    {14, 350, 2, "raven:oathbound", true},
    {15, 325, 0, "", false},
    {16, 350, 0, "", false},
    {17, 375, 0, "", false},
    {18, 400, 0, "", false},
    {19, 425, 0, "", false},
    {20, 450, 0, "", false},
    {21, 500, 3, "mound_king", true},
    {22, 475, 0, "", false},
    {23, 500, 0, "", false},
    {24, 525, 0, "", false},
    {25, 550, 0, "", false},
    {26, 575, 0, "", false},
    {27, 600, 0, "", false},
    {28, 625, 0, "", false},
    {29, 650, 0, "", false},
    {30, 1000, 5, "morvaths_chosen", true},
}};

/// The Morvath's line for each streak day (index 0 is day 1).
inline constexpr std::array<std::string_view, 30> MORVATH_THANKS{
    "You came back. I knew you would. Take these bones and run.",
    "Two days. The mound remembers your footsteps already.",
    "Three nights of tribute. You learn quickly, little runner.",
    "You keep our bargain well. I am almost fond of you.",
    "Five days. The dark grows used to your warmth.",
    "I counted the hours until you returned. Here: your due.",
    "Seven days kept. Take the Oath-Mark War-Paint and wear my promise on your face.",
    "A new week in the mound. The shards are colder now, but they are yours.",
    "You walk my halls as if they were your own. Careful.",
    "Ten days. Even the stones whisper your name.",
    "I have set these aside for you alone. Do not share them.",
    "The barrow kings never visited so faithfully. Take your bones.",
    "Thirteen nights. An ill number for anyone but us.",
    "Two weeks of tribute. Take Oathbound, my own raven, and let it watch you for me.",
    "Half the cycle is behind you. The rest is darker.",
    "You no longer flinch when I speak. Good.",
    "The torches burn lower each night you come. I keep them lit for you.",
    "Eighteen days. I have begun to wait at the door.",
    "Your tribute pleases me. Your speed pleases me less.",
    "Twenty nights. The living would call this devotion.",
    "Three weeks kept. Take the Mound-King's Cloak: a king's garb for one who keeps faith.",
    "The cloak suits you. The mound approves.",
    "I dreamed of you, in whatever way the dead dream.",
    "Twenty-four days. Few have come so far without stumbling.",
    "Do not stop now. Stopping is how they all end.",
    "The last stretch. I can almost touch you.",
    "Three more nights. I will not tell you what waits at the end.",
    "You are nearly mine. Take these and run, while you still can.",
    "Tomorrow, the gift of gifts. Do not make me wait.",
    "Thirty days. Take Morvath's Chosen and wear my favour: every shard you win grows richer.",
};

// Charged by use_mercy_stone only; apply_mercy called directly mends the streak without a charge.
// One stone is what day 7 of the streak pays.
inline constexpr std::int64_t MERCY_STONE_COST = 1;
// claim_daily reports this payment with the fixed tag "shards150", so a new amount here needs a
// new tag there and in whatever reads it.
inline constexpr std::int64_t DUPLICATE_SKIN_SHARDS = 150;  ///< paid instead of a streak skin already owned
// Each must be an id in SKINS, or the message of claim_cache falls back to showing the bare id.
// The pick is even, so with a trial on 20 of 100 rolls each skin comes up in about 6.7% of caches.
inline constexpr std::array<std::string_view, 3> CACHE_TRIAL_SKINS{"blood_raven", "sea_wolf", "storm_crow"};
// 24 x 3600. claim_cache writes "24-HOUR TRIAL" as fixed text, which has to follow a change of
// this value.
inline constexpr std::int64_t TRIAL_SECONDS = 86400;
// claim_winback adds one rowan charm on top, and names this amount in its result.
inline constexpr std::int64_t WINBACK_SHARDS = 150;
// Compared with the difference between two dates: a last claim on the 1st earns the reward from
// the 4th, after two days without a claim.
inline constexpr std::int64_t WINBACK_MIN_DAYS = 3;

// ---------------------------------------------------------------- deeds

struct DeedInfo {
    // Code awards deeds by writing the id out, as in award_achievement("streak_7"). A misspelt id
    // is not reported; it just gives an empty record, as if the deed were already held.
    std::string_view id, name, desc;
    // Credited through add_shards and add_stones, so a deed's pay also raises the lifetime totals
    // that other deeds test.
    std::int64_t shards = 0, stones = 0;
};

// The descriptions only tell the player the goal; the limits themselves stand in code, such as
// 3600 seconds for play_1h in check_milestones, and both need the same change. Two ids are easily
// confused: dist_1000 is about the sum over all runs, distance_1000 about one run. All thirty
// together pay 3130 shards and 9 stones.
inline constexpr std::array<DeedInfo, 30> ACHIEVEMENTS{{
    {"first_run", "First Flight", "Complete your first run.", 25, 0},
    {"first_upgrade", "Hoard-Begun", "Buy your first upgrade.", 25, 0},
    {"first_ward", "Warded", "A warding tool saves you in the mound.", 30, 0},
    {"first_hird", "Oathsworn", "Join or create a Hird.", 30, 0},
    {"first_gift", "Generous Dead", "Send your first gift.", 30, 0},
    {"dist_100", "Wayfarer", "Travel 100m in total.", 20, 0},
    {"dist_1000", "Wanderer", "Travel 1,000m in total.", 50, 0},
    {"dist_10000", "Far-Wanderer", "Travel 10,000m in total.", 150, 1},
    {"shards_100", "Hoarder", "Gather 100 Bone Shards in total.", 20, 0},
    {"shards_1000", "Gatherer", "Gather 1,000 Bone Shards in total.", 60, 0},
    {"shards_10000", "Hoard-Lord", "Gather 10,000 Bone Shards in total.", 200, 1},
    {"survive_60", "Cairnel-Born", "Survive 60 seconds in one run.", 50, 0},
    {"distance_1000", "Far-Runner", "Travel 1000m in one run.", 100, 0},
    {"perfect_run", "Unbroken", "Finish a 200m+ run with no stumbles.", 120, 0},
    {"no_wards", "Bare-Handed", "Finish a 300m+ run with no ward triggered.", 120, 0},
    {"maxspeed_60", "Storm-Runner", "Survive 60 seconds at max speed.", 150, 1},
    {"revive_used", "Death-Cheater", "Cheat death with a revive.", 40, 0},
    {"gifts_10", "Gift-Giver", "Send 10 gifts.", 80, 0},
    {"hird_goal", "Hoard-Full", "Your Hird completes a weekly goal.", 100, 1},
    {"hird_top10", "Renowned", "Reach a top-10 Hird rank.", 60, 0},
    {"skins_5", "Well-Clad", "Own 5 runner skins.", 80, 0},
    {"stat_master", "Master of the Craft", "Fully upgrade one stat or ward tree.", 150, 1},
    {"raven_master", "Raven-Father", "Max out all raven skills.", 150, 1},
    {"play_15m", "Mound-Walker", "15 minutes of active play.", 60, 0},
    {"play_1h", "Cairnel-Dweller", "1 hour of active play.", 150, 0},
    {"play_5h", "Morvath's Equal", "5 hours of active play.", 400, 1},
    {"streak_7", "Oath-Keeper", "Reach day 7 of the login streak.", 150, 1},
    {"ghost_race", "Shadow-Racer", "Race a ghost run.", 30, 0},
    {"blood_moon_win", "Blood-Moon Hunter", "Survive a Blood Moon Hunt.", 300, 1},
    {"ragnarok", "Ragnarok", "Burn it all down and begin again.", 200, 0},
}};
// Holds the same ids in the same sequence as ACHIEVEMENTS at present, but nothing ties the two
// together: a new deed goes into both arrays, and both sizes have to grow.
inline constexpr std::array<std::string_view, 30> ACHIEVEMENT_ORDER{
    "first_run",   "first_upgrade", "first_ward",   "first_hird",   "first_gift",    "dist_100",
    "dist_1000",   "dist_10000",    "shards_100",   "shards_1000",  "shards_10000",  "survive_60",
    "distance_1000", "perfect_run", "no_wards",     "maxspeed_60",  "revive_used",   "gifts_10",
    "hird_goal",   "hird_top10",    "skins_5",      "stat_master",  "raven_master",  "play_15m",
    "play_1h",     "play_5h",       "streak_7",     "ghost_race",   "blood_moon_win", "ragnarok"};

// ---------------------------------------------------------------- titles and names

struct TitleInfo {
    // The id is what player_title stores, and the name is what display_name puts after the
    // runner's name. A title holds no condition of its own; titles_earned works the conditions out
    // afresh on each call.
    std::string_view id, name, desc;
};

/// In the order `titles_earned` lists them.
inline constexpr std::array<TitleInfo, 6> TITLES{{
    {"he_who_sees", "He Who Sees", "Find every hidden bind-rune mark."},
    {"bane_of_cairnel", "Bane of the Cairnel", "Finish a 200m+ run with no stumbles."},
    {"blood_moon_hunter", "Blood-Moon Hunter", "Survive a Blood Moon Hunt."},
    {"oath_keeper", "Oath-Keeper", "Reach day 7 of the login streak."},
    {"morvaths_chosen_t", "Chosen of the Morvath", "Earn the day-30 legendary skin."},
    {"ragnarok_born", "Ragnarok-Born", "Burn it all down and begin again."},
}};

inline constexpr std::string_view NAMELESS_RUNNER = "Nameless Runner";
// With ten epithets these make 12 x 10 = 120 names. The draw uses the size of each list, so names
// can be added freely as long as the array size is raised with them.
inline constexpr std::array<std::string_view, 12> NAME_FIRST{
    "Astrid", "Sigrid", "Ingrid", "Freydis", "Gudrun", "Thyra",
    "Bjorn",  "Leif",   "Ragnar", "Halvard", "Eirik",  "Torvald"};
// Joined to the first name by a space, as in "Astrid Cairn-Breaker"; a title then follows after a
// comma.
inline constexpr std::array<std::string_view, 10> NAME_EPITHET{
    "Cairn-Breaker", "Barrow-Born",  "Dusk-Strider", "Bone-Counter", "Grave-Wary",
    "Torch-Keeper",  "Stone-Heeled", "Dark-Fleet",   "Rune-Marked",  "Barrow-Walker"};

// ---------------------------------------------------------------- codex

/// A codex entry; `unlock_m` is the single-run distance that unlocks it, -1 for the hunt's entry.
struct CodexEntry {
    std::string_view id, name;
    // check_codex passes over 0 as well as -1, so an entry that keeps the default is not opened by
    // distance either and needs unlock_codex.
    std::int64_t unlock_m = 0;
    // An entry's literals are joined by the compiler with nothing between them, so each piece
    // except the last must end in its own space.
    std::string_view blurb, text;
};

// The distances rise from entry to entry, but check_codex tests each one separately, so the order
// only decides how new entries are listed. A first run of 10000 m opens six at once; the seventh
// has to be unlocked by its id.
inline constexpr std::array<CodexEntry, 7> CODEX_ENTRIES{{
    {"sutton_hoo", "Sutton Hoo", 500, "Suffolk, England. A ship beneath a mound, c. 625.",
     "On a ridge above the River Deben in Suffolk, Basil Brown began digging the largest mound of the Sutton Hoo "
     "cemetery for the landowner Edith Pretty in 1939. He found the ghost of a ship: the timbers had rotted away, "
     "leaving rows of iron rivets and the ship's shape pressed into the sand. Its central chamber held gold and "
     "garnet fittings, silver from Byzantium and the iron helmet that became the face of Anglo-Saxon England; many "
     "think it is the grave of Raedwald, king of the East Angles, who died around 624. No body was found, for the "
     "acid soil had eaten it, and that emptiness is where the stories begin: local tales speak of figures walking "
     "the mounds at dusk."},
    {"oseberg", "The Oseberg Ship", 1000, "Vestfold, Norway. Two women and a ship, 834.",
     "In 1903 a farmer at Oseberg, near Tonsberg in Norway, struck wood while digging into a mound on his land, and "
     "the archaeologists Gabriel Gustafson and Haakon Shetelig excavated it the following summer. Blue clay had "
     "sealed the grave and kept an oak ship, richly carved with gripping beasts, together with a cart, sledges, "
     "beds, textiles and the bones of horses and dogs. The tree rings date the burial to 834, and two women were "
     "laid in the chamber, one of them older and one younger. Some have named the older one Queen Asa of the "
     "sagas, but nothing written in the grave says who they were."},
    {"borre", "The Mounds of Borre", 2500, "Vestfold, Norway. The barrows of kings, 600 to 900.",
     "At Borre, on the western shore of the Oslofjord, great burial mounds rise among the trees, among the largest "
     "of their kind in Scandinavia. In 1852 workmen digging gravel for a road cut into one of them and broke open a "
     "ship grave holding horse gear, weapons and gilded bronze fittings. Those ornaments gave their name to the "
     "Borre style, the knotted animal art of the ninth century. The sagas call Borre the resting place of the "
     "Yngling kings, and whether they truly lie under these mounds is a question the earth has not yet answered."},
    {"bell_witch", "The Bell Witch", 5000, "Tennessee, 1817. A spirit that would not leave.",
     "From 1817 the family of John Bell, farmers in Robertson County, Tennessee, reported knocking in the walls, "
     "unseen hands pulling bedclothes and at last a voice that spoke, sang and cursed. The spirit was said to hate "
     "John Bell above all, and when he died in December 1820 the family claimed it had poisoned him and laughed at "
     "his funeral. Most of what is told comes from a book printed in 1894, more than seventy years later, and the "
     "famous visit of Andrew Jackson appears in no record of his own. The cave below the old farm is still shown "
     "to visitors as the witch's home."},
    {"borley", "Borley Rectory", 7500, "Essex, 1863. The most haunted house in England.",
     "Borley Rectory was built in 1863 for the Reverend Henry Bull beside the church of a small Essex village, and "
     "soon the family spoke of a nun who walked a path in the garden at dusk. In 1929 the ghost hunter Harry Price "
     "made the house famous, and during the years of the Foyster family, from 1930, bells rang, objects flew and "
     "pleading messages appeared scrawled on the walls. The rectory burned in 1939 and was pulled down a few years "
     "later. A study published in 1956 concluded that much of the haunting had been exaggerated or staged, yet "
     "people still come looking for the nun."},
    {"sallie_house", "The Sallie House", 10000, "Kansas, 1990s. A child who scratched.",
     "In the early 1990s a young couple renting a small house in Atchison, Kansas, reported that their home was "
     "haunted by a girl the neighbourhood called Sallie. The story went that a doctor had once lived and worked "
     "there, and that a child had died on his table in the early twentieth century. The husband reported "
     "scratches that rose on his skin, and the haunting was aired on television in 1994 and has drawn ghost "
     "hunters ever since. No record of a girl named Sallie dying in the house has ever been found."},
    {"blood_moon_hunt", "The Blood Moon Hunt", -1, "Survive the red night.",
     "You saw the moon bleed and still you ran. I hunted you with everything the mound could give me, and you are "
     "standing. Remember this night, little runner: I do not forget the ones who escape me, and I am patient."},
}};

// ---------------------------------------------------------------- hidden marks

struct MarkZone {
    std::string_view id, name;
    // Credited at once by find_mark, unlike the shards of a mark, which are left to the end of the
    // run.
    std::int64_t stones = 0;  ///< paid when the zone's last mark is found
    std::string_view tale;
};

// The zone must be an id of MARK_ZONES. With any other text zone_complete would stay false for it,
// and marks_by_zone would grow an extra key once the mark is found.
struct MarkInfo {
    std::string_view id, zone;
    // find_mark takes an id and does not test this distance, so the caller decides when the runner
    // has reached the mark.
    std::int64_t at_m = 0;    ///< metres into a run where the mark lies
    std::string_view whisper;
};

// Paid for each mark, so the full set of eleven brings 275 shards. find_mark only reports the sum;
// crediting it there too would pay it twice.
inline constexpr std::int64_t MARK_SHARD_BONUS = 25;

// Finishing all three zones pays 1 + 2 + 3 = 6 stones. The name and the tale are copied into the
// result of the find that completes the zone.
inline constexpr std::array<MarkZone, 3> MARK_ZONES{{
    {"threshold", "The Threshold", 1,
     "Here the living stopped and left their offerings. The first stones were set by hands that still feared the dark."},
    {"deep_dark", "The Deep Dark", 2,
     "No torch was ever meant to burn this far in. The dead were laid here to be forgotten, and they did not "
     "forget. Every mark you found was cut by someone who did not come back."},
    {"morvaths_door", "The Morvath's Door", 3,
     "This is where he sleeps when he does not hunt. The marks are his bind-runes, and you have read them all. "
     "The door knows your name now."},
}};

// The threshold has three marks and the other zones four each, the last at 3200 m. Adding a mark
// reopens its zone for players who had finished it: all_marks_found turns false, which takes away
// ALL_MARKS_MULT and the earned state of he_who_sees until the new mark is found, and that find
// completes the zone again and pays its stones a second time.
inline constexpr std::array<MarkInfo, 11> MARKS{{
    {"th1", "threshold", 150, "A mark, runner. Someone came this way before you."},
    {"th2", "threshold", 320, "You read my runes. Few bother to look."},
    {"th3", "threshold", 470, "The threshold is behind you. Come deeper."},
    {"dd1", "deep_dark", 700, "These were cut in the dark, for me. Now they are seen by you."},
    {"dd2", "deep_dark", 950, "Your eyes are sharp. I like sharp eyes."},
    {"dd3", "deep_dark", 1200, "Every mark you touch, I feel. Keep touching them."},
    {"dd4", "deep_dark", 1400, "The deep dark gives you its secrets. It gives me you."},
    {"dr1", "morvaths_door", 1700, "You stand at my door. I did not invite you. I did not need to."},
    {"dr2", "morvaths_door", 2100, "My own runes, in your hands. You carry my name now."},
    {"dr3", "morvaths_door", 2600, "One more, and there is nothing of you I do not hold."},
    {"dr4", "morvaths_door", 3200, "The last mark is found. You are mine now, runner, marked and kept."},
}};

}  // namespace mirk
