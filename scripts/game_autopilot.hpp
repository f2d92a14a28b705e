#pragma once
// Scripted players for whole runs: one that reads the obstacles and times its
// jumps and slides to clear them (benchmarks, the scripted desktop run, tests),
// and the play-test's simpler one. They press through the run's own entry
// points or the runner's, once per frame, before the frame's update.
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "scripts/game.hpp"

namespace plat { class Files; class AppControl; class SceneTree; class ScratchFiles; struct RenderStats; }

namespace mirk {

/// The obstacle the runner meets next (one it is still passing counts) and its distance
/// ahead of the runner in `d`; null when the way is clear.
const CairnelObstacle* next_obstacle(const CairnelGame& g, double& d);
/// Whether a slide-kind obstacle still hangs over a standing runner.
bool under_stone(const CairnelGame& g, double margin);
/// A careful player: it starts each jump or slide as early as the whole move still clears
/// the obstacle at the current speed (with a frame and a half of margin), so it lands in
/// time for what follows, and buffers a jump just before a landing.
void autopilot(CairnelGame& g);
/// The play-test's scripted player: jump or slide when the next obstacle is 0.3 s (0.34 s
/// for the slide kinds) away.
void playtest_pilot(CairnelGame& g);

/// A run played by the careful player for a while of real time, on a scratch profile, with
/// every frame timed (the interval from one frame's update to the next, so drawing and
/// presenting count). Prints its figures through the app's standard output when done.
class ScriptedRun {
public:
    static constexpr std::int64_t SEED = 4242;
    static constexpr int WARM_UP_FRAMES = 10;  ///< left out of the figures (shader compiles)

    /// Moves `files`' user folder to a fresh scratch folder while the scripted run lasts.
    ScriptedRun(double seconds, plat::Files& files);
    ~ScriptedRun();
    ScriptedRun(const ScriptedRun&) = delete;
    ScriptedRun& operator=(const ScriptedRun&) = delete;

    /// Once a frame, before the run's update: times the frame, notes what the previous
    /// frame wrote (`drawn`, the renderer's stats) and presses for the runner. True once
    /// the time is up; the figures are printed then.
    bool frame(CairnelGame& run, const plat::SceneTree& tree, plat::AppControl& app, const plat::RenderStats& drawn);

private:
    void print(const CairnelGame& run, plat::AppControl& app) const;

    double seconds_;
    std::unique_ptr<plat::ScratchFiles> scratch_;
    std::vector<double> frame_ms_;
    std::vector<float> overdraw_;  ///< pixels written per frame pixel, a frame each
    std::vector<std::uint16_t> passes_;  ///< full-screen passes, a frame each
    std::chrono::steady_clock::time_point last_{};
    double start_real_ = -1.0, first_frame_ms_ = 0.0;
    int runs_ = 1;
};

}  // namespace mirk
