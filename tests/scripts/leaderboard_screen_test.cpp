// The leaderboard screen's rows as the profile and the warband make them: the
// player's best, the ghost code (only with a saved ghost) and its copy to the
// clipboard, the ladder (only in a warband), and PASTE A CODE, which brings a
// code from the clipboard on one line, merely trimmed.
#include <gtest/gtest.h>

#include "scripts/ghost.hpp"
#include "scripts/leaderboard_screen.hpp"
#include "social_fixture.hpp"

namespace mirk::test {
namespace {

using plat::Button;
using plat::LineEdit;

// Keeps the order of the texts, so a whole column can be compared with one list while rows without
// text drop out.
std::vector<std::string> non_empty(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts)
        if (!t.empty()) out.push_back(t);
    return out;
}

TEST(LeaderboardRows, ANewProfileOutsideAnyWarband) {
    SocialWorld s("ranks-new");
    s.w.save.viking_name = "";
    auto& board = s.open<LeaderboardScreen>();
    // The complete list is compared, in order, so an extra row fails as surely as a missing one.
    // That is how the absence of the ghost code and the ladder is shown. An empty name reads as
    // "Nameless Runner" and an unset best as 0m.
    const std::vector<std::string> want = {
        "LEADERBOARDS", "YOUR BEST", "YOU: Nameless Runner: 0m", "RACE A GHOST",
        "[RACE THIS GHOST]", "[PASTE A CODE]", "[BACK]",
    };
    EXPECT_EQ(non_empty(s.texts(board.column())), want) << "no ghost code, no boards, no ladder";
    EXPECT_EQ(s.find<LineEdit>("code")->placeholder(), "Enter ghost code, e.g. MKH1-XXXXXX");
    EXPECT_EQ(s.find<LineEdit>("code")->text(), "");
}

TEST(LeaderboardRows, TheGhostCodeItsCopyAndTheLadder) {
    SocialWorld s("ranks-full");
    s.w.save.viking_name = "Sigrun";
    s.w.save.best_distance_m = 812;
    // The first argument is the run's seed, which the record later gives back under "seed". The
    // profile and the warband are filled before the screen opens, because the texts are read once,
    // straight after opening.
    s.w.save.ghost = GhostData::make_record(4242, 1.0, 1.0, 812, {{600, "jump"}});
    const std::string code = GhostData::encode_run_code(s.w.save.ghost);
    ASSERT_TRUE(code.starts_with("MKH1-"));
    ASSERT_TRUE(s.hirds->create_hird("Wolves of Ash", "helm").ok);
    // The rivals are given lowest first, so the screen can't pass by keeping their order. The
    // player's 4000 falls between 3200 and 5100, which makes the expected ranks Blood-Axe, Wolves,
    // Ravens.
    s.hirds->debug_set_demo_hirds({{"Ravens of the Fjord", "raven", 3200, 0}, {"Blood-Axe Warband", "axes", 5100, 0}});
    s.hirds->contribute(4000);
    auto& board = s.open<LeaderboardScreen>();
    const auto texts = s.texts(board.column());
    EXPECT_TRUE(SocialWorld::has(texts, "YOU: Sigrun: 812m"));
    EXPECT_TRUE(SocialWorld::has(texts, "Your ghost code: " + code + "  (share it: friends can race it)"));
    EXPECT_TRUE(SocialWorld::has(texts, "HIRD LADDER"));
    std::vector<std::string> ladder;
    // Picks the rows that look like "1. name". The size test comes first because the two index
    // tests need those characters. Only ranks of one digit match, which is enough for three
    // warbands.
    for (const std::string& t : texts)
        if (t.size() > 3 && t[1] == '.' && t[2] == ' ') ladder.push_back(t);
    int rank = 0;
    std::vector<std::string> want;
    // The expected lines come from the ladder's own rows, so no weekly total is fixed here. The
    // checks below pin the order and the names separately.
    for (const LadderRow& row : s.hirds->get_leaderboard())
        want.push_back(std::to_string(++rank) + ". " + row.name + ": " + std::to_string(row.weekly) + " shards" +
                       (row.is_you ? "  <- YOUR HIRD" : ""));
    EXPECT_EQ(ladder, want);
    ASSERT_EQ(ladder.size(), 3u);
    EXPECT_TRUE(ladder[0].starts_with("1. Blood-Axe Warband: ")) << ladder[0];
    EXPECT_TRUE(ladder[1].starts_with("2. Wolves of Ash: ") && ladder[1].ends_with(" shards  <- YOUR HIRD")) << ladder[1];
    EXPECT_TRUE(ladder[2].starts_with("3. Ravens of the Fjord: ") && ladder[2].ends_with(" shards")) << ladder[2];

    s.click(*s.find<Button>("copy"));
    // The button copies the bare code, without the label and the sharing hint shown around it.
    EXPECT_EQ(s.w.clipboard.text, code);
    EXPECT_EQ(s.find<Button>("copy")->text(), LeaderboardScreen::COPIED);
}

TEST(LeaderboardRows, PasteACodeBringsItTrimmedAndKeepsItsCase) {
    SocialWorld s("ranks-paste");
    auto& board = s.open<LeaderboardScreen>();
    int races = 0;
    // Counts only races whose record carries seed 7. A record without a seed reads as 0 and adds
    // nothing, so the count also proves that the code was decoded correctly.
    board.race_pressed.connect(board, [&](const nlohmann::json& r) { races += r.value("seed", 0) == 7; });
    const std::string code = GhostData::encode_run_code(GhostData::make_record(7, 1.0, 1.0, 90, {{300, "slide"}}));
    s.w.clipboard.text = "\r\n  " + code + "\t\n";
    s.click(*s.find<Button>("paste"));
    EXPECT_EQ(s.find<LineEdit>("code")->text(), code);
    EXPECT_EQ(s.cues(Cue::Click), 1u);
    s.click(*s.find<Button>("race"));
    EXPECT_EQ(races, 1);

    // Whatever the clipboard holds arrives on one line, and is refused as typed text is.
    s.w.clipboard.text = "first line\nsecond line";
    s.click(*s.find<Button>("paste"));
    // A line break inside the text becomes one space, while those at the ends are trimmed away as
    // above.
    EXPECT_EQ(s.find<LineEdit>("code")->text(), "first line second line");
    s.click(*s.find<Button>("race"));
    EXPECT_EQ(board.refusal(), LeaderboardScreen::REFUSE_NOT_A_CODE);
    EXPECT_EQ(races, 1);
}

}  // namespace
}  // namespace mirk::test
