#include "scripts/main.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/scene_tree.hpp"
#include "platform/os/files.hpp"
#include "platform/os/log.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/hud.hpp"
#include "scripts/preferences.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

// What the last run came to, over the stopped world, and how to run again. It stands in
// the game-over screen's place until that screen exists.
class RunResultCard : public plat::CanvasLayer {
public:
    RunResultCard(Viking& kit, const RunStats& s) : CanvasLayer("RunResultCard") {
        layer = CairnelHUD::LAYER;  // the HUD is hidden once a run has ended
        auto* veil = emplace_child<plat::ColorRect>(Viking::BLACK.with_alpha(0.5f), "Veil");
        veil->mouse_filter = plat::MouseFilter::Ignore;  // clicks and taps reach the shell
        veil->place(plat::Preset::FullRect);
        auto* centre = emplace_child<plat::Center>("Centre");
        centre->mouse_filter = plat::MouseFilter::Ignore;
        centre->place(plat::Preset::FullRect);
        column_ = centre->emplace_child<plat::VBox>("Column");
        column_->set_separation(6);
        column_->mouse_filter = plat::MouseFilter::Ignore;

        const char* headline = s.hunt_won ? "THE HUNT IS WON" : s.new_best ? "A NEW BEST: THE STONE REMEMBERS"
                                                                       : "THE MORVATH HAS YOU";
        add(kit.eyebrow(headline, 22, s.new_best || s.hunt_won ? Viking::GOLD : kit.acc_bright()));
        add(kit.title_label(std::to_string(s.score_m) + " m", 64, Viking::INK));
        std::string line = "+" + std::to_string(s.shards) + " SHARDS";
        if (s.stones > 0) line += "   +" + std::to_string(s.stones) + " STONE";
        line += "   BEST " + std::to_string(s.best_m) + " m";
        add(kit.make_label(line, 18, Viking::GOLD));
        for (std::size_t i = 0; i < s.awarded.size() && i < 3; ++i)
            add(kit.body_label("DEED: " + s.awarded[i].name, 16, Viking::DIM));
        prompt_ = add(kit.tracked_label("JUMP TO RUN AGAIN", 20, Viking::INK));
        prompt_->modulate.a = 0;
        add(kit.tracked_label("SPACE, CLICK OR TAP", 12, Viking::DIM))->modulate.a = 0.8f;
        kit.entrance(*column_, 0.15, 0.45);
    }

    /// Seconds since the run ended: the prompt shows once a jump would start the next run.
    void tick(double since_end) {
        if (since_end < Main::NEXT_RUN_DELAY) return;
        prompt_->modulate.a = float(0.65 + 0.35 * std::sin(4.0 * (since_end - Main::NEXT_RUN_DELAY)));
    }

private:
    plat::Label* add(std::unique_ptr<plat::Label> l) {
        l->mouse_filter = plat::MouseFilter::Ignore;
        l->h_align = plat::HAlign::Center;
        return column_->add_child(std::move(l));
    }

    plat::VBox* column_ = nullptr;
    plat::Label* prompt_ = nullptr;
};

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

Main::Main(plat::Platform& platform) : Node("Main"), platform_(platform) {
    // A scripted run never touches the player's own files.
    if (const double bench = bench_run_seconds(); bench > 0.0)
        bench_ = std::make_unique<ScriptedRun>(bench, platform.files);
    // The profile comes first and is loaded before any other object can read it.
    save_data_ = std::make_unique<SaveData>(bench_ ? bench_->files() : platform.files, platform.clock, platform.web);
    save_data_->load_game();
    dark_audio_ = emplace_child<DarkAudio>(platform, *save_data_);
    viking_ = std::make_unique<Viking>(platform, *save_data_);
    // The rewarded-ad service, the warband (`Hirds`) and the gifts service (`Gifts`) join
    // Globals here as they land.
    globals_ = std::unique_ptr<Globals>(new Globals{platform, *save_data_, *dark_audio_, *viking_});
    prefs_ = std::make_unique<Preferences>(bench_ ? bench_->files() : platform.files, platform.clock,
                                           platform.tree.input_map());
    globals_->prefs = prefs_.get();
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
        // The self-test, the screenshot tour, the layout probe and the play-test start here.
        plat::error_line(std::string(switch_of(mode_)) + " is not available in this build");
        platform_.app.quit(2);
        return;
    }

    save_data_->apply_frame_cap(platform_.display);
    dark_audio_->apply_mute();
    prefs_->load();  // the player's own keys over the ones bound above
    platform_.display.size_changed.connect(*this, [this] { _on_size_changed(); });
    _show_splash();
}

void Main::_show_splash() {
    // The splash screen takes this place once it exists; until then the window opens on a run.
    if (bench_) {
        platform_.display.set_frame_cap(0);  // the figures are the frames' own cost
        save_data_->runs_completed = std::max<std::int64_t>(save_data_->runs_completed, 1);
        save_data_->tutorial_seen = true;
    }
    first_run_pending_ = true;  // begun on the first frame (see process)
}

void Main::_start_run() {
    if (card_) remove_child(card_);
    card_ = nullptr;
    if (run_) remove_child(run_);  // freed now: it clears any pause and time scale it set
    over_t_ = -1.0;
    run_ = emplace_child<CairnelGame>(*globals_);
    run_->run_ended.connect(*this, [this](const RunStats& s) { _on_run_ended(s); });
    if (bench_) run_->debug_start_with_seed(ScriptedRun::SEED);
    else run_->start_run();
}

void Main::_on_run_ended(const RunStats& stats) {
    over_t_ = 0.0;
    if (bench_) return;
    if (card_) remove_child(card_);
    card_ = emplace_child<RunResultCard>(*viking_, stats);
}

bool Main::next_run_ready() const { return run_ && run_->state == RunState::Over && over_t_ >= NEXT_RUN_DELAY; }

void Main::process(double dt) {
    // The shell holds at most one run. A driver that brought its own controller before the
    // first frame (the page's probes) keeps the field to itself.
    if (first_run_pending_) {
        first_run_pending_ = false;
        if (!platform_.tree.first_node_in_group(CairnelGame::GROUP)) _start_run();
    }
    if (bench_ && run_) {
        if (bench_->frame(*run_, platform_.tree, platform_.app)) platform_.app.quit(0);
        return;
    }
    if (over_t_ >= 0.0 && run_ && run_->state == RunState::Over) {
        over_t_ += dt / std::max(platform_.tree.time_scale(), 0.05);
        if (card_) card_->tick(over_t_);
    }
}

void Main::unhandled_input(const plat::InputEvent& e) {
    if (!next_run_ready() || bench_) return;
    using T = plat::InputEvent::Type;
    const bool go = platform_.tree.input_map().is_pressed(e, "jump") ||
                    (e.type == T::MouseButton && e.pressed && e.button == plat::MouseButton::Left) ||
                    e.type == T::TouchDown;
    if (!go) return;
    e.handled = true;
    _start_run();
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
