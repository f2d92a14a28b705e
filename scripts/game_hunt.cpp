// Around the run's core rules: the first-run tutorial, the blood-moon hunt
// with its finish line, and the hooks the diagnostic modes drive a run with.
#include <algorithm>
#include <cstdio>

#include "platform/core/scene_tree.hpp"
#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/hird_provider.hpp"
#include "scripts/hud.hpp"
#include "scripts/mark.hpp"
#include "scripts/morvath.hpp"
#include "scripts/player.hpp"
#include "scripts/save_data.hpp"

namespace mirk {

// ------------------------------------------------------------------ tutorial

void CairnelGame::tutorial_decide() {
    const SaveData& save = g_.save_data;
    // The tutorial runs only in a normal run, with no completed runs and no saved sign that it was
    // seen. tut_done_ also blocks it once it has finished in this object.
    tut_active_ = !tut_done_ && save.runs_completed == 0 && !save.tutorial_seen && !hunt_mode && !daily_mode;
    tut_stage_ = 0;
    tut_hint_t_ = 0.0;
}

void CairnelGame::tutorial_step(double dt) {
    if (!tut_active_) return;
    // Returns the first match in list order that lies less than 620 units from the left edge, or
    // null if there is none.
    auto first_ahead = [&](bool skip_jump_kinds) -> const CairnelObstacle* {
        for (const CairnelObstacle* o : obstacles) {
            const double sx = o->world_x - scroll;
            if (sx > 0.0 && sx < 620.0 && !(skip_jump_kinds && is_jump_kind(o->kind))) return o;
        }
        return nullptr;
    };
    switch (tut_stage_) {
        case 0:
            if (const CairnelObstacle* o = first_ahead(false)) {
                const bool jump = is_jump_kind(o->kind);
                // The first obstacle picks the lesson: a jump kind leads to stage 1, anything else
                // goes straight to the slide hint in stage 3.
                tut_stage_ = jump ? 1 : 3;
                hud->note(jump ? "TAP: JUMP THE STONES" : "SWIPE DOWN: SLIDE UNDER");
                tut_hint_t_ = 6.0;
            }
            break;
        case 1:
            tut_hint_t_ -= dt;
            // The hints time out after 6 s, so a player who never makes the move still gets
            // through stages 1 and 3.
            if (tut_hint_t_ <= 0.0) tut_stage_ = 2;
            break;
        case 2:
            if (first_ahead(true)) {
                tut_stage_ = 3;
                tut_hint_t_ = 6.0;
                hud->note("SWIPE DOWN: SLIDE UNDER");
            }
            break;
        case 3:
            tut_hint_t_ -= dt;
            if (tut_hint_t_ <= 0.0) tutorial_finish();
            break;
        default: break;
    }
}

void CairnelGame::tutorial_finish() {
    tut_active_ = false;
    tut_done_ = true;
    tut_stage_ = 0;
    g_.save_data.tutorial_seen = true;
    // Saved at once, so quitting in the middle of the run does not bring the tutorial back.
    g_.save_data.save_game();
}

// ------------------------------------------------------------------ hunt

void CairnelGame::start_hunt() { start_hunt_on(std::int64_t(cosmetic_())); }

void CairnelGame::start_hunt_on(std::int64_t seed) {
    // The old field is cleared and the seed and mode flags are set before begin_run(), so the run
    // starts as a hunt.
    clear_field();
    run_seed = seed;
    daily_mode = false;
    hunt_mode = true;
    begin_run(nlohmann::json::object());
    trigger_slowmo();
    zoom_punch(0.55);
    shake = 0.5;
    buzz_pattern({80, 60, 160});
}

// Returns true only on the call that wins. That call sets the state to Over, so later calls stop
// at the first test and the payout is not added twice.
bool CairnelGame::hunt_win_check() {
    // A catch beat under way is not outrun by crossing the line.
    if (!hunt_mode || state != RunState::Playing || catching_ || score_m < hunt_target_m) return false;
    SaveData& save = g_.save_data;
    hunt_won = true;
    state = RunState::Over;
    player->frozen = morvath->frozen = ghost_runner->frozen = true;
    // The time scale and the slow-motion timer are reset together, so neither outlasts the win.
    g_.platform.tree.set_time_scale(1.0);
    slowmo_left_ = 0.0;
    // The score is taken again from the scroll, with the fraction of a metre dropped, before it is
    // compared with the best. An equal score earns no stone.
    score_m = static_cast<std::int64_t>(scroll / PX_PER_M);
    shards_earned += HUNT_PAYOUT;
    shard_base = shards_earned;
    voice("hunt_win");
    const bool new_best = score_m > best_before_run_;
    stones_earned = new_best ? 1 : 0;

    RunStats stats;
    save.unlock_codex("blood_moon_hunt");
    // An empty record is left out of the list. Awards are gathered before end_run_record() and
    // raise_run_ended() receive the stats.
    if (DeedRecord d = save.award_achievement("blood_moon_win"); !d.empty()) stats.awarded.push_back(std::move(d));
    end_run_record(stats);
    sfx(Sfx::Charm);
    hud->hide();
    stats.hunt_won = true;
    stats.hunt_payout = HUNT_PAYOUT;
    raise_run_ended(stats, new_best);
    return true;
}

// ------------------------------------------------------------------ diagnostic hooks

CairnelObstacle* CairnelGame::debug_spawn(int kind) { return add_obstacle(kind, scroll + SPAWN_AHEAD); }

// Clears invulnerability so the hit gets through, then puts the earlier value back if the run goes
// on. This replaces the 1.6 s a stumble grants, so calls can follow each other directly. Salt and
// charms still apply.
void CairnelGame::debug_hit() {
    const double before = invuln;
    invuln = 0.0;
    register_hit(HitKind::Struck);
    if (state == RunState::Playing) invuln = before;
}

nlohmann::json CairnelGame::debug_mark_positions() const {
    nlohmann::json list = nlohmann::json::array();
    for (const CairnelMark* mk : marks)
        list.push_back({{"id", mk->mark_id}, {"world_x", mk->world_x}, {"claimed", mk->claimed}});
    return list;
}

// Moves only the scroll; the run time, obstacles and marks stay as they were.
void CairnelGame::debug_goto_scroll(double s) { scroll = s; }

}  // namespace mirk
