// The companion shard link and its screen, against a real service on 127.0.0.1.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/gui.hpp"
#include "platform/ui/scroll.hpp"
#include "play_fixture.hpp"
#include "scripts/main.hpp"
#include "scripts/title_screen.hpp"
#include "shard_link_fixture.hpp"

using namespace mirk;
using mirk::test::LinkWorld;

namespace {

// Shown when the request cannot even be started, for a link and a sync alike.
constexpr const char* RAVEN_LOST = "The raven lost your message. Try again.";
// Shown when no complete answer comes back: nobody listening, a timeout, a cut or oversized body,
// endless redirects.
constexpr const char* SILENT = "The grave is silent. Check your connection.";
// Shown when a link gets an answer that cannot be used and that carries no error text of its own.
constexpr const char* OPENS_NOTHING = "That code opens nothing.";
// The sync counterpart for an unusable answer. A sync shows this even when the service sent its
// own error text.
constexpr const char* TRY_AGAIN = "The grave is silent. Try again.";
constexpr const char* FLYING = "The raven flies...";

}  // namespace

TEST(ShardLinkRules, ApplyingABalancePaysOnlyWhatTheHoardGained) {
    // The mark is the balance seen at the last sync. The payment is the server's balance less the
    // mark, never below zero, and the mark then takes the server's value whether it rose or fell.
    struct Case {
        const char* what;
        std::int64_t mark;
        const char* linked;
        const char* user_id;
        std::int64_t server;
        std::int64_t paid, new_mark;
        const char* now_linked;
    };
    const Case cases[] = {
        {"a new link pays the whole balance", 0, "", "oskrel-7", 120, 120, 120, "oskrel-7"},
        {"the same balance pays nothing", 120, "oskrel-7", "oskrel-7", 120, 0, 120, "oskrel-7"},
        {"a lower balance pays nothing and lowers the mark", 120, "oskrel-7", "oskrel-7", 80, 0, 80, "oskrel-7"},
        {"after a fall only the gain above it pays", 80, "oskrel-7", "oskrel-7", 100, 20, 100, "oskrel-7"},
        {"an existing link is never replaced", 0, "oskrel-7", "other", 5, 5, 5, "oskrel-7"},
        {"an empty id links nothing", 0, "", "", 5, 5, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkWorld w;
        // Starting from 10 shows that the payment is added to both totals and does not replace
        // them.
        w.save.bone_shards = 10;
        w.save.total_shards_earned = 10;
        w.save.last_synced_shards = c.mark;
        w.save.linked_oskrel_id = c.linked;
        EXPECT_EQ(ShardLink::apply_server_balance(w.save, c.user_id, c.server), c.paid);
        EXPECT_EQ(w.save.last_synced_shards, c.new_mark);
        EXPECT_EQ(w.save.linked_oskrel_id, c.now_linked);
        EXPECT_EQ(w.save.bone_shards, 10 + c.paid);
        EXPECT_EQ(w.save.total_shards_earned, 10 + c.paid);
        // Saved before it returns.
        SaveData again(w.host.files(), w.host.clock());
        // A second SaveData on the same files sees only what reached the disk, so equal dumps
        // prove the whole profile was written, not just the fields checked above.
        again.load_game();
        EXPECT_EQ(again.to_save_json().dump(), w.profile());
    }
}

TEST(ShardLinkRules, TheCodeIsTrimmedAndUpperCased) {
    EXPECT_EQ(ShardLink::normalize_code(" xk7q2m"), "XK7Q2M");
    // Only the outer blanks go, tabs and line ends included; the blank between B and C stays.
    EXPECT_EQ(ShardLink::normalize_code("\tab c\r\n"), "AB C");
    EXPECT_EQ(ShardLink::normalize_code("   "), "");
}

TEST(ShardLinkRules, TheServiceAddressIsASettingTheEnvironmentOverrides) {
    ::unsetenv(ShardLink::BASE_ENV);
    // With the variable unset the built-in address applies. It is unset before this check because
    // the shell running the tests may have set it, and again at the end so later tests don't
    // inherit it.
    EXPECT_EQ(ShardLink::configured_base(), "https://lorewell.mirkhaven.example/api/shards");
    ::setenv(ShardLink::BASE_ENV, "http://127.0.0.1:8080/api/shards", 1);
    EXPECT_EQ(ShardLink::configured_base(), "http://127.0.0.1:8080/api/shards");
    ::unsetenv(ShardLink::BASE_ENV);
}

// Every bad answer ends in the failure text with the thud and leaves the profile as it was.
TEST(ShardLinkScreenTest, EveryBadAnswerEndsInItsFailureTextAndChangesNothing) {
    // One world serves every case, so the save is reset at the start of each round and thuds are
    // counted as a difference. Charms can be compared with zero because no round may play one.
    LinkWorld w;
    int closed_port = 0;
    {
        // This service lives only to the end of the block. Its port is kept so that one case can
        // call an address where the service has already gone.
        mk_test::BadServer gone;
        closed_port = gone.port();
    }
    const std::string nothing_there = "http://127.0.0.1:" + std::to_string(closed_port) + "/api/shards";
    struct Case {
        std::string service;  ///< a case of the test service, or a whole address
        const char* link_text;
        const char* balance_text;
    };
    // The order follows how far a request gets: not started, no complete answer, then an answer
    // whose content is refused. Only in the last group can the link and sync texts differ.
    const Case cases[] = {
        {"ftp://127.0.0.1/api/shards", RAVEN_LOST, RAVEN_LOST},  // cannot be started
        {nothing_there, SILENT, SILENT},
        {"silent", SILENT, SILENT},
        {"drip", SILENT, SILENT},
        {"huge", SILENT, SILENT},
        {"truncated", SILENT, SILENT},
        {"redirect_loop", SILENT, SILENT},
        {"notjson", OPENS_NOTHING, TRY_AGAIN},
        {"empty", OPENS_NOTHING, TRY_AGAIN},
        {"array", OPENS_NOTHING, TRY_AGAIN},
        {"string", OPENS_NOTHING, TRY_AGAIN},
        {"truncjson", OPENS_NOTHING, TRY_AGAIN},
        {"nonutf8", OPENS_NOTHING, TRY_AGAIN},
        {"okmissing", OPENS_NOTHING, TRY_AGAIN},
        {"okfalse", OPENS_NOTHING, TRY_AGAIN},
        {"okstring", OPENS_NOTHING, TRY_AGAIN},
        {"okfalse_error", "That code was spent long ago.", TRY_AGAIN},
        {"error_number", OPENS_NOTHING, TRY_AGAIN},
        {"balance_string", OPENS_NOTHING, TRY_AGAIN},
        {"balance_fraction", OPENS_NOTHING, TRY_AGAIN},
        {"balance_negative", OPENS_NOTHING, TRY_AGAIN},
        {"balance_huge", OPENS_NOTHING, TRY_AGAIN},
        {"balance_bool", OPENS_NOTHING, TRY_AGAIN},
        {"balance_null", OPENS_NOTHING, TRY_AGAIN},
        {"userid_number", OPENS_NOTHING, TRY_AGAIN},
        {"userid_array", OPENS_NOTHING, TRY_AGAIN},
    };
    for (const Case& c : cases) {
        for (bool linked : {false, true}) {
            SCOPED_TRACE(c.service + (linked ? " (sync)" : " (link)"));
            // The link is set before open because it decides which view the screen starts in, and
            // so which button there is to press.
            w.save.linked_oskrel_id = linked ? "oskrel-7" : "";
            w.save.last_synced_shards = 40;
            w.save.bone_shards = 7;
            // Saving first brings file and memory into step. The file is then compared as well, so
            // a failed request that rewrote it with other content would be noticed.
            w.save.save_game();
            const std::string before = w.profile();
            const std::string file_before = w.dir.get("user/mirkhaven_save.json");
            w.open(c.service);
            // Read after open, so that only sounds made by the request itself are counted.
            const auto thuds = w.cues(Cue::Thud);
            if (!linked) {
                w.type("xk7q2m");
                w.press("LINK HOARD");
            } else {
                w.press("SYNC HOARD");
            }
            // The client gives up after 2 s, well inside the 10 s that settle allows, so even the
            // silent service ends in a result.
            w.settle();
            EXPECT_EQ(w.screen->result_text(), linked ? c.balance_text : c.link_text);
            EXPECT_EQ(w.cues(Cue::Thud), thuds + 1);
            EXPECT_EQ(w.cues(Cue::Charm), 0u);
            EXPECT_EQ(w.profile(), before);
            EXPECT_EQ(w.dir.get("user/mirkhaven_save.json"), file_before);
            EXPECT_EQ(w.screen->linked_view(), linked);
        }
    }
}

TEST(ShardLinkScreenTest, ALinkOfAHoardOf120PaysItAndShowsTheLinkedView) {
    LinkWorld w;
    ShardLinkScreen& s = w.open("bal/120");
    EXPECT_FALSE(s.linked_view());
    w.type("xk7q2m");
    w.press("LINK HOARD");
    w.settle();
    EXPECT_EQ(s.result_text(), "The hoard opens. +120 BONE SHARDS.");
    EXPECT_EQ(w.cues(Cue::Charm), 1u);
    EXPECT_TRUE(s.linked_view());
    // The linked view has no code entry at all, so callers must expect null here.
    EXPECT_EQ(s.code_entry(), nullptr);
    EXPECT_TRUE(s.button("SYNC HOARD"));
    EXPECT_TRUE(s.button("UNLINK"));
    // Read back from disk: the link, the mark and the payment have to be saved by the time the
    // answer has been handled.
    SaveData again(w.host.files(), w.host.clock());
    again.load_game();
    EXPECT_EQ(again.bone_shards, 120);
    EXPECT_EQ(again.linked_oskrel_id, "oskrel-7");
    EXPECT_EQ(again.last_synced_shards, 120);
}

TEST(ShardLinkScreenTest, AnErrorStatusWhoseAnswerIsOkStillLinks) {
    LinkWorld w;
    // The body decides, not the HTTP status: an answer with an error status still counts when its
    // content says ok.
    ShardLinkScreen& s = w.open("status500ok");
    w.type("ABCDEF");
    w.press("LINK HOARD");
    w.settle();
    EXPECT_EQ(s.result_text(), "The hoard opens. +7 BONE SHARDS.");
    EXPECT_EQ(w.save.bone_shards, 7);
}

TEST(ShardLinkScreenTest, AnAnswerWithoutAUserIdPaysButLeavesTheProfileUnlinked) {
    LinkWorld w;
    ShardLinkScreen& s = w.open("nouser/0");
    w.type("ABCDEF");
    w.press("LINK HOARD");
    w.settle();
    // A first link that pays 0 still succeeds and plays the charm, unlike a sync, where a gain of
    // 0 stays quiet.
    EXPECT_EQ(s.result_text(), "Hoard linked. Nothing new to claim yet. Watch more nightmares.");
    EXPECT_EQ(w.cues(Cue::Charm), 1u);
    // Without a user id there is nothing to link to, so the unlinked view stays and its entry is
    // ready for another code.
    EXPECT_FALSE(s.linked_view());
    ASSERT_TRUE(s.code_entry());
    EXPECT_EQ(s.code_entry()->text(), "");  // cleared
}

TEST(ShardLinkScreenTest, ACodeTypedInLowerCaseWithALeadingBlankIsSentTrimmedInCapitals) {
    LinkWorld w;
    ShardLinkScreen& s = w.open("rec");
    // The leading blank takes one of the six places. Trimming happens at sending, so the entry
    // still shows the blank while only five characters, XK7Q2, go out.
    w.type(" xk7q2");  // six characters: the limit
    w.type("m");       // refused: the code is full
    ASSERT_TRUE(s.code_entry());
    EXPECT_EQ(s.code_entry()->text(), " xk7q2");
    w.key(plat::Key::Return);  // Enter links too
    w.settle();
    // Fetching the record is itself a request, but to another path, so it does not add to the
    // count of one.
    const auto seen = w.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["method"], "POST");
    EXPECT_EQ(seen[0]["target"], "/rec/api/shards/link");
    EXPECT_EQ(seen[0]["content_type"], "application/json");
    // Comparing parsed JSON leaves spacing in the body free and still rules out extra fields.
    EXPECT_EQ(nlohmann::json::parse(seen[0]["body"].get<std::string>()), (nlohmann::json{{"code", "XK7Q2"}}));
}

TEST(ShardLinkScreenTest, ACodeWithQuotesAndBracesGoesInAsJsonText) {
    LinkWorld w;
    w.open("rec");
    // The five characters are a quote, a closing brace, a comma, an opening brace and a backslash.
    // Put in unescaped they would end the JSON string early; getting them back unchanged shows
    // they were escaped.
    w.type("\"},{\\");
    w.press("LINK HOARD");
    w.settle();
    EXPECT_EQ(w.sent_code(), "\"},{\\");
}

TEST(ShardLinkScreenTest, AUserIdWithABlankAndAnAmpersandReachesTheServicePercentEncoded) {
    LinkWorld w;
    // The é is two bytes in UTF-8 and each is encoded by itself, giving %C3%A9. An unencoded & or
    // = would split the id into further query parameters.
    w.save.linked_oskrel_id = "a b&c=d/é";
    w.open("rec");
    w.press("SYNC HOARD");
    w.settle();
    const auto seen = w.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["method"], "GET");
    EXPECT_EQ(seen[0]["target"], "/rec/api/shards/balance?user_id=a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(seen[0]["body"], "");
}

TEST(ShardLinkScreenTest, SyncPaysTheGainAndMovesTheMark) {
    struct Case {
        std::int64_t mark, server;
        const char* text;
        int charms;
        std::int64_t paid;
    };
    // In the last row the mark drops from 100 to 30 without payment, so a later balance of 50
    // would pay 20.
    const Case cases[] = {
        {40, 100, "+60 BONE SHARDS claimed from the hoard.", 1, 60},
        {100, 100, "The hoard holds nothing new. Watch more nightmares.", 0, 0},
        {100, 30, "The hoard holds nothing new. Watch more nightmares.", 0, 0},  // the mark falls to 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        LinkWorld w;
        w.save.linked_oskrel_id = "oskrel-7";
        w.save.last_synced_shards = c.mark;
        ShardLinkScreen& s = w.open("bal/" + std::to_string(c.server));
        EXPECT_TRUE(s.linked_view());
        w.press("SYNC HOARD");
        w.settle();
        EXPECT_EQ(s.result_text(), c.text);
        EXPECT_EQ(w.cues(Cue::Charm), std::uint64_t(c.charms));
        EXPECT_EQ(w.cues(Cue::Thud), 0u);  // nothing new is no failure
        EXPECT_EQ(w.save.bone_shards, c.paid);
        EXPECT_EQ(w.save.last_synced_shards, c.server);
    }
}

TEST(ShardLinkScreenTest, TwoPressesSendTwoRequestsAndTheSecondAnswerPaysNothing) {
    LinkWorld w;
    w.save.linked_oskrel_id = "oskrel-7";
    ShardLinkScreen& s = w.open("slow/200");  // a balance of 5, a fifth of a second late
    w.press("SYNC HOARD");
    w.press("SYNC HOARD");
    // Both requests must be under way at once, or the test would only show two syncs in a row.
    // Each press steps the host just twice, which leaves the late answer still to come.
    EXPECT_EQ(w.host.http().in_flight(), 2u);
    w.settle();
    // The first answer pays 5 - 0 = 5 and moves the mark to 5; the second then finds 5 - 5 = 0.
    // The gain is worked out when an answer arrives, not when its request is sent.
    EXPECT_EQ(w.save.bone_shards, 5);
    EXPECT_EQ(w.cues(Cue::Charm), 1u);
    EXPECT_EQ(s.result_text(), "The hoard holds nothing new. Watch more nightmares.");
}

TEST(ShardLinkScreenTest, UnlinkClearsTheLinkAndTheMarkAndSendsNothing) {
    LinkWorld w;
    w.save.linked_oskrel_id = "oskrel-7";
    w.save.last_synced_shards = 300;
    w.save.bone_shards = 12;
    ShardLinkScreen& s = w.open("rec");
    w.press("UNLINK");
    // Nothing in flight right after the press, and an empty record at the end, together show that
    // unlinking is purely local.
    EXPECT_EQ(w.host.http().in_flight(), 0u);
    EXPECT_EQ(w.cues(Cue::Thud), 1u);
    EXPECT_FALSE(s.linked_view());
    EXPECT_TRUE(s.code_entry());
    EXPECT_EQ(s.result_text(), "");
    SaveData again(w.host.files(), w.host.clock());
    again.load_game();
    EXPECT_EQ(again.linked_oskrel_id, "");
    EXPECT_EQ(again.last_synced_shards, 0);
    // Unlinking takes back no shards already paid.
    EXPECT_EQ(again.bone_shards, 12);
    EXPECT_TRUE(w.seen().empty());
}

TEST(ShardLinkScreenTest, AnAnswerAfterTheScreenClosedIsDropped) {
    LinkWorld w;
    w.open("slow/300");
    w.type("ABCDEF");
    w.press("LINK HOARD");
    EXPECT_EQ(w.screen->result_text(), FLYING);
    const std::string before = w.profile();
    // The screen frees itself here instead of going through close(), with its request still open.
    // The node is gone after the next step.
    w.screen->queue_free();
    // Cleared by hand, because the world's destructor calls close(), which would otherwise use a
    // pointer to a freed screen.
    w.screen = nullptr;
    w.host.step();
    EXPECT_EQ(w.host.http().in_flight(), 0u);  // abandoned with its owner
    // The service answers after 300 ms. Waiting 400 ms and then stepping gives a late answer every
    // chance to be delivered, so the checks below mean something.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    w.host.step(5);
    EXPECT_EQ(w.profile(), before);
    EXPECT_EQ(w.cues(Cue::Charm), 0u);
    EXPECT_EQ(w.cues(Cue::Thud), 0u);
}

TEST(ShardLinkScreenTest, ASyncAnswerForAHoardUnlinkedMeanwhilePaysNothing) {
    LinkWorld w;
    w.save.linked_oskrel_id = "oskrel-7";
    // With a mark of 0 a balance of 5 would pay in full if it were applied, so a total of 0 shows
    // that the answer was ignored.
    w.save.last_synced_shards = 0;
    w.open("slow/300");  // will answer a balance of 5
    w.press("SYNC HOARD");
    w.press("UNLINK");
    w.settle();
    EXPECT_EQ(w.save.bone_shards, 0);
    EXPECT_EQ(w.save.last_synced_shards, 0);
    EXPECT_EQ(w.save.linked_oskrel_id, "");
}

TEST(ShardLinkScreenTest, BackRaisesBackPressedAndTheShellsBackClosesTheRuneKeysFirst) {
    LinkWorld w;
    ShardLinkScreen& s = w.open("bal/1");
    w.press("BACK");
    EXPECT_EQ(w.backs, 1);
    EXPECT_EQ(w.cues(Cue::Click), 1u);
    s.open_rune_keys();
    w.host.step(2);
    ASSERT_TRUE(s.rune_keys());
    // The first back is used up by the open rune keys, so the count of backs stays at 1; only the
    // next one leaves the screen.
    s.back();  // what Escape and gamepad B do through the shell
    w.host.step(2);
    EXPECT_EQ(s.rune_keys(), nullptr);
    EXPECT_EQ(w.backs, 1);
    s.back();
    EXPECT_EQ(w.backs, 2);
}

TEST(ShardLinkScreenTest, APastedCodeLosesTheBlanksAroundIt) {
    LinkWorld w;
    ShardLinkScreen& s = w.open("bal/1");
    // This text is ten characters long with its blanks, over the entry's limit of six. The blanks
    // have to go before the limit is applied, or part of the code would be cut off.
    w.host.clipboard().set("  xk7q2m \n");
    w.key(plat::Key::V, plat::MOD_CTRL);  // the entry has the focus from the start
    ASSERT_TRUE(s.code_entry());
    // The entry keeps the case as pasted; capitals are made only for sending.
    EXPECT_EQ(s.code_entry()->text(), "xk7q2m");
    // Selecting all and deleting empties the entry, so the second paste is not refused as too
    // long.
    w.key(plat::Key::A, plat::MOD_CTRL);
    w.key(plat::Key::Backspace);
    EXPECT_EQ(s.code_entry()->text(), "");
    // A paste in the page arrives as one piece of typed text.
    w.host.push_event(plat::InputEvent::text_input("\tXK7Q2M\r\n"));
    w.host.step(2);
    EXPECT_EQ(s.code_entry()->text(), "XK7Q2M");
}

TEST(ShardLinkScreenTest, AGamepadEntersTheCodeWithTheRuneKeys) {
    LinkWorld w;
    ShardLinkScreen& s = w.open("rec");
    w.pad(plat::PadButton::A);  // on the focused entry
    ASSERT_TRUE(s.rune_keys());
    w.pad(plat::PadButton::A);                 // "0", the first key
    // Each pad call steps the host after the release, so the focus has moved before the next
    // button is pressed.
    w.pad(plat::PadButton::DpadRight);
    w.pad(plat::PadButton::A);                 // "1"
    w.pad(plat::PadButton::DpadDown);
    w.pad(plat::PadButton::A);                 // the key below "1": "A" (nine keys to a row)
    ASSERT_TRUE(s.code_entry());
    EXPECT_EQ(s.code_entry()->text(), "01A");
    // From "A" three steps down reach the last row and one step right reaches DONE, whose press
    // closes the keys and keeps the text.
    for (auto b : {plat::PadButton::DpadDown, plat::PadButton::DpadDown, plat::PadButton::DpadDown,
                   plat::PadButton::DpadRight, plat::PadButton::A})
        w.pad(b);  // down to the last row, right to DONE
    EXPECT_EQ(s.rune_keys(), nullptr);
    EXPECT_EQ(w.backs, 0);
    w.pad(plat::PadButton::DpadDown);  // from the entry to LINK HOARD
    w.pad(plat::PadButton::A);
    w.settle();
    EXPECT_EQ(w.sent_code(), "01A");
}

TEST(ShardLinkScreenTest, ATapOnTheEntryOpensTheRuneKeysForTheFinger) {
    LinkWorld w;
    ShardLinkScreen& s = w.open("rec");
    ASSERT_TRUE(s.code_entry());
    w.tap(*s.code_entry());
    ASSERT_TRUE(s.rune_keys());
    // Finds a rune key by its exact label, searching the whole tree below the rune keys. It
    // searches anew on each call and so holds no pointer between taps.
    auto key = [&](const std::string& text) -> plat::Control& {
        plat::Control* found = nullptr;
        // A std::function, because the lambda has to call itself by name for the children.
        std::function<void(plat::Node&)> walk = [&](plat::Node& n) {
            for (std::size_t i = 0; i < n.child_count(); ++i) {
                if (auto* b = dynamic_cast<plat::Button*>(n.child(i)); b && b->text() == text) found = b;
                walk(*n.child(i));
            }
        };
        walk(*s.rune_keys());
        EXPECT_TRUE(found) << text;
        return *found;
    };
    for (const char* k : {"X", "K", "7", "Q"}) w.tap(key(k));
    // Takes off only the last rune: X, K, 7, Q becomes XK7.
    w.tap(key("TAKE BACK"));
    w.tap(key("DONE"));
    EXPECT_EQ(s.rune_keys(), nullptr);
    EXPECT_EQ(s.code_entry()->text(), "XK7");
    w.tap(*s.button("LINK HOARD"));
    w.settle();
    EXPECT_EQ(w.sent_code(), "XK7");
}

TEST(ShardLinkScreenTest, KeyboardAloneReachesEveryButton) {
    LinkWorld w;
    w.save.linked_oskrel_id = "oskrel-7";
    ShardLinkScreen& s = w.open("bal/9");
    w.key(plat::Key::Return);  // SYNC HOARD has the focus from the start
    w.settle();
    EXPECT_EQ(s.result_text(), "+9 BONE SHARDS claimed from the hoard.");
    w.key(plat::Key::Down);    // to UNLINK
    // Space presses a focused button just as Return does, and the view changes without a request.
    w.key(plat::Key::Space);
    EXPECT_FALSE(s.linked_view());
}

// Through the shell: the title's LINK LOREWELL opens the screen on the configured service;
// a gamepad alone links a code, B closes the rune keys and then the screen.
TEST(ShardLinkShellTest, TheTitlesLinkButtonOpensTheScreenAndAGamepadLinksACode) {
    // The service must be up and its address in the environment before the shell opens the link
    // screen, since the screen takes its address from there.
    mk_test::BadServer server;
    ASSERT_GT(server.port(), 0);
    ::setenv(ShardLink::BASE_ENV, server.url("/rec/api/shards").c_str(), 1);
    test::Play p(60, test::VETERAN, {}, nullptr, /*enter=*/false);
    p.to_title();
    p.step(60);  // the title's entrance
    // Press and release fall in separate frames here, with a step between them, as with a real
    // mouse.
    auto click = [&](const plat::Control& c) {
        // The MORE panel may reach below a 540 px window: scrolled into view as a player would.
        for (plat::Node* n = c.parent(); n; n = n->parent())
            if (auto* s = dynamic_cast<plat::Scroll*>(n)) s->ensure_visible(c);
        // Scrolling moves the button, so a step comes before its position is read; otherwise the
        // click could land where it used to be.
        p.step();
        const plat::Vec2 at = c.global_rect().center();
        p.push(plat::InputEvent::mouse_motion(at, {}));
        p.click(plat::MouseButton::Left, at, true);
        p.step();
        p.click(plat::MouseButton::Left, at, false);
        p.step(2);
    };
    auto* more = dynamic_cast<plat::Control*>(p.main().title()->find_child("MoreToggle"));
    ASSERT_TRUE(more);
    click(*more);  // LINK LOREWELL stands in the MORE panel
    plat::Button* link = test::Play::find_button(*p.main().title(), "LINK LOREWELL");
    ASSERT_TRUE(link);
    click(*link);
    // The overlay is looked up only after some frames, which gives the shell time to put the
    // screen up.
    p.step(20);
    auto* screen = dynamic_cast<ShardLinkScreen*>(p.main().overlay());
    // The variable is removed once the screen is open. The link below still reaches the test
    // service, so the screen keeps the address it was opened with.
    ASSERT_TRUE(screen);
    ::unsetenv(ShardLink::BASE_ENV);
    auto pad = [&](plat::PadButton b) {
        p.push(plat::InputEvent::pad(b, true));
        p.step();
        p.push(plat::InputEvent::pad(b, false));
        p.step();
    };
    pad(plat::PadButton::A);  // the entry has the focus: the rune keys open
    ASSERT_TRUE(screen->rune_keys());
    // With nine keys to a row starting at "0", the key below the first is the tenth, "9".
    pad(plat::PadButton::DpadDown);
    pad(plat::PadButton::A);  // "9"
    // The same button means two things: with the rune keys open it closes them, and at the end of
    // the test it closes the screen.
    pad(plat::PadButton::B);  // the keys close, the screen stays
    EXPECT_EQ(screen->rune_keys(), nullptr);
    EXPECT_EQ(p.main().overlay(), screen);
    ASSERT_TRUE(screen->code_entry());
    EXPECT_EQ(screen->code_entry()->text(), "9");
    pad(plat::PadButton::DpadDown);  // LINK HOARD
    pad(plat::PadButton::A);
    p.host().settle_http();
    EXPECT_EQ(screen->result_text(), "The hoard opens. +5 BONE SHARDS.");
    EXPECT_EQ(p.main().save_data().bone_shards, 5);
    EXPECT_EQ(p.main().save_data().linked_oskrel_id, "oskrel-7");
    pad(plat::PadButton::B);
    p.step(5);
    // Closing must both remove the overlay and bring the title back into view, or the player would
    // face an empty screen.
    EXPECT_EQ(p.main().overlay(), nullptr);
    EXPECT_TRUE(p.main().title()->visible);
}
