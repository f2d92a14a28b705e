// How the player reaches the run: keys through the jump, slide and pause
// actions (gamepad buttons are bound to the same actions), mouse buttons,
// touches, the downward swipe and the HUD's buttons; pausing by the player or
// by itself when the window or the page loses the player's attention.
#include <cmath>

#include "platform/core/scene_tree.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/game.hpp"
#include "scripts/hud.hpp"
#include "scripts/viking.hpp"
#include "scripts/web_bridge.hpp"

namespace mirk {

namespace {
using plat::InputEvent;
using T = InputEvent::Type;

constexpr double HIDDEN_POLL_SECONDS = 0.5;

// Whether `e` comes from what `press` pressed (the same key, pad button, mouse button or finger).
bool same_source(const InputEvent& press, const InputEvent& e) {
    switch (press.type) {
        case T::Key: return e.type == T::Key && e.key == press.key;
        case T::PadButton: return e.type == T::PadButton && e.pad_button == press.pad_button;
        case T::MouseButton: return e.type == T::MouseButton && e.button == press.button;
        case T::TouchDown: return (e.type == T::TouchUp || e.type == T::TouchDown) && e.index == press.index;
        default: return false;
    }
}
}  // namespace

bool CairnelGame::is_swipe_down(plat::Vec2 movement) {
    return movement.y > SWIPE_MIN_DOWN && movement.y > SWIPE_STEEPNESS * std::fabs(movement.x);
}

// ------------------------------------------------------------------ pause

bool CairnelGame::paused() const { return g_.platform.tree.paused(); }

void CairnelGame::pause_run() {
    g_.platform.tree.set_paused(true);
    pause_layer->visible = pause_veil_->visible = true;
    hud->hold_messages(true);  // the pause text never stands over a banner or a note
}

void CairnelGame::resume_run() {
    g_.platform.tree.set_paused(false);
    pause_layer->visible = pause_veil_->visible = false;
    hud->hold_messages(false);
}

void CairnelGame::build_pause_text() {
    // The stopped world dims under the HUD, which stays bright and pressable.
    pause_veil_ = emplace_child<plat::CanvasLayer>("PauseVeil");
    pause_veil_->layer = CairnelHUD::LAYER - 1;
    pause_veil_->visible = false;
    auto* veil = pause_veil_->emplace_child<plat::ColorRect>(Viking::BLACK.with_alpha(0.45f), "Veil");
    veil->mouse_filter = plat::MouseFilter::Ignore;
    veil->place(plat::Preset::FullRect);

    pause_layer = emplace_child<plat::CanvasLayer>("PauseLayer");
    pause_layer->layer = CairnelHUD::LAYER + 1;  // above the world and the HUD's banner
    pause_layer->set_process_mode(plat::ProcessMode::Always);
    pause_layer->visible = false;
    pause_text_ = pause_layer->add_child(g_.viking.make_label(PAUSE_TEXT, 30, Viking::INK));
    pause_text_->h_align = plat::HAlign::Center;
    pause_text_->v_align = plat::VAlign::Center;
    pause_text_->shadow_color = {0, 0, 0, 0.85f};
    pause_text_->shadow_offset = {0, 2};
    pause_text_->mouse_filter = plat::MouseFilter::Ignore;
    pause_text_->place(plat::Preset::FullRect);
}

void CairnelGame::poll_hidden_page(double real_dt) {
    if (!g_.platform.web) return;  // outside a page there is nothing to ask
    hidden_poll_t_ += real_dt;
    if (hidden_poll_t_ < HIDDEN_POLL_SECONDS) return;
    hidden_poll_t_ = 0.0;
    if (state == RunState::Playing && !paused() && WebBridge(g_.platform.web).hidden()) pause_run();
}

bool CairnelGame::device_has_touch() const {
    const plat::Display& d = g_.platform.display;
    if (d.has_touch_screen() || d.is_mobile()) return true;
    return g_.platform.web && WebBridge(g_.platform.web).touch();
}

// ------------------------------------------------------------------ events

void CairnelGame::input(const InputEvent& e) {
    // Losing the player's attention pauses a run in play.
    if ((e.type == T::Focus || e.type == T::Visibility) && !e.pressed) {
        if (state == RunState::Playing && !paused()) pause_run();
        return;
    }
    // The swipe is read before the screens see the drag, and whatever they do with it.
    if (e.type == T::TouchDrag && state == RunState::Playing && is_swipe_down(e.relative)) slide_press();
}

void CairnelGame::unhandled_input(const InputEvent& e) {
    const plat::InputMap& map = g_.platform.tree.input_map();
    // The release of the press that resumed belongs to that press: it does nothing either.
    // (A new press from the same source means that release was lost: it is waited for no more.)
    if (resumed_by_ && same_source(*resumed_by_, e) && !e.echo) {
        resumed_by_.reset();
        if (!e.pressed) {
            e.handled = true;
            return;
        }
    }
    if (paused()) {
        const bool wakes = map.is_pressed(e, "pause") || map.is_pressed(e, "jump") ||
                           (e.type == T::MouseButton && e.pressed) || e.type == T::TouchDown;
        if (wakes) {
            resume_run();
            resumed_by_ = e;
            e.handled = true;
        }
        return;  // every other event waits for the run to resume
    }
    if (map.is_pressed(e, "pause")) {
        pause_run();
        e.handled = true;
        return;
    }
    if (state != RunState::Playing) return;

    bool used = true;
    if (map.is_released(e, "jump")) jump_release();
    else if (map.is_pressed(e, "jump")) jump_press();
    else if (map.is_pressed(e, "slide")) slide_press();
    else if (e.type == T::MouseButton && e.button == plat::MouseButton::Left) e.pressed ? jump_press() : jump_release();
    else if (e.type == T::MouseButton && e.button == plat::MouseButton::Right && e.pressed) slide_press();
    else if (e.type == T::TouchDown || e.type == T::TouchUp) {
        if (!hud->touch_visible()) hud->set_touch_visible(true);  // the first free touch shows them
        e.type == T::TouchDown ? jump_press() : jump_release();
    } else used = false;
    if (used) e.handled = true;
}

}  // namespace mirk
