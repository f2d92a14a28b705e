/*
 * Carries one rewarded-ad request from show_rewarded_ad() to the payment in grant(). The request
 * lives in pending_id_ and pending_, shared by the phone network, the page's portal and the drawn
 * card, so a source that fails can leave it to the card as it stands. The first two answer through
 * callbacks guarded by a life token, while process() drives the card's countdown and unlocks its
 * button. Focus is remembered before a layer opens and given back after the grant or when the
 * player gives up waiting.
 */
#include "scripts/ad_provider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.hpp"
#include "platform/ui/gui.hpp"

#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// A layer of its own over the whole window, taking every pointer event, with a centred
// panel: `col` receives the panel's column.
plat::CanvasLayer* modal_layer(plat::Node& parent, const char* name, int layer, float backdrop, plat::VBox*& col) {
    // The parent owns the layer; the callers keep the returned pointer only to close it. The root
    // stops the pointer, so nothing beneath the layer is clicked.
    auto* l = parent.emplace_child<plat::CanvasLayer>(name);
    l->layer = layer;
    l->set_process_mode(plat::ProcessMode::Always);
    auto* root = l->emplace_child<plat::Control>("Root");
    root->place(plat::Preset::FullRect);
    root->mouse_filter = plat::MouseFilter::Stop;
    root->add_child(Viking::overlay_bg(backdrop));
    auto* centre = root->emplace_child<plat::Center>("Centre");
    centre->place(plat::Preset::FullRect);
    centre->mouse_filter = plat::MouseFilter::Pass;
    auto* panel = centre->emplace_child<plat::PanelContainer>("Panel");
    panel->set_style(Viking::panel_style());
    col = panel->emplace_child<plat::VBox>("Column");
    col->set_separation(14);
    col->mouse_filter = plat::MouseFilter::Pass;
    return l;
}

}  // namespace

AdProvider::AdProvider(const Globals& g, AdPlugin* plugin)
    : Node("AdProvider"), g_(g), plugin_(plugin), bridge_(g.platform.web) {
    // Set so that the card's countdown does not depend on the game being unpaused.
    set_process_mode(plat::ProcessMode::Always);
    if (plugin_) plugin_->initialise();
}

AdProvider::~AdProvider() = default;

void AdProvider::show_rewarded_ad(const std::string& reward_id, Completion on_complete) {
    // 1. The card refuses a second request; its completion is never called.
    if (card_) return;
    // 2. A request made while a phone or page ad runs replaces the one before it.
    pending_id_ = reward_id;
    pending_ = std::move(on_complete);
    // Has to come before any layer opens, since both the card and the veil release the focus.
    remember_focus();
    // 3. The phone's ad network, the page's portal, or the card.
    if (plugin_) plugin_request();
    else if (portal_takes_request()) show_waiting();
    else open_card();
}

// --- the page's portal --------------------------------------------------------------------

bool AdProvider::portal_takes_request() {
    if (!bridge_.in_page()) return false;
    // The ready message goes out on the first request made in a page, even when that page turns
    // out to have no portal.
    if (!ready_sent_) {
        ready_sent_ = true;
        bridge_.game_ready();
    }
    if (bridge_.portal_name().empty()) return false;
    bool callback = false;
    // The callback is registered at most once per provider; later requests only ask whether it is
    // in place. A false answer sends the request to the card.
    if (!callback_made_) {
        callback_made_ = true;
        // The page may answer after this node is gone, so the life token is tested before `this`
        // is used.
        callback = bridge_.set_reward_callback([this, life = life()](bool earned) {
            if (!life.expired()) on_portal_reward(earned);
        });
    } else {
        callback = bridge_.reward_callback_ready();
    }
    if (!callback) return false;
    return bridge_.show_rewarded();
}

void AdProvider::on_portal_reward(bool earned) {
    // Both are tested because a request may come with an id but an empty completion, and it still
    // has to be granted.
    if (!pending_ && pending_id_.empty()) return;  // given up on, or already paid
    close_waiting();
    if (earned) grant();
    else open_card();
}

void AdProvider::show_waiting() {
    // A second request during the wait keeps the veil that is up; only the pending id and
    // completion have been replaced.
    if (waiting_) return;
    if (g_.platform.gui) g_.platform.gui->release_focus();
    plat::VBox* col = nullptr;
    waiting_ = modal_layer(*this, "AdWait", CARD_LAYER, 0.7f, col);
    Viking& kit = g_.viking;
    auto* title = col->add_child(kit.tracked_label("The ad opens in the page", 18, Viking::GOLD));
    title->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    auto* back = col->add_child(kit.make_button("BACK", Viking::IRON_LT));
    back->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    back->pressed.connect(*back, [this] { give_up_waiting(); });
    back->grab_focus();  // keys and the gamepad reach it as a click does
}

void AdProvider::close_waiting() {
    if (!waiting_) return;
    waiting_->queue_free();
    waiting_ = nullptr;
}

void AdProvider::give_up_waiting() {
    if (!waiting_) return;
    close_waiting();
    // Emptying both is what makes on_portal_reward() ignore an answer that arrives later.
    pending_id_.clear();
    pending_ = nullptr;
    restore_focus();
}

void AdProvider::remember_focus() {
    plat::Control* owner = g_.platform.gui ? g_.platform.gui->focus_owner() : nullptr;
    // The focus is then on the veil's own BACK button, and storing that would lose the control
    // that had the keys before the first request.
    if (waiting_ && waiting_->is_ancestor_of(owner)) return;  // a request replacing one that waits
    focus_before_ = owner;
    // The weak token tells restore_focus() whether the raw pointer still leads to a living
    // control.
    focus_life_ = owner ? owner->life() : std::weak_ptr<const void>();
}

void AdProvider::restore_focus() {
    // The button that asked, if it is still there (a granted revive frees its screen).
    if (focus_before_ && !focus_life_.expired()) focus_before_->grab_focus();
    focus_before_ = nullptr;
}

// --- the phone's ad network ------------------------------------------------------------------

void AdProvider::plugin_request() {
    // Tells the dismissal handler whether the reward was paid: `earned` grants at once, so a later
    // dismissal must only release the ad, while one without it opens the card.
    plugin_earned_ = false;
    auto life = this->life();
    plugin_->load(
        AD_UNIT_ID,
        [this, life] {
            if (life.expired()) return;
            plugin_->show(
                [this, life] {
                    if (life.expired()) return;
                    plugin_earned_ = true;
                    grant();
                },
                [this, life] {
                    if (life.expired()) return;
                    plugin_->destroy();
                    if (!plugin_earned_) open_card();
                },
                [this, life] {
                    if (life.expired()) return;
                    plugin_->destroy();
                    open_card();
                });
        },
        [this, life] {
            if (!life.expired()) open_card();
        });
}

// --- the simulated card ------------------------------------------------------------------------

void AdProvider::open_card() {
    if (card_) return;
    // Keys went to the focused button of the screen beneath; the card takes them now.
    if (g_.platform.gui) g_.platform.gui->release_focus();
    // The countdown state starts afresh for each card, so one opened after another again runs the
    // full 5 seconds.
    left_ = AD_SECONDS;
    promo_ = 0;
    promo_t_ = 0.0;
    skip_open_ = false;
    Viking& kit = g_.viking;
    plat::VBox* col = nullptr;
    card_ = modal_layer(*this, "AdCard", CARD_LAYER, 0.94f, col);
    auto centre = [&](auto* c) {
        c->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
        return c;
    };
    auto* head = col->add_child(kit.make_label("SIMULATED AD", 26, Viking::BLOOD_BRIGHT));
    head->h_align = plat::HAlign::Center;
    auto* fine = col->add_child(kit.make_label("Opt-in reward: ads are never forced here.", 15, Viking::DIM));
    fine->h_align = plat::HAlign::Center;
    fine->set_autowrap(true);
    fine->set_custom_minimum_size({560, 0});
    col->add_child(Viking::divider());
    promo_label_ = col->add_child(kit.make_label(PROMOS[0], 22, Viking::INK));
    promo_label_->h_align = plat::HAlign::Center;
    promo_label_->v_align = plat::VAlign::Center;
    promo_label_->set_autowrap(true);
    promo_label_->set_custom_minimum_size({600, 150});
    count_ = col->add_child(kit.make_label("", 18, Viking::GOLD));
    count_->h_align = plat::HAlign::Center;
    skip_ = centre(col->add_child(kit.make_button("WAIT...", Viking::DIM)));
    // Stays disabled until process() sees the count run out.
    skip_->set_disabled(true);
    skip_->pressed.connect(*skip_, [this] { press_skip(); });
}

void AdProvider::close_card() {
    if (!card_) return;
    // Queued and not deleted on the spot, because the call can come from the skip button's own
    // pressed signal. The pointers into the layer are cleared at once, so process() and the text
    // getters no longer use them.
    card_->queue_free();
    card_ = nullptr;
    skip_ = nullptr;
    count_ = promo_label_ = nullptr;
}

const std::string& AdProvider::count_text() const {
    // The getter returns a reference, so it needs a lasting empty string to refer to while no card
    // is open.
    static const std::string none;
    return count_ ? count_->text() : none;
}

const std::string& AdProvider::promo_text() const {
    static const std::string none;
    return promo_label_ ? promo_label_->text() : none;
}

void AdProvider::process(double dt) {
    if (!card_) return;
    // The card counts real time: a run's slow motion does not stretch an ad.
    dt /= std::max(g_.platform.tree.time_scale(), 0.05);
    // At a time scale of 0.25 a step of 0.004 s counts as 0.016 s. The floor of 0.05 keeps a scale
    // of zero from dividing by zero.
    left_ -= dt;
    promo_t_ += dt;
    if (promo_t_ >= PROMO_SECONDS) {
        promo_t_ = 0.0;
        // Wraps from the last text to the first. In the 5 seconds the card shows text 0, then 1
        // after about 2 s and 2 after about 4 s.
        promo_ = (promo_ + 1) % int(PROMOS.size());
        promo_label_->set_text(std::string(PROMOS[std::size_t(promo_)]));
    }
    if (left_ > 0) {
        // Rounded up, so 4.2 s left reads 5 and 0.3 s reads 1; the count never shows 0 before the
        // reward is ready.
        count_->set_text("Reward in " + std::to_string(int(std::ceil(left_))) + "...");
    } else {
        count_->set_text("Reward ready.");
        // The button is opened once only; later frames skip this, so they do not grab the focus
        // again.
        if (!skip_open_) {
            skip_open_ = true;
            skip_->set_disabled(false);
            skip_->set_text("SKIP  >>");
            g_.viking.style_button(*skip_, Viking::BLOOD);
            skip_->grab_focus();
        }
    }
}

void AdProvider::press_skip() {
    if (skip_open_) grant();
}

void AdProvider::grant() {
    // The request is moved out and the members emptied before anyone is told, so a listener or
    // completion that starts a new request does not have it wiped here. The explicit clearing is
    // needed because a moved-from string or function has no guaranteed value.
    std::string id = std::move(pending_id_);
    Completion done = std::move(pending_);
    pending_id_.clear();
    pending_ = nullptr;
    close_card();
    ad_finished.emit(id);
    if (done) done(id);
    // Comes after the completion, which may free the screen that asked; the life token then keeps
    // the focus from going to a control that is gone.
    restore_focus();
}

}  // namespace mirk
