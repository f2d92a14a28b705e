// Gifts kept on the device: the daily limit per local day and per friend, the
// order of refusals, claiming into the profile, invitations, simulated
// arrivals on frame time, and the save file (a damaged one kept aside).
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"
#include "game_fixture.hpp"
#include "scripts/local_gift_provider.hpp"

namespace mirk::test {
namespace {

using nlohmann::json;

// Fixture with one provider working on the test's own files, clock and profile, plus two ways to
// look at what reached the disk.
class Gifts : public ProfileTest {
protected:
    // The provider is made on first use, since its constructor reads the save file. A test can
    // thus write a file first and have it loaded by its first call here. Later calls return the
    // same object, and the fixed seed makes its random choices repeatable.
    LocalGiftProvider& gifts() {
        if (!gifts_) {
            gifts_ = std::make_unique<LocalGiftProvider>(files(), clock, save());
            gifts_->seed_random(11);
        }
        return *gifts_;
    }
    // A second provider over the same files knows only what was saved, so comparing it with
    // gifts() shows whether a change was written.
    std::unique_ptr<LocalGiftProvider> reloaded() { return std::make_unique<LocalGiftProvider>(files(), clock, save()); }
    // With exceptions switched off, text that is not JSON yields a discarded value instead of a
    // throw.
    json file() const { return json::parse(read_text(user_file(LocalGiftProvider::SAVE_FILE)), nullptr, false); }
    std::unique_ptr<LocalGiftProvider> gifts_;
};

// The base class answers every request with an empty list, a zero or a refusal, so a service that
// overrides nothing is still usable by its callers.
TEST(GiftBase, AServiceThatHasNothing) {
    GiftProvider base;
    EXPECT_TRUE(base.get_friends().empty());
    EXPECT_TRUE(base.get_inbox().empty());
    EXPECT_EQ(base.sends_left_today(), 0);
    EXPECT_FALSE(base.can_send_to("Astrid"));
    EXPECT_EQ(base.send_gift("Astrid", "shard_pack").reason, "not implemented");
    EXPECT_FALSE(base.claim_gift(0).ok);
    EXPECT_EQ(base.make_invite_text(), "");
    EXPECT_EQ(base.make_invite_link(), GiftProvider::INVITE_LINK);
}

TEST_F(Gifts, DefaultsAndTheInvitation) {
    ASSERT_EQ(gifts().get_friends().size(), 2u);
    EXPECT_EQ(gifts().get_friends()[0].name, "Astrid");
    EXPECT_EQ(gifts().get_friends()[1].name, "Bjorn");
    EXPECT_TRUE(gifts().get_inbox().empty());
    EXPECT_EQ(gifts().sends_left_today(), 5);
    // Loading the defaults must not count as a change, so a first start leaves no file behind.
    EXPECT_FALSE(fs::exists(user_file(LocalGiftProvider::SAVE_FILE))) << "nothing changed, nothing written";
    EXPECT_EQ(gifts().make_invite_text(),
              "The dead invite you. MIRKHAVEN: a Morvath nightmare. Outrun the Morvath through the burial mound.\n"
              "Claim a gift of 25 Bone Shards on arrival:\n" + std::string(GiftProvider::INVITE_LINK));
}

TEST_F(Gifts, RefusalsComeInTheirOrder) {
    struct Case { const char* name; const char* kind; const char* reason; };
    // The kind is checked before the friend: "Nobody" with "gold_bar" is wrong in both and is
    // refused for the gift. "astrid" fails because a send matches the name exactly.
    for (const Case c : {Case{"Astrid", "gold_bar", "unknown gift"}, Case{"Nobody", "gold_bar", "unknown gift"},
                         Case{"astrid", "shard_pack", "unknown friend"}, Case{"Nobody", "salt_charm", "unknown friend"}}) {
        const OpResult r = gifts().send_gift(c.name, c.kind);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, c.reason) << c.name << " " << c.kind;
    }
    EXPECT_EQ(save().gifts_sent_total, 0);
    ASSERT_TRUE(gifts().send_gift("Astrid", "shard_pack").ok);
    EXPECT_FALSE(gifts().can_send_to("Astrid"));
    EXPECT_TRUE(gifts().can_send_to("Bjorn"));
    // A second gift to the same friend gets the same reason as a used-up day, although four sends
    // are left.
    EXPECT_EQ(gifts().send_gift("Astrid", "rowan_charm").reason, "daily gift limit reached");
    EXPECT_EQ(gifts().sends_left_today(), 4);
    // The outbox is keyed by local date, then by friend, with the kind as value. This is what
    // limits a friend to one gift a day.
    EXPECT_EQ(file()["outbox"]["2026-01-01"]["Astrid"], "shard_pack");
    EXPECT_EQ(save().gifts_sent_total, 1);
    // save() is the profile in memory, while reload() reads it back from disk, so both the count
    // and its saving are checked.
    EXPECT_EQ(reload()->gifts_sent_total, 1) << "the profile is saved";
    EXPECT_EQ(save().achievements.count("first_gift"), 1u);
}

TEST_F(Gifts, FiveADayThenANewLocalDay) {
    // Five more names make seven friends, so two have received nothing when the five sends are
    // used up.
    for (const char* n : {"Carl", "Dagny", "Egil", "Frida", "Gunnar"}) ASSERT_TRUE(gifts().invite_friend(n).ok);
    ASSERT_EQ(gifts().get_friends().size(), 7u);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(gifts().send_gift(gifts().get_friends()[std::size_t(i)].name, "salt_charm").ok);
    EXPECT_EQ(gifts().sends_left_today(), 0);
    for (const Friend& f : gifts().get_friends()) EXPECT_FALSE(gifts().can_send_to(f.name)) << f.name;
    // Frida is sixth in the list and got no gift today, so this refusal comes from the day's total
    // and not from the limit per friend.
    EXPECT_EQ(gifts().send_gift("Frida", "salt_charm").reason, "daily gift limit reached");
    // Local midnight in this time zone starts the next day's five.
    clock.set_local(2026, 1, 1, 23, 59, 59);
    EXPECT_EQ(gifts().sends_left_today(), 0);
    // One second later the date has changed and the count is fresh, with no reload or reset call:
    // what is left is worked out from the clock when asked.
    clock.set_local(2026, 1, 2, 0, 0, 0);
    EXPECT_EQ(gifts().sends_left_today(), 5);
    for (const Friend& f : gifts().get_friends()) EXPECT_TRUE(gifts().can_send_to(f.name)) << f.name;
    // The tenth gift in all earns "gifts_10"; later ones add nothing more.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(gifts().send_gift(gifts().get_friends()[std::size_t(i)].name, "shard_pack").ok);
    EXPECT_EQ(save().gifts_sent_total, 10);
    EXPECT_EQ(save().achievements.count("gifts_10"), 1u);
    EXPECT_EQ(gifts().outbox().size(), 2u) << "the outbox is never pruned";
}

TEST_F(Gifts, ClaimingPaysIntoTheProfile) {
    EXPECT_FALSE(gifts().claim_gift(0).ok);
    // The index is signed, so a negative one has to be refused as well as one past the end.
    EXPECT_FALSE(gifts().claim_gift(-1).ok);
    gifts().debug_receive("Astrid", "shard_pack");
    gifts().debug_receive("Bjorn", "rowan_charm");
    gifts().debug_receive("Astrid", "salt_charm");
    gifts().debug_receive("Loki", "cursed_ring");
    // Four gifts wait at indices 0 to 3, so 4 is the first index out of range.
    EXPECT_FALSE(gifts().claim_gift(4).ok);
    const std::int64_t shards = save().bone_shards;

    struct Step { long long index; const char* kind; std::int64_t shards, rowan, salt; };
    // Each claim removes its entry and moves the rest up. After two claims at 0 the inbox holds
    // salt_charm and cursed_ring, so index 1 takes the ring and 0 then takes the salt. The
    // expected amounts are running totals. The unknown kind succeeds and leaves the inbox but adds
    // nothing.
    for (const Step s : {Step{0, "shard_pack", 25, 0, 0}, Step{0, "rowan_charm", 25, 1, 0}, Step{1, "cursed_ring", 25, 1, 0},
                         Step{0, "salt_charm", 25, 1, 1}}) {
        const OpResult r = gifts().claim_gift(s.index);
        ASSERT_TRUE(r.ok) << s.kind;
        EXPECT_EQ(r.payload["kind"], s.kind);
        EXPECT_EQ(save().bone_shards, shards + s.shards) << s.kind;
        EXPECT_EQ(save().gift_rowan, s.rowan);
        EXPECT_EQ(save().gift_salt, s.salt);
        EXPECT_EQ(reload()->gift_salt, s.salt) << "the profile is saved";
        // The inbox on disk must shrink with each claim, or a restart would offer the same gift
        // again.
        EXPECT_EQ(file()["inbox"].size(), gifts().get_inbox().size());
    }
    EXPECT_TRUE(gifts().get_inbox().empty());
}

TEST_F(Gifts, InvitationsCompareWithoutLetterCase) {
    EXPECT_EQ(gifts().invite_friend("   ").reason, "Name the friend first.");
    EXPECT_EQ(gifts().invite_friend("").reason, "Name the friend first.");
    EXPECT_EQ(gifts().invite_friend("astrid").reason, "Already on your list.");
    // Surrounding blanks are dropped before the comparison, so they cannot make a known name look
    // new.
    EXPECT_EQ(gifts().invite_friend(" BJORN ").reason, "Already on your list.");
    ASSERT_TRUE(gifts().invite_friend("  Åsa  ").ok);
    // Folding has to work beyond ASCII: "å" and "Å" are the same letter here.
    EXPECT_EQ(gifts().invite_friend("åSA").reason, "Already on your list.");
    EXPECT_EQ(gifts().get_friends().back().name, "Åsa");
    EXPECT_TRUE(gifts().get_friends().back().invited);
    // The "invited" key is written for an invited friend only. The two default friends, which come
    // first, are stored with the name alone.
    EXPECT_EQ(file()["friends"][2], (json{{"name", "Åsa"}, {"invited", true}}));
    EXPECT_EQ(file()["friends"][0], (json{{"name", "Astrid"}}));
    EXPECT_EQ(gifts().send_gift("astrid", "shard_pack").reason, "unknown friend") << "sends compare with letter case";
}

TEST_F(Gifts, ArrivalsOnFrameTimeNeverMoreThanTwentyWaiting) {
    plat::SceneTree tree;
    // The provider hangs in the scene tree, which owns it and passes it the frame time that drives
    // its arrival timer.
    auto& g = *tree.root().emplace_child<LocalGiftProvider>(files(), clock, save());
    g.seed_random(3);
    int checks_with_gift = 0;
    // 400 checks of 25 s each: about 0.3 of them bring a gift.
    for (int check = 0; check < 400; ++check) {
        const std::size_t before = g.get_inbox().size();
        // 25 x 60 frames of 1/60 s make up the 25 s between two checks.
        for (int f = 0; f < 25 * 60; ++f) tree.advance(1.0 / 60);
        if (g.get_inbox().size() > before) {
            ++checks_with_gift;
            const Gift& gift = g.get_inbox().back();
            EXPECT_TRUE(gift.from == "Astrid" || gift.from == "Bjorn");
            EXPECT_NE(GiftProvider::kind_of(gift.kind), nullptr);
            EXPECT_EQ(gift.t, clock.unix_time());
        }
        // Only odd rounds empty a full inbox. One that fills up in an even round therefore goes
        // through another check while full, and the limit is tested in passing.
        if (g.get_inbox().size() == LocalGiftProvider::INBOX_MAX && check % 2) {
            while (!g.get_inbox().empty()) ASSERT_TRUE(g.claim_gift(0).ok);
        }
        EXPECT_LE(g.get_inbox().size(), LocalGiftProvider::INBOX_MAX);
    }
    // The spread of such a share over 400 checks is about 0.023, so 0.08 leaves ample room, also
    // for the few checks lost to a full inbox.
    EXPECT_NEAR(checks_with_gift / 400.0, 0.3, 0.08);

    // With twenty waiting, none arrives until one is claimed.
    while (g.get_inbox().size() < LocalGiftProvider::INBOX_MAX) g.debug_receive("Astrid", "shard_pack");
    // At a chance of 0.3 each, fifty checks without a gift would be about 2 in 100 million by
    // luck, so the limit must be what holds them back.
    for (int i = 0; i < 50; ++i) g.arrival_check();
    EXPECT_EQ(g.get_inbox().size(), LocalGiftProvider::INBOX_MAX);
    // A paused program stops the timer.
    while (!g.get_inbox().empty()) ASSERT_TRUE(g.claim_gift(0).ok);
    tree.set_paused(true);
    // 30000 frames of 1/6 s are 5000 s, time for 200 checks if the timer were running.
    for (int f = 0; f < 200 * 25 * 60 / 10; ++f) tree.advance(1.0 / 6);
    EXPECT_TRUE(g.get_inbox().empty());
}

TEST_F(Gifts, FileRoundTripsAndMalformedPartsKeepTheirDefaults) {
    gifts().invite_friend("Carl");
    gifts().send_gift("Carl", "rowan_charm");
    gifts().debug_receive("Bjorn", "salt_charm");
    // Equal dumps show that friends, outbox and inbox all survive the way to disk and back.
    EXPECT_EQ(reloaded()->to_save_json().dump(), gifts().to_save_json().dump());
    const std::string text = read_text(user_file(LocalGiftProvider::SAVE_FILE));
    EXPECT_LT(text.find("\"friends\""), text.find("\"outbox\""));
    EXPECT_LT(text.find("\"outbox\""), text.find("\"inbox\""));
    EXPECT_LT(text.find("\"inbox\""), text.find("\"version\""));

    write_text(user_file(LocalGiftProvider::SAVE_FILE),
               R"({"friends":[],"outbox":["x"],"inbox":[{"from":"Siv","kind":"salt_charm","t":5.5},3,{"kind":7}],"version":9})");
    auto g = reloaded();
    ASSERT_EQ(g->get_friends().size(), 2u) << "an empty friend list keeps the two defaults";
    // The outbox in the file is a list where an object is expected, so it is dropped while the
    // other parts still load.
    EXPECT_TRUE(g->outbox().empty());
    // Of the three entries the bare number 3 is dropped. The object whose kind is a number stays,
    // with an empty kind.
    ASSERT_EQ(g->get_inbox().size(), 2u);
    EXPECT_EQ(g->get_inbox()[0].t, 5);
    EXPECT_EQ(g->get_inbox()[1].kind, "") << "a malformed entry is kept and claims as nothing";
}

TEST_F(Gifts, ADamagedFileIsKeptAside) {
    // The text breaks off before the list and the object are closed, so it cannot be parsed at
    // all. It must be in place before the first call of gifts().
    write_text(user_file(LocalGiftProvider::SAVE_FILE), "{\"friends\":[{\"name\":\"Carl\"}");
    // The warning is printed while the provider is being constructed, so the capture has to
    // surround that first call.
    testing::internal::CaptureStderr();
    LocalGiftProvider& g = gifts();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("gifts_save.json"), std::string::npos) << err;
    // Nothing is salvaged from the broken text: Carl is absent and the two defaults stand in.
    EXPECT_EQ(g.get_friends().size(), 2u);
    int kept = 0;
    for (const auto& e : fs::directory_iterator(user_))
        kept += e.path().filename().string().rfind("gifts_save.json.corrupt-", 0) == 0;
    EXPECT_EQ(kept, 1);
    ASSERT_TRUE(g.invite_friend("Carl").ok);
    // Three are the two defaults and the newly invited Carl.
    EXPECT_EQ(file()["friends"].size(), 3u) << "the next change writes a good file";
}

// A claimed salt charm guards the next run's start: a 6 s salt shield, one charm spent.
class GiftsInARun : public RunTest {};

TEST_F(GiftsInARun, ClaimedSaltCharmGuardsTheNextRun) {
    // The provider shares the profile with the run, which is how a claimed charm reaches the game.
    LocalGiftProvider g(files(), clock, save());
    g.debug_receive("Astrid", "salt_charm");
    ASSERT_TRUE(g.claim_gift(0).ok);
    EXPECT_EQ(save().gift_salt, 1);
    // The claim has to come before this call, since the charm is taken from the profile when the
    // run starts.
    CairnelGame& run = seeded();
    EXPECT_DOUBLE_EQ(run.salt_shield_t, 6.0);
    EXPECT_EQ(save().gift_salt, 0);
}

}  // namespace
}  // namespace mirk::test
