#pragma once
// CairnelGame: one run. It owns the scrolling world (background, obstacles,
// pickups, marks, the chaser, the runner, the raven, the ghost runner), the
// run's effects and its HUD, advances them once per frame and ends the run
// with a RunStats record. The shell makes a new controller for every run.
//
// Source files by domain: game.cpp (lifecycle, frame update, play tick, run
// end), game_spawn.cpp (spawner), game_hits.cpp (hits, wards, catch, slow
// motion), game_pickups.cpp (shards, near misses, marks, raven aids),
// game_ghost.cpp (recording and the ghost race), game_effects.cpp (effects,
// bursts, feedback), game_hunt.cpp (tutorial, hunt, diagnostic hooks).
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/light.hpp"
#include "scripts/game_effects.hpp"
#include "scripts/game_types.hpp"
#include "scripts/ghost.hpp"
#include "scripts/globals.hpp"
#include "scripts/obstacle.hpp"
#include "scripts/run_replay.hpp"
#include "scripts/run_rng.hpp"

namespace plat { class Label; }

namespace mirk {

class CairnelPlayer;
class CairnelMorvath;
class CairnelRaven;
class CairnelMark;
class ShardPickup;
class CairnelHUD;
class CairnelBackground;
class DarkAudio;

enum class RunState { Idle, Playing, Over };
/// "idle", "playing" or "over".
const char* run_state_name(RunState s);

/// What struck the runner: an obstacle's rectangle or a pit.
enum class HitKind { Struck, Pit };

/// The sounds the run asks for, by the cue or voice they play.
enum class Sfx { Thud, Land, Tick, Charm, Caught, Caw, Whoosh, Scrape, Chime, Sting, Boom, Whisper };

class CairnelGame : public plat::Node {
public:
    static constexpr const char* GROUP = "cairnel_game";
    static constexpr double GROUND_Y = FIELD_GROUND_Y;
    static constexpr double PLAYER_X = FIELD_PLAYER_X;
    static constexpr double PX_PER_M = 50.0;
    static constexpr double HUNT_CREEP = 3.0;
    static constexpr double SHOVE_NEAR_MISS = 3.5;
    static constexpr double SHOVE_MILESTONE = 12.0;
    static constexpr double CATCH_BEAT = 1.1;
    static constexpr double SPAWN_AHEAD = 1060.0;    ///< new obstacles stand this far right of the scroll
    static constexpr double MAX_OVERSHOOT = 60.0;    ///< the farthest one frame carries the scroll
    static constexpr double CLOSE_CALL_SCROLL = 7000.0;
    static constexpr double SLOWMO_SCALE = 0.35, SLOWMO_TIME = 0.6, CATCH_SCALE = 0.28;
    static constexpr std::int64_t HUNT_PAYOUT = 500;
    static constexpr const char* GHOST_BEATEN_NOTE = "YOU OUTRUN THE GHOST";
    static constexpr std::int64_t MAX_GIFT_ROWAN = 1000;  ///< gifted rowan charges one run takes

    explicit CairnelGame(const Globals& g);
    ~CairnelGame() override;

    // --- run state (read and set by the diagnostic modes) --------------------------
    RunState state = RunState::Idle;
    double scroll = 0.0;
    double speed = 0.0;
    double base_speed = 330.0;
    double max_speed = 760.0;
    double elapsed = 0.0;
    std::int64_t score_m = 0;
    std::int64_t shards_earned = 0;
    std::int64_t shard_base = 0;
    std::int64_t stones_earned = 0;
    bool doubled = false;
    int stumbles = 0;
    int charm_charges = 0, rowan_charges = 0;
    double salt_shield_t = 0.0;
    double morvath_gain = 0.0;
    double invuln = 0.0;
    double slow_timer = 0.0;
    double shake = 0.0;
    double next_spawn_at = 0.0;
    std::int64_t next_milestone_m = 500;
    bool revive_used = false;
    std::int64_t run_seed = 0;
    RunRng rng;
    bool daily_mode = false;
    std::vector<GhostEvent> record_events;
    double warn_cooldown = 0.0;
    bool ward_triggered = false;
    bool hunt_mode = false, hunt_won = false;
    std::int64_t hunt_target_m = 1500;
    int combo = 0, near_misses = 0;
    std::vector<CairnelMark*> marks;
    bool debug_freeze_creep = false;
    double _yoff = 0.0;

    // --- ghost race --------------------------------------------------------------
    bool ghost_active = false;
    double ghost_scroll = 0.0, ghost_clock = 0.0, ghost_speed_factor = 1.0;
    std::vector<GhostEvent> ghost_events;
    std::size_t ghost_next = 0;
    std::int64_t ghost_distance_m = 0;  ///< how far the ghost's own run went
    bool ghost_passed = false;          ///< this run has gone beyond it

    // --- owned bodies --------------------------------------------------------------
    CairnelPlayer* player = nullptr;
    CairnelMorvath* morvath = nullptr;
    CairnelRaven* raven = nullptr;
    CairnelPlayer* ghost_runner = nullptr;
    CairnelBackground* bg = nullptr;
    CairnelHUD* hud = nullptr;
    RunEffects* effects = nullptr;
    std::vector<CairnelObstacle*> obstacles;
    std::vector<ShardPickup*> pickups;
    plat::PointLight2D* light = nullptr;
    plat::CanvasLayer* world_layer = nullptr;  ///< the lit, tinted layer of the whole world
    plat::Node2D* back_root = nullptr;         ///< the background, under the effects
    plat::Node2D* front_root = nullptr;        ///< obstacles to ghost runner, bursts, the light

    /// The run's replay: its start and every frame it advanced with the inputs before it.
    RunRecorder recorder;

    plat::Signal<> run_started;
    plat::Signal<const RunStats&> run_ended;

    // --- starting and ending ---------------------------------------------------------
    /// A normal run on a fresh seed, or a ghost race when a ghost record is given.
    void start_run(const nlohmann::json& ghost_record = nlohmann::json::object());
    /// The daily challenge: today's seed, no tutorial, no ghost save.
    void start_daily();
    /// The blood-moon hunt: a finish line at `hunt_target_m`.
    void start_hunt();
    /// The hunt on a given seed (replays).
    void start_hunt_on(std::int64_t seed);
    /// A run on the given seed (hunt mode left as it is).
    void debug_start_with_seed(std::int64_t seed);
    /// Races the ghost a pasted run code holds; false (and nothing started) for a bad code.
    bool start_ghost_race(std::string_view run_code);
    /// Ends a playing run (at the end of the catch beat).
    void game_over();
    /// Continues a caught run once.
    void revive();
    /// Pays the run's shards a second time, once; the shards paid, or 0.
    std::int64_t apply_double_shards();
    /// The speed curve at run time `t` for speed multiplier `m`: min((base + 9 t) m, max m).
    /// A frame's distance is its value at the frame's middle times the frame's length (the
    /// curve's integral), for the live scroll and the ghost's alike.
    double speed_curve(double t, double m) const;
    /// 1 + 0.02 x min(combo, 50).
    double combo_mult() const;
    std::string share_card_text() const;
    /// Runner and raven skins from the profile.
    void apply_skin();
    /// shake = max(shake, s).
    void add_shake(double s);

    // --- input entry points, pause and runner notifications ---------------------------
    /// Each does nothing unless the run is playing and the program is not paused.
    void jump_press();
    void jump_release();
    void slide_press();
    /// A touch drag is a slide when it moves more than 60 px down and more than 1.4 times
    /// as far down as sideways since the previous drag event.
    static bool is_swipe_down(plat::Vec2 movement);
    static constexpr double SWIPE_MIN_DOWN = 60.0, SWIPE_STEEPNESS = 1.4;
    static constexpr const char* PAUSE_TEXT = "PAUSED: THE DARK WAITS\ntap to return to the mound";
    /// Pauses the whole program (the world stops; the HUD and this controller run on) and
    /// shows the pause text; in any run state.
    void pause_run();
    /// Clears the program-wide pause and hides the pause text.
    void resume_run();
    bool paused() const;
    plat::CanvasLayer* pause_layer = nullptr;  ///< the pause text, above the world and the HUD
    /// Appends [truncated scroll, action] to the event list.
    void record_event(const std::string& action);

    // --- spawner ---------------------------------------------------------------------
    void spawn();
    /// Places a set piece from `first_x` (default scroll + 1060) and sets the next spawn mark.
    void spawn_set_piece(const SetPiece& piece, std::optional<double> first_x = std::nullopt);
    /// The once-per-run close call, clear of the obstacle spawned before it.
    void spawn_close_call();
    double spawn_density() const;
    void lay_shards(const CairnelObstacle& o);
    ShardPickup* add_shard(double world_x, double y);
    CairnelObstacle* add_obstacle(int kind, double world_x);

    // --- hits and the chase ------------------------------------------------------------
    /// The runner against every obstacle's rectangle, then its feet against the pits.
    void hazard_test();
    void register_hit(HitKind kind);
    void catch_check();
    void begin_catch_beat();
    void trigger_slowmo();
    bool catching() const { return catching_; }
    double slowmo_left() const { return slowmo_left_; }

    // --- pickups, marks and the raven's aids (each run by the play tick) --------------
    void pickup_test();
    void near_miss_test();
    void mark_test();
    /// Raven warnings, the scout's hazard label and the lantern's outlines.
    void raven_and_scout();

    // --- diagnostic hooks --------------------------------------------------------------
    CairnelObstacle* debug_spawn(int kind);
    void debug_hit();
    /// One record per mark: "id", "world_x", "claimed".
    nlohmann::json debug_mark_positions() const;
    void debug_goto_scroll(double s);
    int debug_combo() const { return combo; }
    double debug_slowmo() const;

    // --- effects (drawn by the effects layer and the world layer) -------------------
    void burst(plat::Vec2 at, int count, plat::Color colour);
    void add_ring(plat::Vec2 centre, plat::Color colour);
    void add_streaks(int n);
    void add_popup(const std::string& text, plat::Vec2 at, plat::Color colour);
    void zoom_punch(double t);
    const std::vector<EffectRing>& rings() const { return rings_; }
    const std::vector<EffectStreak>& streaks() const { return streaks_; }
    const std::vector<EffectPopup>& popups() const { return popups_; }
    double zoom_left() const { return zoom_t_; }
    double hit_flash_left() const { return hit_flash_t_; }

    // --- tutorial ------------------------------------------------------------------------
    bool tutorial_active() const { return tut_active_; }
    int tutorial_stage() const { return tut_stage_; }

    // --- feedback ---------------------------------------------------------------------
    DarkAudio& audio() const;
    const Globals& globals() const { return g_; }
    /// While on, every cue, voice and vibration is also written to `feedback_log` (tests;
    /// the oldest half is dropped past 4096 lines).
    bool trace_feedback = false;
    std::vector<std::string> feedback_log;
    void sfx(Sfx s);
    void voice(const std::string& id, double db = 0.0);
    void buzz(int ms);
    void buzz_pattern(std::initializer_list<int> ms);

    /// The run's RunStats of the last end (empty before the first end).
    const std::optional<RunStats>& last_stats() const { return last_stats_; }
    /// Seconds spent at top speed in this run.
    double top_speed_time() const { return top_speed_t_; }

protected:
    void process(double dt) override;
    /// Focus and visibility losses, and the swipe (before the screens see the drag).
    void input(const plat::InputEvent& e) override;
    /// Pause and resume, then keys, mouse buttons and touches while playing.
    void unhandled_input(const plat::InputEvent& e) override;

private:
    // game.cpp
    void clear_field();
    void begin_run(const nlohmann::json& ghost_record);
    void play_tick(double dt);
    void fit_viewport();
    void update_tint();
    void end_run_record(RunStats& stats);
    /// Fills the whole run's figures into `stats`, keeps a copy and raises `run_ended`.
    void raise_run_ended(RunStats& stats, bool new_best);
    void place_bodies(double dt);
    void cull();
    void milestones();
    void best_pace();
    void award_with_note(std::string_view id);
    std::int64_t shard_value(double base) const;
    // game_spawn.cpp
    double spawn_gap(double at_speed);
    /// The scroll at which `mark` was passed: the mark itself, unless the scroll jumped
    /// further past it than a frame can travel (then the scroll).
    double crossed(double mark) const;
    /// The speed at the moment the scroll passed `at` (between this frame's two speeds).
    double speed_at(double at) const;
    // game_hits.cpp
    void advance_catch_beat(double dt);
    void stumble(HitKind kind);
    // game_pickups.cpp
    void place_marks();
    void raven_call(const std::string& note);
    // game_ghost.cpp
    void start_ghost(const nlohmann::json& record);
    void ghost_tick(double dt);
    /// Once per race, a note when this run goes farther than the ghost's did.
    void ghost_passed_check();
    // game_hunt.cpp
    void tutorial_decide();
    void tutorial_step(double dt);
    void tutorial_finish();
    bool hunt_win_check();
    // game_input.cpp
    void build_pause_text();
    void poll_hidden_page(double real_dt);
    bool device_has_touch() const;
    // game_effects.cpp
    void effects_tick(double dt);
    void trace(std::string line);
    void world_transform();
    void runner_tint();
    /// The player's reduce-motion switch: no shake, no zoom punch, a steady hit tint.
    bool reduce_motion() const;
    void on_jumped();
    void on_slid();
    void on_landed();

    const Globals& g_;
    std::mt19937 cosmetic_;  ///< shake, pickup phases, scatter, fresh seeds: never the run generator

    // one-shot flags and timers of a run
    bool best_pace_shown_ = false, raven_intro_done_ = false, stumble_tip_shown_ = false;
    bool nears_tip_shown_ = false, close_call_done_ = false, slowmo_warned_ = false;
    bool maxspeed_awarded_ = false;
    double deed_timer_ = 0.0, intensity_timer_ = 0.0, top_speed_t_ = 0.0;
    int milestones_passed_ = 0;
    double prev_edge_ = 0.0;
    double frame_start_scroll_ = 0.0, frame_start_speed_ = 0.0;
    double slowmo_left_ = 0.0;
    bool catching_ = false;
    double catch_t_ = 0.0, catch_from_x_ = 0.0;
    bool tut_active_ = false, tut_done_ = false;
    int tut_stage_ = 0;
    double tut_hint_t_ = 0.0;
    EventModifiers mods_;
    // what the first end of a revived run already paid into the profile
    bool recorded_once_ = false;
    std::int64_t recorded_score_ = 0, recorded_shards_ = 0;
    bool stone_paid_ = false;
    std::string first_end_date_;
    std::int64_t best_before_run_ = 0;
    std::optional<RunStats> last_stats_;

    // pause and input
    plat::Label* pause_text_ = nullptr;
    plat::CanvasLayer* pause_veil_ = nullptr;
    double hidden_poll_t_ = 0.0;
    std::optional<plat::InputEvent> resumed_by_;  ///< the press that resumed; its release is swallowed
    // effects
    std::vector<EffectRing> rings_;
    std::vector<EffectStreak> streaks_;
    std::vector<EffectPopup> popups_;
    double zoom_t_ = 0.0, hit_flash_t_ = 0.0;

    plat::Node2D* obstacle_root_ = nullptr;
    plat::Node2D* pickup_root_ = nullptr;
    plat::Node2D* mark_root_ = nullptr;
    plat::Node2D* burst_root_ = nullptr;
};

}  // namespace mirk
