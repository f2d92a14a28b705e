// The hall service over HTTP against its real database: the companion shard
// service and its mended relink, boards, ranks, ghosts, replay-checked
// submissions, bad input, rate limits, copies sharing one database, the
// service role's rights, and a bounded load that loses nothing.
#include <atomic>
#include <thread>

#include <pqxx/pqxx>

#include "hall_env.hpp"
#include "scripts/ghost.hpp"
#include "server/hall/text.hpp"

namespace hall::test {
namespace {

// The key is read from the cluster's file on each call, so the header matches the file the service
// was started with.
httplib::Headers companion_auth() { return {{"Authorization", "Bearer " + hall_env().cluster->companion_key()}}; }

/// A hoard id nobody else in this run of the tests uses.
std::string fresh_hoard() { return "hoard_" + random_hex(6); }

// Uses EXPECT, because ASSERT works only in functions that return nothing. An answer without a
// code gives an empty string, and the caller's own checks then fail on it.
std::string code_for(const std::string& url, const std::string& hoard) {
    const Answer a = post(url, "/api/shards/hoards/" + hoard + "/code", "", companion_auth());
    EXPECT_EQ(a.status, 200) << a.body.dump();
    return a.body.value("code", "");
}

// The caller chooses the id because the hall counts a credit by it: sending the same id again for
// a hoard must add nothing.
void credit(const std::string& url, const std::string& hoard, int shards, const std::string& id) {
    const Answer a = post(url, "/api/shards/hoards/" + hoard + "/credit",
                          json{{"shards", shards}, {"credit_id", id}}.dump(), companion_auth());
    EXPECT_EQ(a.status, 200) << a.body.dump();
}

/// Owner-side changes the service itself never makes (ageing a code).
void as_owner(const std::string& sql) {
    // Connects with the owner's settings instead of the service role's. Without the commit the
    // transaction would roll back at the end of the scope, and the service, which has its own
    // connections, would never see the change.
    pqxx::connection c(hall_env().cluster->owner_db());
    pqxx::work t(c);
    t.exec(sql);
    t.commit();
}

const std::string& url() { return hall_env().main->url(); }

// ------------------------------------------------------------------ companion shards

TEST(HallShards, LinkPaysTheHoardThenOnlyWhatItEarnsAfterwards) {
    const std::string hoard = fresh_hoard();
    credit(url(), hoard, 120, "ep1");
    const Answer linked = post(url(), "/api/shards/link", json{{"code", code_for(url(), hoard)}}.dump());
    ASSERT_EQ(linked.status, 200) << linked.body.dump();
    EXPECT_EQ(linked.body["ok"], true);
    EXPECT_EQ(linked.body["balance"], 120);
    const std::string user = linked.body["user_id"];
    // rfind with position 0 looks only at the start of the string, so a result of 0 means that the
    // id begins with this prefix.
    EXPECT_EQ(user.rfind("lw1_", 0), 0u);

    const std::string balance = "/api/shards/balance?user_id=" + user;
    // A balance is the running total a link has been paid, not what is new since the last
    // question, so asking again without a credit still gives 120.
    EXPECT_EQ(get(url(), balance).body["balance"], 120);  // nothing new
    credit(url(), hoard, 30, "ep2");
    credit(url(), hoard, 30, "ep2");  // the same credit twice counts once
    // 120 and one credit of 30 make 150; if the repeated ep2 had counted, this would be 180.
    EXPECT_EQ(get(url(), balance).body["balance"], 150);

    // The game unlinks (nothing is sent) and links again with a new code: the new link
    // starts at what the hoard had reported, so it pays nothing old.
    credit(url(), hoard, 10, "ep3");
    const Answer relinked = post(url(), "/api/shards/link", json{{"code", code_for(url(), hoard)}}.dump());
    // The hoard has earned 160 in all, but 150 of that was reported through the first link, so the
    // second link opens with 10.
    EXPECT_EQ(relinked.body["balance"], 10);
    const std::string second = "/api/shards/balance?user_id=" + relinked.body["user_id"].get<std::string>();
    EXPECT_EQ(get(url(), second).body["balance"], 10);
    // Two links of one hoard (two devices): new shards go to whichever asks first, once.
    credit(url(), hoard, 5, "ep4");
    // The order of these two questions matters. The first link asks first and takes the 5, going
    // from 150 to 155; the 10 of ep3 already went to the second link, which finds nothing new and
    // stays at 10. Asked the other way round, they would give 150 and 15.
    EXPECT_EQ(get(url(), balance).body["balance"], 155);
    EXPECT_EQ(get(url(), second).body["balance"], 10);
}

TEST(HallShards, CodesAreSingleUseAndExpire) {
    const std::string hoard = fresh_hoard();
    const std::string code = code_for(url(), hoard);
    // Checked with ASSERT, since the rest of the test says nothing about single use if the code is
    // not well formed to begin with.
    ASSERT_TRUE(is_link_code(code)) << code;
    EXPECT_EQ(post(url(), "/api/shards/link", json{{"code", code}}.dump()).body["ok"], true);
    const Answer again = post(url(), "/api/shards/link", json{{"code", code}}.dump());
    EXPECT_EQ(again.body["ok"], false);
    EXPECT_EQ(again.body["error"], "That code was already used. Get a new one in the Lorewell.");

    // Needs a code of its own: the first one is already used, so its refusal would tell nothing
    // about expiry.
    const std::string old = code_for(url(), hoard);
    // The table holds a hash in place of the code, so the row is found by hashing the same UTF-8
    // bytes. Moving the expiry one second into the past ages the code without any waiting.
    as_owner("UPDATE hall.link_codes SET expires_at = now() - interval '1 second' WHERE code_hash = sha256(convert_to('" +
             old + "', 'UTF8'))");
    const Answer late = post(url(), "/api/shards/link", json{{"code", old}}.dump());
    EXPECT_EQ(late.body["ok"], false);
    EXPECT_EQ(late.body["error"], "That code has expired. Get a new one in the Lorewell.");
}

TEST(HallShards, CompanionSideNeedsItsKeyAndSaneInput) {
    const std::string hoard = fresh_hoard();
    // The exact status and message belong to each case, so rewording an answer of the service
    // means changing it here too.
    struct Case {
        const char* name;
        std::string path, body;
        httplib::Headers headers;
        int status;
        const char* error;
    };
    const std::string credit_path = "/api/shards/hoards/" + hoard + "/credit";
    // The first two cases differ from an accepted request only in the key, the others only in the
    // hoard id or the body. The amounts 0 and 1000001 lie just outside the two ends of the allowed
    // range.
    const std::vector<Case> cases{
        {"no key", "/api/shards/hoards/" + hoard + "/code", "", {}, 401, "the companion key is missing or wrong"},
        {"wrong key", "/api/shards/hoards/" + hoard + "/code", "", {{"Authorization", "Bearer nope"}}, 401,
         "the companion key is missing or wrong"},
        {"hoard id with a blank", "/api/shards/hoards/a%20b/code", "", companion_auth(), 400,
         "a hoard id is 1 to 64 letters, digits, _ or -"},
        {"credit of 0", credit_path, R"({"shards":0,"credit_id":"x"})", companion_auth(), 400,
         "\"shards\" is not a whole number from 1 to 1000000"},
        {"credit as text", credit_path, R"({"shards":"5","credit_id":"x"})", companion_auth(), 400,
         "\"shards\" is not a whole number from 1 to 1000000"},
        {"credit too large", credit_path, R"({"shards":1000001,"credit_id":"x"})", companion_auth(), 400,
         "\"shards\" is not a whole number from 1 to 1000000"},
        {"credit without id", credit_path, R"({"shards":5})", companion_auth(), 400,
         "\"credit_id\" is not 1 to 64 letters, digits, _ or -"},
        {"credit body not JSON", credit_path, "shards=5", companion_auth(), 400, "the body is not a JSON object"},
    };
    for (const Case& c : cases) {
        const Answer a = post(url(), c.path, c.body, c.headers);
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.body.value("error", ""), c.error) << c.name;
        // The default is true, so an answer that has no "ok" at all fails this check as well.
        EXPECT_EQ(a.body.value("ok", true), false) << c.name;
    }
}

TEST(HallShards, LinkRefusalsAreObjectsWithAnError) {
    struct Case {
        const char* name;
        std::string body;
        const char* error;
    };
    // Codes that are malformed and codes that are merely unknown get the same sentence, whether
    // the value has the wrong length, the wrong case or the wrong JSON type. The cases compare the
    // body and not the status.
    const std::vector<Case> cases{
        {"unknown code", R"({"code":"ZZZZZZ"})", "That code opens nothing."},
        {"lower case", R"({"code":"abcdef"})", "That code opens nothing."},
        {"too long", R"({"code":"ABCDEFG"})", "That code opens nothing."},
        {"a number", R"({"code":123456})", "That code opens nothing."},
        {"no body", "", "That code opens nothing."},
        {"an array", R"(["ABCDEF"])", "That code opens nothing."},
    };
    for (const Case& c : cases) {
        const Answer a = post(url(), "/api/shards/link", c.body);
        // Looking up a key in a JSON value that is not an object is an error, so the test has to
        // end here before the lookups below.
        ASSERT_TRUE(a.body.is_object()) << c.name;
        EXPECT_EQ(a.body["ok"], false) << c.name;
        EXPECT_EQ(a.body["error"], c.error) << c.name;
    }
    // The percent escapes in the last id stand for a quote and a semicolon, so it reaches the
    // service as x';-- and must be answered like any other unknown id.
    for (const char* id : {"", "lw1_short", "lw1_00000000000000000000000000", "x%27%3B--"}) {
        const Answer a = get(url(), std::string("/api/shards/balance?user_id=") + id);
        EXPECT_EQ(a.body["ok"], false) << id;
        EXPECT_EQ(a.body["error"], "This hoard link is not known.") << id;
    }
}

// ------------------------------------------------------------------ runs and boards

class HallRuns : public HallRunTest {};

TEST_F(HallRuns, AVerifiedRunJoinsTheBoardsWithTheNameAndRank) {
    const Recorded run = play(8101, 60 * 50);
    const std::string install = random_hex(16);
    const Answer a = post(url(), "/api/hall/runs", submission(install, "Sigrun the Swift", run));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    EXPECT_EQ(a.body["entered"], true);
    const std::int64_t player = a.body["player"];

    // The row is searched for among the first 100, the largest limit the service takes, while
    // "you" is answered for the player asked about.
    const Answer board = get(url(), "/api/hall/boards/distance?player=" + std::to_string(player) + "&limit=100");
    ASSERT_EQ(board.status, 200);
    bool listed = false;
    for (const json& row : board.body["rows"])
        if (row["player"] == player) {
            listed = true;
            EXPECT_EQ(row["name"], "Sigrun the Swift");
            EXPECT_EQ(row["value"], run.distance_m);
        }
    EXPECT_TRUE(listed);
    EXPECT_EQ(board.body["you"]["value"], run.distance_m);
    // Other tests put players on the same boards, so the exact rank is not known here, only that
    // ranks start at 1.
    EXPECT_GE(board.body["you"]["rank"].get<int>(), 1);
    const Answer shards = get(url(), "/api/hall/boards/shards?player=" + std::to_string(player));
    EXPECT_EQ(shards.body["you"]["value"], run.shards);

    // The same run sent again is not entered twice.
    const Answer again = post(url(), "/api/hall/runs", submission(install, "Sigrun the Swift", run));
    // A repeat is still answered with 200; only "entered" tells a new run from one the hall
    // already holds.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["entered"], false);
}

TEST_F(HallRuns, RanksCountThoseAhead) {
    // Three players on one daily board of their own (a date nobody else uses) by day key.
    const std::string install_a = random_hex(16), install_b = random_hex(16), install_c = random_hex(16);
    // A and C play the same daily course for the same time and B stops sooner, which gives a tie
    // with one player behind it.
    const Recorded a = play(0, 60 * 30, true), b = play(0, 60 * 12, true), c = play(0, 60 * 30, true);
    ASSERT_EQ(a.distance_m, c.distance_m);  // the same seed and inputs: a tie
    ASSERT_GT(a.distance_m, b.distance_m);
    std::int64_t pa = 0, pb = 0, pc = 0;
    // The first element names std::tuple and so fixes the type of the two braces after it. Each
    // tuple holds copies of the install and the run but a pointer to the player variable, so the
    // assignment through id fills pa, pb and pc.
    for (auto [install, run, id] : {std::tuple{install_a, a, &pa}, {install_b, b, &pb}, {install_c, c, &pc}}) {
        const Answer r = post(url(), "/api/hall/runs", submission(install, "Runner " + install.substr(0, 4), run));
        ASSERT_EQ(r.status, 200) << r.body.dump();
        *id = r.body["player"];
    }
    const std::string day = a.date;
    // Asks again on each call, so the same helper gives the ranks before and after B's better run.
    // It returns JSON, which turns into int where the results are stored.
    auto rank = [&](std::int64_t p) {
        return get(url(), "/api/hall/boards/distance?day=" + day + "&player=" + std::to_string(p)).body["you"]["rank"];
    };
    // Players of earlier tests may have run today's daily too; the order among ours holds.
    const int ra = rank(pa), rb = rank(pb), rc = rank(pc);
    // Equal distances share one rank, and B, being behind both, must come out with a larger
    // number.
    EXPECT_EQ(ra, rc);
    EXPECT_GT(rb, ra);
    // The all-time board holds them too; a daily board holds daily runs only.
    EXPECT_FALSE(get(url(), "/api/hall/boards/distance?player=" + std::to_string(pa)).body["you"].is_null());

    // B's better run moves B past both: its old value no longer counts ahead of anyone.
    const Recorded better = play(0, 60 * 60, true);
    // The checks below mean something only if B really passes A, so a shorter run ends the test
    // here.
    ASSERT_GT(better.distance_m, a.distance_m);
    ASSERT_EQ(post(url(), "/api/hall/runs", submission(install_b, "Runner b", better)).status, 200);
    const int ra2 = rank(pa), rb2 = rank(pb), rc2 = rank(pc);
    EXPECT_LT(rb2, ra2);
    EXPECT_EQ(ra2, rc2);
    // B is one more player ahead of A, which costs A one place. With nobody else on the board, A,
    // C and B go from 1, 1, 3 to 2, 2, 1. Had B been ahead before, A's rank would not change,
    // hence the 0.
    EXPECT_EQ(ra2, ra + (rb < ra ? 0 : 1));
    // The counts behind the ranks hold every player once.
    pqxx::connection db(hall_env().cluster->app_db());
    pqxx::work t(db);
    // The sum over best_counts must equal the number of rows in bests, so a best that is replaced
    // has to leave its old count as it joins the new one. A sum over no rows is null, which
    // coalesce turns into 0 to match a count of 0.
    for (const char* board : {"1", "2"})
        EXPECT_EQ(t.exec1(std::string("SELECT coalesce(sum(players), 0) FROM hall.best_counts WHERE board = ") + board)[0].as<long>(),
                  t.exec1(std::string("SELECT count(*) FROM hall.bests WHERE board = ") + board)[0].as<long>());
}

TEST_F(HallRuns, ReplaysThatDoNotReachTheClaimAreRefusedWithTheReason) {
    const Recorded run = play(8202, 60 * 40);
    const std::string install = random_hex(16);
    struct Case {
        const char* name;
        std::function<void(Recorded&)> change;
        // Only the beginning of the message is compared, as the rest may depend on the run. For
        // the cut frames it is just "replay", which fits both kinds of refusal used by the other
        // cases.
        const char* error_starts;
    };
    const std::vector<Case> cases{
        {"a longer distance", [](Recorded& r) { r.distance_m += 25; }, "replay refused: the replay gives "},
        {"more shards", [](Recorded& r) { r.shards += 100; }, "replay refused: the replay gives "},
        {"another end", [](Recorded& r) { r.end = "hunt_won"; }, "replay refused: the replay ends caught"},
        {"a borrowed run code", [](Recorded& r) {
             // This code is built with the distance the claim states, so comparing distances alone
             // would not catch it; it has to be held against the code that the replay itself
             // gives.
             r.run_code = mirk::GhostData::encode_run_code(mirk::GhostData::make_record(1, 1.0, 1.0, r.distance_m, {}));
         }, "replay refused: the run code is not the replay's"},
        {"frames cut off", [](Recorded& r) { r.replay.resize(r.replay.size() - 40); }, "replay"},
        {"a better speed tier", [](Recorded& r) {
             // The text searched for is nine characters long and its digit is at offset 8.
             // Replacing that one character keeps the replay's length, so nothing after it moves.
             const auto at = r.replay.find("\"speed\":0");
             ASSERT_NE(at, std::string::npos);
             r.replay[at + 8] = '3';
         }, "replay refused: "},
        {"bytes that are no replay", [](Recorded& r) { r.replay = "MKR\x01garbage"; }, "replay: "},
    };
    for (const Case& c : cases) {
        // Each case spoils a copy of its own, so changes do not add up and the honest run is still
        // whole for the end of the test.
        Recorded r = run;
        c.change(r);
        const Answer a = post(url(), "/api/hall/runs", submission(install, "Cheater", r));
        EXPECT_FALSE(a.body.value("ok", true)) << c.name;
        EXPECT_EQ(a.body.value("error", "").rfind(c.error_starts, 0), 0u) << c.name << ": " << a.body.dump();
    }
    // Nothing of it reached a board.
    const Answer honest = post(url(), "/api/hall/runs", submission(install, "Cheater", run));
    ASSERT_EQ(honest.status, 200) << honest.body.dump();
    // A run the hall already holds would come back with "entered" false, so true here shows that
    // none of the refused versions was stored for this install.
    EXPECT_EQ(honest.body["entered"], true);
}

TEST_F(HallRuns, ARevivedRunSentAgainReplacesItsFirstEnd) {
    save().runs_completed = 1;
    save().tutorial_seen = true;
    mirk::CairnelGame& g = new_game();
    g.debug_start_with_seed(8303);
    // No input is given, so the run ends by itself; the step limit keeps a run that never ends
    // from hanging the test.
    ASSERT_TRUE(step_until([&] { return g.state == mirk::RunState::Over; }, 60 * 120));
    // Recorded before the revive, because the same game object goes on and its distance grows.
    const Recorded first = recorded(g);
    const std::string install = random_hex(16);
    const Answer a = post(url(), "/api/hall/runs", submission(install, "Twice Dead", first));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    step(30);
    g.revive();
    // The autopilot carries the revived run for up to 1200 steps, and the wait after the loop then
    // lets it end without input.
    for (int f = 0; f < 60 * 20 && g.state == mirk::RunState::Playing; ++f) {
        mirk::autopilot(g);
        step();
    }
    ASSERT_TRUE(step_until([&] { return g.state == mirk::RunState::Over; }, 60 * 120));
    const Recorded second = recorded(g);
    // The second end must be farther, or the board's value could not show which of the two it
    // holds.
    ASSERT_GT(second.distance_m, first.distance_m);
    const Answer b = post(url(), "/api/hall/runs", submission(install, "Twice Dead", second));
    ASSERT_EQ(b.status, 200) << b.body.dump();
    EXPECT_EQ(b.body["entered"], true);
    // The same run number in both answers means that the second end took the place of the first
    // instead of becoming another run.
    EXPECT_EQ(b.body["run"], a.body["run"]);
    const std::string me = std::to_string(a.body["player"].get<std::int64_t>());
    EXPECT_EQ(get(url(), "/api/hall/boards/distance?player=" + me).body["you"]["value"], second.distance_m);
    // The first end sent after the second changes nothing.
    EXPECT_EQ(post(url(), "/api/hall/runs", submission(install, "Twice Dead", first)).body["entered"], false);
}

TEST_F(HallRuns, TheDaysBestGhostIsItsRunCode) {
    const Recorded run = play(0, 60 * 70, true);
    ASSERT_EQ(post(url(), "/api/hall/runs", submission(random_hex(16), "Ghost Maker", run)).status, 200);
    const Answer g = get(url(), "/api/hall/ghosts?board=distance&day=" + run.date + "&limit=20");
    ASSERT_EQ(g.status, 200) << g.body.dump();
    ASSERT_FALSE(g.body["ghosts"].empty());
    const json& best = g.body["ghosts"][0];
    EXPECT_EQ(best["rank"], 1);
    // Other players may have run farther on the same day, so the best ghost is at least as far as
    // ours but need not be ours.
    EXPECT_GE(best["distance_m"].get<std::int64_t>(), run.distance_m);
    const json record = mirk::GhostData::decode_run_code(best["run_code"].get<std::string>());
    ASSERT_FALSE(record.empty());
    // The distance inside the run code has to agree with the one listed beside it, since the game
    // races what the code holds.
    EXPECT_EQ(record["distance_m"], best["distance_m"]);
    bool ours = false;
    // Looks for our code among the 20 ghosts asked for, so this holds only while fewer than 20
    // runs of the day are better.
    for (const json& gh : g.body["ghosts"]) ours = ours || gh["run_code"] == run.run_code;
    EXPECT_TRUE(ours);
}

TEST_F(HallRuns, BadRequestsGetTheirReasonAndTheHallStaysUp) {
    const Recorded run = play(8404, 60 * 10);
    const std::string ok_body = submission(random_hex(16), "Fine", run);
    // Replaces one field of an accepted body, so each case built with it is wrong in that field
    // alone. A nullptr becomes a JSON null.
    auto with = [&](const char* key, json value) {
        json j = json::parse(ok_body);
        j[key] = std::move(value);
        return j.dump();
    };
    struct Case {
        const char* name;
        std::string path, body;
        int status;
        const char* error;
    };
    // 5000 arrays inside each other: the service must refuse this with an answer instead of
    // running out of stack while parsing.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Several values sit just past a limit: a name of 49 letters where 48 are allowed, and a date
    // with the right form that is not in the calendar. The name of three blanks counts as empty.
    // The large body is 2 << 20 blanks, which is 2 MiB, and is refused for its size with 413
    // before its content matters.
    const std::vector<Case> cases{
        {"not JSON", "/api/hall/runs", "{", 400, "the body is not a JSON object"},
        {"nested deep", "/api/hall/runs", deep, 400, "the body is not a JSON object"},
        {"install short", "/api/hall/runs", with("install", "abc"), 400, "\"install\" is not an install id"},
        {"install with quotes", "/api/hall/runs", with("install", std::string(40, '\'')), 400, "\"install\" is not an install id"},
        {"name empty", "/api/hall/runs", with("name", "   "), 400, "\"name\" is not a name of 1 to 48 letters"},
        {"name too long", "/api/hall/runs", with("name", std::string(49, 'x')), 400, "\"name\" is not a name of 1 to 48 letters"},
        {"name with a line break", "/api/hall/runs", with("name", "a\nb"), 400, "\"name\" is not a name of 1 to 48 letters"},
        {"name as number", "/api/hall/runs", with("name", 5), 400, "\"name\" is not a name of 1 to 48 letters"},
        {"run code missing prefix", "/api/hall/runs", with("run_code", "XYZ"), 400, "\"run_code\" is not a run code"},
        {"replay not Base64", "/api/hall/runs", with("replay", "!!!"), 400, "\"replay\" is not Base64"},
        {"claim missing", "/api/hall/runs", with("claim", nullptr), 400, "\"claim\" is not an object"},
        {"claim negative", "/api/hall/runs", with("claim", {{"distance_m", -1}, {"shards", 0}, {"end", "caught"}}), 400,
         "\"claim\" needs \"distance_m\", \"shards\" and \"end\" (caught or hunt_won)"},
        {"claim end unknown", "/api/hall/runs", with("claim", {{"distance_m", 1}, {"shards", 0}, {"end", "won"}}), 400,
         "\"claim\" needs \"distance_m\", \"shards\" and \"end\" (caught or hunt_won)"},
        {"too large", "/api/hall/runs", std::string(2 << 20, ' '), 413, "the request is too large"},
        {"unknown board", "/api/hall/boards/speed", "", 404, "boards are distance and shards"},
        {"bad day", "/api/hall/boards/distance?day=2026-02-30", "", 400, "\"day\" is all or a date YYYY-MM-DD"},
        {"bad limit", "/api/hall/boards/distance?limit=1000", "", 400, "\"limit\" is 1 to 100"},
        {"bad player", "/api/hall/boards/distance?player=1;DROP", "", 400, "\"player\" is a player number"},
        {"bad ghost board", "/api/hall/ghosts?board=x", "", 400, "\"board\" is distance or shards"},
        {"no such path", "/api/hall/nothing", "", 404, "no such request"},
    };
    for (const Case& c : cases) {
        // The method follows from the path: boards, ghosts and the unknown path are asked with
        // GET, and the rest is posted.
        const bool is_get = c.path.find("/boards/") != std::string::npos || c.path.find("/ghosts") != std::string::npos ||
                            c.path == "/api/hall/nothing";
        const Answer a = is_get ? get(url(), c.path) : post(url(), c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.body.value("error", ""), c.error) << c.name << ": " << a.body.dump();
    }
    EXPECT_EQ(get(url(), "/api/hall/health").body["ok"], true);
    // The unchanged body is accepted, which shows that the cases above were refused for the field
    // they changed.
    EXPECT_EQ(post(url(), "/api/hall/runs", ok_body).status, 200);
}

TEST_F(HallRuns, RateLimitsHoldAcrossCopiesOfTheService) {
    // Two more copies on the same database, each allowing an install two runs in ten minutes.
    HallProcess a(*hall_env().cluster, {"--limit", "submit_install=2/600"});
    HallProcess b(*hall_env().cluster, {"--limit", "submit_install=2/600"});
    const std::string install = random_hex(16);
    int entered = 0, limited = 0;
    // Even turns go to a and odd turns to b, so each copy sees just two runs. Copies counting on
    // their own would let all four in; a count shared through the database lets in two and refuses
    // two.
    for (int i = 0; i < 4; ++i) {
        // A new seed each time, so none of the four can be taken for a run sent twice.
        const Recorded r = play(8500 + i, 60 * 8);
        const Answer ans = post(i % 2 ? b.url() : a.url(), "/api/hall/runs", submission(install, "Spammer", r));
        if (ans.status == 200) ++entered;
        if (ans.status == 429) {
            ++limited;
            EXPECT_EQ(ans.body["error"], "too many runs from this game; wait a few minutes");
        }
    }
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(limited, 2);
    // Every request, per address and copy: a bucket of three refilled once a second.
    HallProcess slow(*hall_env().cluster, {"--address-rate", "1/3"});
    int refused = 0;
    for (int i = 0; i < 6; ++i) {
        const Answer ans = get(slow.url(), "/api/hall/boards/distance");
        if (ans.status == 429) {
            ++refused;
            EXPECT_EQ(ans.body["error"], "Too many requests. Slow down.");
        }
    }
    // Three of the six requests empty the bucket and the other three are refused. Asking for only
    // two refusals leaves room for one refill while the loop runs.
    EXPECT_GE(refused, 2);
}

TEST_F(HallRuns, CopiesOfTheServiceShareOneHall) {
    HallProcess other(*hall_env().cluster, {});
    const Recorded run = play(8601, 60 * 20);
    const Answer a = post(other.url(), "/api/hall/runs", submission(random_hex(16), "Far Away", run));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    const std::string me = std::to_string(a.body["player"].get<std::int64_t>());
    // The run went in through the other copy and is read through the main one, so both the player
    // number and the board must come from the database they share.
    EXPECT_EQ(get(url(), "/api/hall/boards/distance?player=" + me).body["you"]["value"], run.distance_m);
}

TEST(HallDatabase, TheServiceRoleMayOnlyReadAndWriteTheHallsRows) {
    pqxx::connection c(hall_env().cluster->app_db());
    for (const char* sql : {"CREATE TABLE hall.x (a int)", "DROP TABLE hall.runs", "DELETE FROM hall.runs",
                            "TRUNCATE hall.players", "ALTER TABLE hall.bests ADD COLUMN y int",
                            "CREATE TEMP TABLE t (a int)", "INSERT INTO hall.migrations (version, name) VALUES (99, 'x')"}) {
        // Each statement needs a transaction of its own. After an error PostgreSQL refuses
        // whatever else is sent in the same transaction, so later statements would throw even if
        // the role were allowed to run them. Nothing is committed, so a statement that did get
        // through would be rolled back.
        pqxx::work t(c);
        EXPECT_THROW(t.exec(sql), pqxx::sql_error) << sql;
    }
    pqxx::work t(c);
    // A plain read works on the same connection, so the refusals above come from missing rights
    // and not from a broken connection.
    EXPECT_NO_THROW(t.exec("SELECT count(*) FROM hall.runs"));
}

TEST(HallDatabase, ASecondCopyFindsTheMigrationsApplied) {
    HallProcess again(*hall_env().cluster, {}, /*migrate=*/true);
    // HallProcess throws if the service prints no address, so reaching this line already shows
    // that starting with the migration option works on a database in use.
    const Answer a = get(again.url(), "/api/hall/health");
    EXPECT_EQ(a.body["schema"], 2);  // 001_hall, 002_rank_counts
}

// ------------------------------------------------------------------ bounded load

TEST_F(HallRuns, BoundedLoadLosesNoSubmission) {
    // Eight clients each send six different short runs at once to two copies.
    HallProcess other(*hall_env().cluster, {"--address-rate", "1000/1000", "--limit", "submit_address=0/600"});
    constexpr int CLIENTS = 8, EACH = 6;
    std::vector<std::string> bodies;
    std::vector<std::string> installs;
    for (int c = 0; c < CLIENTS; ++c) installs.push_back(random_hex(16));
    // Body i belongs to install i % 8. All 48 runs are played here on one thread before any client
    // starts, so the clients only read the finished bodies.
    for (int i = 0; i < CLIENTS * EACH; ++i) bodies.push_back(submission(installs[i % CLIENTS], "Load", play(9000 + i, 60 * 4)));
    // Atomic, because all the clients count at the same time.
    std::atomic<int> ok{0}, bad{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < CLIENTS; ++c)
        threads.emplace_back([&, c] {
            // Steps by the number of clients, so a client sends only its own install's runs:
            // client 3 takes 3, 11, 19, 27, 35 and 43. As the step is even, each client also stays
            // with one copy, the odd ones with the second and the even ones with the main one.
            for (int i = c; i < CLIENTS * EACH; i += CLIENTS) {
                const Answer a = post(i % 2 ? other.url() : url(), "/api/hall/runs", bodies[i]);
                (a.status == 200 && a.body["entered"] == true ? ok : bad)++;
            }
        });
    // The threads hold references to local variables and the counters are read next, so all of
    // them must have finished here.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, CLIENTS * EACH);
    EXPECT_EQ(bad, 0);
    pqxx::connection c(hall_env().cluster->app_db());
    pqxx::work t(c);
    std::string list;
    for (const auto& i : installs) list += (list.empty() ? "'" : ",'") + i + "'";
    // Players are stored under a hash of their install id, so the query hashes the ids in the same
    // way to find them. Counting only these installs keeps the runs of other tests out.
    const auto n = t.exec1("SELECT count(*) FROM hall.runs r JOIN hall.players p ON p.id = r.player_id WHERE "
                           "p.install_hash IN (SELECT sha256(convert_to(x, 'UTF8')) FROM unnest(ARRAY[" + list + "]) AS x)")[0]
                       .as<int>();
    // The counters above show what the service answered; this shows that all 48 runs are really in
    // the table, none missing and none stored twice.
    EXPECT_EQ(n, CLIENTS * EACH);
}

}  // namespace
}  // namespace hall::test
