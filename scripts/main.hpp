#pragma once
// Main: the root of the game and its application shell. It creates the
// program-wide objects (the profile first, loaded before anything reads it),
// then starts: binds the input actions, reads the command line, applies the
// profile's frame cap and mute setting, subscribes the window-resize hook and
// shows the splash.
//
// As the shell it owns every full-window screen and every run and decides
// which is shown. Screens never create or free one another: they raise
// notifications (play_pressed, back_pressed, restart_pressed, ...) and the
// shell answers them. It holds the title (made on its first showing and kept),
// at most one run, at most one overlay screen, the game-over screen of the
// last run end and its own three dialogs (the name rite, the winback and the
// links dialogs). Moves between the main states (splash, title, run, game over)
// go through one black fade; overlays fade in above the title without it.
//
// Source files: main.cpp (boot, resize, placing), main_flow.cpp (fades, title,
// runs, game over, the overlay slot), main_dialogs.cpp (the three dialogs).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/input.hpp"
#include "platform/core/node.hpp"
#include "platform/gfx/canvas_item.hpp"
#include "scripts/globals.hpp"
#include "platform/core/frame_task.hpp"
#include "scripts/shell_screens.hpp"
#include "scripts/shot_steps.hpp"

namespace plat { struct Platform; class Files; class ColorRect; class Tween; class Control; class ScratchFiles; }

namespace mirk {

class HallClient;

class CairnelGame;
class Preferences;
class RunResultCard;
class ScriptedRun;
struct RunStats;

// ------------------------------------------------------------------ input actions

inline constexpr plat::Key JUMP_KEYS[] = {plat::Key::Space, plat::Key::W, plat::Key::Up};
inline constexpr plat::Key SLIDE_KEYS[] = {plat::Key::Down, plat::Key::S};
inline constexpr plat::Key PAUSE_KEYS[] = {plat::Key::Escape, plat::Key::P};
inline constexpr plat::PadButton JUMP_PADS[] = {plat::PadButton::A};
inline constexpr plat::PadButton SLIDE_PADS[] = {plat::PadButton::B, plat::PadButton::DpadDown};
inline constexpr plat::PadButton PAUSE_PADS[] = {plat::PadButton::Start};

struct ActionBinding {
    std::string_view action;
    std::span<const plat::Key> keys;        ///< physical keys, in binding order
    std::span<const plat::PadButton> pads;  ///< gamepad buttons of the same action
};
/// The actions in binding order.
inline constexpr ActionBinding ACTION_BINDINGS[] = {
    {"jump", JUMP_KEYS, JUMP_PADS},
    {"slide", SLIDE_KEYS, SLIDE_PADS},
    {"pause", PAUSE_KEYS, PAUSE_PADS},
};

/// Binds every action of ACTION_BINDINGS that does not exist yet, keys and pad buttons in
/// order. An action that already exists keeps exactly the keys it has.
void bind_actions(plat::InputMap& map);

// ------------------------------------------------------------------ command line

enum class Mode { Normal, Autotest, Shot, Dbg, Playtest };

struct ModeSwitch {
    std::string_view arg;
    Mode mode;
};
/// The mode switches in the order they are tested: the first one present wins.
inline constexpr ModeSwitch MODE_SWITCHES[] = {
    {"--autotest", Mode::Autotest},
    {"--shot", Mode::Shot},
    {"--dbg", Mode::Dbg},
    {"--playtest", Mode::Playtest},
};
inline constexpr std::string_view HALLOWEEN_SWITCH = "--halloween";

/// Whether `sw` is one whole argument (letter case counts; nothing added or missing).
bool has_switch(const std::vector<std::string>& args, std::string_view sw);
/// The mode the arguments ask for: the first of MODE_SWITCHES present, else Normal.
Mode mode_of(const std::vector<std::string>& args);
/// The switch of a mode ("--autotest"), empty for Normal.
std::string_view switch_of(Mode mode);

// ------------------------------------------------------------------ the root

class AdPlugin;
class AdProvider;
class CairnelGame;
class GameOverScreen;
class OverlayScreen;
class ScriptedRun;
class SplashScreen;
class StreakOverlay;
class TitleScreen;
class LocalHirdProvider;
class LocalGiftProvider;
struct RunStats;

class Main : public plat::Node {
public:
    /// The shell's screens lie in one layer above the run's world (0) and below the run's
    /// pause veil (4), its HUD (5) and the rewarded-ad card (50).
    static constexpr int SCREENS_LAYER = 1;
    /// The black fade between the main states.
    static constexpr double FADE_IN = 0.22, FADE_OUT = 0.35;
    /// An overlay screen's fade-in.
    static constexpr double OVERLAY_FADE = 0.22;
    /// The reward ids the shell asks the ad service for.
    static constexpr const char* REVIVE_AD = "revive";
    static constexpr const char* DOUBLE_AD = "double_shards";
    static constexpr const char* MERCY_AD = "mercy";
    /// A driver in this group before Main's first frame (a test page's probes) keeps the
    /// window to itself: no splash, no title, no run of the shell's own. A run controller
    /// already in the tree counts the same.
    static constexpr const char* DRIVER_GROUP = "shell_driver";
    /// The play-test: seeds of the perfect and the sloppy player, frames per run, miss rate.
    static constexpr std::int64_t PLAYTEST_PERFECT_SEEDS[] = {7, 42, 99, 1234, 5555};
    static constexpr std::int64_t PLAYTEST_SLOPPY_SEEDS[] = {99, 1234};
    static constexpr int PLAYTEST_FRAMES = 60 * 90;
    static constexpr double PLAYTEST_MISS_RATE = 0.08;
    /// Where the screenshot tour writes its pictures.

    /// Creates SaveData and loads the profile, then the other program-wide objects.
    /// `ad_plugin` is a phone's rewarded-ad network (null on desktop computers and in a page).
    explicit Main(plat::Platform& platform, AdPlugin* ad_plugin = nullptr);
    ~Main() override;

    Globals& globals() { return *globals_; }
    SaveData& save_data() { return *save_data_; }
    DarkAudio& dark_audio() { return *dark_audio_; }
    AdProvider& ads() { return *ads_; }
    /// The mode this start chose (Normal once the splash is up).
    Mode mode() const { return mode_; }
    /// Which overlay screens (and the share flow) this build has; tests and tools may
    /// change it before the title is first shown.
    ShellScreens& screens() { return screens_; }

    // --- what the shell holds -------------------------------------------------------
    /// The run in play or just ended, or null.
    CairnelGame* run() const { return game_; }
    SplashScreen* splash() const { return splash_; }
    TitleScreen* title() const { return title_; }
    OverlayScreen* overlay() const { return overlay_; }
    /// The game-over screen of the last run end while it is up, or null.
    GameOverScreen* game_over() const { return game_over_; }
    /// The open dialogs, or null.
    plat::Control* name_rite() const { return name_rite_; }
    plat::Control* winback_dialog() const { return winback_; }
    plat::Control* links_dialog() const { return links_; }
    /// True when the last run started was the daily challenge (RUN AGAIN plays it again).
    bool in_daily() const { return in_daily_; }
    /// The ghost record the last run raced (RUN AGAIN races it again), or an empty record.
    const nlohmann::json& race() const { return race_; }
    /// The warband and gifts services (`Hirds`, `Gifts`).
    LocalHirdProvider& hirds() { return *hirds_; }
    LocalGiftProvider& gifts() { return *gifts_; }
    /// The fade layer (null until the first fade).
    plat::ColorRect* fade_rect() const { return fade_rect_; }
    /// Whether a fade is under way.
    bool fading() const { return fading_; }
    /// The layer holding the shell's screens.
    plat::CanvasLayer& screens_layer() const { return *screens_layer_; }
    /// Raised when a main state is put up: "splash", "title", "run", "game over" (the web
    /// page prints it for its test and for anyone watching the console).
    plat::Signal<std::string_view> screen_shown;

    /// Seconds of a scripted run asked for by MK_BENCH_RUN (0: none). Such a run plays on a
    /// scratch profile with a scripted player, uncapped, and prints its frame times.
    static double bench_run_seconds();

    // --- placing ---------------------------------------------------------------------
    /// Places a full-window element: marks it fitted, puts it at the top-left corner, sizes it
    /// to the visible area and adds it above everything placed before. Every window resize
    /// places it again, until it is freed.
    template <class T>
    T* _fit_screen(std::unique_ptr<T> element);
    /// Whether `item` is a fitted element that is still alive.
    bool is_fitted(const plat::CanvasItem* item) const;

    // --- the screen flow ---------------------------------------------------------------
    /// The black fade around a swap: 0.22 s to black, the swap, 0.35 s back. While a fade
    /// runs, a new one waits for it (`essential`: a run's end) or is dropped (a player's press).
    void _transition(std::function<void()> swap, bool essential = false);
    void _show_splash();
    /// Fades to the title.
    void _show_title();
    /// The title swap: the overlay and the run are freed, the title shown and refreshed.
    void _do_show_title();
    /// Fades into a new ordinary run or hunt; ignored while a fade runs.
    void _start_run(bool hunt = false);
    /// Fades into the daily challenge; ignored while a fade runs.
    void _start_daily();
    /// A new ordinary run (racing `ghost` when it is a record) or hunt.
    void _do_start_run(bool hunt, const nlohmann::json& ghost = nlohmann::json::object());
    /// Fades into a race against the ghost record (a code that decoded on the leaderboard
    /// screen); the overlay goes in the swap. Ignored while a fade runs.
    void _start_ghost_race(const nlohmann::json& ghost);
    /// Makes, replaces or drops the online hall as its address stands now.
    void _connect_hall();
    void _do_start_daily();
    /// The answer to the run's run_ended.
    void _on_run_ended(const RunStats& stats);
    void _do_show_game_over(const RunStats& stats);
    /// RUN AGAIN from a game-over screen: the daily challenge again after a daily run, else
    /// an ordinary run (a hunt is never restarted as a hunt).
    void _restart_run(GameOverScreen& screen);
    /// Revive after an ad; the completion frees that game-over screen and continues the run.
    void _revive_run(GameOverScreen& screen);
    /// Double the run's shards after an ad.
    void _double_shards(GameOverScreen& screen);
    /// The share flow, given the run's record and the screen that asked.
    void _share_run(const RunStats& stats, GameOverScreen& screen);

    // --- the overlay slot -------------------------------------------------------------------
    /// Holds the screen as the overlay (replacing the one before), places it and fades it in.
    OverlayScreen* _show_overlay(std::unique_ptr<OverlayScreen> screen);
    /// BACK from the overlay: the overlay goes; a run still held goes; the title comes back.
    void _on_overlay_back();
    void _clear_overlay();
    /// The streak screen as overlay, with its claim and mercy wiring.
    void _show_streak();

    // --- dialogs (main_dialogs.cpp) ----------------------------------------------------------
    void _first_launch_checks();
    void _name_rite();
    void _winback_check();
    void _show_links();

protected:
    void on_ready() override;
    void process(double dt) override;
    /// Escape and gamepad B: BACK on the topmost dialog or overlay.
    void input(const plat::InputEvent& e) override;

private:
    struct Fitted {
        plat::CanvasItem* item;
        std::weak_ptr<const void> life;
        std::function<void(plat::Rect2)> place;
    };
    void _start();
    void _on_size_changed();
    plat::Rect2 _visible_rect() const;
    void _track_fitted(plat::CanvasItem* item, std::function<void(plat::Rect2)> place);
    void _on_splash_finished();
    void _wire_title();
    /// The title hidden, the last run freed, a new controller held and heard (not started);
    /// `race` is the ghost it races ({}: none).
    void _new_run(bool daily, const nlohmann::json& race);
    /// Frees the run now (its clean-up of pause and time scale cannot touch a later run).
    void _free_run();
    void _free_game_over(GameOverScreen& screen);
    /// A new overlay from a factory of the screens table (nothing when the build has none).
    void _open(ShellScreens::Make make);
    bool _back_pressed_on_top();
    /// After a dialog closes: the title brought up to date, keys and the gamepad going on
    /// from its play button.
    void _dialog_closed();

    // --- the unattended modes (main_autotest.cpp, main_playtest.cpp) ------------------------
public:
    /// Counts a pass or a failure of the self-test and prints its check line.
    void _check(const std::string& name, bool cond, const std::string& detail = "");
    int passes() const { return passes_; }
    int failures() const { return failures_; }

private:
    /// Starts the unattended mode the command line asked for.
    void _start_mode();
    plat::FrameTask _autotest();
    /// The twelve rule sections of the self-test.
    void _rule_sections();
    void _hird_section();
    /// The showcase, store and settings checks of the UI pass.
    plat::FrameTask _ui_screens_test();
    plat::FrameTask _runtime_mark_test();
    plat::FrameTask _chase_feel_test();
    plat::FrameTask _ui_pass_test();
    plat::FrameTask _playtest();
    plat::FrameTask _playtest_run(std::int64_t seed, bool sloppy);
    plat::FrameTask _shot_mode();
    /// Waits frame after frame until `ms` of wall-clock time have passed.
    plat::FrameWaiter::Wait _shot_wait(double ms) { return shot_wait(frames_, ms); }
    /// Two frames, then the window's image as a PNG at `path`, and its SHOT line.
    plat::FrameTask _shot_cap(std::string path);
    /// One tour step: `screen` fitted, `ms` of waiting, its picture as SHOT_DIR/`file`, freed.
    plat::FrameTask _shot_screen(std::unique_ptr<plat::Control> screen, double ms, std::string file);
    plat::FrameTask _dbg_mode();
    /// A run added under the shell directly (not through the screen flow), for the modes.
    CairnelGame* _mode_run();
    void _free_mode_run(CairnelGame*& run);
    /// Frees a screen of a mode at once, wherever it was placed.
    void _free_now(plat::Node* node);

    plat::Platform& platform_;
    /// The unattended modes' scratch copies of the user files (made before the profile loads).
    std::unique_ptr<plat::ScratchFiles> scratch_;
    std::unique_ptr<ScriptedRun> bench_;      ///< before the profile: it gives it a scratch folder
    std::unique_ptr<SaveData> save_data_;
    DarkAudio* dark_audio_ = nullptr;  ///< a child node, so its process() runs with the tree
    std::unique_ptr<Viking> viking_;
    std::unique_ptr<Preferences> prefs_;
    AdProvider* ads_ = nullptr;        ///< a child node: its card draws and counts with the tree
    LocalHirdProvider* hirds_ = nullptr;  ///< child nodes: their timers run on the tree's frame time
    LocalGiftProvider* gifts_ = nullptr;
    std::unique_ptr<Globals> globals_;
    std::unique_ptr<HallClient> hall_;  ///< while the hall's address is set
    ShellScreens screens_;
    plat::CanvasLayer* screens_layer_ = nullptr;
    std::vector<Fitted> fitted_;
    Mode mode_ = Mode::Normal;

    SplashScreen* splash_ = nullptr;
    TitleScreen* title_ = nullptr;
    CairnelGame* game_ = nullptr;
    OverlayScreen* overlay_ = nullptr;
    GameOverScreen* game_over_ = nullptr;
    plat::Control *name_rite_ = nullptr, *winback_ = nullptr, *links_ = nullptr;
    bool in_daily_ = false;
    nlohmann::json race_ = nlohmann::json::object();  ///< the ghost the last run raced ({}: none)
    plat::ColorRect* fade_rect_ = nullptr;
    std::shared_ptr<plat::Tween> fade_;
    bool fading_ = false;
    std::function<void()> after_fade_;  ///< a run's end that arrived during a fade
    bool first_fade_ = true;            ///< the splash's fade runs the first-launch checks
    bool splash_pending_ = false;       ///< placed on the first frame (see process)
    bool skip_splash_ = false;          ///< MK_SKIP_SPLASH=1: the first frame fades to the title
    bool trace_startup_ = false;        ///< MK_TRACE_STARTUP=1: says when the title takes presses
    plat::FrameWaiter frames_;          ///< where an unattended mode waits for frames
    plat::FrameTask mode_task_;         ///< the unattended mode's sequence
    bool mode_pending_ = false;         ///< started on the first frame (see process)
    int passes_ = 0, failures_ = 0;
};

// Sizes an element to a rectangle: a control takes the whole rectangle; a plain 2D node
// only its corner (it draws to the visible size itself).
template <class T>
void place_fitted(T& e, plat::Rect2 r) {
    if constexpr (requires { e.set_rect(r); }) {
        e.set_rect(r);
    } else if constexpr (requires { e.position = r.position; e.size = r.size; }) {
        e.position = r.position;
        e.size = r.size;
    } else {
        e.position = r.position;
    }
}

template <class T>
T* Main::_fit_screen(std::unique_ptr<T> element) {
    static_assert(std::is_base_of_v<plat::CanvasItem, T>, "a fitted element is drawn");
    T* raw = element.get();
    place_fitted(*raw, _visible_rect());
    screens_layer_->add_child(std::move(element));
    _track_fitted(raw, [raw](plat::Rect2 r) { place_fitted(*raw, r); });
    return raw;
}

}  // namespace mirk
