// The deed screens through their own controls: the codex, the hall of deeds with the title
// choice, the daily cache and the rune codes (with every kind of text typed in).
#include <gtest/gtest.h>

#include "scripts/achievement_hall_screen.hpp"
#include "scripts/cache_screen.hpp"
#include "scripts/codex_screen.hpp"
#include "scripts/redeem_screen.hpp"
#include "scripts/screen_fixture.hpp"

namespace mirk {
namespace {

using plat::Key;
using test::ScreenWorld;

// ------------------------------------------------------------------ codex

TEST(CodexScreen, LockedEntriesKeepTheirNamesUnlockedOnesLinkOut) {
    ScreenWorld<CodexScreen> s("codex");
    // The profile is filled in before open(), so the screen under test is opened on a profile with
    // one unlocked entry and the others locked.
    s.w.save.codex_unlocked = {"oseberg"};
    s.open();
    EXPECT_TRUE(s.shows("CODEX OF THE MOUND"));
    EXPECT_TRUE(s.shows("True things, dug from the dark. Flee farther to uncover more."));
    // Locked: the blurb behind "???: ", never the name, and how to uncover it.
    EXPECT_FALSE(s.shows("Sutton Hoo"));
    EXPECT_TRUE(s.shows("???: Suffolk, England. A ship beneath a mound, c. 625."));
    EXPECT_TRUE(s.shows("Uncover: Flee 500 m in one run."));
    EXPECT_TRUE(s.shows("Uncover: Flee 10000 m in one run."));
    EXPECT_TRUE(s.shows("Uncover: Survive a Blood Moon Hunt."));
    // The hint above contains "a Blood Moon Hunt", so the check looks for the name with its
    // leading "The", which only the hidden title would bring in.
    EXPECT_FALSE(s.shows("The Blood Moon Hunt"));
    // Unlocked: name, blurb, text and the two links.
    EXPECT_TRUE(s.shows("The Oseberg Ship"));
    EXPECT_TRUE(s.shows("Vestfold, Norway. Two women and a ship, 834."));
    EXPECT_TRUE(s.button("WATCH ON TIKTOK"));
    EXPECT_TRUE(s.button("WATCH ON INSTAGRAM"));
    // Link controls are named by service and entry id. A null result here means that the locked
    // entry has no link control, not just an unreadable one.
    EXPECT_EQ(s.find<plat::Control>("tiktok:sutton_hoo"), nullptr);
}

TEST(CodexScreen, TheLinksOpenTheMakersPages) {
    ScreenWorld<CodexScreen> s("codex-links");
    s.w.save.codex_unlocked = {"blood_moon_hunt"};
    // Keeps each address in click order and reports success, so the two clicks below can be told
    // apart by their index.
    struct Recording : test::NullBrowser {
        std::vector<std::string> urls;
        bool open_url(const std::string& u) override {
            urls.push_back(u);
            return true;
        }
    };
    // The world's browser records nothing; give the screen one that does.
    Recording rec;
    // The same world as the fixture's, with only the browser replaced. The screen reaches the
    // platform through Globals, so both are built here and the fixture's open() is not used.
    plat::Platform p{s.w.tree, s.w.renderer, s.w.display, s.w.clock, s.w.files, s.w.clipboard, rec, s.w.vibration, s.w.app};
    Globals g{p, s.w.save, s.w.audio, s.w.viking};
    auto codex = std::make_unique<CodexScreen>(g);
    codex->place(plat::Preset::FullRect);
    // The tree takes over the screen, and the pointer it returns goes into the fixture, because
    // open() did not set it and the screen is reached through s.screen.
    s.screen = s.w.tree.root().add_child(std::move(codex));
    s.frames(1);
    s.click(*s.find<plat::Button>("tiktok:blood_moon_hunt"));
    s.click(*s.find<plat::Button>("instagram:blood_moon_hunt"));
    // This one is an ASSERT because the next lines index both elements. A link that opened
    // nothing, or opened twice, stops the test here.
    ASSERT_EQ(rec.urls.size(), 2u);
    EXPECT_NE(rec.urls[0].find("tiktok.com"), std::string::npos);
    EXPECT_NE(rec.urls[1].find("instagram.com"), std::string::npos);
}

// Each Down press must leave some control focused and visible. The names go into a set, so it does
// no harm if the twelve presses land on the same entry more than once.
TEST(CodexScreen, KeysWalkEveryEntryAndScrollItIntoView) {
    ScreenWorld<CodexScreen> s("codex-keys");
    s.open();
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        s.key(Key::Down);
        ASSERT_TRUE(s.focused());
        EXPECT_TRUE(s.in_view(*s.focused())) << s.focused()->name();
        seen.insert(s.focused()->name());
    }
    EXPECT_TRUE(seen.count("entry:sutton_hoo"));
    EXPECT_TRUE(seen.count("entry:blood_moon_hunt"));
    // Without this the visibility checks would prove little: they would also pass if the whole
    // list fitted on the screen and never had to scroll.
    EXPECT_GT(s.screen->scroll().scroll_offset().y, 0);
}

// ------------------------------------------------------------------ hall of deeds

TEST(AchievementHall, AFreshProfileHasNoTitleChoiceAndThirtyDimLines) {
    ScreenWorld<AchievementHallScreen> s("hall-fresh");
    s.open();
    EXPECT_TRUE(s.shows("THE HALL OF DEEDS"));
    EXPECT_TRUE(s.shows("You are Nameless Runner"));
    // With no deed earned there is no title to offer, so the accessor gives null and the heading
    // of the choice must be absent too.
    EXPECT_FALSE(s.screen->title_choice());
    EXPECT_FALSE(s.shows("CHOOSE YOUR TITLE: shown on leaderboards and Hird rosters"));
    EXPECT_TRUE(s.shows("0 / 30 deeds carved in stone"));
    ASSERT_EQ(s.screen->deed_lines().size(), 30u);
    // \xC2\xB7 is the middle dot in UTF-8, the mark of a deed not yet earned. The bracket at the
    // end holds the deed's shards.
    EXPECT_EQ(s.screen->deed_lines()[0]->text(), "\xC2\xB7  First Flight: Complete your first run.  (+25)");
    for (plat::Label* l : s.screen->deed_lines()) {
        EXPECT_EQ(l->color, Viking::BONE_DIM);
        EXPECT_LT(l->modulate.a, 1);
    }
    EXPECT_TRUE(s.button("BACK"));
}

// deed_line is called without a screen. The cases cover both marks, a check mark for earned and a
// dot for unearned, and the reward: 150 gives "  (+150)", while 0 drops the bracket entirely
// instead of printing "(+0)".
TEST(AchievementHall, DeedLinesByTheRule) {
    struct Case {
        const char* name;
        const char* desc;
        std::int64_t shards;
        bool earned;
        const char* line;
    };
    const Case cases[] = {
        {"Oath-Keeper", "Reach day 7 of the login streak.", 150, true,
         "\xE2\x9C\x93  Oath-Keeper: Reach day 7 of the login streak.  (+150)"},
        {"Renowned", "Reach a top-10 Hird rank.", 60, false, "\xC2\xB7  Renowned: Reach a top-10 Hird rank.  (+60)"},
        {"Nothing", "Pays nothing.", 0, true, "\xE2\x9C\x93  Nothing: Pays nothing."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AchievementHallScreen::deed_line(c.name, c.desc, c.shards, c.earned), c.line);
}

TEST(AchievementHall, ChoosingATitleThroughTheScreen) {
    ScreenWorld<AchievementHallScreen> s("hall-title");
    // A reference to the world's own profile, so what the screen writes when a title is chosen can
    // be read back through p.
    SaveData& p = s.w.save;
    p.viking_name = "Astrid Dusk-Strider";
    p.achievements["streak_7"] = "2026-03-01";
    p.achievements["perfect_run"] = "2026-03-02";
    p.player_title = "oath_keeper";
    s.open();
    EXPECT_TRUE(s.shows("2 / 30 deeds carved in stone"));
    EXPECT_TRUE(s.shows("You are Astrid Dusk-Strider, Oath-Keeper"));
    plat::OptionList* choice = s.screen->title_choice();
    ASSERT_TRUE(choice);
    // "No title" takes index 0 and each of the two earned titles adds one item, which makes three.
    // The order is not that of the dates: perfect_run was earned a day after streak_7, yet its
    // title comes first.
    ASSERT_EQ(choice->item_count(), 3);
    EXPECT_EQ(choice->item_text(0), "No title");
    EXPECT_EQ(choice->item_text(1), "Bane of the Cairnel");
    EXPECT_EQ(choice->item_text(2), "Oath-Keeper");
    EXPECT_EQ(choice->selected(), 2);
    EXPECT_EQ(s.screen->deed_lines()[26]->color, Viking::BONE) << "an earned line is bright";

    // The keys: focus the choice and step right (wrapping to the first item).
    s.gui->set_focus(choice);
    // take_cues hands over the cues so far and empties the record, so the comparison after the key
    // press sees only the sound of that press.
    s.take_cues();
    // The selection stands at 2, the last of three items, so one step right wraps to 0, "No
    // title", which is stored as an empty player_title.
    s.key(Key::Right);
    EXPECT_EQ(p.player_title, "");
    EXPECT_TRUE(s.shows("You are Astrid Dusk-Strider"));
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Click}));
    s.frames(2);
    ASSERT_TRUE(s.focused());
    EXPECT_EQ(s.focused()->name(), "title_choice") << "the rebuilt choice keeps the focus";
    // The pointer: a press on the right half steps on.
    plat::OptionList* again = s.screen->title_choice();
    // The list was rebuilt after the change, so the test asks the screen for it again and does not
    // use the earlier pointer.
    EXPECT_EQ(again->selected(), 0);
    s.click(*again);
    EXPECT_EQ(p.player_title, "bane_of_cairnel");
    EXPECT_TRUE(s.shows("You are Astrid Dusk-Strider, Bane of the Cairnel"));
    // Reads the stored file and not the profile in memory: the choice must have been saved by the
    // click itself, with no closing of the screen in between.
    EXPECT_EQ(nlohmann::json::parse(*s.w.files.read_user(SAVE_FILE))["player_title"], "bane_of_cairnel");
}

// ------------------------------------------------------------------ cache

TEST(CacheScreen, OpeningTheCacheShowsWhatItYieldedAndThatItIsEmpty) {
    ScreenWorld<CacheScreen> s("cache");
    // A fixed seed makes the yield the same on every run. The checks below still look only at the
    // sentence around it, so they don't depend on which gift is drawn.
    s.w.save.seed_random(7);
    s.open();
    EXPECT_TRUE(s.shows("THE MORVATH'S CACHE"));
    EXPECT_TRUE(s.shows("One cache each dawn. The Morvath leaves what he pleases:"));
    EXPECT_TRUE(s.shows("shards, a charm, or something rarer. It is a gift. It is never sold."));
    EXPECT_EQ(s.screen->result_label().text(), "");
    plat::Button* open = s.button("OPEN THE CACHE");
    ASSERT_TRUE(open);
    s.take_cues();
    s.click(*open);
    EXPECT_EQ(s.take_cues(), (std::vector<Cue>{Cue::Charm}));
    EXPECT_FALSE(s.button("OPEN THE CACHE"));
    EXPECT_TRUE(s.shows("The cache is empty until dawn."));
    const std::string& yield = s.screen->result_label().text();
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test.
    EXPECT_EQ(yield.rfind("The cache yields: ", 0), 0u) << yield;
    EXPECT_EQ(yield.back(), '.');
    EXPECT_EQ(s.w.save.last_cache_claim, s.w.save._today());
    // The next dawn brings a new cache.
    s.close();
    // The clock moves on while the screen is closed, so the reopened screen compares the stored
    // claim with a new day.
    s.w.clock.set_local(2026, 3, 11, 9);
    s.open();
    EXPECT_TRUE(s.button("OPEN THE CACHE"));
}

TEST(CacheScreen, ARunningLoanCountsDown) {
    // Seconds are cut, not rounded: 7199 s is 1 h 59 min 59 s and reads "1h 59m", and 59 s reads
    // "0h 0m". Hours don't roll over into days, so 86400 s is "24h 0m", and a negative rest is
    // shown as zero.
    const std::pair<std::int64_t, const char*> lines[] = {
        {2 * 3600 - 1, "Trial burning: Sea-Wolf Cloak: 1h 59m left"},
        {86400, "Trial burning: Sea-Wolf Cloak: 24h 0m left"},
        {59, "Trial burning: Sea-Wolf Cloak: 0h 0m left"},
        {-5, "Trial burning: Sea-Wolf Cloak: 0h 0m left"},
    };
    for (auto [left, line] : lines) EXPECT_EQ(CacheScreen::trial_line("Sea-Wolf Cloak", left), line);

    ScreenWorld<CacheScreen> s("cache-loan");
    s.w.save.trial_skin = "sea_wolf";
    s.w.save.trial_expiry = s.w.clock.unix_time() + 2 * 3600 - 1;
    s.open();
    ASSERT_TRUE(s.screen->trial_label());
    EXPECT_EQ(s.screen->trial_label()->text(), "Trial burning: Sea-Wolf Cloak: 1h 59m left");
    // 7199 − 60 leaves 7139 s, which is 1 h 58 min 59 s. The label is read only after more frames
    // have run, since the open screen has to update it by itself.
    s.w.clock.advance(60);
    s.frames(61);
    EXPECT_EQ(s.screen->trial_label()->text(), "Trial burning: Sea-Wolf Cloak: 1h 58m left");
    // This takes the rest to 7139 − 7200 = −61 s. trial_line would still give "0h 0m left" for
    // that, but the screen removes the label, so its accessor returns null.
    s.w.clock.advance(2 * 3600);
    s.frames(61);
    EXPECT_FALSE(s.screen->trial_label()) << "a loan that burned out leaves the screen";
}

// ------------------------------------------------------------------ rune codes

// Whatever is typed, the answer is one of the profile's and only a good code pays, once.
TEST(RedeemScreen, AnyTextGetsItsAnswerAndOnlyAGoodCodePays) {
    ScreenWorld<RedeemScreen> s("redeem");
    s.open();
    EXPECT_TRUE(s.shows("SPEAK THE RUNES"));
    EXPECT_TRUE(s.shows("Found a rune-code in a Morvath episode?"));
    EXPECT_TRUE(s.shows("Speak it here. The dead pay for loyalty."));
    EXPECT_EQ(s.screen->entry().placeholder(), "e.g. RAVENSONG");
    const std::string unknown = "the runes say nothing: unknown code";
    struct Case {
        const char* name;
        std::string typed;
        std::string result;
        std::int64_t shards;  // the balance after
        bool cleared;
    };
    // The rows share one profile and must stay in this order: the balance runs from 0 to 100 to
    // 350, and the "spent" rows count on MIRKHAVEN having been redeemed by the row before them.
    const Case cases[] = {
        {"empty", "", unknown, 0, false},
        {"blanks only", "   ", unknown, 0, false},
        {"unknown", "RAVENSONG", unknown, 0, false},
        {"non-ASCII", "M\xC3\x9ANINN", unknown, 0, false},
        {"inner blank", "HUG INN", unknown, 0, false},
        {"very long", std::string(500, 'A'), unknown, 0, false},
        {"a tab and a line break", "\tHUGINN\n", "\"Thought flies ahead of you\": the runes answer. +100 BONE SHARDS.", 100,
         true},
        {"lower case with blanks", "  mirkhaven ", "\"The mound remembers its first runners\": the runes answer. +250 BONE SHARDS.",
         350, true},
        {"spent", "MIRKHAVEN", "this code has already been spent", 350, false},
        {"spent, lower case", "mirkhaven", "this code has already been spent", 350, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.gui->set_focus(&s.screen->entry());
        s.screen->entry().set_text("");
        s.type(c.typed);
        EXPECT_LE(plat::utf8_length(s.screen->entry().text()), std::size_t(RedeemScreen::MAX_CODE_LENGTH));
        // The entry may hold less than was typed, as with the 500 letters, so a refused code is
        // compared with what the entry really kept.
        const std::string kept = s.screen->entry().text();
        s.take_cues();
        s.click(*s.button("REDEEM"));
        EXPECT_EQ(s.screen->result_label().text(), c.result);
        EXPECT_EQ(s.w.save.bone_shards, c.shards);
        EXPECT_EQ(s.screen->entry().text(), c.cleared ? "" : kept);
        EXPECT_EQ(s.take_cues(), (std::vector<Cue>{c.cleared ? Cue::Charm : Cue::Thud}));
    }
    // Codes are stored trimmed and in capitals, in the order they were redeemed. MIRKHAVEN was
    // entered three times, first in lower case, and still appears once.
    EXPECT_EQ(s.w.save.redeemed_codes, (std::vector<std::string>{"HUGINN", "MIRKHAVEN"}));
}

TEST(RedeemScreen, EnterRedeemsFromTheEntry) {
    ScreenWorld<RedeemScreen> s("redeem-enter");
    s.open();
    s.click(s.screen->entry());
    s.type("bonefire");
    s.key(Key::Return);
    EXPECT_EQ(s.w.save.bone_shards, 300);
    EXPECT_EQ(s.screen->result_label().text(), "\"Warmth for the long dark\": the runes answer. +300 BONE SHARDS.");
    // Typing W or S in the entry is text, never a jump or a slide.
    s.type("WS");
    // The text is exactly "WS", which also shows that the redeemed code was cleared and that the
    // entry kept the focus after Return.
    EXPECT_EQ(s.screen->entry().text(), "WS");
}

}  // namespace
}  // namespace mirk
