#pragma once
// Scripted players for whole runs: one that reads the obstacles and times its
// jumps and slides to clear them, and the play-test's simpler one.
#include "scripts/game.hpp"
#include "scripts/player.hpp"

namespace mirk::test {

/// The obstacle the runner meets next (one it is still passing counts), or null.
inline const CairnelObstacle* next_obstacle(const CairnelGame& g, double& d) {
    const double rx = g.scroll + CairnelGame::PLAYER_X;
    const CairnelObstacle* best = nullptr;
    for (const CairnelObstacle* o : g.obstacles) {
        const double od = o->world_x - rx;
        if (od < -o->w) continue;
        if (!best || od < d) {
            best = o;
            d = od;
        }
    }
    return best;
}

/// Whether a slide-kind obstacle still hangs over a standing runner.
inline bool under_stone(const CairnelGame& g, double margin) {
    const double rx = g.scroll + CairnelGame::PLAYER_X;
    for (const CairnelObstacle* o : g.obstacles)
        if (is_slide_kind(o->kind) && o->world_x < rx + 17.0 + margin && o->world_x + o->w > rx - 17.0 - margin)
            return true;
    return false;
}

/// A careful player: it starts each jump or slide as early as the whole move still
/// clears the obstacle at the current speed (with a frame and a half of margin), so
/// it lands in time for what follows, and buffers a jump just before a landing.
inline void autopilot(CairnelGame& g) {
    if (g.state != RunState::Playing) return;
    CairnelPlayer& p = *g.player;
    const double v = g.speed, margin = v / 60.0 * 1.5;
    double d = 0.0;
    const CairnelObstacle* o = next_obstacle(g, d);
    if (!o) return;
    if (is_jump_kind(o->kind)) {
        // The feet stay above the tallest rubble from about 0.08 s to 0.62 s after launch,
        // and the whole flight lasts 0.7 s.
        const double lo = (o->kind == GAP ? 8.0 : 17.0 + 0.08 * v) + margin;
        const double hi = (o->kind == GAP ? 0.70 * v - o->w - 8.0 : 0.62 * v - o->w - 17.0) - margin;
        if (d >= hi || d <= lo) return;
        if (p.sliding && under_stone(g, margin)) return;
        if (p.grounded || (p.vy > 0 && p.feet_y > 440)) g.jump_press();
    } else {
        const double reach = 0.55 * v - o->w - 17.0 - margin;
        if (d < reach && d > 17.0 + margin && p.grounded && !p.sliding) g.slide_press();
        else if (d < reach && !p.grounded && p.vy > 0 && p.feet_y > 440) g.slide_press();
    }
}

/// The play-test's scripted player: jump or slide when the next obstacle is 0.3 s
/// (0.34 s for the slide kinds) away.
inline void playtest_pilot(CairnelGame& g) {
    if (g.state != RunState::Playing) return;
    CairnelPlayer& p = *g.player;
    double d = 0.0;
    const CairnelObstacle* o = next_obstacle(g, d);
    if (!o || !p.grounded || p.sliding) return;
    if (is_jump_kind(o->kind) && d < 0.3 * g.speed) p.try_jump();
    else if (is_slide_kind(o->kind) && d < 0.34 * g.speed) p.try_slide();
}

}  // namespace mirk::test
