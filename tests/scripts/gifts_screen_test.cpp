// The gifts screen driven through the toolkit's real input: its rows and
// texts, choosing a kind, sending (one gift a friend a day, five a day),
// claiming into the profile, inviting by keys, rune keys and Enter, and the
// cues that are the only word on a refusal.
#include <gtest/gtest.h>

#include "scripts/gifts_screen.hpp"
#include "social_fixture.hpp"

namespace mirk::test {
namespace {

using plat::Button;
using plat::LineEdit;

TEST(GiftsScreen, EveryRowInItsOrder) {
    SocialWorld s("gifts-rows");
    auto& screen = s.open<GiftsScreen>();
    const std::vector<std::string> want = {
        "GIFTS",
        "Send free gifts to shield-brothers: 5 left today.\nGifts are the Morvath's courtesy. Never bought, never sold.",
        "SHIELD-BROTHERS",
        "[BONE SHARD PACK]", "[ROWAN CHARM]", "[SALT CHARM]",
        "[SEND BONE SHARD PACK TO ASTRID]", "[SEND BONE SHARD PACK TO BJORN]",
        "INBOX",
        "Nothing yet. The dead are generous to those who run.",
        "INVITE A FRIEND: THEY NEED NOT PLAY YET",
        "[SEND INVITE GIFT]",
        "[BACK]",
    };
    std::vector<std::string> got;
    for (const std::string& t : s.texts(screen.column()))
        if (!t.empty()) got.push_back(t);
    EXPECT_EQ(got, want);
    EXPECT_EQ(s.find<LineEdit>("invite_name")->placeholder(), "Friend's name");
    EXPECT_TRUE(s.find<Button>("kind_shard_pack")->is_pressed()) << "the pack is chosen at first";
    EXPECT_FALSE(s.find<Button>("kind_rowan_charm")->is_pressed());
}

TEST(GiftsScreen, AChosenKindIsSentOncePerFriendADay) {
    SocialWorld s("gifts-send");
    auto& screen = s.open<GiftsScreen>();
    s.click(*s.find<Button>("kind_rowan_charm"));
    EXPECT_TRUE(s.find<Button>("kind_rowan_charm")->is_pressed());
    EXPECT_FALSE(s.find<Button>("kind_shard_pack")->is_pressed());
    EXPECT_EQ(s.find<Button>("send_0")->text(), "SEND ROWAN CHARM TO ASTRID");

    s.click(*s.find<Button>("send_0"));
    EXPECT_EQ(s.cues(Cue::Charm), 1u);
    EXPECT_EQ(s.gifts->outbox().at("2026-01-07").at("Astrid"), "rowan_charm");
    EXPECT_EQ(s.w.save.gifts_sent_total, 1);
    EXPECT_TRUE(s.find<Button>("send_0")->is_disabled()) << "Astrid had hers today";
    EXPECT_FALSE(s.find<Button>("send_1")->is_disabled());
    EXPECT_TRUE(SocialWorld::has(s.texts(screen.column()),
                                 "Send free gifts to shield-brothers: 4 left today.\n"
                                 "Gifts are the Morvath's courtesy. Never bought, never sold."));
    s.click(*s.find<Button>("send_0"));  // a disabled button does nothing
    EXPECT_EQ(s.w.save.gifts_sent_total, 1);


    // Five a day: with seven friends every send button is off once five are sent.
    for (const char* name : {"Ingrid", "Leif", "Ragna", "Sven", "Tove"}) ASSERT_TRUE(s.gifts->invite_friend(name).ok);
    screen.refresh();
    s.settle();
    for (int i = 1; i <= 4; ++i) s.click(*s.find<Button>("send_" + std::to_string(i)));
    EXPECT_EQ(s.cues(Cue::Charm), 5u);
    EXPECT_EQ(s.gifts->sends_left_today(), 0);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(s.find<Button>("send_" + std::to_string(i))->is_disabled()) << i;

    // The next local day all are on again.
    s.w.clock.set_unix(1767787200 + 86400);
    screen.refresh();
    s.settle();
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(s.find<Button>("send_" + std::to_string(i))->is_disabled()) << i;

    // By keys: Enter on a send button disables it and hands the focus on to the next one.
    ASSERT_TRUE(s.tab_to(*s.find<Button>("send_5")));
    s.key(plat::Key::Return);
    EXPECT_TRUE(s.find<Button>("send_5")->is_disabled());
    EXPECT_TRUE(s.find<Button>("send_6")->has_visible_focus()) << "the focus goes on to the next button";
    s.key(plat::Key::Return);
    EXPECT_EQ(s.gifts->sends_left_today(), 3);
    EXPECT_TRUE(s.find<LineEdit>("invite_name")->has_focus()) << "past the disabled buttons to the entry";
}

TEST(GiftsScreen, ClaimingPaysIntoTheProfileAndLeavesTheInbox) {
    SocialWorld s("gifts-claim");
    s.gifts->debug_receive("Bjorn", "salt_charm");
    s.gifts->debug_receive("Astrid", "shard_pack");
    s.gifts->debug_receive("Astrid", "cursed_ring");  // a hand-edited file's kind
    auto& screen = s.open<GiftsScreen>();
    auto texts = s.texts(screen.column());
    EXPECT_FALSE(SocialWorld::has(texts, "Nothing yet. The dead are generous to those who run."));
    EXPECT_EQ(s.find<Button>("claim_0")->text(), "CLAIM SALT CHARM FROM BJORN");
    EXPECT_EQ(s.find<Button>("claim_1")->text(), "CLAIM BONE SHARD PACK FROM ASTRID");
    EXPECT_EQ(s.find<Button>("claim_2")->text(), "CLAIM UNKNOWN GIFT FROM ASTRID");

    const std::int64_t shards = s.w.save.bone_shards;
    s.click(*s.find<Button>("claim_0"));
    EXPECT_EQ(s.cues(Cue::Charm), 1u);
    EXPECT_EQ(s.w.save.gift_salt, 1);
    ASSERT_EQ(s.gifts->get_inbox().size(), 2u);
    EXPECT_EQ(s.find<Button>("claim_0")->text(), "CLAIM BONE SHARD PACK FROM ASTRID") << "the rest moved up";
    s.click(*s.find<Button>("claim_0"));
    EXPECT_EQ(s.w.save.bone_shards, shards + 25);
    s.click(*s.find<Button>("claim_0"));  // the unknown kind: gone, and nothing given
    EXPECT_EQ(s.w.save.bone_shards, shards + 25);
    EXPECT_EQ(s.w.save.gift_salt, 1);
    EXPECT_EQ(s.w.save.gift_rowan, 0);
    EXPECT_TRUE(s.gifts->get_inbox().empty());
    EXPECT_EQ(s.find<Button>("claim_0"), nullptr);
    EXPECT_TRUE(SocialWorld::has(s.texts(screen.column()), "Nothing yet. The dead are generous to those who run."));
}

// An invitation by keys (Enter in the entry), by mouse, and by a finger on the rune keys;
// a refusal thuds and keeps the entry.
TEST(GiftsScreen, InvitingByKeysMouseAndRuneKeys) {
    SocialWorld s("gifts-invite");
    s.open<GiftsScreen>();
    s.click(*s.find<Button>("invite"));
    EXPECT_EQ(s.cues(Cue::Thud), 1u) << "an empty name";
    EXPECT_EQ(s.gifts->get_friends().size(), 2u);

    ASSERT_TRUE(s.tab_to(*s.find<LineEdit>("invite_name")));
    s.type("  Ingrid the Bold ");
    s.key(plat::Key::Return);
    EXPECT_EQ(s.cues(Cue::Charm), 1u);
    ASSERT_EQ(s.gifts->get_friends().size(), 3u);
    EXPECT_EQ(s.gifts->get_friends()[2].name, "Ingrid the Bold");
    EXPECT_EQ(s.find<Button>("send_2")->text(), "SEND BONE SHARD PACK TO INGRID THE BOLD");
    EXPECT_EQ(s.find<LineEdit>("invite_name")->text(), "") << "the entry is empty again";

    s.click(*s.find<LineEdit>("invite_name"));
    s.type("astrid");
    s.click(*s.find<Button>("invite"));
    EXPECT_EQ(s.cues(Cue::Thud), 2u) << "already on the list, whatever the letter case";
    EXPECT_EQ(s.gifts->get_friends().size(), 3u);

    // A finger: a tap on the entry opens the rune keys; SPACE types a blank.
    s.find<LineEdit>("invite_name")->set_text("");
    s.tap(*s.find<LineEdit>("invite_name"));
    ASSERT_NE(s.find("RuneKeys"), nullptr);
    for (const char* k : {"U", "L", "F", "SPACE", "2"}) s.tap_rune(k);
    s.tap_rune("DONE");
    EXPECT_EQ(s.find("RuneKeys"), nullptr);
    s.tap(*s.find<Button>("invite"));
    ASSERT_EQ(s.gifts->get_friends().size(), 4u);
    EXPECT_EQ(s.gifts->get_friends()[3].name, "ULF 2");
}

}  // namespace
}  // namespace mirk::test
