// Recording the run's inputs and racing a ghost: a translucent runner that
// replays a recorded run's jumps and slides on the pure speed curve.
#include <algorithm>
#include <cmath>

#include "scripts/game.hpp"
#include "scripts/hud.hpp"
#include "scripts/player.hpp"
#include "scripts/save_data.hpp"

namespace mirk {

namespace {
// A pasted code may carry any multiplier; the race keeps the ghost on a sane path.
constexpr double GHOST_MULT_MIN = 0.25, GHOST_MULT_MAX = 4.0;

double sane_mult(double v) {
    if (!std::isfinite(v) || v <= 0.0) return 1.0;
    return plat::clamp(v, GHOST_MULT_MIN, GHOST_MULT_MAX);
}
}  // namespace

void CairnelGame::record_event(const std::string& action) {
    constexpr double LIMIT = 9.0e15;
    record_events.push_back({static_cast<std::int64_t>(std::trunc(plat::clamp(scroll, -LIMIT, LIMIT))), action});
}

void CairnelGame::start_ghost(const nlohmann::json& record) {
    ghost_active = true;
    ghost_scroll = 0.0;
    ghost_clock = 0.0;
    ghost_events = GhostData::events_of(record);
    ghost_next = 0;
    ghost_distance_m = std::int64_t(plat::clamp(GhostData::number_or(record, "distance_m", 0.0), 0.0, 1e15));
    ghost_passed = false;
    ghost_speed_factor = sane_mult(GhostData::number_or(record, "speed_mult", 1.0));
    ghost_runner->jump_mult_override = sane_mult(GhostData::number_or(record, "jump_mult", 1.0));
    ghost_runner->reset();
    ghost_runner->visible = true;
    ghost_runner->position = {float(PLAYER_X), float(GROUND_Y)};
    g_.save_data.award_achievement("ghost_race");
}

void CairnelGame::ghost_tick(double dt) {
    // Inputs first, against the ghost's scroll as the frame began: a press is recorded at
    // the scroll the run had when the press arrived, before that frame moved it on, so the
    // ghost of an identical run jumps in the very frame the runner did (and a jump buffered
    // for a landing fires once the ghost has landed instead of being lost in the air).
    while (ghost_next < ghost_events.size() && double(ghost_events[ghost_next].scroll) <= ghost_scroll) {
        const std::string& action = ghost_events[ghost_next].action;
        if (action == "jump") ghost_runner->try_jump();
        else if (action == "slide") ghost_runner->try_slide();
        ++ghost_next;
    }
    // The ghost's distance is the same integral of its speed curve as the live scroll's.
    ghost_clock += dt;
    ghost_scroll += speed_curve(ghost_clock - 0.5 * dt, ghost_speed_factor) * dt;
    ghost_runner->position.x = float(PLAYER_X + plat::clamp(ghost_scroll - scroll, -340.0, 430.0));
}

void CairnelGame::ghost_passed_check() {
    if (!ghost_active || ghost_passed || score_m <= ghost_distance_m) return;
    ghost_passed = true;
    hud->note(GHOST_BEATEN_NOTE);
}

}  // namespace mirk
