// What rewards the runner: shards with the combo and the raven's magnet, near
// misses, the hidden marks, and the raven's calls, scout label and lantern.
#include <algorithm>
#include <cmath>

#include "scripts/game.hpp"
#include "scripts/hud.hpp"
#include "scripts/mark.hpp"
#include "scripts/pickup.hpp"
#include "scripts/player.hpp"
#include "scripts/raven.hpp"
#include "scripts/save_data.hpp"

namespace mirk {

namespace {
const plat::Color GOLD_BURST{0.85f, 0.68f, 0.3f};
const plat::Color BLOOD_BURST{0.78f, 0.1f, 0.12f};
const plat::Color NEAR_MISS_BLUE{0.75f, 0.88f, 1.0f};

// Kinds without a case, LINTEL, STONEFALL and CAIRN among them, read as low stone, so a new kind
// needs its own case to be called anything else.
const char* scout_label(int kind) {
    switch (kind) {
        case SPEAR_GATE: return "! SPEARS";
        case RUBBLE: return "! RUBBLE";
        case GAP: return "! PIT";
        default: return "! LOW STONE";
    }
}
}  // namespace

void CairnelGame::place_marks() {
    const SaveData& save = g_.save_data;
    for (const MarkInfo& info : MARKS) {
        // Each mark takes one draw, found or not, so the profile does not shift later draws from
        // the run generator. The mark lands up to 1500 px either side of its nominal distance.
        const double x = double(info.at_m) * PX_PER_M + rng.randf_range(-1500.0, 1500.0);
        const std::string id(info.id);
        const bool found = std::find(save.marks_found.begin(), save.marks_found.end(), id) != save.marks_found.end();
        auto* mk = mark_root_->emplace_child<CairnelMark>();
        mk->setup(id, x, found);
        mk->position = {float(x - scroll), float(GROUND_Y)};
        marks.push_back(mk);
    }
}

void CairnelGame::pickup_test() {
    if (state != RunState::Playing) return;
    const SaveData& save = g_.save_data;
    // The measuring point is 40 px above the feet, so it rises with a jump.
    const double px = scroll + PLAYER_X, py = player->feet_y - 40.0;
    const double reach = save.fetch_radius();
    std::optional<double> value;  // round(5 x greed x gain), worked out once per frame when needed
    for (ShardPickup* p : pickups) {
        if (p->taken) continue;
        double dx = p->world_x - px, dy = p->base_y - py;
        if (reach > 0.0 && std::fabs(dx) < reach && std::fabs(dy) < reach + 40.0) {
            // Closes a quarter of the horizontal gap per call; the height is left alone. A shard
            // 40 px away moves to 30 and, once dx is measured again, falls inside the 34 px limit
            // and is taken in the same call.
            p->world_x += (px - p->world_x) * 0.25;
            dx = p->world_x - px;
            dy = p->base_y - py;
        }
        if (std::fabs(dx) >= 34.0 || std::fabs(dy) >= 70.0) continue;
        if (!value) value = double(plat::round_half_away(5.0 * save.greed_mult() * save.shard_gain_mult()));
        p->taken = true;
        // Raised before combo_mult() is read, so this shard is already counted. With a value of 8
        // and a multiplier of 1.2 the pay is 9.6, rounded to 10.
        ++combo;
        const std::int64_t pay = plat::round_half_away(*value * combo_mult());
        shards_earned += pay;
        hud->set_shards(shards_earned);
        sfx(Sfx::Chime);
        buzz(12);
        const plat::Vec2 at{float(p->world_x - scroll), float(p->base_y)};
        burst(at, 10, GOLD_BURST);
        add_ring(at, GOLD_BURST);
        add_popup("+" + std::to_string(pay), at - plat::Vec2(0, 24), GOLD_BURST);
        // The combo grows by one per shard, so testing for equality gives each notice once per
        // climb.
        if (combo == 10 || combo == 25 || combo == 50) {
            hud->note("COMBO x" + std::to_string(combo) + ": THE MORVATH NOTICES");
            voice("shard_greed", -4.0);
        }
    }
}

void CairnelGame::near_miss_test() {
    if (state != RunState::Playing) return;
    const double e = scroll + PLAYER_X - 16.0;
    for (CairnelObstacle* o : obstacles) {
        if (o->counted_miss) continue;
        const double x1 = o->world_x + o->w;
        // The obstacle's right edge must be behind e and either have been passed since prev_edge_
        // or lie within 110 px. With e at 1000, an edge at 900 counts, while one at 880 counts
        // only if prev_edge_ is 880 or less, as after a long step.
        if (!(x1 < e && (x1 >= prev_edge_ || x1 >= e - 110.0))) continue;
        // Set before the tight test, so each obstacle is judged once, by what the runner is doing
        // at that moment.
        o->counted_miss = true;
        const bool tight = (is_jump_kind(o->kind) && !player->grounded) || (is_slide_kind(o->kind) && player->sliding);
        if (!tight) continue;
        ++near_misses;
        // Pushes the chaser back, but not below zero.
        morvath_gain = std::max(0.0, morvath_gain - SHOVE_NEAR_MISS);
        // Unlike a shard's pay, this leaves out greed_mult() and does not raise the combo.
        const std::int64_t bonus = plat::round_half_away(10.0 * combo_mult() * g_.save_data.shard_gain_mult());
        shards_earned += bonus;
        hud->set_shards(shards_earned);
        hud->note("NEAR MISS: HE FALTERS  +" + std::to_string(bonus));
        sfx(Sfx::Sting);
        voice("near_miss", -4.0);
        const plat::Vec2 runner{float(PLAYER_X), float(player->feet_y - 40)};
        burst(runner, 10, GOLD_BURST);
        add_popup("NEAR MISS +" + std::to_string(bonus), runner + plat::Vec2(60, -70), NEAR_MISS_BLUE);
        add_streaks(6);
        add_shake(0.15);
        buzz(25);
    }
}

void CairnelGame::mark_test() {
    if (state != RunState::Playing) return;
    SaveData& save = g_.save_data;
    const double at = scroll + PLAYER_X;
    for (CairnelMark* mk : marks) {
        // Only the horizontal distance counts, so a mark is claimed whether the runner jumps,
        // slides or runs past.
        if (mk->claimed || std::fabs(mk->world_x - at) >= 70.0) continue;
        mk->claimed = true;
        mk->ping();
        // The profile decides whether the find is new. A known mark still pings but pays nothing.
        const MarkFind find = save.find_mark(mk->mark_id);
        if (!find.is_new) continue;
        shards_earned += find.shards;
        hud->set_shards(shards_earned);
        hud->whisper(find.whisper);
        sfx(Sfx::Whisper);
        voice("mark_found", -4.0);
        buzz_pattern({40, 60, 140});
        burst({float(PLAYER_X), float(player->feet_y - 110)}, 10, BLOOD_BURST);
        // The shards were added to the run above; the stones are only named in the text here.
        if (!find.zone_done.empty()) {
            hud->flash("THE ZONE YIELDS ITS SECRET  +" + std::to_string(find.stones) + " STONES");
            hud->whisper(find.zone_tale);
        }
        if (find.all_done) {
            hud->flash("MARKED BY THE MORVATH");
            hud->note("LEGENDARY SKIN EARNED: +5% SHARD GAINS, FOREVER");
        }
    }
}

void CairnelGame::raven_call(const std::string& note) {
    raven->caw();
    sfx(Sfx::Caw);
    hud->note(note);
}

void CairnelGame::raven_and_scout() {
    const SaveData& save = g_.save_data;
    const int tier = save.warn_level();
    if (warn_cooldown <= 0.0 && tier > 0) {
        // A higher tier warns earlier: from a gain of 65 at tier 1, from 55 at tier 3. This call
        // comes before the low stone one, and both share the cooldown, so either silences the
        // other.
        if (morvath_gain >= 70.0 - 5.0 * tier) {
            raven_call("THE MORVATH NEARS");
            warn_cooldown = 5.0;
        } else {
            for (const CairnelObstacle* o : obstacles) {
                const double sx = o->world_x - scroll;
                if (is_slide_kind(o->kind) && sx > 0.0 && sx < 520.0) {
                    raven_call("THE RAVEN CRIES: LOW STONE");
                    warn_cooldown = 5.0;
                    break;
                }
            }
        }
    }

    const double lantern = save.lantern_radius(), scout = save.scout_range();
    const char* label = nullptr;
    double nearest = 0.0;
    for (CairnelObstacle* o : obstacles) {
        const double a = o->world_x - scroll;
        if (a < -40.0 || a > 1100.0) continue;
        // warned is only ever set here, so an obstacle stays marked once the lantern has reached
        // it.
        if (lantern > 0.0 && is_slide_kind(o->kind) && a < lantern + 420.0) o->warned = true;
        // Keeps the closest obstacle whatever the list order; the null label lets the first
        // candidate in.
        if (a < scout && (!label || a < nearest)) {
            label = scout_label(o->kind);
            nearest = a;
        }
    }
    // Sent on every call, so the label clears as soon as nothing is in range.
    hud->set_warning(label ? label : "");
    const double at = scroll + PLAYER_X;
    // Worked out afresh for every shard, so the highlight goes out when the shard leaves the
    // lantern's radius.
    for (ShardPickup* p : pickups) p->highlighted = lantern > 0.0 && std::fabs(p->world_x - at) < lantern;
}

}  // namespace mirk
