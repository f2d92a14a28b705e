#pragma once
// CairnelObstacle: one thing the runner must jump over or slide under — its
// kind, place in the world, size, hit rectangle, the falling stone's drop and
// its look. The spawner that places them belongs to the run controller.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/light.hpp"
#include "scripts/game_types.hpp"

namespace mirk {

enum ObstacleKind : int { RUBBLE = 0, LINTEL = 1, GAP = 2, STONEFALL = 3, SPEAR_GATE = 4, CAIRN = 5 };
constexpr int OBSTACLE_KIND_COUNT = 6;

/// Jumped over: rubble, pits and spear gates.
constexpr bool is_jump_kind(int kind) { return kind == RUBBLE || kind == GAP || kind == SPEAR_GATE; }
/// Slid under: lintels, falling stones and cairns.
constexpr bool is_slide_kind(int kind) { return kind == LINTEL || kind == STONEFALL || kind == CAIRN; }

/// A fixed sequence the spawner may place at or beyond a distance.
struct SetPiece {
    int min_m;
    std::array<int, 3> kinds;
    int count;
    std::span<const int> sequence() const { return {kinds.data(), std::size_t(count)}; }
};

constexpr std::array<SetPiece, 9> SET_PIECES{{
    {400, {RUBBLE, RUBBLE}, 2},
    {600, {RUBBLE, LINTEL}, 2},
    {800, {LINTEL, GAP}, 2},
    {1000, {GAP, GAP}, 2},
    {1200, {STONEFALL, STONEFALL}, 2},
    {1500, {RUBBLE, LINTEL, GAP}, 3},
    {1700, {SPEAR_GATE, SPEAR_GATE}, 2},
    {2000, {CAIRN, LINTEL}, 2},
    {2400, {SPEAR_GATE, CAIRN, GAP}, 3},
}};
/// Placed once per run when the scroll reaches 7000 px.
constexpr SetPiece CLOSE_CALL_PIECE{0, {RUBBLE, LINTEL}, 2};
constexpr double SET_PIECE_SPACING = 360.0;

class CairnelObstacle : public plat::Node2D {
public:
    static constexpr double GROUND_Y = FIELD_GROUND_Y;
    static constexpr double SLIDE_TOP = 160.0;     ///< slide kinds' top above the ground
    static constexpr double SLIDE_HIT_H = 118.0;   ///< 302 to 420
    static constexpr double STONE_HANG = -220.0;   ///< the falling stone's offset until it falls
    /// The falling stone closes 9 x its distance per second on the ground, in fixed steps of
    /// 1/240 s: the fall is the same at any frame rate and rounds alike on every build.
    static constexpr double FALL_PULL = 9.0;
    static constexpr double FALL_STEP = 1.0 / 240.0;

    CairnelObstacle();

    int kind = RUBBLE;
    double world_x = 0.0;
    double w = 60.0, h = 60.0;
    double t = 0.0;
    bool landed = true;
    bool fall_started = false;
    double fall_y = 0.0;
    double fall_carry = 0.0;  ///< seconds of fall not yet stepped (may start below 0: see arm_fall)
    double dust_t = 0.0;
    bool warned = false;
    bool counted_miss = false;
    std::vector<plat::Vec2> outline;
    std::int64_t shape_seed = 0;

    /// Sets kind and place and draws the size from the obstacle's own shape generator.
    void setup(int kind, double world_x);
    /// Starts the fall of a falling stone; `late` seconds of this frame passed before the
    /// moment it was due, and `dt` is the frame's length (the stone then falls `late` of it).
    void arm_fall(double late, double dt);
    /// Hit rectangle in world coordinates.
    WorldRect hit_rect() const;
    /// World x of the far (right) edge.
    double right_edge() const { return world_x + w; }

    /// One frame: animation clock, the stone's fall and its landing.
    void step(double dt);
    void draw(plat::Canvas& canvas) override;

protected:
    void process(double dt) override { step(dt); }

private:
    void on_landed();
    void draw_rubble(plat::Canvas& c, float pulse) const;
    void draw_lintel(plat::Canvas& c, float pulse) const;
    void draw_gap(plat::Canvas& c, float pulse) const;
    void draw_stonefall(plat::Canvas& c, float pulse) const;
    void draw_spears(plat::Canvas& c, float pulse) const;
    void draw_cairn(plat::Canvas& c, float pulse) const;

    plat::LightOccluder2D* occluder_ = nullptr;
};

}  // namespace mirk
