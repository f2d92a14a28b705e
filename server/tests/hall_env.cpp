/*
 * Starts one HallCluster and one hall process for the whole test program, and gives tests the
 * means to play runs and submit them. gtest calls SetUp before the first test and TearDown after
 * the last; in between, hall_env() returns the instance main stored in env_. A typical test plays
 * a run, turns it into a body with submission and sends it with post.
 */
#include "hall_env.hpp"

#include "scripts/ghost.hpp"

namespace hall::test {

namespace {
HallEnv* env_ = nullptr;

Answer answer_of(const httplib::Result& r) {
    Answer a;
    // Without a response there is nothing to dereference, and status stays 0.
    if (!r) return a;
    a.status = r->status;
    // A body that is not JSON becomes a discarded value instead of throwing.
    a.body = json::parse(r->body, nullptr, false);
    return a;
}

httplib::Client client(const std::string& url) {
    httplib::Client c(url);
    c.set_connection_timeout(5, 0);
    c.set_read_timeout(60, 0);
    c.set_tcp_nodelay(true);
    return c;
}
}  // namespace

void HallEnv::SetUp() {
    const fs::path dir = fs::path(MK_TEST_BINARY_DIR) / "test-hall";
    fs::remove_all(dir);
    cluster = std::make_unique<HallCluster>(dir);
    cluster->start();
    // The shared copy lets this one address send every test's requests; the limits have
    // tests of their own on copies with small ones.
    main = std::make_unique<HallProcess>(
        *cluster, std::vector<std::string>{"--address-rate", "500/1000", "--limit", "submit_address=100000/600"},
        /*migrate=*/true);
}

void HallEnv::TearDown() {
    // The service goes first, while the cluster it uses is still up.
    main.reset();
    cluster.reset();
}

HallEnv& hall_env() { return *env_; }

Answer get(const std::string& url, const std::string& path) { return answer_of(client(url).Get(path.c_str())); }

Answer post(const std::string& url, const std::string& path, const std::string& body, const httplib::Headers& headers) {
    return answer_of(client(url).Post(path.c_str(), headers, body, "application/json"));
}

std::string submission(const std::string& install, const std::string& name, const Recorded& r) {
    // The replay is raw bytes, which a JSON string cannot carry, hence base64.
    return json{{"install", install},
                {"name", name},
                {"run_code", r.run_code},
                {"replay", mirk::GhostData::base64_encode(r.replay)},
                {"claim", {{"distance_m", r.distance_m}, {"shards", r.shards}, {"end", r.end}}}}
        .dump();
}

Recorded HallRunTest::recorded(const mirk::CairnelGame& g) const {
    return Recorded{mirk::HallClient::run_of(g), g.recorder.start().date};
}

Recorded HallRunTest::play(std::int64_t seed, int frames, bool daily) {
    // The same start every time: what one run found or beat changes the next run's marks and stones.
    save().runs_completed = 1;
    save().tutorial_seen = true;
    save().marks_found.clear();
    save().best_distance_m = 0;
    mirk::CairnelGame& g = new_game();
    // A daily run ignores `seed`.
    if (daily) g.start_daily();
    else g.debug_start_with_seed(seed);
    // The autopilot steers for at most `frames` frames; the loop after it steps without steering
    // until the run ends.
    for (int f = 0; f < frames && g.state == mirk::RunState::Playing; ++f) {
        mirk::autopilot(g);
        step();
    }
    while (g.state == mirk::RunState::Playing) step();
    return recorded(g);
}

}  // namespace hall::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    hall::test::env_ = new hall::test::HallEnv;
    ::testing::AddGlobalTestEnvironment(hall::test::env_);  // gtest owns it from here
    return RUN_ALL_TESTS();
}
