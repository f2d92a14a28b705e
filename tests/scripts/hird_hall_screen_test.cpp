// The warband hall driven through the toolkit's real input: founding and
// joining (mouse, keys, touch, gamepad), the hall's rows and their texts, the
// claim, the war cries, leaving, BACK by button, Escape and gamepad B, and
// names of any length or script kept inside the panel.
#include <gtest/gtest.h>

#include "scripts/hird_hall_screen.hpp"
#include "social_fixture.hpp"

namespace mirk::test {
namespace {

using plat::Button;
using plat::LineEdit;

// A refusal must leave the player where they were: same view, same typed text, no warband. The
// test tries both entries of the founding view, one after the other in the same world.
TEST(HirdHall, ATwoLetterNameThudsAndTheViewStays) {
    SocialWorld s("hall-refuse");
    auto& hall = s.open<HirdHallScreen>();
    // The collected texts give button captions in square brackets, so one list serves for labels
    // and buttons alike.
    auto texts = s.texts(hall.column());
    EXPECT_TRUE(SocialWorld::has(texts, "THE HIRD HALL"));
    EXPECT_TRUE(SocialWorld::has(texts, "No warband. Found one: or join a shield-brother's by code."));
    for (const char* b : {"[RAVEN BANNER]", "[CROSSED AXES]", "[SERPENT]", "[HELM]", "[FOUND THE HIRD]", "[JOIN]", "[BACK]"})
        EXPECT_TRUE(SocialWorld::has(texts, b)) << b;
    EXPECT_EQ(s.find<LineEdit>("name")->placeholder(), "Name your Hird (3-24 characters)");
    EXPECT_EQ(s.find<LineEdit>("code")->placeholder(), "Join with code, e.g. HIRD-RAVEN-1234");
    EXPECT_TRUE(s.find<Button>("emblem_raven")->is_pressed()) << "raven is chosen at first";

    // The click gives the entry the focus; type sends its keys to whatever holds it.
    s.click(*s.find<LineEdit>("name"));
    s.type("Ax");
    s.click(*s.find<Button>("found"));
    // Cue counts run on from the start of the world, which is why the second refusal below expects
    // 2 and not 1.
    EXPECT_EQ(s.cues(Cue::Thud), 1u);
    EXPECT_EQ(s.cues(Cue::Charm), 0u);
    EXPECT_FALSE(s.hirds->has_hird());
    EXPECT_NE(s.find<Button>("found"), nullptr) << "still the founding view";
    EXPECT_EQ(s.find<LineEdit>("name")->text(), "Ax") << "what was typed stays";

    s.click(*s.find<LineEdit>("code"));
    // The word part of a code may hold letters only, so the 3 in RAV3N refuses it.
    s.type("HIRD-RAV3N-1234");
    s.click(*s.find<Button>("join"));
    EXPECT_EQ(s.cues(Cue::Thud), 2u);
    EXPECT_FALSE(s.hirds->has_hird());
}

// Goes through the founding view with the mouse and checks that a success swaps it for the hall.
TEST(HirdHall, FoundingByMouseShowsTheHallWithItsCode) {
    SocialWorld s("hall-found");
    auto& hall = s.open<HirdHallScreen>();
    s.click(*s.find<LineEdit>("name"));
    // The blanks around the name stay in the entry while the player edits and are trimmed when the
    // warband is founded, so the hall shows "Wolves of Ash".
    s.type("  Wolves of Ash ");
    s.click(*s.find<Button>("emblem_helm"));
    EXPECT_EQ(hall.chosen_emblem(), "helm");
    // Choosing an emblem rebuilds the view, so the buttons are looked up again after the click; a
    // pointer taken before it could be stale.
    EXPECT_TRUE(s.find<Button>("emblem_helm")->is_pressed());
    EXPECT_FALSE(s.find<Button>("emblem_raven")->is_pressed());
    EXPECT_EQ(s.find<LineEdit>("name")->text(), "  Wolves of Ash ") << "the name survives the emblem's rebuild";
    s.click(*s.find<Button>("found"));
    EXPECT_EQ(s.cues(Cue::Charm), 1u);
    ASSERT_TRUE(s.hirds->has_hird());
    EXPECT_EQ(s.hirds->get_hird().emblem, "helm");
    const auto texts = s.texts(hall.column());
    EXPECT_TRUE(SocialWorld::has(texts, "Wolves of Ash"));
    EXPECT_TRUE(SocialWorld::has(texts, "Code: " + s.hirds->get_hird().code + "  (share it with shield-brothers)"));
    EXPECT_EQ(s.find<Button>("found"), nullptr);
}

// Joining by code gives the warband a name made from that code and two simulated members. Their
// weekly shards are drawn at random, so the expected texts are put together from the provider's
// own values.
TEST(HirdHall, EveryRowOfTheHall) {
    SocialWorld s("hall-rows");
    s.w.save.viking_name = "Sigrun";
    ASSERT_TRUE(s.hirds->join_hird("HIRD-OATH-4321").ok);
    // The figures fix the order of the ladder. A joined warband starts its week with 400 to 1200
    // shards, which always falls between 3200 and 100, so it stands second. The Ravens' lifetime
    // of 8000 is also by far the closest to a joined warband's 4000 to 12000, which makes them the
    // rival.
    s.hirds->debug_set_demo_hirds({{"Ravens of the Fjord", "raven", 3200, 8000}, {"Blood-Axe Warband", "axes", 100, 164000}});
    const std::int64_t progress = s.hirds->get_weekly().progress;
    // Eight cries after the one that joining posts make nine feed entries, more than the hall
    // shows.
    for (int i = 0; i < 8; ++i) s.hirds->send_callout(std::string(HirdProvider::CALLOUTS[std::size_t(i) % 5]));
    auto& hall = s.open<HirdHallScreen>();
    const auto t = s.texts(hall.column());
    // The percentage is rounded to the nearest whole number, halves upwards: 850 of 10000 is 8.5
    // and shows as 9.
    const long long pct = std::llround(100.0 * double(progress) / 10000.0);
    EXPECT_TRUE(SocialWorld::has(t, "WEEKLY GOAL: " + std::to_string(progress) + " / 10000 shards (" + std::to_string(pct) +
                                        "%): 2 Spirit Stones per contributor on completion"));
    EXPECT_TRUE(SocialWorld::has(t, "THIS WEEK'S RIVALRY"));
    EXPECT_TRUE(SocialWorld::has(t, "Hird HIRD-OATH-4321  vs  Ravens of the Fjord: winner takes +2 Spirit Stones at week's end"));
    EXPECT_TRUE(SocialWorld::has(t, "HIRD LEADERBOARD"));
    EXPECT_TRUE(SocialWorld::has(t, "1. Ravens of the Fjord: 3200 shards"));
    EXPECT_TRUE(SocialWorld::has(t, "2. Hird HIRD-OATH-4321: " + std::to_string(progress) + " shards  <- YOURS"));
    EXPECT_TRUE(SocialWorld::has(t, "3. Blood-Axe Warband: 100 shards"));
    EXPECT_TRUE(SocialWorld::has(t, "SHIELD-BROTHERS"));
    EXPECT_TRUE(SocialWorld::has(t, "Sigrun (you): 0 this week"));
    // The player's own row is skipped because it reads differently: the profile's name with
    // "(you)" after it, checked just above.
    for (const HirdMember& m : s.hirds->get_members())
        if (!m.is_you) {
            EXPECT_TRUE(SocialWorld::has(t, m.name + ": " + std::to_string(m.weekly) + " this week")) << m.name;
        }
    EXPECT_TRUE(SocialWorld::has(t, "COLLECTIVE UNLOCKS"));
    // The lifetime of a newly joined warband is at most 12000, so both unlocks are still closed
    // and show their progress against the threshold.
    const std::string life = std::to_string(s.hirds->lifetime_shards());
    EXPECT_TRUE(SocialWorld::has(t, "Ember Braziers: Twin braziers burn at the hall's gate.  [" + life + " / 50000]"));
    EXPECT_TRUE(SocialWorld::has(t, "Carved Oath-Ring Pillars: Pillars carved with the hird's oath-rings.  [" + life + " / 150000]"));
    EXPECT_TRUE(SocialWorld::has(t, "WAR CRIES: PRESET ONLY"));
    for (std::string_view cry : HirdProvider::CALLOUTS) EXPECT_TRUE(SocialWorld::has(t, "[" + Viking::upper(cry) + "]"));
    EXPECT_TRUE(SocialWorld::has(t, "LATEST FROM THE HALL"));
    // The six newest of nine entries, newest first: cries 7, 6, 5, 4, 3, 2 (0-based).
    std::vector<std::string> feed;
    // The filter would also catch Einar's cry from the joining, the oldest entry. If the hall
    // showed more than six entries, the count below would say so. Rows such as "Sigrun (you): 0
    // this week" do not match.
    for (const auto& line : t)
        if (line.rfind("You: ", 0) == 0 || line == "Einar: The Hird stands as one.") feed.push_back(line);
    ASSERT_EQ(feed.size(), 6u) << testing::PrintToString(feed);
    // Cry i used preset i % 5, so the newest line (k = 0) is cry 7 with preset 2, the next is cry
    // 6 with preset 1, and the last (k = 5) is cry 2 with preset 2 again.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(feed[std::size_t(k)], "You: " + std::string(HirdProvider::CALLOUTS[std::size_t(7 - k) % 5]));
    EXPECT_TRUE(SocialWorld::has(t, "[LEAVE HIRD]"));
    EXPECT_FALSE(SocialWorld::has(t, "[CLAIM STONES]")) << "below the target";
}

// Follows the claim button through its three states: absent below the target, present once it is
// reached, absent again after the claim.
TEST(HirdHall, TheClaimShowsOnlyAtTheTargetUntilClaimed) {
    SocialWorld s("hall-claim");
    ASSERT_TRUE(s.hirds->create_hird("Wolves", "axes").ok);
    s.open<HirdHallScreen>();
    EXPECT_EQ(s.find<Button>("claim"), nullptr);
    s.hirds->contribute(10000);
    // The shards went straight to the provider and not through the screen, so the hall is opened
    // again to be built from the new progress.
    s.open<HirdHallScreen>();
    ASSERT_NE(s.find<Button>("claim"), nullptr);
    const std::int64_t stones = s.w.save.spirit_stones;
    s.click(*s.find<Button>("claim"));
    EXPECT_EQ(s.cues(Cue::Charm), 1u);
    // At least 2, not exactly 2: the first claim also earns a deed that pays a stone of its own.
    EXPECT_GE(s.w.save.spirit_stones, stones + 2);
    EXPECT_EQ(s.find<Button>("claim"), nullptr) << "claimed";
}

// With an empty rival list the rivalry block must disappear as a whole, while the ladder still
// shows the player's warband alone in first place.
TEST(HirdHall, NoRivalsNoRivalryBlock) {
    SocialWorld s("hall-norival");
    ASSERT_TRUE(s.hirds->create_hird("Wolves", "axes").ok);
    s.hirds->debug_set_demo_hirds({});
    auto& hall = s.open<HirdHallScreen>();
    const auto t = s.texts(hall.column());
    EXPECT_FALSE(SocialWorld::has(t, "THIS WEEK'S RIVALRY"));
    EXPECT_TRUE(SocialWorld::has(t, "1. Wolves: " + std::to_string(s.hirds->get_weekly().progress) + " shards  <- YOURS"));
}

TEST(HirdHall, WarCriesLastResultAndLeaving) {
    SocialWorld s("hall-cries");
    ASSERT_TRUE(s.hirds->create_hird("Wolves", "axes").ok);
    auto& hall = s.open<HirdHallScreen>();
    s.click(*s.find<Button>("cry_3"));
    EXPECT_EQ(s.hirds->get_feed().back().text, "The Hird stands as one.");
    EXPECT_EQ(s.cues(Cue::Click), 1u);
    EXPECT_TRUE(SocialWorld::has(s.texts(hall.column()), "You: The Hird stands as one.")) << "rebuilt at once";

    // The shards must come in before the clock moves, so that they count for the week that is
    // about to be settled.
    s.hirds->contribute(20000);
    // Seven days after a Wednesday noon, which lies past the Monday on which the week changes.
    // check_reset then settles the rivalry, and the hall opened after it can show the result.
    s.w.clock.set_unix(1767787200 + 7 * 86400);
    s.hirds->check_reset();
    s.open<HirdHallScreen>();
    // Reads through s.screen because hall still names the screen that was opened first.
    EXPECT_TRUE(SocialWorld::has(s.texts(*s.screen),
                                 "Last week: VICTORY over " + s.hirds->rivalry_record().rival + ": +2 Spirit Stones"));
    // The count is taken right before leaving, so that earlier clicks do not matter to the silence
    // checked below.
    const auto clicks = s.cues(Cue::Click);
    s.click(*s.find<Button>("leave"));
    EXPECT_FALSE(s.hirds->has_hird());
    EXPECT_EQ(s.cues(Cue::Click), clicks) << "leaving makes no sound";
    EXPECT_NE(s.find<Button>("found"), nullptr);
}

// One world goes through found, leave and join, each step with another kind of input, so every
// part starts from the state that the one before it left behind.
TEST(HirdHall, KeysTouchAndGamepadReachEveryControl) {
    SocialWorld s("hall-input");
    auto& hall = s.open<HirdHallScreen>();
    // Keys: Tab to the name entry, type, Tab to FOUND, Enter.
    ASSERT_TRUE(s.tab_to(*s.find<LineEdit>("name")));
    s.type("Keyborn");
    ASSERT_TRUE(s.tab_to(*s.find<Button>("emblem_serpent")));
    s.key(plat::Key::Return);
    EXPECT_EQ(hall.chosen_emblem(), "serpent");
    // Choosing an emblem replaces the buttons. If the focus did not move to the new one, a player
    // on keys would lose their place.
    EXPECT_TRUE(s.find<Button>("emblem_serpent")->has_visible_focus()) << "the focus stays on the rebuilt button";
    ASSERT_TRUE(s.tab_to(*s.find<Button>("found")));
    s.key(plat::Key::Return);
    ASSERT_TRUE(s.hirds->has_hird());
    EXPECT_EQ(s.hirds->get_hird().name, "Keyborn");
    EXPECT_EQ(s.hirds->get_hird().emblem, "serpent");

    // Touch: leave by a tap, then choose an emblem by a tap.
    s.tap(*s.find<Button>("leave"));
    EXPECT_FALSE(s.hirds->has_hird());
    s.tap(*s.find<Button>("emblem_axes"));
    EXPECT_EQ(hall.chosen_emblem(), "axes");

    // Gamepad: the d-pad to JOIN's entry is not needed (the code is typed); A presses the button.
    s.click(*s.find<LineEdit>("code"));
    // Typed in lower case: joining turns the code into capitals, as the check of the stored code
    // shows.
    s.type("hird-wolf-2024");
    ASSERT_TRUE(s.pad_to(*s.find<Button>("join")));
    s.pad(plat::PadButton::A);
    ASSERT_TRUE(s.hirds->has_hird());
    EXPECT_EQ(s.hirds->get_hird().code, "HIRD-WOLF-2024");

    // BACK three ways: the button, Escape and gamepad B.
    int backs = 0;
    // The screen only reports that BACK was asked for and does not close itself, so it must still
    // answer Escape and gamepad B after the button has been pressed.
    hall.back_pressed.connect(hall, [&] { ++backs; });
    s.click(*s.find<Button>("back"));
    s.key(plat::Key::Escape);
    s.pad(plat::PadButton::B);
    EXPECT_EQ(backs, 3);
}

// Names from outside, of any length or script, wrap or clip inside the panel: nothing
// widens it past the window, in a wide or a tall window.
TEST(HirdHall, OddNamesStayInsideThePanel) {
    // Both windows are 960 wide and differ in height, which is why the failure text below prints
    // the height.
    for (plat::Vec2 visible : {plat::Vec2{960, 540}, plat::Vec2{960, 1707}}) {
        SocialWorld s("hall-odd", visible);
        s.w.save.viking_name = "Ásgeirr Þórólfsson-Ćwikła 李小龍 😀";
        // 24 characters is the longest name that founding accepts, here filled with a very wide
        // letter.
        ASSERT_TRUE(s.hirds->create_hird("WWWWWWWWWWWWWWWWWWWWWWWW", "axes").ok);
        // Rival names given this way do not pass the founding check, so they can be far longer
        // than 24 characters and mix scripts and writing directions.
        s.hirds->debug_set_demo_hirds({{std::string(300, 'M'), "raven", 9, 9}, {"Змеи Глубин  مرحبا  \u202e reversed", "helm", 5, 5}});
        auto& hall = s.open<HirdHallScreen>();
        const plat::Rect2 panel = hall.find_child("Panel") ? dynamic_cast<plat::Control*>(hall.find_child("Panel"))->global_rect()
                                                           : plat::Rect2{};
        EXPECT_LE(panel.size.x, visible.x) << visible.y;
        EXPECT_GE(panel.position.x, 0.0f);
        std::vector<const plat::Control*> all;
        // Collects the controls at every depth below the column. A node that is no control is not
        // collected, but its children are still visited. The std::function lets the lambda call
        // itself by name.
        std::function<void(const plat::Node&)> walk = [&](const plat::Node& n) {
            for (std::size_t i = 0; i < n.child_count(); ++i) {
                if (auto* c = dynamic_cast<const plat::Control*>(n.child(i))) all.push_back(c);
                walk(*n.child(i));
            }
        };
        walk(hall.column());
        for (const plat::Control* c : all) {
            const plat::Rect2 r = c->global_rect();
            // Half a unit of slack allows for rounding in the layout. It is the right edge that an
            // unwrapped name would push out.
            EXPECT_LE(r.position.x + r.size.x, panel.position.x + panel.size.x + 0.5f) << c->name();
        }
    }
}

}  // namespace
}  // namespace mirk::test
