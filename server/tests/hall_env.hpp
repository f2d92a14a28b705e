#pragma once
// The hall every test of this program shares: one cluster, one copy of the
// service that applied the migrations, and small HTTP helpers.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "hall_fixture.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/run_replay.hpp"
#include "scripts/game_fixture.hpp"

namespace hall::test {

using nlohmann::json;

struct HallEnv : ::testing::Environment {
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<HallCluster> cluster;
    std::unique_ptr<HallProcess> main;
};
HallEnv& hall_env();

struct Answer {
    int status = 0;  ///< 0: no answer
    json body;
};
Answer get(const std::string& url, const std::string& path);
Answer post(const std::string& url, const std::string& path, const std::string& body,
            const httplib::Headers& headers = {});

/// A run the game played and recorded: what a submission sends.
struct Recorded : mirk::HallRun {
    std::string date;
};
/// A submission's body for a recorded run.
std::string submission(const std::string& install, const std::string& name, const Recorded& r);

/// Runs played on the game's headless run controller, the clock at the real time.
class HallRunTest : public mirk::test::RunTest {
protected:
    HallRunTest() { clock.set_unix(std::time(nullptr)); }
    /// A normal (or daily) run played well for `frames` frames, then lost to the chaser.
    Recorded play(std::int64_t seed, int frames, bool daily = false);
    /// What the current run has recorded so far.
    Recorded recorded(const mirk::CairnelGame& g) const;
    const std::string& url() const { return hall_env().main->url(); }
};

}  // namespace hall::test
