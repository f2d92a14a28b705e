// The game's own clients against the real hall: the shard link screen links,
// syncs, unlinks and links again (paying only new shards), runs go up with
// their replays, the board shows the player's rank, the day's best ghost is
// raced, an unreachable hall falls back to the player's own board and keeps
// the run for later. Everything through the headless host's real HTTP client,
// stepped frame by frame: no request ever answers inside a frame's call.
#include <chrono>
#include <random>
#include <thread>

#include "hall_env.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/os/scratch_dir.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/hall_panel.hpp"
#include "scripts/shard_link.hpp"
#include "scripts/shard_link_screen.hpp"
#include "scripts/viking.hpp"
#include "server/hall/text.hpp"

namespace hall::test {
namespace {

using mirk::HallClient;

/// The game on the headless host: its profile, its HTTP client, the toolkit's input.
class GameWorld {
public:
    GameWorld()
        : host(options(dir)), save(host.files(), host.clock()), audio(host.platform(), save),
          viking(host.platform(), save), globals{host.platform(), save, audio, viking} {
        save.runs_completed = 1;
        save.tutorial_seen = true;
    }
    static plat::HeadlessOptions options(const mk_test::ScratchDir& dir) {
        plat::HeadlessOptions o;
        o.user_dir = dir / "user";
        o.manual_clock = true;
        o.start_unix = std::time(nullptr);  // the hall takes runs of this week only
        o.capture_output = true;
        o.http_limits.timeout_s = 5.0;
        return o;
    }
    void click(const plat::Control& c) {
        const plat::Vec2 at = c.global_rect().center();
        host.push_event(plat::InputEvent::mouse_motion(at, {}));
        host.push_event(plat::InputEvent::mouse_button(plat::MouseButton::Left, true, at));
        host.push_event(plat::InputEvent::mouse_button(plat::MouseButton::Left, false, at));
        host.step(2);
    }
    /// Steps until no request is in flight (at most 30 real seconds).
    void settle() { host.settle_http(30); }
    /// A run played by the careful player for `seconds`, then lost; the controller stays.
    mirk::CairnelGame& play(double seconds, bool daily = false) {
        if (game) host.tree().root().remove_child(game);
        game = host.tree().root().emplace_child<mirk::CairnelGame>(globals);
        if (daily) game->start_daily();
        else game->debug_start_with_seed(std::int64_t(std::random_device{}()));
        for (int f = 0; f < int(seconds * 60) && game->state == mirk::RunState::Playing; ++f) {
            mirk::autopilot(*game);
            host.step();
        }
        while (game->state == mirk::RunState::Playing) host.step();
        return *game;
    }

    mk_test::ScratchDir dir;
    plat::HeadlessHost host;
    mirk::SaveData save;
    mirk::DarkAudio audio;
    mirk::Viking viking;
    mirk::Globals globals;
    mirk::CairnelGame* game = nullptr;
};

httplib::Headers companion_auth() { return {{"Authorization", "Bearer " + hall_env().cluster->companion_key()}}; }
const std::string& url() { return hall_env().main->url(); }

void credit(const std::string& hoard, int shards) {
    const Answer a = post(url(), "/api/shards/hoards/" + hoard + "/credit",
                          json{{"shards", shards}, {"credit_id", random_hex(6)}}.dump(), companion_auth());
    ASSERT_EQ(a.status, 200) << a.body.dump();
}

std::string code_for(const std::string& hoard) {
    return post(url(), "/api/shards/hoards/" + hoard + "/code", "", companion_auth()).body.value("code", "");
}

TEST(HallGame, TheLinkScreenPaysAHoardOnceHoweverOftenItIsLinkedAgain) {
    GameWorld w;
    const std::string hoard = "game_" + random_hex(6);
    credit(hoard, 120);
    auto* screen = w.host.tree().root().emplace_child<mirk::ShardLinkScreen>(
        w.globals, mirk::ShardLink(&w.host.http(), url() + "/api/shards"));
    w.host.step(2);
    auto link_with = [&](const std::string& code) {
        // Typed in lower case: the game sends it upper-cased.
        std::string typed;
        for (char c : code) typed += char(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_TRUE(screen->code_entry());
        screen->code_entry()->set_text(typed);
        w.click(*screen->button("LINK HOARD"));
        w.settle();
    };
    link_with(code_for(hoard));
    EXPECT_EQ(screen->result_text(), "The hoard opens. +120 BONE SHARDS.");
    EXPECT_FALSE(w.save.linked_oskrel_id.empty());
    EXPECT_EQ(w.save.bone_shards, 120);

    credit(hoard, 30);
    w.click(*screen->button("SYNC HOARD"));
    w.settle();
    EXPECT_EQ(screen->result_text(), "+30 BONE SHARDS claimed from the hoard.");
    w.click(*screen->button("SYNC HOARD"));
    w.settle();
    EXPECT_EQ(screen->result_text(), "The hoard holds nothing new. Watch more nightmares.");

    // Unlink (nothing is sent) and link again: only the 10 earned since pay, not all 160.
    w.click(*screen->button("UNLINK"));
    EXPECT_TRUE(w.save.linked_oskrel_id.empty());
    EXPECT_EQ(w.save.last_synced_shards, 0);
    credit(hoard, 10);
    link_with(code_for(hoard));
    EXPECT_EQ(screen->result_text(), "The hoard opens. +10 BONE SHARDS.");
    EXPECT_EQ(w.save.bone_shards, 160);

    // A used code, as the hall says it.
    w.click(*screen->button("UNLINK"));
    const std::string code = code_for(hoard);
    link_with(code);
    w.click(*screen->button("UNLINK"));
    link_with(code);
    EXPECT_EQ(screen->result_text(), "That code was already used. Get a new one in the Lorewell.");
    EXPECT_EQ(w.save.bone_shards, 160);
    w.host.tree().root().remove_child(screen);
}

TEST(HallGame, ARunGoesUpWithItsReplayAndTheBoardShowsTheRank) {
    GameWorld w;
    HallClient hall(&w.host.http(), url(), w.host.files(), w.host.clock());
    ASSERT_TRUE(hall.online());
    const mirk::CairnelGame& g = w.play(45);
    const std::int64_t metres = g.score_m;
    bool done = false, ok = false;
    hall.submit(HallClient::run_of(g), w.save.display_name(), [&](bool o, const std::string&) {
        done = true;
        ok = o;
    });
    EXPECT_FALSE(done);  // the answer comes on a later frame
    w.settle();
    ASSERT_TRUE(done);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(hall.player());

    plat::Object owner;
    std::optional<mirk::HallBoard> board;
    hall.fetch_board(owner, "distance", "all", [&](bool o, const mirk::HallBoard& b, const std::string& err) {
        EXPECT_TRUE(o) << err;
        board = b;
    });
    EXPECT_FALSE(board);
    w.settle();
    ASSERT_TRUE(board);
    ASSERT_TRUE(board->you);
    EXPECT_EQ(board->you->value, metres);
    EXPECT_GE(board->you->rank, 1);
    EXPECT_LE(board->rows.size(), std::size_t(HallClient::BOARD_ROWS));

    // The install keeps its identity across starts.
    HallClient again(&w.host.http(), url(), w.host.files(), w.host.clock());
    EXPECT_EQ(again.player(), hall.player());
}

TEST(HallGame, TheDaysBestGhostIsRacedFromTheHallPanel) {
    GameWorld w;
    HallClient hall(&w.host.http(), url(), w.host.files(), w.host.clock());
    hall.submit(HallClient::run_of(w.play(60, /*daily=*/true)), "Day Runner");
    w.settle();

    auto* panel = w.host.tree().root().emplace_child<mirk::HallPanel>(w.globals, hall);
    panel->refresh();
    EXPECT_EQ(panel->lines().at(1), mirk::HallPanel::TEXT_ASKING);
    w.settle();
    ASSERT_TRUE(panel->race_button()) << panel->notice();
    std::string raced;
    panel->race_requested.connect(*panel, [&](const std::string& code) { raced = code; });
    panel->race_button()->pressed.emit();
    ASSERT_FALSE(raced.empty());
    mirk::CairnelGame& race = *w.host.tree().root().emplace_child<mirk::CairnelGame>(w.globals);
    EXPECT_TRUE(race.start_ghost_race(raced));
    EXPECT_TRUE(race.ghost_active);
    bool ranked = false;
    for (const std::string& line : panel->lines()) ranked = ranked || line.rfind("YOUR PLACE IN THE HALL: #", 0) == 0;
    EXPECT_TRUE(ranked);
}

TEST(HallGame, AnUnreachableHallShowsTheOwnBoardAndSendsTheRunLater) {
    GameWorld w;
    // A port nobody listens on.
    httplib::Server probe;
    const int port = probe.bind_to_any_port("127.0.0.1");
    probe.stop();
    const std::string dead = "http://127.0.0.1:" + std::to_string(port);
    {
        HallClient hall(&w.host.http(), dead, w.host.files(), w.host.clock());
        const mirk::CairnelGame& g = w.play(20);
        std::string why;
        hall.submit(HallClient::run_of(g), "Lost Runner", [&](bool, const std::string& e) { why = e; });
        w.settle();
        EXPECT_EQ(why, HallClient::TEXT_SILENT);
        EXPECT_EQ(hall.pending(), 1u);

        auto* panel = w.host.tree().root().emplace_child<mirk::HallPanel>(w.globals, hall);
        panel->refresh();
        w.settle();
        EXPECT_EQ(panel->notice(), HallClient::TEXT_SILENT);
        EXPECT_EQ(panel->lines(), (std::vector<std::string>{std::string(mirk::HallPanel::TITLE), std::string(HallClient::TEXT_SILENT)}));
        EXPECT_FALSE(panel->race_button());
        w.host.tree().root().remove_child(panel);
    }
    // The next start finds the hall: the waiting run goes up with the first contact.
    HallClient hall(&w.host.http(), url(), w.host.files(), w.host.clock());
    EXPECT_EQ(hall.pending(), 1u);
    hall.flush_pending();
    w.settle();
    EXPECT_EQ(hall.pending(), 0u);
    EXPECT_TRUE(hall.player());
}

TEST(HallGame, ARunTheHallRefusesIsNotKeptToSendAgain) {
    GameWorld w;
    HallClient hall(&w.host.http(), url(), w.host.files(), w.host.clock());
    mirk::HallRun run = HallClient::run_of(w.play(20));
    run.shards += 50;
    std::string why;
    hall.submit(run, "Greedy", [&](bool, const std::string& e) { why = e; });
    w.settle();
    EXPECT_EQ(why, "The hall turned the run away.");
    EXPECT_EQ(hall.pending(), 0u);
}

}  // namespace
}  // namespace hall::test
