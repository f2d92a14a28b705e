#include "scripts/main.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/os/files.hpp"
#include "platform/os/log.hpp"
#include "platform/os/platform.hpp"
#include "platform/os/scratch_files.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/local_gift_provider.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/preferences.hpp"
#include "scripts/save_data.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/viking.hpp"

namespace mirk {

void bind_actions(plat::InputMap& map) {
    for (const ActionBinding& b : ACTION_BINDINGS) {
        if (!map.bind(b.action, {})) continue;  // already defined: left exactly as it is
        for (plat::Key k : b.keys) map.add_key(b.action, k);
        for (plat::PadButton p : b.pads) map.add_pad_button(b.action, p);
    }
}

bool has_switch(const std::vector<std::string>& args, std::string_view sw) {
    return std::find(args.begin(), args.end(), sw) != args.end();
}

Mode mode_of(const std::vector<std::string>& args) {
    for (const ModeSwitch& s : MODE_SWITCHES)
        if (has_switch(args, s.arg)) return s.mode;
    return Mode::Normal;
}

std::string_view switch_of(Mode mode) {
    for (const ModeSwitch& s : MODE_SWITCHES)
        if (s.mode == mode) return s.arg;
    return {};
}

double Main::bench_run_seconds() {
    const char* v = std::getenv("MK_BENCH_RUN");
    if (!v || !*v) return 0.0;
    char* end = nullptr;
    const double s = std::strtod(v, &end);
    if (*end || !(s > 0.0) || s > 3600.0) {
        plat::error_line(std::string("MK_BENCH_RUN=") + v + " is not a number of seconds up to 3600; ignored");
        return 0.0;
    }
    return s;
}

namespace {

bool env_on(const char* name) {
    const char* v = std::getenv(name);
    return v && std::string_view(v) == "1";
}

}  // namespace

Main::Main(plat::Platform& platform, AdPlugin* ad_plugin) : Node("Main"), platform_(platform) {
    // Start-up figures (bench_shell): when the title takes presses, and the same with the
    // splash's timeline left out.
    trace_startup_ = env_on("MK_TRACE_STARTUP");
    skip_splash_ = env_on("MK_SKIP_SPLASH");
    // The unattended modes change and save the profile and the services' files: they play on
    // scratch copies, so the player's own progress and settings never change.
    if (mode_of(platform.app.user_args()) != Mode::Normal)
        scratch_ = std::make_unique<plat::ScratchFiles>(platform.files, "diagnostic", true);
    // A scripted run never touches the player's own files.
    if (const double bench = bench_run_seconds(); bench > 0.0)
        bench_ = std::make_unique<ScriptedRun>(bench, platform.files);
    // The profile comes first and is loaded before any other object can read it.
    save_data_ = std::make_unique<SaveData>(platform.files, platform.clock, platform.web);
    save_data_->load_game();
    dark_audio_ = emplace_child<DarkAudio>(platform, *save_data_);
    viking_ = std::make_unique<Viking>(platform, *save_data_);
    hirds_ = emplace_child<LocalHirdProvider>(platform.files, platform.clock, *save_data_, platform.web);
    gifts_ = emplace_child<LocalGiftProvider>(platform.files, platform.clock, *save_data_);
    globals_ = std::unique_ptr<Globals>(new Globals{platform, *save_data_, *dark_audio_, *viking_});
    globals_->hirds = hirds_;
    globals_->gifts = gifts_;
    prefs_ = std::make_unique<Preferences>(platform.files, platform.clock, platform.tree.input_map());
    globals_->prefs = prefs_.get();
    ads_ = emplace_child<AdProvider>(*globals_, ad_plugin);
    globals_->ads = ads_;
    if (!bench_) _connect_hall();
    screens_ = shell_screens();
    screens_layer_ = emplace_child<plat::CanvasLayer>("Screens");
    screens_layer_->layer = SCREENS_LAYER;
    // Fades, dialogs and the game-over screen work on while a stopped run holds the pause.
    screens_layer_->set_process_mode(plat::ProcessMode::Always);
}

Main::~Main() {
    // Screens and the audio hold references to the program-wide objects: free them first,
    // the latest placed first.
    while (child_count() > 0) remove_child(child(child_count() - 1));
}

void Main::on_ready() { _start(); }

void Main::_start() {
    bind_actions(platform_.tree.input_map());
    const auto& args = platform_.app.user_args();
    save_data_->debug_halloween = has_switch(args, HALLOWEEN_SWITCH);

    mode_ = mode_of(args);
    if (mode_ != Mode::Normal) {
        // The self-test, the screenshot tour, the layout probe and the play-test start on
        // the first frame, without the frame cap, the mute setting or the resize hook.
        mode_pending_ = true;
        return;
    }

    save_data_->apply_frame_cap(platform_.display);
    dark_audio_->apply_mute();
    prefs_->load();  // the player's own keys over the ones bound above
    platform_.display.size_changed.connect(*this, [this] { _on_size_changed(); });
    _show_splash();
}

void Main::process(double) {
    if (mode_pending_) {
        mode_pending_ = false;
        _start_mode();
        return;
    }
    frames_.tick();
    if (splash_pending_) {
        splash_pending_ = false;
        // A driver that brought its own run before the first frame (the page's probes)
        // keeps the window to itself.
        if (!platform_.tree.first_node_in_group(CairnelGame::GROUP) && !platform_.tree.first_node_in_group(DRIVER_GROUP)) {
            if (bench_) {
                _do_start_run(false);
            } else if (skip_splash_) {
                _on_splash_finished();
            } else {
                splash_ = _fit_screen(std::make_unique<SplashScreen>(*globals_));
                splash_->finished.connect(*this, [this] { _on_splash_finished(); });
                screen_shown.emit("splash");
            }
        }
    }
    if (bench_ && game_ && bench_->frame(*game_, platform_.tree, platform_.app, platform_.renderer.stats()))
        platform_.app.quit(0);
}

plat::Rect2 Main::_visible_rect() const { return {{0, 0}, platform_.display.visible_size()}; }

void Main::_track_fitted(plat::CanvasItem* item, std::function<void(plat::Rect2)> place) {
    fitted_.push_back({item, item->life(), std::move(place)});
}

bool Main::is_fitted(const plat::CanvasItem* item) const {
    return std::any_of(fitted_.begin(), fitted_.end(),
                       [item](const Fitted& f) { return f.item == item && !f.life.expired(); });
}

void Main::_on_size_changed() {
    std::erase_if(fitted_, [](const Fitted& f) { return f.life.expired(); });
    const plat::Rect2 r = _visible_rect();
    for (const Fitted& f : fitted_) f.place(r);
}

}  // namespace mirk
