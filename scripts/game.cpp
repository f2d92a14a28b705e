// The run controller: lifecycle, the frame update, the play tick and the end
// of a run. Spawning, hits, pickups, ghosts, effects and the hunt live in the
// other game_*.cpp files.
#include "scripts/game.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/scene_tree.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "scripts/background.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/hird_provider.hpp"
#include "scripts/hud.hpp"
#include "scripts/mark.hpp"
#include "scripts/morvath.hpp"
#include "scripts/pickup.hpp"
#include "scripts/player.hpp"
#include "scripts/raven.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// Heights above GROUND_Y of the shards that begin_run() lays out for a player with no completed
// run.
constexpr std::array<double, 6> FIRST_RUN_ROW_HEIGHTS{90, 90, 90, 130, 165, 130};

// The format must take exactly one %lld, since nothing checks it against the argument. Text beyond
// 255 characters is cut off.
std::string format(const char* fmt, long long a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

std::string format(const char* fmt, long long a, long long b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// A soft radial falloff, used as the runner's light image when the packaged one is missing.
plat::TextureRef radial_light_image() {
    constexpr int N = 128;
    plat::Image img(N, N, 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const double dx = (x + 0.5) / N * 2 - 1, dy = (y + 0.5) / N * 2 - 1;
            const double f = plat::clamp(1.0 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            std::uint8_t* p = img.at(x, y);
            p[0] = p[1] = p[2] = 255;
            // The colour stays white and the falloff sits in alpha: half way out, f = 0.5 gives
            // 64. Corners outside the circle are clamped to 0 first.
            p[3] = static_cast<std::uint8_t>(std::lround(255.0 * f * f));
        }
    return plat::Texture::from_image(std::move(img));
}

// A revived run moves its board entry from the first end's value to the whole run's,
// keeping the board's rules: best first, earlier results ahead on ties, five rows.
void replace_board_entry(std::vector<BoardEntry>& board, std::int64_t old_value, std::int64_t new_value,
                         const std::string& date) {
    // Searched from the back because a later result stands behind earlier equal ones, so with ties
    // on value and date the newest row is taken. If the old row has already dropped off the board,
    // nothing is erased and the new value is still inserted.
    for (auto it = board.rbegin(); it != board.rend(); ++it)
        if (it->value == old_value && it->date == date) {
            // A reverse iterator's base() points one element past the one it refers to, so it is
            // advanced once before converting. The loop must stop here because erasing invalidates
            // the iterator.
            board.erase(std::next(it).base());
            break;
        }
    // The strict comparison places the new row behind equal ones: with 900, 700, 500 and a change
    // from 500 to 700, the board becomes 900, 700, 700.
    auto pos = std::find_if(board.begin(), board.end(), [&](const BoardEntry& e) { return e.value < new_value; });
    board.insert(pos, BoardEntry{new_value, date});
    if (board.size() > BOARD_SIZE) board.resize(BOARD_SIZE);
}

}  // namespace

const char* run_state_name(RunState s) {
    switch (s) {
        case RunState::Idle: return "idle";
        case RunState::Playing: return "playing";
        case RunState::Over: return "over";
    }
    return "idle";
}

// Some keys depend on the run, so readers must test for them: a won hunt writes its payout in
// place of the codex list, and the ghost values appear only for a ghost race. The awarded list is
// written even when it is empty.
nlohmann::json RunStats::to_json() const {
    nlohmann::json j = nlohmann::json::object();
    j["score_m"] = score_m;
    j["best_m"] = best_m;
    j["shards"] = shards;
    j["stones"] = stones;
    j["new_best"] = new_best;
    j["elapsed"] = elapsed;
    j["awarded"] = nlohmann::json::array();
    for (const DeedRecord& d : awarded) j["awarded"].push_back(d.to_json());
    if (hunt_won) {
        j["hunt_won"] = true;
        j["hunt_payout"] = hunt_payout;
    } else {
        j["codex"] = nlohmann::json::array();
        for (const CodexEntry& c : codex)
            j["codex"].push_back({{"id", std::string(c.id)}, {"name", std::string(c.name)},
                                  {"blurb", std::string(c.blurb)}, {"unlock_m", c.unlock_m}});
    }
    j["daily"] = daily;
    if (ghost_race) {
        j["ghost_race"] = true;
        j["ghost_m"] = ghost_m;
        j["ghost_beaten"] = ghost_beaten;
    }
    return j;
}

// cosmetic_ is seeded from the system and supplies the seed of an ordinary run. It is separate
// from rng, which begin_run() seeds from run_seed so that a seed can be repeated.
CairnelGame::CairnelGame(const Globals& g) : Node("CairnelGame"), g_(g), cosmetic_(std::random_device{}()) {
    add_to_group(GROUP);
    // The controller keeps running while paused (it stops its own tick); the world pauses.
    set_process_mode(plat::ProcessMode::Always);
    const plat::Files* files = &g.platform.files;

    // One lit layer holds the whole world, so its lights are gathered once: the
    // background's torches light the figures too. Inside it, the background and the
    // figures follow the world transform (zoom punch, shake); the effects between them
    // follow only the band offset and take no light.
    world_layer = emplace_child<plat::CanvasLayer>("World");
    world_layer->lit = true;
    world_layer->set_process_mode(plat::ProcessMode::Pausable);
    back_root = world_layer->emplace_child<plat::Node2D>("Back");
    bg = back_root->emplace_child<CairnelBackground>(g);
    effects = world_layer->emplace_child<RunEffects>(*this);
    effects->lit = false;
    front_root = world_layer->emplace_child<plat::Node2D>("Front");
    obstacle_root_ = front_root->emplace_child<plat::Node2D>("Obstacles");
    pickup_root_ = front_root->emplace_child<plat::Node2D>("Pickups");
    mark_root_ = front_root->emplace_child<plat::Node2D>("Marks");
    morvath = front_root->emplace_child<CairnelMorvath>(files);
    player = front_root->emplace_child<CairnelPlayer>(files, false);
    raven = front_root->emplace_child<CairnelRaven>(files);
    // The ghost is a second player node, kept hidden until a run starts with a ghost record.
    ghost_runner = front_root->emplace_child<CairnelPlayer>(files, true);
    ghost_runner->visible = false;
    burst_root_ = front_root->emplace_child<plat::Node2D>("Bursts");
    light = front_root->emplace_child<plat::PointLight2D>("RunnerLight");
    light->texture = load_sprite(files, "assets/sprites/out/torch_light.png");
    if (!light->texture) light->texture = radial_light_image();
    light->texture_scale = 2.2f;
    light->color = {1.0f, 0.66f, 0.34f};
    light->shadows = false;
    light->energy = 0.9f;
    light->position = {float(PLAYER_X + 10), float(GROUND_Y - 60)};

    hud = emplace_child<CairnelHUD>(g);
    build_pause_text();
    hud->jump_pressed.connect(*this, [this] { jump_press(); });
    hud->jump_released.connect(*this, [this] { jump_release(); });
    hud->slide_pressed.connect(*this, [this] { slide_press(); });
    hud->pause_pressed.connect(*this, [this] { paused() ? resume_run() : pause_run(); });

    // A callback rather than a copied number, so the multiplier is read from the save at the time
    // it is asked for.
    player->jump_mult_source = [this] { return g_.save_data.jump_mult(); };
    player->jumped.connect(*this, [this] { on_jumped(); });
    player->slid.connect(*this, [this] { on_slid(); });
    player->landed.connect(*this, [this] { on_landed(); });
    g.platform.display.size_changed.connect(*this, [this] { fit_viewport(); });

    // The first fit is made by hand; later ones come through size_changed.
    fit_viewport();
    apply_skin();
    update_tint();
    world_transform();
}

CairnelGame::~CairnelGame() {
    // A run freed in slow motion, during the catch or paused leaves the program running
    // at normal speed: nothing else would ever clear what it set.
    if (catching_ || slowmo_left_ > 0.0) g_.platform.tree.set_time_scale(1.0);
    g_.platform.tree.set_paused(false);
}

DarkAudio& CairnelGame::audio() const { return g_.dark_audio; }

// ------------------------------------------------------------------ starting

void CairnelGame::clear_field() {
    // The lists hold plain pointers to nodes owned by the roots, so each node is removed and its
    // pointer dropped in the same step. A pointer left behind would be used by the next tick.
    for (CairnelObstacle* o : obstacles) obstacle_root_->remove_child(o);
    obstacles.clear();
    for (ShardPickup* p : pickups) pickup_root_->remove_child(p);
    pickups.clear();
    for (CairnelMark* m : marks) mark_root_->remove_child(m);
    marks.clear();
    rings_.clear();
}

void CairnelGame::start_run(const nlohmann::json& ghost_record) {
    clear_field();
    run_seed = std::int64_t(cosmetic_());
    // The mode flags must be set before begin_run(), which reads them for the starting threat, the
    // background and the opening message.
    daily_mode = false;
    hunt_mode = false;
    begin_run(ghost_record);
}

void CairnelGame::start_daily() {
    clear_field();
    // The seed comes from the platform clock instead of cosmetic_. The daily line is spoken here,
    // and begin_run() leaves out its own intro for this mode.
    run_seed = DailyChallenge::seed(g_.platform.clock);
    daily_mode = true;
    hunt_mode = false;
    voice("daily");
    begin_run(nlohmann::json::object());
}

void CairnelGame::debug_start_with_seed(std::int64_t seed) {
    clear_field();
    run_seed = seed;
    daily_mode = false;
    begin_run(nlohmann::json::object());
}

bool CairnelGame::start_ghost_race(std::string_view run_code) {
    nlohmann::json record = GhostData::decode_run_code(run_code);
    // A code that yields no record is refused before the field is cleared, so a run in progress is
    // left as it was.
    if (record.empty()) return false;
    start_run(record);
    return true;
}

void CairnelGame::begin_run(const nlohmann::json& ghost_record) {
    SaveData& save = g_.save_data;
    recorder.begin(capture_replay_start(*this));  // before the start takes the gifted wards
    resume_run();  // a pause left over from before never holds a new run
    resumed_by_.reset();
    // Seeding must come before place_marks() and any other draw from rng, or the same seed would
    // no longer give the same course.
    rng.seed_with(static_cast<std::uint64_t>(run_seed));

    state = RunState::Playing;
    scroll = 0.0;
    speed = base_speed * save.speed_mult();
    elapsed = 0.0;
    frame_start_scroll_ = 0.0;
    frame_start_speed_ = speed;
    score_m = shards_earned = shard_base = stones_earned = 0;
    stumbles = 0;
    doubled = false;

    charm_charges = save.charm_charges();
    rowan_charges = save.rowan_charges();
    if (save.gift_rowan > 0) {
        // A run takes at most MAX_GIFT_ROWAN of them; the rest wait for the next run.
        const std::int64_t taken = std::min<std::int64_t>(save.gift_rowan, MAX_GIFT_ROWAN);
        rowan_charges += int(taken);
        save.gift_rowan -= taken;
    }
    salt_shield_t = 0.0;
    if (save.gift_salt > 0) {
        save.gift_salt -= 1;
        salt_shield_t = 6.0;
    }
    // Saved as soon as the gifts are taken, so closing the program in mid-run does not bring them
    // back.
    save.save_game();

    ward_triggered = false;
    morvath_gain = hunt_mode ? 40.0 : 0.0;
    hunt_won = false;
    best_pace_shown_ = raven_intro_done_ = stumble_tip_shown_ = false;
    nears_tip_shown_ = close_call_done_ = maxspeed_awarded_ = false;
    invuln = slow_timer = shake = 0.0;
    next_spawn_at = 500.0;
    next_milestone_m = 500;
    milestones_passed_ = 0;
    revive_used = false;
    record_events.clear();
    warn_cooldown = 0.0;
    near_misses = 0;
    deed_timer_ = intensity_timer_ = top_speed_t_ = 0.0;
    // These belong to end_run_record(): cleared here, they make the next end count as the first
    // end of a new run.
    recorded_once_ = stone_paid_ = false;
    recorded_score_ = recorded_shards_ = 0;
    // Kept apart from the save, because the first end of a run may already raise the stored best.
    // A revived run is still measured against the best from before it began.
    best_before_run_ = save.best_distance_m;
    last_stats_.reset();

    mods_ = save.event_modifiers();
    bg->blood_moon = mods_.blood_moon || hunt_mode;
    bg->halloween = save.halloween_active();

    // The first run opens with six shards at scroll positions 520 to 780 and holds the first spawn
    // back to 1150, leaving clear ground to learn on.
    if (save.runs_completed == 0 && !hunt_mode) {
        next_spawn_at = 1150.0;
        for (std::size_t i = 0; i < FIRST_RUN_ROW_HEIGHTS.size(); ++i)
            add_shard(520.0 + 52.0 * double(i), GROUND_Y - FIRST_RUN_ROW_HEIGHTS[i]);
    }

    place_marks();  // the first draws of the run generator

    combo = 0;
    // The same formula as at the end of play_tick(), taken at scroll 0.
    prev_edge_ = PLAYER_X - 16.0;
    debug_freeze_creep = false;
    slowmo_left_ = 0.0;
    slowmo_warned_ = false;
    catching_ = false;
    catch_t_ = 0.0;
    g_.platform.tree.set_time_scale(1.0);

    player->reset();
    morvath->reset();
    raven->skin_id = save.raven_skin;

    // Ordinary, daily and seeded starts pass an empty record, which hides the ghost and holds it
    // still.
    if (ghost_record.is_object() && !ghost_record.empty()) {
        start_ghost(ghost_record);
    } else {
        ghost_active = false;
        ghost_runner->visible = false;
        ghost_runner->frozen = true;
    }

    hud->show();
    hud->set_touch_visible(device_has_touch());
    hud->set_score(0);
    hud->set_best(save.best_distance_m);
    hud->set_shards(0);
    hud->set_charm(charm_charges);
    hud->set_pips(0);
    hud->set_morvath(0);
    hud->set_salt(false);
    hud->flash(hunt_mode ? format("BLOOD MOON HUNT: SURVIVE %lld m", hunt_target_m) : "RUN: THE MORVATH WAKES");

    tutorial_decide();

    if (!daily_mode) voice(bg->blood_moon ? "blood_moon" : "intro");
    // Raised last, so listeners find the run fully set up.
    run_started.emit();
}

// ------------------------------------------------------------------ frame update

void CairnelGame::process(double dt) {
    plat::SceneTree& tree = g_.platform.tree;
    const double scale = tree.time_scale();
    // Undoes the time scale to get real seconds: at a scale of 0.25 a dt of 0.004 is 0.016 real
    // seconds. A scale of 0 would divide by zero, so dt is used as it is.
    const double real_dt = scale > 0.0 ? dt / scale : dt;

    poll_hidden_page(real_dt);
    update_tint();
    // The page check and the tint above still run while paused. Nothing below does, so paused
    // frames are not recorded either.
    if (tree.paused()) return;
    if (recorder.active()) recorder.frame(tree.frame_delta());

    switch (state) {
        case RunState::Playing: play_tick(dt); break;
        case RunState::Idle:
            scroll += 22.0 * dt;
            bg->scroll = scroll;
            // Drops gaps left from an earlier run, which would otherwise stay in the idle
            // background.
            bg->gap_worlds.clear();
            break;
        case RunState::Over: break;
    }

    if (slowmo_left_ > 0.0) {
        // Counted in real time; counted in scaled time, the slow motion would stretch its own
        // length.
        slowmo_left_ -= real_dt;
        if (slowmo_left_ <= 0.0) {
            slowmo_left_ = 0.0;
            tree.set_time_scale(1.0);
        }
    }
    effects_tick(dt);
    world_transform();
}

void CairnelGame::play_tick(double dt) {
    SaveData& save = g_.save_data;

    elapsed += dt;
    save.active_play_seconds += dt;
    // The catch scene replaces the rest of the tick: no scrolling, spawning, hits or pickups
    // happen while it plays.
    if (catching_) {
        advance_catch_beat(dt);
        return;
    }

    deed_timer_ += dt;
    if (deed_timer_ >= 10.0) {
        // Subtracting keeps the remainder, so the interval does not drift: at 10.02 the timer goes
        // on from 0.02.
        deed_timer_ -= 10.0;
        for (const DeedRecord& d : save.check_milestones())
            hud->note("ACHIEVEMENT: " + d.name + "  +" + std::to_string(d.shards) + " shards");
    }

    // Speed on its curve; 0.55 of it while the stumble slow-down lasts.
    const double m = save.speed_mult();
    const double target = speed_curve(elapsed, m);
    const double slow = slow_timer > 0.0 ? 0.55 : 1.0;
    frame_start_speed_ = speed;
    speed = slow * target;
    // Tested on the curve and not on the actual speed, so a stumble does not stop the count. The
    // small margin keeps rounding from hiding the top speed.
    if (target >= 0.999 * max_speed * m) {
        top_speed_t_ += dt;
        if (top_speed_t_ >= 60.0 && !maxspeed_awarded_) {
            maxspeed_awarded_ = true;
            award_with_note("maxspeed_60");
        }
    }

    // The distance of the frame is the curve's integral (its middle speed), so the scroll at
    // any moment is the same at 30 frames a second as at 60.
    frame_start_scroll_ = scroll;
    // elapsed has already been advanced, so half a frame back is the frame's middle. On the
    // straight part of the curve that speed times dt is the exact distance.
    scroll += slow * speed_curve(elapsed - 0.5 * dt, m) * dt;

    slow_timer = std::max(0.0, slow_timer - dt);
    invuln = std::max(0.0, invuln - dt);
    runner_tint();
    salt_shield_t = std::max(0.0, salt_shield_t - dt);

    if (!hunt_mode && !debug_freeze_creep)
        morvath_gain = std::min(100.0, morvath_gain + HUNT_CREEP * (1.0 + elapsed / 180.0) * dt);
    if (slow_timer <= 0.0)
        morvath_gain = std::max(0.0, morvath_gain - 3.5 * save.iron_decay_mult() * (hunt_mode ? 0.6 : 1.0) * dt);

    morvath->gain = morvath_gain;
    if (morvath_gain >= 100.0) catch_check();

    if (!raven_intro_done_ && elapsed > 8.0) {
        raven_intro_done_ = true;
        raven_call("A RAVEN LANDS BESIDE YOU: HUGINN CRIES OUT AT DANGER");
    }

    if (!nears_tip_shown_ && morvath_gain >= 70.0) {
        nears_tip_shown_ = true;
        hud->note("HE NEARS. DO NOT LOOK BACK.");
        voice("run_start", -4.0);
        add_shake(0.25);
        buzz_pattern({60, 80, 60});
    }

    tutorial_step(dt);

    if (scroll >= next_spawn_at) spawn();
    if (!close_call_done_ && scroll >= CLOSE_CALL_SCROLL) {
        close_call_done_ = true;
        spawn_close_call();
        hud->note("THE MOUND QUICKENS");
    }

    // Placed after spawning, so new bodies have a screen position before this tick's tests run.
    place_bodies(dt);
    mark_test();
    near_miss_test();

    intensity_timer_ += dt;
    if (intensity_timer_ >= 0.5) {
        intensity_timer_ -= 0.5;
        // Speed counts for 40 percent and the threat for 60: half of max_speed with a threat of 50
        // gives 0.2 + 0.3 = 0.5.
        audio().set_intensity(plat::clamp(0.4 * speed / max_speed + 0.6 * morvath_gain / 100.0, 0.0, 1.0));
    }

    if (!slowmo_warned_ && morvath_gain >= 90.0) {
        slowmo_warned_ = true;
        trigger_slowmo();
    }

    cull();

    bg->gap_worlds.clear();
    // Rebuilt after cull(), so no removed obstacle is read. Positions stay in world units, and the
    // background receives the scroll separately.
    for (const CairnelObstacle* o : obstacles)
        if (o->kind == GAP) bg->gap_worlds.push_back({float(o->world_x), float(GROUND_Y), float(o->w), 200.0f});
    bg->scroll = scroll;

    light->position = {float(PLAYER_X + 10), float(player->feet_y - 60)};
    light->energy = float(0.9 + 0.1 * std::sin(7.0 * elapsed));
    raven->position = {float(PLAYER_X + 86 + 8 * std::sin(2.1 * elapsed)),
                       float(player->feet_y - 196 + 10 * std::sin(3.4 * elapsed))};
    warn_cooldown = std::max(0.0, warn_cooldown - dt);

    raven_and_scout();
    hazard_test();
    pickup_test();
    if (ghost_active) ghost_tick(dt);

    // Whole metres only, the fraction is dropped.
    score_m = static_cast<std::int64_t>(scroll / PX_PER_M);
    hud->set_score(score_m);
    hud->set_morvath(morvath_gain);
    hud->set_salt(salt_shield_t > 0.0);

    best_pace();
    ghost_passed_check();
    // Stored at the end of the tick for the next one: the point 16 behind the runner, in world
    // units.
    prev_edge_ = scroll + PLAYER_X - 16.0;
    // A hunt won in this tick ends it here, so no milestone is paid on top.
    if (hunt_win_check()) return;
    milestones();
}

void CairnelGame::place_bodies(double dt) {
    // A falling stone drops once it is less than a second of speed ahead. The moment it
    // came due lies inside this frame: it falls only the part of the frame after it.
    const double moved = scroll - frame_start_scroll_;
    for (CairnelObstacle* o : obstacles) {
        const double sx = o->world_x - scroll;
        o->position = {float(sx), float(GROUND_Y)};
        if (o->kind == STONEFALL && !o->fall_started && sx < speed * 1.0) {
            // The share of the frame left after the stone came due: at speed 400 with sx 396 and 8
            // moved, it is 4 / 8, half of dt. With no movement the division is skipped.
            const double late = moved > 0.0 ? (speed - sx) / moved * dt : 0.0;
            o->arm_fall(late, dt);
        }
    }
    for (ShardPickup* p : pickups) p->position = {float(p->world_x - scroll), float(p->base_y)};
    for (CairnelMark* mk : marks) mk->position = {float(mk->world_x - scroll), float(GROUND_Y)};
}

void CairnelGame::cull() {
    std::erase_if(obstacles, [&](CairnelObstacle* o) {
        // Judged by the right edge, so a wide obstacle stays until all of it is 120 past the left
        // side.
        if (o->world_x + o->w - scroll >= -120.0) return false;
        obstacle_root_->remove_child(o);
        return true;
    });
    std::erase_if(pickups, [&](ShardPickup* p) {
        // A taken pickup goes at once wherever it is; the others go once they are 80 past the left
        // side.
        if (!p->taken && p->world_x - scroll >= -80.0) return false;
        pickup_root_->remove_child(p);
        return true;
    });
}

void CairnelGame::best_pace() {
    const SaveData& save = g_.save_data;
    // Needs an earlier best to beat: a first run, a daily run or an equal distance brings no
    // message.
    if (best_pace_shown_ || daily_mode || save.best_distance_m <= 0 || score_m <= save.best_distance_m) return;
    best_pace_shown_ = true;
    hud->flash("NEW BEST PACE");
    hud->note("THE STONE WILL REMEMBER THIS RUN");
    buzz_pattern({40, 60, 40});
    const plat::Vec2 above{float(PLAYER_X), float(player->feet_y - 110)};
    add_popup("NEW BEST PACE", above + plat::Vec2(100, 0), {0.85f, 0.68f, 0.3f});
    burst(above, 16, {0.85f, 0.68f, 0.3f});
}

std::int64_t CairnelGame::shard_value(double base) const {
    // Halves round away from zero: a base of 25 with a multiplier of 1.1 is 27.5 and pays 28.
    return plat::round_half_away(base * g_.save_data.shard_gain_mult());
}

void CairnelGame::milestones() {
    // A loop, so a tick that crosses two marks pays both. The base bonus is 25 at 500 m, 35 at
    // 1000 m, 45 at 1500 m. The messages use next_milestone_m, so it must be raised last.
    while (score_m >= next_milestone_m) {
        const std::int64_t bonus = shard_value(25.0 + 10.0 * milestones_passed_);
        ++milestones_passed_;
        shards_earned += bonus;
        morvath_gain = std::max(0.0, morvath_gain - SHOVE_MILESTONE);
        hud->set_shards(shards_earned);
        hud->note(format("MILESTONE %lldm: YOU PULL AHEAD  +%lld SHARDS", next_milestone_m, bonus));
        sfx(Sfx::Tick);
        buzz_pattern({30, 40, 30});
        const plat::Vec2 at{float(PLAYER_X), float(player->feet_y - 80)};
        burst(at, 14, {0.85f, 0.68f, 0.3f});
        add_popup(format("+%lld SHARDS", bonus), at + plat::Vec2(120, -30), {0.85f, 0.68f, 0.3f});
        add_streaks(8);
        zoom_punch(0.4);
        next_milestone_m += 500;
    }
}

void CairnelGame::award_with_note(std::string_view id) {
    const DeedRecord d = g_.save_data.award_achievement(id);
    // An empty record means nothing was awarded, and no note is shown.
    if (!d.empty()) hud->note("ACHIEVEMENT: " + d.name + "  +" + std::to_string(d.shards) + " shards");
}

// ------------------------------------------------------------------ ending

void CairnelGame::end_run_record(RunStats& stats) {
    SaveData& save = g_.save_data;
    // Only what was gathered since the previous end: 120 shards at the first end and 150 at the
    // second contribute 120, then 30.
    const std::int64_t new_shards = shards_earned - recorded_shards_;
    if (g_.hirds && new_shards > 0) g_.hirds->contribute(new_shards);

    std::vector<DeedRecord> milestone_deeds;
    if (!recorded_once_) {
        milestone_deeds = save.record_run(score_m, shards_earned, stones_earned);
        // Kept for the second end, which finds its board rows by this date even if midnight has
        // passed in between.
        first_end_date_ = save._today();
    } else {
        // The second end of a revived run pays only what the continuation added: the run
        // was counted, its first part's shards paid and its boards entered at the first end.
        const std::int64_t stone = (stones_earned > 0 && !stone_paid_) ? 1 : 0;
        save.add_shards(std::max<std::int64_t>(0, new_shards));
        save.add_stones(stone);
        save.total_distance_m += std::max<std::int64_t>(0, score_m - recorded_score_);
        save.best_distance_m = std::max(save.best_distance_m, score_m);
        save.best_shards_run = std::max(save.best_shards_run, shards_earned);
        replace_board_entry(save.board_distance, recorded_score_, score_m, first_end_date_);
        replace_board_entry(save.board_shards, recorded_shards_, shards_earned, first_end_date_);
        save.save_game();
        milestone_deeds = save.check_milestones();
    }
    // Updated only after the amounts above were worked out from the old values; earlier, the
    // differences would all be zero.
    recorded_once_ = true;
    recorded_score_ = score_m;
    recorded_shards_ = shards_earned;
    stone_paid_ = stone_paid_ || stones_earned > 0;
    stats.awarded.insert(stats.awarded.end(), milestone_deeds.begin(), milestone_deeds.end());
}

void CairnelGame::game_over() {
    // Only a running run can end, so a repeated call cannot record or pay it twice.
    if (state != RunState::Playing) return;
    SaveData& save = g_.save_data;
    state = RunState::Over;

    if (tut_active_) tutorial_finish();
    g_.platform.tree.set_time_scale(1.0);
    audio().set_intensity(0.0);
    buzz(200);
    player->frozen = morvath->frozen = ghost_runner->frozen = true;
    catching_ = false;

    // Computed again because play_tick() moves the scroll well before it updates the score, and an
    // end raised in between would report the previous tick's distance.
    score_m = static_cast<std::int64_t>(scroll / PX_PER_M);
    const bool new_best = score_m > best_before_run_;
    stones_earned = new_best ? 1 : 0;
    // Fixes the amount that apply_double_shards() can pay and the share text shows.
    shard_base = shards_earned;

    RunStats stats;
    if (!daily_mode && score_m > 50) {
        const std::int64_t ghost_m = static_cast<std::int64_t>(GhostData::number_or(save.ghost, "distance_m", 0.0));
        // Only a longer run replaces the stored ghost; with none stored, the distance to beat
        // counts as 0.
        if (score_m > ghost_m)
            save.save_ghost(GhostData::make_record(run_seed, save.jump_mult(), save.speed_mult(), score_m, record_events));
    }

    // Collected into the stats instead of shown as notes, since the HUD is about to be hidden.
    auto award = [&](std::string_view id) {
        DeedRecord d = save.award_achievement(id);
        if (!d.empty()) stats.awarded.push_back(std::move(d));
    };
    award("first_run");
    if (elapsed >= 60.0) award("survive_60");
    if (score_m >= 1000) award("distance_1000");
    // A revived run cannot earn this at its second end, because revive() sets the stumble count to
    // 2.
    if (stumbles == 0 && score_m >= 200) award("perfect_run");
    if (!ward_triggered && score_m >= 300) award("no_wards");
    end_run_record(stats);
    stats.codex = save.check_codex(score_m);

    sfx(Sfx::Caught);
    voice(new_best ? "new_best" : "caught");
    hud->hide();
    raise_run_ended(stats, new_best);
}

void CairnelGame::raise_run_ended(RunStats& stats, bool new_best) {
    stats.score_m = score_m;
    // Read after end_run_record() has updated the save, so it already includes this run.
    stats.best_m = g_.save_data.best_distance_m;
    stats.shards = shards_earned;
    stats.stones = stones_earned;
    stats.new_best = new_best;
    stats.elapsed = elapsed;
    stats.daily = daily_mode;
    stats.ghost_race = ghost_active;
    stats.ghost_m = ghost_active ? ghost_distance_m : 0;
    // The runner must get farther than the ghost; equal distance does not count.
    stats.ghost_beaten = ghost_active && score_m > ghost_distance_m;
    // Stored before the signal, so a listener can already find it there.
    last_stats_ = stats;
    run_ended.emit(stats);
}

void CairnelGame::revive() {
    // One revival per run, only after it has ended, and not after a won hunt.
    if (state != RunState::Over || revive_used || hunt_won) return;
    recorder.input(RunInput::Revive);
    revive_used = true;
    state = RunState::Playing;
    stumbles = 2;
    morvath_gain = 55.0;
    voice("revive");
    invuln = 2.5;
    slow_timer = 0.6;
    salt_shield_t = 0.0;
    player->frozen = false;
    morvath->frozen = false;
    morvath->lunging = false;
    ghost_runner->frozen = !ghost_active;  // the ghost's replay goes on from where the catch stopped it
    // Clears what lies behind and up to 700 ahead, so the runner does not resume inside an
    // obstacle. Those farther on stay, and new spawns begin 520 ahead.
    std::erase_if(obstacles, [&](CairnelObstacle* o) {
        if (o->world_x >= scroll + 700.0) return false;
        obstacle_root_->remove_child(o);
        return true;
    });
    next_spawn_at = scroll + 520.0;
    hud->show();
    hud->set_pips(2);
    hud->flash("DEATH CHEATED");
    buzz(80);
    award_with_note("revive_used");
}

std::int64_t CairnelGame::apply_double_shards() {
    // Pays once per run, since only begin_run() clears the flag, and nothing before an end has set
    // shard_base. The return value is the amount added, 0 when refused.
    if (doubled || shard_base <= 0) return 0;
    doubled = true;
    g_.save_data.add_shards(shard_base);
    g_.save_data.save_game();
    return shard_base;
}

double CairnelGame::speed_curve(double t, double m) const {
    // A straight climb of 9 a second up to a cap. The multiplier scales both sides, so it does not
    // change how long the climb takes.
    return std::min((base_speed + 9.0 * t) * m, max_speed * m);
}

// Two percent per step: a combo of 10 gives 1.2, and from 50 on it stays at 2.
double CairnelGame::combo_mult() const { return 1.0 + 0.02 * std::min(combo, 50); }

std::string CairnelGame::share_card_text() const {
    char buf[512];
    // Uses shard_base, so the text shows the shards of the finished run without a later doubling.
    // The casts match %lld.
    std::snprintf(buf, sizeof buf,
                  "THE MORVATH: MIRKHAVEN\nI fled %lld m from the Morvath through the burial mound!\n%lld bone "
                  "shards gathered. Best: %lld m.\nSleep with the lights on, if you can.",
                  static_cast<long long>(score_m), static_cast<long long>(shard_base),
                  static_cast<long long>(g_.save_data.best_distance_m));
    return buf;
}

void CairnelGame::apply_skin() {
    player->skin_id = g_.save_data.skin;
    raven->skin_id = g_.save_data.raven_skin;
}

// Takes the stronger of the two, so a weak shake does not cut a strong one short and repeated ones
// do not pile up.
void CairnelGame::add_shake(double s) { shake = std::max(shake, s); }

// ------------------------------------------------------------------ window and tint

void CairnelGame::fit_viewport() {
    const double h = g_.platform.display.visible_size().y;
    // Splits the height beyond 540 evenly above and below: 720 gives 90 and 90. At 540 or less
    // both are 0.
    _yoff = std::max(0.0, (h - 540.0) / 2.0);
    bg->set_portrait_fill(float(_yoff), float(std::max(0.0, h - 540.0 - _yoff)));
}

void CairnelGame::update_tint() {
    const float f = float(g_.save_data.ambient_floor());
    // Slightly less green and more blue give a cool cast: at f = 1 the tint is 1, 0.985, 1.04.
    // Blue is capped at 1.15.
    const plat::Color tint{f, 0.985f * f, std::min(1.04f * f, 1.15f)};
    world_layer->tint = tint;
    // Refreshed with the tint in each process() call, paused or not, so a changed accent shows at
    // once.
    morvath->accent = g_.viking.acc();
}

}  // namespace mirk
