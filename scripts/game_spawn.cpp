// The spawner: when the next obstacle comes, which kind or set piece it is and
// whether shards go with it, all drawn from the run generator in a fixed order.
#include <algorithm>
#include <cmath>

#include "scripts/game.hpp"
#include "scripts/game_backdrop.hpp"
#include "scripts/pickup.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {
// Kind by a uniform draw: 24, 16, 20, 12, 14 and 14 per cent.
constexpr std::array<double, 5> KIND_BOUNDS{0.24, 0.40, 0.60, 0.72, 0.86};
constexpr std::array<int, 6> KIND_BY_BAND{RUBBLE, GAP, LINTEL, STONEFALL, SPEAR_GATE, CAIRN};
// sin(pi i / 4) for the arc over a jump kind, written out so every platform lays the same shards.
constexpr std::array<double, 5> ARC{0.0, 0.70710678118654752, 1.0, 0.70710678118654752, 0.0};
}  // namespace

CairnelObstacle* CairnelGame::add_obstacle(int kind, double world_x) {
    auto* o = obstacle_root_->emplace_child<CairnelObstacle>();
    o->setup(kind, world_x);
    o->position = {float(world_x - scroll), float(GROUND_Y)};
    obstacles.push_back(o);
    return o;
}

ShardPickup* CairnelGame::add_shard(double world_x, double y) {
    std::uniform_real_distribution<double> phase(0.0, plat::TAU);  // cosmetic source only
    auto* p = pickup_root_->emplace_child<ShardPickup>(world_x, y, phase(cosmetic_), bg->blood_moon,
                                                       Viking::BLOOD_BRIGHT);
    p->position = {float(world_x - scroll), float(y)};
    pickups.push_back(p);
    return p;
}

double CairnelGame::spawn_density() const {
    double d = mods_.obstacle_density * (hunt_mode ? 1.6 : 1.0);
    return d >= 0.2 ? d : 0.2;  // also catches a NaN from a broken calendar
}

double CairnelGame::spawn_gap() {
    return rng.randf_range(430.0, 660.0) * (0.8 + speed / 800.0) / spawn_density();
}

void CairnelGame::lay_shards(const CairnelObstacle& o) {
    const double x0 = o.world_x;
    if (is_jump_kind(o.kind)) {
        for (int i = 0; i <= 4; ++i) add_shard(x0 - 60.0 + 220.0 * (i / 4.0), GROUND_Y - 60.0 - 110.0 * ARC[i]);
    } else {
        for (int i = 0; i < 4; ++i) add_shard(x0 - 200.0 + 48.0 * i, GROUND_Y - 60.0);
    }
}

void CairnelGame::spawn() {
    if (score_m >= 400 && rng.randf() < 0.42) {
        std::array<const SetPiece*, SET_PIECES.size()> options{};
        std::size_t n = 0;
        for (const SetPiece& p : SET_PIECES)
            if (p.min_m <= score_m) options[n++] = &p;
        const std::uint32_t pick = rng.next_u32();
        spawn_set_piece(*options[pick % n]);
        return;
    }
    const double r = rng.randf();
    std::size_t band = 0;
    while (band < KIND_BOUNDS.size() && r >= KIND_BOUNDS[band]) ++band;
    CairnelObstacle* o = add_obstacle(KIND_BY_BAND[band], scroll + SPAWN_AHEAD);
    if (rng.randf() < 0.65) lay_shards(*o);
    next_spawn_at = scroll + spawn_gap();
}

void CairnelGame::spawn_set_piece(const SetPiece& piece, std::optional<double> first_x) {
    const double x0 = first_x.value_or(scroll + SPAWN_AHEAD);
    double last_x = x0;
    int i = 0;
    for (int kind : piece.sequence()) {
        last_x = x0 + SET_PIECE_SPACING * i++;
        CairnelObstacle* o = add_obstacle(kind, last_x);
        if (rng.randf() < 0.6) lay_shards(*o);
    }
    next_spawn_at = last_x + spawn_gap();
}

void CairnelGame::spawn_close_call() {
    // Clear of whatever stands ahead already, so the pair can always be passed.
    double x0 = scroll + SPAWN_AHEAD;
    for (const CairnelObstacle* o : obstacles) x0 = std::max(x0, o->right_edge() + SET_PIECE_SPACING);
    spawn_set_piece(CLOSE_CALL_PIECE, x0);
}

}  // namespace mirk
