// The warband simulated on the device: founding and joining with their
// refusals, the week and its goal, the rivalry, the ladder, the feed, the tick
// of frame time, the save file (damaged files kept aside) and the page mirror.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/scene_tree.hpp"
#include "platform/os/web_host.hpp"
#include "save_data_fixture.hpp"
#include "script_log.hpp"
#include "scripts/local_hird_provider.hpp"

namespace mirk::test {
namespace {

using nlohmann::json;

// 2026-01-07 is a Wednesday; the week w2923 runs from Monday 2026-01-05 00:00 UTC.
constexpr std::int64_t WED = 1767787200;  // 2026-01-07 12:00 UTC
// Added to WED it gives the Wednesday noon of the following week, w2924, well clear of the Monday
// boundary on either side.
constexpr std::int64_t WEEK = 7 * 86400;

// Fixture with one provider that is made on first use. A test can therefore put a file in place or
// set web_ beforehand and have the constructor find it.
class Hirds : public ProfileTest {
protected:
    // The clock must be set before a provider exists, because making one already runs a week check
    // against it.
    Hirds() { clock.set_unix(WED); }
    // Makes the provider on the first call and returns the same one afterwards. The fixed seed
    // makes the later draws repeatable, but it is set after the constructor has run. What is drawn
    // while loading comes before it, so the tests check ranges and not exact numbers.
    LocalHirdProvider& hirds() {
        if (!hirds_) {
            hirds_ = std::make_unique<LocalHirdProvider>(files(), clock, save(), web_);
            hirds_->seed_random(7);
        }
        return *hirds_;
    }
    /// A second provider loaded from the same file.
    std::unique_ptr<LocalHirdProvider> reloaded() {
        return std::make_unique<LocalHirdProvider>(files(), clock, save());
    }
    // Parsing with exceptions switched off turns a damaged file into a value that is not an
    // object, so a test can check is_object() instead of catching an exception.
    json file() const { return json::parse(read_text(user_file(LocalHirdProvider::SAVE_FILE)), nullptr, false); }
    // Gives -1 for a name that is not a member. A real count may be 0, so 0 could not tell the two
    // apart, and -1 fails the range checks.
    std::int64_t member_weekly(const std::string& name) {
        for (const HirdMember& m : hirds().get_members())
            if (m.name == name) return m.weekly;
        return -1;
    }
    std::unique_ptr<LocalHirdProvider> hirds_;
    // Handed over when the provider is made, so it has an effect only if it is set before the
    // first hirds() call.
    plat::WebHost* web_ = nullptr;
};

// The ids fit floor((t + 3 days) / 7 days), since the epoch fell on a Thursday, three days after a
// Monday. At day 4 that is 7 / 7 = 1, and day 20808 gives 20811 / 7 = 2973.
TEST(HirdWeek, WeeksBeginOnMondayAtMidnightUtc) {
    EXPECT_EQ(HirdProvider::week_id(1797811199), "w2972");  // 2026-12-20 23:59:59 UTC, a Sunday
    EXPECT_EQ(HirdProvider::week_id(1797811200), "w2973");  // 2026-12-21 00:00:00 UTC
    EXPECT_EQ(HirdProvider::week_id(0), "w0");               // Thursday 1970-01-01
    EXPECT_EQ(HirdProvider::week_id(4 * 86400 - 1), "w0");
    EXPECT_EQ(HirdProvider::week_id(4 * 86400), "w1");      // Monday 1970-01-05
    EXPECT_EQ(HirdProvider::week_id(-1), "w0");              // Wednesday 1969-12-31
    // One second before the Monday of week 0. The division must round down: plain integer division
    // would cut -1 second to week 0 and make that week twice as long.
    EXPECT_EQ(HirdProvider::week_id(-3 * 86400 - 1), "w-1");
}

// A code is HIRD, a dash, at least one capital letter A to Z, a dash and exactly four digits, with
// nothing before or after. Small letters are refused here although a player may type them:
// join_hird trims and capitalises before it asks.
TEST(HirdCodes, AcceptedShapes) {
    struct Case { const char* code; bool ok; };
    for (const Case c : {Case{"HIRD-RAVEN-1234", true}, Case{"HIRD-A-0000", true}, Case{"HIRD-RAVEN-123", false},
                         Case{"HIRD--1234", false}, Case{"HIRD-RAV3N-1234", false}, Case{"HIRD-RAVEN-12345", false},
                         Case{"HIRD-RAVEN1234", false}, Case{"hird-raven-1234", false}, Case{"HIRD-RAVEN-12a4", false},
                         Case{"XHIRD-RAVEN-1234", false}, Case{"", false}, Case{"HIRD-ÄXE-1234", false}})
        EXPECT_EQ(HirdProvider::is_valid_code(c.code), c.ok) << c.code;
}

// The base class answers every one of these calls with a refusal or an empty value, so a caller
// can treat a service without warbands like a player without one.
TEST(HirdBase, AServiceThatHasNothing) {
    HirdProvider base;
    EXPECT_EQ(base.create_hird("Wolves", "raven").reason, "not implemented");
    EXPECT_EQ(base.join_hird("HIRD-RAVEN-1234").reason, "not implemented");
    EXPECT_FALSE(base.claim_goal().ok);
    EXPECT_FALSE(base.has_hird());
    EXPECT_TRUE(base.get_hird().empty());
    EXPECT_TRUE(base.get_members().empty());
    EXPECT_TRUE(base.get_weekly().empty());
    EXPECT_TRUE(base.get_leaderboard().empty());
    EXPECT_TRUE(base.get_unlocks().empty());
    EXPECT_TRUE(base.get_feed().empty());
    EXPECT_TRUE(base.get_rivalry().empty());
}

// Making the provider is enough to leave a complete file behind: the week check finds no current
// week, starts one and saves.
TEST_F(Hirds, AStartWithoutAFileWritesOneAtOnce) {
    hirds();
    const json f = file();
    ASSERT_TRUE(f.is_object());
    // The keys stand in this order in the file's text.
    const std::string text = read_text(user_file(LocalHirdProvider::SAVE_FILE));
    // The search runs on the text because a parsed json object sorts its keys and would hide their
    // order. Each search begins where the last key was found, so a key that stands too early is
    // not found again and fails.
    std::size_t at = 0;
    for (const char* key : {"\"my_hird\"", "\"members\"", "\"weekly\"", "\"lifetime_shards\"", "\"feed\"",
                            "\"demo_hirds\"", "\"rivalry\"", "\"version\""}) {
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    EXPECT_EQ(f["version"], 1);
    EXPECT_EQ(f["my_hird"], json::object());
    EXPECT_EQ(f["demo_hirds"].size(), 3u);
    EXPECT_EQ(f["demo_hirds"][0]["name"], "Ravens of the Fjord");
    EXPECT_EQ(f["weekly"]["id"], "w2923") << "the week check has run";
    EXPECT_FALSE(hirds().has_hird());
    // The range 500 to 2500 belongs to the new week's draw.
    for (const DemoHird& h : hirds().demo_hirds()) {
        EXPECT_GE(h.weekly, 500) << "a new week draws the rivals' weekly shards";
        EXPECT_LE(h.weekly, 2500);
    }
}

// The name is cleaned first and counted afterwards, in characters and not bytes: "  ab  " is six
// characters long but counts as 2 and is refused.
TEST_F(Hirds, NamesAreTrimmedAndCountedInCharacters) {
    struct Case { std::string name; bool ok; std::string kept; };
    const Case cases[] = {
        {"ab", false, ""},
        {"  ab  ", false, ""},
        {"  Ash  ", true, "Ash"},
        {std::string(24, 'x'), true, std::string(24, 'x')},
        {std::string(25, 'x'), false, ""},
        {"Żar", true, "Żar"},                                       // 3 characters, 4 bytes
        {"Łódź Żółwie Wilki Śnieżne", false, ""},                   // 25 characters
        {"Волки Севера", true, "Волки Севера"},
        {"\tTab\x01", true, "Tab"},                                 // control characters dropped
    };
    for (const Case& c : cases) {
        // Leaving first means that a warband found after a refusal could only have come from the
        // refused call, not from the case before it.
        hirds().leave_hird();
        const OpResult r = hirds().create_hird(c.name, "axes");
        EXPECT_EQ(r.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(hirds().get_hird().name, c.kept);
            EXPECT_EQ(r.payload["hird"]["name"], c.kept);
        } else {
            EXPECT_EQ(r.reason, "Name must be 3-24 characters.");
            EXPECT_FALSE(hirds().has_hird()) << "a refusal changes nothing";
        }
    }
    hirds().leave_hird();
    // The name is good here, so the refusal comes from the emblem alone.
    EXPECT_EQ(hirds().create_hird("Wolves", "dragon").reason, "Unknown emblem.");
    EXPECT_FALSE(hirds().has_hird());
}

// Covers everything a founding sets up in one go: the warband and its code, the simulated members,
// the week, the first cry, the deed and the saved file.
TEST_F(Hirds, FoundingMakesTheMembersTheCodeAndTheWeek) {
    const OpResult r = hirds().create_hird("Wolves of Ash", "serpent");
    ASSERT_TRUE(r.ok);
    const HirdInfo& h = hirds().get_hird();
    EXPECT_EQ(h.emblem, "serpent");
    EXPECT_EQ(h.created, WED);
    EXPECT_FALSE(h.joined);
    EXPECT_TRUE(HirdProvider::is_valid_code(h.code)) << h.code;
    // Cuts the word out between the two dashes. In HIRD-RAVEN-1234 the last dash is at index 10,
    // so five characters are taken from index 5: RAVEN.
    const std::string word = h.code.substr(5, h.code.rfind('-') - 5);
    EXPECT_NE(std::find(HirdProvider::CODE_WORDS.begin(), HirdProvider::CODE_WORDS.end(), word),
              HirdProvider::CODE_WORDS.end());
    const int digits = std::stoi(h.code.substr(h.code.rfind('-') + 1));
    // Codes made by the game start at 1000 and so have no leading zero, although the check of the
    // shape would accept 0000 as well.
    EXPECT_GE(digits, 1000);
    EXPECT_LE(digits, 9999);

    const auto& m = hirds().get_members();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].name, "You");
    EXPECT_TRUE(m[0].is_you);
    EXPECT_EQ(m[0].weekly, 0);
    struct Range { const char* name; int lo, hi; };
    std::int64_t sum = 0;
    // The three draws together come to between 500 and 1900 shards. Other tests rely on this
    // staying far below the target of 10000.
    for (const Range x : {Range{"Astrid", 200, 700}, Range{"Bjorn", 200, 700}, Range{"Siv", 100, 500}}) {
        const std::int64_t w = member_weekly(x.name);
        EXPECT_GE(w, x.lo) << x.name;
        EXPECT_LE(w, x.hi) << x.name;
        sum += w;
    }
    EXPECT_EQ(hirds().get_weekly().progress, sum) << "the week already holds the members' shards";
    EXPECT_EQ(hirds().get_weekly().target, 10000);
    EXPECT_EQ(hirds().get_weekly().id, "w2923");
    // The lifetime starts at 0 although the week does not: the members' opening shards are counted
    // for the week alone.
    EXPECT_EQ(hirds().lifetime_shards(), 0);
    ASSERT_EQ(hirds().get_feed().size(), 1u);
    EXPECT_EQ(hirds().get_feed()[0].name, "Astrid");
    EXPECT_EQ(hirds().get_feed()[0].text, "To Valhalla!");
    EXPECT_EQ(save().achievements.count("first_hird"), 1u);
    EXPECT_EQ(file()["my_hird"]["code"], h.code) << "saved";
}

// Three outcomes in turn: a malformed code is refused, the player's own code changes nothing, and
// any other good code replaces the warband.
TEST_F(Hirds, JoiningByCode) {
    EXPECT_EQ(hirds().join_hird("HIRD-RAV3N-1234").reason, "That code does not match HIRD-WORD-1234.");
    EXPECT_FALSE(hirds().has_hird());
    ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);
    const std::string own = hirds().get_hird().code;
    const std::int64_t progress = hirds().get_weekly().progress;

    // The player's own code, typed in lower case with blanks: nothing changes.
    std::string typed = "  " + own + " ";
    // The cast is needed because tolower is undefined for negative values, and a plain char may be
    // negative.
    for (char& c : typed) c = char(std::tolower(static_cast<unsigned char>(c)));
    const OpResult same = hirds().join_hird(typed);
    ASSERT_TRUE(same.ok);
    // The "own" mark tells a caller that the code was the player's own. A real join, further down,
    // leaves the key out altogether.
    EXPECT_EQ(same.payload["own"], true);
    EXPECT_EQ(hirds().get_hird().name, "Wolves");
    EXPECT_EQ(hirds().get_weekly().progress, progress);

    // Another code replaces the warband.
    const OpResult r = hirds().join_hird("hird-raven-1234");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.payload.contains("own"));
    const HirdInfo& h = hirds().get_hird();
    EXPECT_EQ(h.code, "HIRD-RAVEN-1234");
    EXPECT_EQ(h.name, "Hird HIRD-RAVEN-1234");
    EXPECT_EQ(h.emblem, "raven");
    EXPECT_TRUE(h.joined);
    EXPECT_EQ(file()["my_hird"]["joined"], true);
    // The player, Einar and Yrsa. The members of the founded warband are gone, and the week's
    // progress starts again from the two new draws.
    ASSERT_EQ(hirds().get_members().size(), 3u);
    const std::int64_t einar = member_weekly("Einar"), yrsa = member_weekly("Yrsa");
    EXPECT_GE(einar, 200);
    EXPECT_LE(einar, 600);
    EXPECT_GE(yrsa, 200);
    EXPECT_LE(yrsa, 600);
    EXPECT_EQ(hirds().get_weekly().progress, einar + yrsa);
    // Unlike a founded warband, which begins at 0, a joined one comes with a lifetime drawn
    // between 4000 and 12000.
    EXPECT_GE(hirds().lifetime_shards(), 4000);
    EXPECT_LE(hirds().lifetime_shards(), 12000);
    ASSERT_EQ(hirds().get_feed().size(), 1u);
    EXPECT_EQ(hirds().get_feed()[0].name, "Einar");
    EXPECT_EQ(hirds().get_feed()[0].text, "The Hird stands as one.");
}

// Leaving clears the warband, its members, week, feed and lifetime. The rivalry record stays
// stored but is not shown while there is no warband.
TEST_F(Hirds, LeavingKeepsOnlyTheRivalry) {
    ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);
    // Asking for the rivalry is what sets one up, so this call also makes the record that has to
    // survive the leaving.
    ASSERT_FALSE(hirds().get_rivalry().empty());
    hirds().contribute(500);
    hirds().leave_hird();
    EXPECT_FALSE(hirds().has_hird());
    EXPECT_TRUE(hirds().get_members().empty());
    EXPECT_TRUE(hirds().get_weekly().empty());
    EXPECT_TRUE(hirds().get_feed().empty());
    EXPECT_EQ(hirds().lifetime_shards(), 0);
    // rivalry_record() gives what is stored, while get_rivalry() gives what may be shown, hence
    // the opposite answers here and two checks below.
    EXPECT_FALSE(hirds().rivalry_record().empty());
    EXPECT_EQ(file()["weekly"], json::object());
    EXPECT_TRUE(hirds().get_rivalry().empty()) << "no warband, no rivalry shown";
    hirds().check_reset();
    EXPECT_EQ(hirds().get_weekly().id, "w2923") << "the next week check makes a week record";
}

// A contribution goes to four counters at once: the week's progress, the player's own part of it,
// the lifetime and the player's row among the members. The rivals gain a random share at the same
// time.
TEST_F(Hirds, ContributionsGrowTheWeekAndTheRivals) {
    hirds().contribute(100);
    EXPECT_TRUE(hirds().get_weekly().mine == 0 && hirds().lifetime_shards() == 0) << "no warband, nothing";
    ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);
    // The file's text is kept so that the calls with 0 and -5 can be shown to leave it as it was.
    const std::string before = read_text(user_file(LocalHirdProvider::SAVE_FILE));
    hirds().contribute(0);
    hirds().contribute(-5);
    EXPECT_EQ(read_text(user_file(LocalHirdProvider::SAVE_FILE)), before) << "nothing saved";
    const std::int64_t progress = hirds().get_weekly().progress;
    std::vector<std::int64_t> rivals;
    // Copied before the contribution, because demo_hirds() shows the current numbers and would
    // already include the gain.
    for (const DemoHird& h : hirds().demo_hirds()) rivals.push_back(h.weekly);
    hirds().contribute(400);
    EXPECT_EQ(hirds().get_weekly().progress, progress + 400);
    EXPECT_EQ(hirds().get_weekly().mine, 400);
    EXPECT_EQ(hirds().lifetime_shards(), 400);
    EXPECT_EQ(member_weekly("You"), 400);
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        const std::int64_t gain = hirds().demo_hirds()[i].weekly - rivals[i];
        // Up to a quarter of the contribution and 10 more: for 400 shards a rival gains between 0
        // and 110.
        EXPECT_GE(gain, 0);
        EXPECT_LE(gain, 400 / 4 + 10);
    }
    EXPECT_EQ(file()["weekly"]["mine"], 400);
}

// The order of the refusals matters here: first the target is missed, then the claim is used up,
// then a new week opens it again, and after leaving there is no goal at all.
TEST_F(Hirds, TheGoalIsClaimedOnceAWeek) {
    EXPECT_EQ(hirds().claim_goal().reason, "goal not reached") << "a week record exists from the start";
    ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);
    EXPECT_EQ(hirds().claim_goal().reason, "goal not reached");
    // Enough by itself, whatever the members drew: 10000 on top of 500 to 1900 is past the target.
    hirds().contribute(10000);
    const std::int64_t stones = save().spirit_stones;
    const OpResult r = hirds().claim_goal();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.payload["stones"], 2);
    // The goal's 2 stones, and 1 more from the deed "hird_goal" it earns.
    EXPECT_EQ(save().spirit_stones, stones + 2 + 1);
    EXPECT_EQ(reload()->spirit_stones, stones + 2 + 1) << "the profile is saved";
    EXPECT_EQ(save().achievements.count("hird_goal"), 1u);
    EXPECT_EQ(hirds().get_feed().back().name, "You");
    EXPECT_EQ(hirds().get_feed().back().text, "Shards for the hoard!");
    EXPECT_EQ(file()["weekly"]["claimed"], true);
    EXPECT_EQ(hirds().claim_goal().reason, "already claimed");

    clock.set_unix(WED + WEEK);
    // Nobody has called check_reset since the clock moved, so claim_goal looks at the week itself.
    // Otherwise the old claim would still stand and the answer would be "already claimed".
    EXPECT_EQ(hirds().claim_goal().reason, "goal not reached") << "a new week, a new goal";
    hirds().contribute(10000);
    EXPECT_TRUE(hirds().claim_goal().ok);
    hirds().leave_hird();
    // Leaving emptied the week record, so the reason differs from the one at the top of the test,
    // where a record existed without a warband.
    EXPECT_EQ(hirds().claim_goal().reason, "no weekly goal");
}

// The week's end settles the rivalry: a win pays 2 stones once, a loss or a tie says so,
// and a week without shards leaves the last result as it was.
TEST_F(Hirds, TheWeekEndSettlesTheRivalry) {
    struct Case { std::int64_t ours, theirs; const char* result; std::int64_t stones; };
    const Case cases[] = {
        {3000, 2500, "VICTORY over Ravens of the Fjord: +2 Spirit Stones", 2},
        {2500, 2500, "Defeat by Ravens of the Fjord: run harder this week", 0},  // a tie is a defeat
        {1500, 2500, "Defeat by Ravens of the Fjord: run harder this week", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ours);
        // The provider holds the last case in memory and the file would load it again, so both
        // have to go. The profile stays, which is why the stones are compared with a count taken
        // inside the case.
        hirds_.reset();
        std::filesystem::remove(user_file(LocalHirdProvider::SAVE_FILE));
        // The case before left the clock two weeks ahead.
        clock.set_unix(WED);
        ASSERT_TRUE(hirds().join_hird("HIRD-RAVEN-1234").ok);
        // The rival is the warband whose lifetime is closest to ours (4000..12000): the Serpents
        // (23000) unless the list says otherwise; make the Ravens the closest.
        hirds().debug_set_demo_hirds({{"Ravens of the Fjord", "raven", c.theirs, 8000}, {"Blood-Axe Warband", "axes", 10, 164000}});
        // This call fixes the rival for the week. A lifetime of 8000 is at most 4000 away from
        // ours, 164000 at least 152000.
        const Rivalry r = hirds().get_rivalry();
        ASSERT_EQ(r.rival, "Ravens of the Fjord");
        EXPECT_EQ(r.theirs, c.theirs);
        // Tops the week up to the exact figure: with 900 from the members, a case of 3000
        // contributes 2100. The amount is always positive, which contribute needs, since the
        // members bring at most 1200 and the smallest case is 1500.
        hirds().contribute(c.ours - hirds().get_weekly().progress);
        ASSERT_EQ(hirds().get_weekly().progress, c.ours);
        EXPECT_EQ(hirds().get_rivalry().ours, c.ours);
        // contribute lets the rivals gain too; set their week back to the case's.
        hirds().debug_set_demo_hirds({{"Ravens of the Fjord", "raven", c.theirs, 8000}, {"Blood-Axe Warband", "axes", 10, 164000}});
        EXPECT_EQ(hirds().get_rivalry().theirs, c.theirs);
        const std::int64_t stones = save().spirit_stones;
        clock.set_unix(WED + WEEK);
        // The first check in the new week settles the old one. It must compare the totals before
        // it sets them back to 0.
        hirds().check_reset();
        EXPECT_EQ(hirds().rivalry_record().last_result, c.result);
        EXPECT_EQ(save().spirit_stones, stones + c.stones);
        // Only a win posts to the feed, under a name that belongs to no member.
        if (c.stones) {
            EXPECT_EQ(hirds().get_feed().back().name, "The Morvath");
            EXPECT_EQ(hirds().get_feed().back().text, "Your Hird broke Ravens of the Fjord. The Stones are yours.");
        }
        // The second check falls in the same week, finds nothing to settle and must not pay again.
        hirds().check_reset();
        EXPECT_EQ(save().spirit_stones, stones + c.stones) << "paid once";
        EXPECT_EQ(hirds().get_weekly().progress, 0);
        for (const HirdMember& m : hirds().get_members()) EXPECT_EQ(m.weekly, 0);

        // The next week passes without a shard: the last result stays, nothing is paid.
        const Rivalry next = hirds().get_rivalry();
        EXPECT_EQ(next.last_result, c.result) << "carried into the new rivalry";
        // Our side ends this week on 0. Without the rule for empty weeks that would be settled as
        // a defeat and overwrite the result.
        clock.set_unix(WED + 2 * WEEK);
        hirds().check_reset();
        EXPECT_EQ(hirds().rivalry_record().last_result, c.result);
        EXPECT_EQ(save().spirit_stones, stones + c.stones);
    }
}

// With a lifetime of 0, A and B are both 500 away and C is 100000 away. A wins because it stands
// first in the list.
TEST_F(Hirds, RivalIsTheClosestLifetimeFirstOnATie) {
    ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);  // lifetime 0
    hirds().debug_set_demo_hirds({{"A", "raven", 1, 500}, {"B", "axes", 2, 500}, {"C", "helm", 3, 100000}});
    const Rivalry r = hirds().get_rivalry();
    EXPECT_EQ(r.rival, "A");
    EXPECT_EQ(r.rival_emblem, "raven");
    EXPECT_EQ(r.week, "w2923");
    EXPECT_EQ(r.last_result, "");
    EXPECT_EQ(file()["rivalry"]["rival"], "A") << "a new rivalry is saved";
    hirds().debug_set_demo_hirds({});
    // The rivalry saved above belongs to the old week. Moving on a week forces a new choice, and
    // there is nobody left to choose.
    clock.set_unix(WED + WEEK);
    EXPECT_TRUE(hirds().get_rivalry().empty()) << "no rivals, no rivalry";
}

// The ladder mixes the player's warband with the rivals and sorts by weekly shards. The unlocks
// depend on the lifetime instead.
TEST_F(Hirds, LadderAndUnlocks) {
    EXPECT_EQ(hirds().get_leaderboard().size(), 3u) << "the rivals alone";
    ASSERT_TRUE(hirds().join_hird("HIRD-OATH-4321").ok);
    hirds().debug_set_demo_hirds({{"A", "raven", 100, 0}, {"B", "axes", 9000, 0}, {"C", "helm", 50, 0}});
    // Large enough to settle both parts of the test. It puts the warband first even after B's own
    // gain on top of 9000, and it lifts the lifetime to between 64000 and 72000, past the first
    // unlock at 50000 and short of the second at 150000.
    hirds().contribute(60000);
    const auto rows = hirds().get_leaderboard();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "Hird HIRD-OATH-4321");
    EXPECT_TRUE(rows[0].is_you);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i - 1].weekly, rows[i].weekly);
        EXPECT_FALSE(rows[i].is_you);
    }
    const auto unlocks = hirds().get_unlocks();
    ASSERT_EQ(unlocks.size(), 2u);
    const std::int64_t life = hirds().lifetime_shards();
    EXPECT_GE(life, 64000);
    EXPECT_EQ(unlocks[0].id, "braziers");
    EXPECT_EQ(unlocks[0].name, "Ember Braziers");
    EXPECT_EQ(unlocks[0].at, 50000);
    EXPECT_TRUE(unlocks[0].unlocked);
    EXPECT_EQ(unlocks[1].id, "pillars");
    EXPECT_EQ(unlocks[1].at, 150000);
    EXPECT_FALSE(unlocks[1].unlocked);
    EXPECT_EQ(unlocks[1].progress, life);
}

// The feed drops its oldest entries beyond 30, and a text that is not among the presets is ignored
// without an error.
TEST_F(Hirds, FeedTakesPresetCriesAndKeepsTheLastThirty) {
    ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);
    hirds().send_callout("Hail me, fools");
    EXPECT_EQ(hirds().get_feed().size(), 1u) << "only the preset cries";
    // With the founding cry this makes 32 entries, two too many. The founding cry and cry 0 fall
    // out, so the oldest left is cry 1, stamped WED + 1.
    for (int i = 0; i < 31; ++i) {
        clock.set_unix(WED + i);
        hirds().send_callout(std::string(HirdProvider::CALLOUTS[std::size_t(i) % 5]));
    }
    const auto& feed = hirds().get_feed();
    ASSERT_EQ(feed.size(), 30u);
    EXPECT_EQ(feed.back().t, WED + 30);
    EXPECT_EQ(feed.back().name, "You");
    EXPECT_EQ(feed.front().t, WED + 1) << "the founding cry and the first post are gone";
    EXPECT_EQ(file()["feed"].size(), 30u);
}

TEST_F(Hirds, TheTickRunsOnFrameTimeAndStopsWhilePaused) {
    plat::SceneTree tree;
    // Lives in the tree, since that is where frame time comes from. The fixture's own provider is
    // not made in this test, as it would write to the same file.
    auto& h = *tree.root().emplace_child<LocalHirdProvider>(files(), clock, save());
    ASSERT_TRUE(h.create_hird("Wolves", "axes").ok);
    const std::int64_t progress = h.get_weekly().progress;
    std::vector<std::int64_t> rivals;
    for (const DemoHird& d : h.demo_hirds()) rivals.push_back(d.weekly);
    // 239 frames are about 3.98 seconds, just short of the 4 seconds between ticks.
    for (int i = 0; i < 239; ++i) tree.advance(1.0 / 60);
    EXPECT_EQ(h.get_weekly().progress, progress) << "not yet 4 s";
    // The 240th frame completes the 4 seconds. The tiny extra makes up for 1/60 not being exact,
    // which could leave the sum a hair below the mark.
    tree.advance(1.0 / 60 + 1e-9);
    const std::int64_t gained = h.get_weekly().progress - progress;
    // Astrid, Bjorn and Siv each bring 4 to 26 shards, 12 to 78 together. The player gains nothing
    // from a tick.
    EXPECT_GE(gained, 3 * 4) << "three members, 4 to 26 each";
    EXPECT_LE(gained, 3 * 26);
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        EXPECT_GE(h.demo_hirds()[i].weekly - rivals[i], 20);
        EXPECT_LE(h.demo_hirds()[i].weekly - rivals[i], 120);
    }
    EXPECT_EQ(file()["weekly"]["progress"], h.get_weekly().progress) << "every tick saves";

    tree.set_paused(true);
    const std::int64_t paused_at = h.get_weekly().progress;
    // Ten seconds of frames, enough for two ticks if the pause did not hold them back.
    for (int i = 0; i < 600; ++i) tree.advance(1.0 / 60);
    EXPECT_EQ(h.get_weekly().progress, paused_at);
    tree.set_paused(false);
    // The week rolls over at the first tick after Monday 00:00 UTC.
    clock.set_unix(WED + WEEK);
    for (int i = 0; i < 241; ++i) tree.advance(1.0 / 60);
    EXPECT_EQ(h.get_weekly().id, "w2924");
    // A little over 4 seconds hold one tick, so the new week has at most that tick's 78 shards.
    // More would mean that the old week's progress had been carried over.
    EXPECT_LE(h.get_weekly().progress, 3 * 26);
}

// Counts the posts over 4000 direct steps, without frame time. The fixed seed makes the count the
// same on every run.
TEST_F(Hirds, WarCriesFromTheMembersAtAboutOneTickInSix) {
    ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);
    hirds().debug_set_demo_hirds({});
    int posts = 0;
    for (int i = 0; i < 4000; ++i) {
        // At 30 entries a new post pushes out an old one and the size stays the same, so the post
        // would go uncounted. Founding anew at 29 keeps clear of that limit.
        if (hirds().get_feed().size() >= 29) {  // a fresh feed, so every post shows as growth
            hirds().leave_hird();
            ASSERT_TRUE(hirds().create_hird("Wolves", "axes").ok);
        }
        const std::size_t before = hirds().get_feed().size();
        hirds().simulate_step();
        if (hirds().get_feed().size() == before) continue;
        ++posts;
        const FeedEntry& e = hirds().get_feed().back();
        EXPECT_NE(e.name, "You");
        EXPECT_NE(std::find(HirdProvider::CALLOUTS.begin(), HirdProvider::CALLOUTS.end(), e.text),
                  HirdProvider::CALLOUTS.end());
    }
    // Accepts 620 to 820 posts. Chance alone spreads the share by about 0.006, so the tolerance is
    // some four times that.
    EXPECT_NEAR(posts / 4000.0, 0.18, 0.025);
}

// Two halves: a file written by the game comes back the same, and a file with odd types is read
// field by field without refusing the rest.
TEST_F(Hirds, FileRoundTripsAndFractionsReadAsWholeNumbers) {
    ASSERT_TRUE(hirds().create_hird("Wolves", "helm").ok);
    hirds().contribute(321);
    // Sets up a rivalry, so that the comparison covers that part of the file as well.
    hirds().get_rivalry();
    EXPECT_EQ(reloaded()->to_save_json().dump(), hirds().to_save_json().dump());

    // Written past the live provider, which still holds the old state and would overwrite this
    // text with its next save.
    write_text(user_file(LocalHirdProvider::SAVE_FILE),
               R"({"my_hird":{"name":"Ash","emblem":"axes","code":"HIRD-AXE-1000","created":1.7e9},
                   "members":[{"name":"You","is_you":true,"weekly":12.9},{"name":"Siv","weekly":"many"}],
                   "weekly":{"id":"w2923","target":10000.0,"progress":3200.0,"claimed":false,"mine":12.0},
                   "lifetime_shards":88000.7,"feed":"none","demo_hirds":[],"rivalry":[1],"version":1})");
    auto h = reloaded();
    EXPECT_TRUE(h->has_hird());
    EXPECT_EQ(h->get_hird().created, 1700000000);
    // Fractions are cut off, not rounded: 12.9 gives 12, and the lifetime of 88000.7 below gives
    // 88000.
    EXPECT_EQ(h->get_members()[0].weekly, 12);
    EXPECT_EQ(h->get_members()[1].weekly, 0) << "a text where a number belongs reads as 0";
    // Kept because the id in the file is the clock's current week. With an older id the week check
    // on loading would have started again from 0.
    EXPECT_EQ(h->get_weekly().progress, 3200);
    EXPECT_EQ(h->lifetime_shards(), 88000);
    // A value of the wrong kind counts as missing: the text in place of the feed gives an empty
    // feed, and the list in place of the rivalry gives no rivalry.
    EXPECT_TRUE(h->get_feed().empty());
    EXPECT_EQ(h->demo_hirds().size(), 3u) << "an empty rival list keeps the defaults";
    EXPECT_TRUE(h->rivalry_record().empty());
}

// Covers both ways out of a damaged file: without a backup the game starts afresh and keeps the
// damaged text, with one it takes the backup.
TEST_F(Hirds, ADamagedFileIsKeptAsideNeverReplacedInSilence) {
    const std::string damaged = R"({"my_hird":{"name":"Ash","code":"HIRD-AXE-1000")";
    write_text(user_file(LocalHirdProvider::SAVE_FILE), damaged);
    // The capture has to be running before hirds() makes the provider, since the file is read and
    // the message written at that moment.
    testing::internal::CaptureStderr();
    LocalHirdProvider& h = hirds();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("hird_save.json"), std::string::npos) << err;
    EXPECT_FALSE(h.has_hird());
    EXPECT_EQ(h.demo_hirds().size(), 3u);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(user_))
        if (e.path().filename().string().rfind("hird_save.json.corrupt-", 0) == 0) {
            ++kept;
            EXPECT_EQ(read_text(e.path()), damaged);
        }
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(file().is_object()) << "the week check wrote a good file";

    // A damaged file beside a good backup: the backup comes back.
    ASSERT_TRUE(h.create_hird("Wolves", "axes").ok);
    // A second save is needed here, because it is what turns the file written by the founding into
    // the backup.
    h.contribute(50);  // the founding is now the backup
    write_text(user_file(LocalHirdProvider::SAVE_FILE), "[not json");
    testing::internal::CaptureStderr();
    auto back = reloaded();
    // Fetching the text also ends the capture; without it the error output of later tests would be
    // swallowed.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(back->has_hird());
    EXPECT_EQ(back->get_hird().name, "Wolves");
}


TEST_F(Hirds, EverySaveInAPageWritesTheMirror) {
    ScriptLog page;
    // Set before the first hirds() call, which passes it to the provider.
    web_ = &page;
    // The quotation marks in the name test the escaping. They are escaped once for JSON and again
    // when that text becomes a string inside a script.
    ASSERT_TRUE(hirds().create_hird("Wolves \"of\" Ash", "axes").ok);
    ASSERT_FALSE(page.scripts.empty());
    const std::string& last = page.scripts.back();
    // Built from the present state, so finding it in the last script shows that the page holds the
    // newest save and not an older one.
    const std::string mirror = hirds().mirror_json().dump();
    EXPECT_NE(last.find(plat::js_string_literal("skelkin_hird")), std::string::npos) << last;
    EXPECT_NE(last.find(plat::js_string_literal(mirror)), std::string::npos) << last;
    const json m = json::parse(mirror);
    EXPECT_EQ(m["hird"]["name"], "Wolves \"of\" Ash");
    // The mirror holds the number of members and not their list.
    EXPECT_EQ(m["members"], 4);
    EXPECT_EQ(m["weekly"]["id"], "w2923");
    EXPECT_EQ(m["lifetime_shards"], 0);
}

}  // namespace
}  // namespace mirk::test
