#pragma once
// Small records the run's modules share: a world rectangle in double
// precision (scrolls grow large) and the RunStats record raised at a run's end.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.hpp"
#include "platform/gfx/texture.hpp"
#include "platform/os/files.hpp"
#include "scripts/save_data.hpp"

namespace mirk {

/// The play field in the 960 x 540 frame: the ground line (the runner's feet when
/// grounded) and the runner's fixed screen x. Each body names them as its own constants.
inline constexpr double FIELD_GROUND_Y = 462.0;
inline constexpr double FIELD_PLAYER_X = 230.0;

/// An axis-aligned rectangle in world coordinates; touching edges do not overlap.
struct WorldRect {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool intersects(const WorldRect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    plat::Rect2 to_rect2() const { return {float(x), float(y), float(w), float(h)}; }
    bool operator==(const WorldRect&) const = default;
};

/// A packaged sprite, or null when it is not packaged (the bodies then draw a stand-in).
inline plat::TextureRef load_sprite(const plat::Files* files, const char* rel) {
    if (!files) return nullptr;
    auto path = files->find_package(rel);
    return path ? plat::Texture::load(path->string()) : nullptr;
}

/// The record of one finished run, raised with `run_ended`.
struct RunStats {
    std::int64_t score_m = 0;
    std::int64_t best_m = 0;       ///< the profile's best after this run was recorded
    std::int64_t shards = 0;       ///< shards earned, before any doubling
    std::int64_t stones = 0;       ///< 1 when the run beat the best that stood before it
    bool new_best = false;
    double elapsed = 0.0;
    std::vector<DeedRecord> awarded;  ///< deeds newly earned at the end, in award order
    std::vector<CodexEntry> codex;    ///< only at a catch: entries this distance unlocked
    bool hunt_won = false;
    std::int64_t hunt_payout = 0;     ///< 500 at a hunt win
    bool daily = false;
    bool ghost_race = false;          ///< the run raced a ghost
    std::int64_t ghost_m = 0;         ///< in a ghost race: the distance the ghost's own run reached
    bool ghost_beaten = false;        ///< in a ghost race: this run went farther than the ghost's

    /// The record with its text keys ("score_m", "best_m", ...); "codex" only at a catch,
    /// "hunt_won" and "hunt_payout" only at a hunt win, "ghost_race", "ghost_m" and
    /// "ghost_beaten" only in a ghost race.
    nlohmann::json to_json() const;
};

}  // namespace mirk
