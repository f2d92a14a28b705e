#pragma once
// Main: the root of the game. It creates the program-wide objects (the profile
// first, loaded before anything reads it), then starts: binds the input
// actions, reads the command line, applies the profile's frame cap and mute
// setting, subscribes the window-resize hook and shows the splash. Later it is
// the shell that owns every full-window screen; until the screens exist the
// normal start goes straight into a run, and after each catch a jump starts
// the next one (a fresh CairnelGame each time).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/core/node.hpp"
#include "platform/gfx/canvas_item.hpp"
#include "scripts/globals.hpp"

namespace plat { struct Platform; class Files; }

namespace mirk {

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

class Main : public plat::Node {
public:
    /// Creates SaveData and loads the profile, then the other program-wide objects.
    explicit Main(plat::Platform& platform);
    ~Main() override;

    Globals& globals() { return *globals_; }
    SaveData& save_data() { return *save_data_; }
    DarkAudio& dark_audio() { return *dark_audio_; }
    /// The mode this start chose (Normal once the splash is up).
    Mode mode() const { return mode_; }
    /// The run in play or just ended, or null.
    CairnelGame* run() const { return run_; }
    /// Whether a jump now starts the next run (a while after the last one ended).
    bool next_run_ready() const;

    /// Seconds of a scripted run asked for by MK_BENCH_RUN (0: none). Such a run plays on a
    /// scratch profile with a scripted player, uncapped, and prints its frame times.
    static double bench_run_seconds();
    /// After a run ends, this long passes before a jump starts the next one.
    static constexpr double NEXT_RUN_DELAY = 0.9;

    /// Places a full-window element: marks it fitted, puts it at the top-left corner, sizes it
    /// to the visible area and adds it above everything placed before. Every window resize
    /// places it again, until it is freed.
    template <class T>
    T* _fit_screen(std::unique_ptr<T> element);
    /// Whether `item` is a fitted element that is still alive.
    bool is_fitted(const plat::CanvasItem* item) const;

protected:
    void on_ready() override;
    void process(double dt) override;
    /// After a run: a jump, click or tap starts the next one.
    void unhandled_input(const plat::InputEvent& e) override;

private:
    struct Fitted {
        plat::CanvasItem* item;
        std::weak_ptr<const void> life;
        std::function<void(plat::Rect2)> place;
    };
    void _start();
    void _on_size_changed();
    void _show_splash();
    /// Frees the last run and its result card, then starts a fresh run.
    void _start_run();
    void _on_run_ended(const RunStats& stats);
    plat::Rect2 _visible_rect() const;
    void _track_fitted(plat::CanvasItem* item, std::function<void(plat::Rect2)> place);

    plat::Platform& platform_;
    std::unique_ptr<ScriptedRun> bench_;      ///< before the profile: it may give it a scratch folder
    std::unique_ptr<SaveData> save_data_;
    DarkAudio* dark_audio_ = nullptr;  ///< a child node, so its process() runs with the tree
    std::unique_ptr<Viking> viking_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Globals> globals_;
    std::vector<Fitted> fitted_;
    Mode mode_ = Mode::Normal;
    CairnelGame* run_ = nullptr;
    RunResultCard* card_ = nullptr;
    double over_t_ = -1.0;  ///< seconds since the run ended; below 0 while none has
    bool first_run_pending_ = false;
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
    add_child(std::move(element));
    _track_fitted(raw, [raw](plat::Rect2 r) { place_fitted(*raw, r); });
    return raw;
}

}  // namespace mirk
