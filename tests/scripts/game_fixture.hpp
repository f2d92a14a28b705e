#pragma once
// A run on a headless platform: a bare scene tree stepped at a fixed delta, the
// null renderer, a manual clock, a scratch profile and silent audio.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/os/headless_services.hpp"
#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/hird_provider.hpp"
#include "scripts/hud.hpp"
#include "scripts/mark.hpp"
#include "scripts/morvath.hpp"
#include "scripts/pickup.hpp"
#include "scripts/player.hpp"
#include "scripts/viking.hpp"
#include "save_data_fixture.hpp"

namespace mirk {
inline void PrintTo(RunState s, std::ostream* os) { *os << run_state_name(s); }
}  // namespace mirk

namespace mirk::test {

/// A warband that only adds up what runs pay into it.
class TallyHirds : public HirdProvider {
public:
    void contribute(std::int64_t shards) override { paid.push_back(shards); }
    std::vector<std::int64_t> paid;
};

/// A profile, a platform and a run controller in a bare tree stepped at 60 frames a second.
class RunTest : public ProfileTest {
protected:
    static constexpr double DT = 1.0 / 60.0;

    RunTest() { build_services(); }

    /// Packaged files from a scratch folder the test fills (before the first run).
    fs::path use_run_package() {
        if (game_) tree.root().remove_child(game_);
        game_ = nullptr;
        globals_.reset();
        viking_.reset();
        audio_.reset();
        platform_.reset();
        const fs::path pkg = use_own_package();
        build_services();
        return pkg;
    }
    ~RunTest() override {
        if (game_) tree.root().remove_child(game_);
    }

    /// A new controller in the tree (the old one, if any, is freed first).
    CairnelGame& new_game() {
        if (game_) tree.root().remove_child(game_);
        game_ = tree.root().emplace_child<CairnelGame>(*globals_);
        game_->trace_feedback = true;
        return *game_;
    }
    CairnelGame& game() { return game_ ? *game_ : new_game(); }
    /// A run begun on a seed, after the first run of the profile (no tutorial, no first-run row).
    CairnelGame& seeded(std::int64_t seed = 1234, bool veteran = true) {
        if (veteran) {
            save().runs_completed = 1;
            save().tutorial_seen = true;
        }
        CairnelGame& g = new_game();
        g.debug_start_with_seed(seed);
        return g;
    }
    void step(int frames = 1, double dt = DT) {
        for (int i = 0; i < frames; ++i) tree.advance(dt);
    }
    /// Steps until `cond` holds (tested before each frame) or `limit` frames passed; true if it held.
    template <class F> bool step_until(F cond, int limit, double dt = DT) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            tree.advance(dt);
        }
        return cond();
    }
    /// Removes every obstacle and shard, and keeps the spawner quiet for `metres` more.
    void quiet_field(double metres = 1e6) {
        CairnelGame& g = game();
        for (auto* o : g.obstacles) o->queue_free();
        g.obstacles.clear();
        for (auto* p : g.pickups) p->queue_free();
        g.pickups.clear();
        g.next_spawn_at = g.scroll + metres * 50.0;
        tree.flush_deletions();
    }
    void build_services() {
        platform_ = std::make_unique<plat::Platform>(plat::Platform{tree, renderer, display, clock, files(), clipboard,
                                                                    browser, vibration, app});
        audio_ = std::make_unique<DarkAudio>(*platform_, save());
        viking_ = std::make_unique<Viking>(*platform_, save());
        globals_ = std::make_unique<Globals>(Globals{*platform_, save(), *audio_, *viking_, nullptr, &hirds, nullptr});
    }
    bool logged(const std::string& line) const {
        for (const auto& l : game_->feedback_log)
            if (l == line) return true;
        return false;
    }
    static bool has(const std::vector<std::string>& list, const std::string& text) {
        for (const auto& s : list)
            if (s == text) return true;
        return false;
    }

    plat::SceneTree tree;
    plat::NullRenderer renderer;
    plat::HeadlessDisplay display;
    plat::MemoryClipboard clipboard;
    plat::RecordingBrowser browser;
    plat::RecordingVibration vibration;
    plat::HeadlessAppControl app{{}, /*capture=*/true};
    TallyHirds hirds;
    std::unique_ptr<plat::Platform> platform_;
    std::unique_ptr<DarkAudio> audio_;
    std::unique_ptr<Viking> viking_;
    std::unique_ptr<Globals> globals_;
    CairnelGame* game_ = nullptr;
};

}  // namespace mirk::test
