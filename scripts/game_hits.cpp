// Hits, wards, stumbles, the catch and slow motion.
#include <algorithm>

#include "platform/core/scene_tree.hpp"
#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/hud.hpp"
#include "scripts/morvath.hpp"
#include "scripts/player.hpp"
#include "scripts/save_data.hpp"

namespace mirk {

// Reports at most one hit per call, returning at the first match. Solid hits are looked for before
// pits, so they win when both apply.
void CairnelGame::hazard_test() {
    if (state != RunState::Playing || invuln > 0.0) return;
    const WorldRect body = player->rect_world(scroll, PLAYER_X);
    for (const CairnelObstacle* o : obstacles)
        if (body.intersects(o->hit_rect())) {
            register_hit(HitKind::Struck);
            return;
        }
    // A runner in the air passes over pits.
    if (!player->grounded) return;
    // The feet against the pit's inner span; the rims carry the runner.
    const double a = scroll + PLAYER_X - 14.0, b = scroll + PLAYER_X + 14.0;
    for (const CairnelObstacle* o : obstacles)
        if (o->kind == GAP && a < o->world_x + o->w - 6.0 && b > o->world_x + 6.0) {
            register_hit(HitKind::Pit);
            return;
        }
}

// Tries the salt shield before a charm, so a running shield saves the charge. Either one grants
// invulnerability, which keeps the same obstacle from hitting again on the next frame.
void CairnelGame::register_hit(HitKind kind) {
    if (state != RunState::Playing || invuln > 0.0) return;
    if (salt_shield_t > 0.0) {
        hud->flash("THE SALT HOLDS");
        invuln = 0.8;
        ward_triggered = true;
        g_.save_data.award_achievement("first_ward");
        sfx(Sfx::Charm);
        return;
    }
    if (charm_charges > 0) {
        --charm_charges;
        hud->set_charm(charm_charges);
        hud->flash("THE CHARM HOLDS");
        invuln = 1.0;
        sfx(Sfx::Charm);
        return;
    }
    stumble(kind);
}

void CairnelGame::stumble(HitKind kind) {
    SaveData& save = g_.save_data;
    ++stumbles;
    combo = 0;
    const double gain = hunt_mode ? 35.0 * save.iron_gain_factor()
                                  : 25.0 * save.iron_gain_factor() * mods_.morvath_gain_mult;
    // With an iron factor and modifier of 1, a gain of 40 becomes 65, or 75 in a hunt.
    morvath_gain = plat::clamp(morvath_gain + gain, 0.0, 100.0);
    slow_timer = 1.2;
    invuln = 1.6;
    hit_flash_t_ = 0.16;
    shake = 0.4;
    buzz(80);
    if (!stumble_tip_shown_) {
        stumble_tip_shown_ = true;
        hud->note("THE MORVATH FEEDS ON STUMBLES: RUN CLEAN");
    }
    const double salt = save.salt_shield_duration();
    // The shield is armed after this stumble has counted, so it covers later hits only.
    if (salt > 0.0) salt_shield_t = salt;
    hud->set_pips(stumbles);
    hud->flash(kind == HitKind::Pit ? "THE PIT TAKES YOU" : "STUMBLED");
    sfx(Sfx::Thud);
    // Comes last because a rowan charge must overwrite the timers, pips and banner set above.
    catch_check();
}

void CairnelGame::catch_check() {
    if (state != RunState::Playing) return;
    if (stumbles < 3 && morvath_gain < 100.0) return;
    if (rowan_charges > 0) {
        --rowan_charges;
        // The rowan leaves the runner at two stumbles, so the next one leads to a catch unless
        // another charge is left.
        stumbles = 2;
        morvath_gain = 55.0;
        invuln = 2.5;
        slow_timer = 0.8;
        ward_triggered = true;
        g_.save_data.award_achievement("first_ward");
        hud->set_pips(2);
        hud->flash("THE ROWAN HOLDS");
        sfx(Sfx::Charm);
        trigger_slowmo();
        return;
    }
    begin_catch_beat();
}

void CairnelGame::begin_catch_beat() {
    // A second call would restart the beat and its starting point.
    if (catching_) return;
    catching_ = true;
    catch_t_ = 0.0;
    catch_from_x_ = morvath->position.x;
    morvath->lunging = true;
    player->frozen = true;
    ghost_runner->frozen = true;
    g_.platform.tree.set_time_scale(CATCH_SCALE);
    sfx(Sfx::Boom);
    voice("catch_warning");
    audio().set_intensity(1.0);
    buzz(120);
    hud->flash("HE HAS YOU");
}

void CairnelGame::advance_catch_beat(double dt) {
    // Dividing by the time scale turns the slowed step back into real time; the floor of 0.05
    // prevents division by zero.
    const double scale = std::max(g_.platform.tree.time_scale(), 0.05);
    catch_t_ += dt / scale;
    const double k = plat::clamp(catch_t_ / CATCH_BEAT, 0.0, 1.0);
    // Squaring k makes the lunge start slowly and speed up, ending 6 units left of the runner.
    morvath->position.x = float(catch_from_x_ + (PLAYER_X - 6.0 - catch_from_x_) * k * k);
    const float s = float(1.85 + 0.55 * k);
    morvath->scale = {s, s};
    morvath->gain = 100.0;
    add_shake(0.25 * k);
    if (catch_t_ >= CATCH_BEAT) {
        catching_ = false;
        g_.platform.tree.set_time_scale(1.0);
        game_over();
    }
}

void CairnelGame::trigger_slowmo() {
    // A trigger during slow motion is ignored and does not extend it.
    if (slowmo_left_ > 0.0) return;
    slowmo_left_ = SLOWMO_TIME;
    g_.platform.tree.set_time_scale(SLOWMO_SCALE);
    sfx(Sfx::Boom);
    voice("slowmo", -6.0);
}

double CairnelGame::debug_slowmo() const { return g_.platform.tree.time_scale(); }

}  // namespace mirk
