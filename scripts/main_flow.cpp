// The shell's screen flow: the black fade, the splash and the title, runs
// started behind the fade, the game-over screen and its actions, and the
// overlay slot.
#include <algorithm>
#include <cstdio>

#include "platform/core/scene_tree.hpp"
#include "platform/core/tween.hpp"
#include "platform/os/clock.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/daily_challenge.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/game_autopilot.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/main.hpp"
#include "scripts/overlay_screen.hpp"
#include "scripts/save_data.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"

namespace mirk {

// ------------------------------------------------------------------ the fade

void Main::_transition(std::function<void()> swap, bool essential) {
    if (fading_) {
        // One fade at a time: a run's end waits for the fade under way; a player's press
        // during a fade (a second start, TITLE) is dropped.
        if (essential) after_fade_ = std::move(swap);
        return;
    }
    fading_ = true;
    if (!fade_rect_) {
        fade_rect_ = _fit_screen(std::make_unique<plat::ColorRect>(plat::Color{0, 0, 0, 1}, "Fade"));
        fade_rect_->mouse_filter = plat::MouseFilter::Ignore;  // input goes through at all times
    }
    screens_layer_->move_child(fade_rect_, screens_layer_->child_count());
    fade_rect_->modulate.a = 0;
    fade_ = platform_.tree.create_tween(*fade_rect_);
    fade_->set_ignore_time_scale();
    fade_->property(&fade_rect_->modulate.a, 1.0f, FADE_IN).trans(plat::Trans::Cubic).ease(plat::Ease::In);
    fade_->callback([this, swap = std::move(swap)] {
        swap();
        // Over whatever the swap added.
        screens_layer_->move_child(fade_rect_, screens_layer_->child_count());
    });
    fade_->property(&fade_rect_->modulate.a, 0.0f, FADE_OUT).trans(plat::Trans::Cubic).ease(plat::Ease::Out);
    fade_->callback([this] {
        fading_ = false;
        if (after_fade_) {
            auto next = std::move(after_fade_);
            after_fade_ = nullptr;
            _transition(std::move(next), true);
        }
    });
}

// ------------------------------------------------------------------ splash and title

void Main::_show_splash() {
    if (bench_) {
        platform_.display.set_frame_cap(0);  // the figures are the frames' own cost
        save_data_->runs_completed = std::max<std::int64_t>(save_data_->runs_completed, 1);
        save_data_->tutorial_seen = true;
    }
    splash_pending_ = true;  // placed on the first frame (see process)
}

void Main::_on_splash_finished() {
    if (splash_) splash_->queue_free();
    splash_ = nullptr;
    _transition([this] {
        _do_show_title();
        // The first fade only: the first-launch dialogs stand above the title and clear with it.
        if (first_fade_) {
            first_fade_ = false;
            _first_launch_checks();
        }
    });
}

void Main::_show_title() {
    _transition([this] { _do_show_title(); });
}

void Main::_do_show_title() {
    _clear_overlay();
    _free_run();
    if (!title_) {
        title_ = _fit_screen(std::make_unique<TitleScreen>(*globals_, screens_));
        _wire_title();
    }
    title_->visible = true;
    title_->refresh();
    title_->play_button().grab_focus();
    if (trace_startup_) {
        // Presses reach the title from this frame on (the fade lets input through).
        trace_startup_ = false;
        std::fprintf(stderr, "startup: title interactive after %.1f ms\n", plat::ms_since_process_start());
    }
    screen_shown.emit("title");
}

void Main::_wire_title() {
    TitleScreen& t = *title_;
    t.play_pressed.connect(*this, [this] { _start_run(false); });
    t.hunt_pressed.connect(*this, [this] { _start_run(true); });
    t.daily_pressed.connect(*this, [this] { _start_daily(); });
    t.streak_pressed.connect(*this, [this] { _show_streak(); });
    t.links_pressed.connect(*this, [this] { _show_links(); });
    struct Route { plat::Signal<>& notify; ShellScreens::Make ShellScreens::*make; };
    for (const Route& r : {Route{t.store_pressed, &ShellScreens::store}, Route{t.codex_pressed, &ShellScreens::codex},
                           Route{t.redeem_pressed, &ShellScreens::redeem}, Route{t.link_pressed, &ShellScreens::link},
                           Route{t.settings_pressed, &ShellScreens::settings}, Route{t.hird_pressed, &ShellScreens::hird},
                           Route{t.gifts_pressed, &ShellScreens::gifts}, Route{t.hall_pressed, &ShellScreens::hall},
                           Route{t.cache_pressed, &ShellScreens::cache}})
        r.notify.connect(*this, [this, make = r.make] { _open(screens_.*make); });
    t.ranks_pressed.connect(*this, [this] {
        if (screens_.ranks)
            _show_overlay(screens_.ranks(*globals_, [this](const nlohmann::json& ghost) { _start_ghost_race(ghost); }));
    });
}

// ------------------------------------------------------------------ runs

void Main::_start_run(bool hunt) {
    if (fading_) return;  // a second press during the fade would start a second run
    _transition([this, hunt] { _do_start_run(hunt); });
}

void Main::_start_daily() {
    if (fading_) return;
    _transition([this] { _do_start_daily(); });
}

void Main::_start_ghost_race(const nlohmann::json& ghost) {
    if (fading_ || !ghost.is_object() || ghost.empty()) return;
    _transition([this, ghost] {
        _clear_overlay();  // the leaderboard screen that asked goes under the fade
        _do_start_run(false, ghost);
    });
}

void Main::_do_start_run(bool hunt, const nlohmann::json& ghost) {
    _new_run(false, hunt ? nlohmann::json::object() : ghost);
    if (bench_) game_->debug_start_with_seed(ScriptedRun::SEED);
    else if (hunt) game_->start_hunt();
    else game_->start_run(race_);
    screen_shown.emit("run");
}

void Main::_connect_hall() {
    const std::string address = HallClient::configured_address(*save_data_);
    if (address == (hall_ ? hall_->address() : std::string())) return;
    hall_.reset();
    if (!address.empty()) hall_ = std::make_unique<HallClient>(platform_.http, address, platform_.files, platform_.clock);
    globals_->hall = hall_.get();
}

void Main::_do_start_daily() {
    _new_run(true, nlohmann::json::object());
    game_->start_daily();
    screen_shown.emit("run");
}

void Main::_new_run(bool daily, const nlohmann::json& race) {
    if (title_) title_->visible = false;
    in_daily_ = daily;
    race_ = race;
    _free_run();
    game_ = emplace_child<CairnelGame>(*globals_);
    game_->run_ended.connect(*this, [this](const RunStats& s) { _on_run_ended(s); });
}

void Main::_free_run() {
    if (!game_) return;
    remove_child(game_);  // freed now: it clears any pause and time scale it set
    game_ = nullptr;
}

// ------------------------------------------------------------------ the game-over screen

void Main::_on_run_ended(const RunStats& stats) {
    if (bench_) return;  // the scripted run starts its next run itself
    // The hall gets every finished run with its replay (a revived run's second end again:
    // the hall keeps the longer one).
    if (hall_ && game_) hall_->submit(HallClient::run_of(*game_), save_data_->display_name());
    if (stats.daily) save_data_->record_daily_best(DailyChallenge::date_key(platform_.clock), stats.score_m);
    _transition([this, stats] { _do_show_game_over(stats); }, true);
}

void Main::_do_show_game_over(const RunStats& stats) {
    // A pause taken during the catch would stand its text over the screen.
    if (game_ && game_->paused()) game_->resume_run();
    if (game_over_) _free_game_over(*game_over_);
    auto* screen = _fit_screen(std::make_unique<GameOverScreen>(*globals_, screens_.store != nullptr,
                                                                screens_.share != nullptr));
    game_over_ = screen;
    screen->setup(stats);
    // A won hunt has nothing to continue: no ad is offered for a revive that would do nothing.
    screen->set_can_revive(game_ && !game_->revive_used && !stats.hunt_won);
    screen->restart_pressed.connect(*this, [this, screen] { _restart_run(*screen); });
    screen->revive_pressed.connect(*this, [this, screen] { _revive_run(*screen); });
    screen->double_pressed.connect(*this, [this, screen] { _double_shards(*screen); });
    screen->store_pressed.connect(*this, [this, screen] {
        if (!screens_.store) return;
        _free_game_over(*screen);
        _open(screens_.store);
    });
    screen->title_pressed.connect(*this, [this, screen] {
        if (fading_) return;
        // STORE may free this screen while the fade runs (the soak found it).
        _transition([this, screen, life = screen->life()] {
            if (!life.expired()) _free_game_over(*screen);
            _do_show_title();
        });
    });
    screen->share_pressed.connect(*this, [this, screen, stats] { _share_run(stats, *screen); });
    screen_shown.emit("game over");
}

void Main::_free_game_over(GameOverScreen& screen) {
    screen.queue_free();  // it may be the one whose button is being pressed
    if (game_over_ == &screen) game_over_ = nullptr;
}

void Main::_restart_run(GameOverScreen& screen) {
    if (fading_) return;
    // The finished run and its screen stay under the fade to black; the swap frees them.
    const bool daily = in_daily_;
    _transition([this, &screen, daily, life = screen.life()] {
        if (!life.expired()) _free_game_over(screen);
        _clear_overlay();
        if (daily) _do_start_daily();
        else _do_start_run(false, race_);  // after a ghost race, the same ghost again
    });
}

void Main::_revive_run(GameOverScreen& screen) {
    // Nothing to continue: no run, its one revive spent, or a won hunt.
    if (!game_ || game_->revive_used || game_->hunt_won) return;
    CairnelGame* run = game_;
    ads_->show_rewarded_ad(REVIVE_AD, [this, &screen, run, screen_life = screen.life(), run_life = run->life()](
                                          const std::string&) {
        if (!screen_life.expired()) _free_game_over(screen);
        if (!run_life.expired() && game_ == run) run->revive();
    });
}

void Main::_double_shards(GameOverScreen& screen) {
    if (!game_) return;
    CairnelGame* run = game_;
    ads_->show_rewarded_ad(DOUBLE_AD, [this, &screen, run, screen_life = screen.life(), run_life = run->life()](
                                          const std::string&) {
        if (run_life.expired()) return;
        if (run->apply_double_shards() > 0) {
            dark_audio_->play_charm();
            if (!screen_life.expired()) screen.mark_doubled();
        }
    });
}

void Main::_share_run(const RunStats& stats, GameOverScreen& screen) {
    if (screens_.share) screens_.share(*this, stats, screen);
}

// ------------------------------------------------------------------ the overlay slot

OverlayScreen* Main::_show_overlay(std::unique_ptr<OverlayScreen> screen) {
    _clear_overlay();
    OverlayScreen* o = _fit_screen(std::move(screen));
    overlay_ = o;
    o->modulate.a = 0;
    auto t = platform_.tree.create_tween(*o);
    t->property(&o->modulate.a, 1.0f, OVERLAY_FADE).trans(plat::Trans::Cubic).ease(plat::Ease::Out);
    o->back_pressed.connect(*this, [this, o] {
        if (overlay_ == o) _on_overlay_back();
    });
    return o;
}

void Main::_on_overlay_back() {
    _clear_overlay();
    _connect_hall();  // the settings may have set or changed the hall's address
    // The store opened from a game-over screen: the finished run goes with it.
    _free_run();
    if (title_) {
        title_->visible = true;
        title_->refresh();
    }
}

void Main::_clear_overlay() {
    if (!overlay_) return;
    overlay_->queue_free();
    overlay_ = nullptr;
}

void Main::_open(ShellScreens::Make make) {
    if (make) _show_overlay(make(*globals_));
}

void Main::_show_streak() {
    if (!screens_.streak) return;
    std::unique_ptr<StreakOverlay> made = screens_.streak(*globals_);
    StreakOverlay* s = made.get();
    _show_overlay(std::move(made));
    s->claim_pressed.connect(*this, [this, s] {
        save_data_->claim_daily();
        s->refresh();
    });
    s->mercy_ad_pressed.connect(*this, [this, s] {
        ads_->show_rewarded_ad(MERCY_AD, [this, s, life = s->life()](const std::string&) {
            save_data_->apply_mercy();
            if (!life.expired()) s->refresh();
        });
    });
    s->mercy_stone_pressed.connect(*this, [this, s] {
        save_data_->use_mercy_stone();
        s->refresh();
    });
}

// ------------------------------------------------------------------ BACK

void Main::input(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    const bool back = (e.type == T::Key && e.pressed && !e.echo && e.key == plat::Key::Escape) ||
                      (e.type == T::PadButton && e.pressed && e.pad_button == plat::PadButton::B);
    if (back && _back_pressed_on_top()) e.handled = true;
}

bool Main::_back_pressed_on_top() {
    // The topmost of what can be left: a page ad that never answered, a dialog, the overlay.
    if (ads_->card_open()) return true;  // the card has no way out but its skip
    if (ads_->waiting_for_page()) {
        ads_->give_up_waiting();
        return true;
    }
    for (plat::Control* dialog : {links_, winback_}) {
        if (dialog && dialog->is_inside_tree() && !dialog->is_queued_for_deletion()) {
            dialog->queue_free();
            if (dialog == links_) links_ = nullptr;
            else winback_ = nullptr;
            _dialog_closed();
            return true;
        }
    }
    if (name_rite_) return true;  // the mound demands a name: no way around it
    if (overlay_ && !overlay_->is_queued_for_deletion()) {
        overlay_->back();
        return true;
    }
    return false;
}

}  // namespace mirk
