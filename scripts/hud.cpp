// The in-run display: labels, the chase meter, stumble pips and the touch
// buttons, placed against the corners and centre of the visible window, with
// the banner and message-line fades and the meter's pulse. Every operation
// also keeps what it shows as text, so tests and diagnostics can read it.
#include "scripts/hud.hpp"

#include <algorithm>
#include <cmath>

#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/progress_bar.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

using plat::Color;
using plat::Vec2;

namespace {

constexpr std::size_t LOG_CAP = 256;
constexpr Color WHISPER_TINT{0.75f, 0.72f, 0.78f};
constexpr Color PIP_SPENT_FACE{0.16f, 0.05f, 0.06f, 0.7f};
constexpr Color PIP_SPENT_EDGE{0.3f, 0.3f, 0.32f};
constexpr float EDGE_X = 14, EDGE_Y = 10;  // the top groups' distance from the window's edges
constexpr float TOUCH_MARGIN = 18;

// Display elements take no pointer input: a tap beside a button reaches the run.
template <class T> T* quiet(T* c) {
    c->mouse_filter = plat::MouseFilter::Ignore;
    return c;
}

}  // namespace

CairnelHUD::CairnelHUD(const Globals& g) : CanvasLayer("CairnelHUD"), g_(g) {
    layer = LAYER;
    set_process_mode(plat::ProcessMode::Always);
    // The order matters: measure_safe_area() places widgets that build() creates, and fit_touch()
    // uses the bottom inset just measured.
    build();
    measure_safe_area();
    fit_touch();
    // A resize refits only the touch buttons; the insets keep their last measured values until
    // measure_safe_area() runs again.
    g.platform.display.size_changed.connect(*this, [this] { fit_touch(); });
}

CairnelHUD::~CairnelHUD() = default;

void CairnelHUD::keep(std::vector<std::string>& log, const std::string& text) {
    // At the cap the oldest entry makes room, so a log holds the latest 256 texts in order.
    if (log.size() >= LOG_CAP) log.erase(log.begin());
    log.push_back(text);
}

// --- building -------------------------------------------------------------------------------

void CairnelHUD::build() {
    Viking& kit = g_.viking;
    auto add_label = [&](plat::Node& parent, const std::string& text, float size, Color color,
                         plat::HAlign align = plat::HAlign::Left) {
        auto* l = quiet(parent.add_child(kit.make_label(text, size, color)));
        l->h_align = align;
        return l;
    };

    // Top left: distance, best, the three stumble pips and their caption.
    top_left_ = quiet(emplace_child<plat::VBox>("TopLeft"));
    top_left_->set_separation(2);
    score_ = add_label(*top_left_, score_text_, 34, Viking::INK);
    best_ = add_label(*top_left_, best_text_, 15, Viking::DIM);
    auto* pip_row = quiet(top_left_->emplace_child<plat::HBox>("Pips"));
    pip_row->set_separation(6);
    for (int i = 0; i < 3; ++i) {
        pips_[i] = quiet(pip_row->emplace_child<plat::Panel>(plat::PanelStyle{}, "Pip" + std::to_string(i)));
        pips_[i]->set_custom_minimum_size({20, 20});
        pips_[i]->set_h_size_flags(plat::SIZE_SHRINK_BEGIN);
        // Needs pips_[i] to be set already, as it writes the style through that pointer.
        set_pip_style(i, false);
    }
    pips_caption_ = add_label(*top_left_, "STUMBLES", 12, Viking::DIM);

    // Top centre: the chase meter under its caption, the raven's warning, the salt ward.
    top_center_ = quiet(emplace_child<plat::VBox>("TopCenter"));
    top_center_->set_separation(2);
    meter_caption_ = add_label(*top_center_, "THE MORVATH", 15, Viking::BLOOD_BRIGHT, plat::HAlign::Center);
    meter_ = quiet(top_center_->emplace_child<plat::ProgressBar>("ChaseMeter"));
    meter_->set_range(0, 100);
    meter_->set_value(0);
    meter_->set_custom_minimum_size({260, 12});
    // A warning wider than the group widens it; the meter keeps its width, centred.
    meter_->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    meter_->track_style.face = {0.05f, 0.05f, 0.08f, 0.85f};
    meter_->track_style.set_radius(6);
    meter_->fill_style.face = Viking::BLOOD;
    meter_->fill_style.set_radius(6);
    warning_ = add_label(*top_center_, "", 22, Viking::BLOOD_BRIGHT, plat::HAlign::Center);
    warning_->visible = false;
    salt_ = add_label(*top_center_, "SALT WARD", 14, Viking::ICE, plat::HAlign::Center);
    salt_->visible = false;

    // Top right: shards and charm charges.
    top_right_ = quiet(emplace_child<plat::VBox>("TopRight"));
    top_right_->set_separation(2);
    shards_ = add_label(*top_right_, shards_text_, 20, Viking::GOLD, plat::HAlign::Right);
    charm_ = add_label(*top_right_, charm_text_, 15, Viking::ICE, plat::HAlign::Right);

    // The centre banner and the message line, transparent until their first call.
    banner_ = add_label(*this, "", 44, Viking::BLOOD_BRIGHT, plat::HAlign::Center);
    banner_->v_align = plat::VAlign::Center;
    banner_->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    // With all anchors at the middle, the offsets count from the window's centre: a box 600 wide,
    // from 90 to 30 above it. The message line's box begins where this one ends, so the two do not
    // overlap.
    banner_->set_offsets(-300, -90, 300, -30);
    banner_->modulate.a = 0;
    line_ = add_label(*this, "", 20, Viking::GOLD, plat::HAlign::Center);
    line_->v_align = plat::VAlign::Center;
    line_->set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    line_->set_offsets(-300, -30, 300, 10);
    line_->modulate.a = 0;

    // Touch controls and the pause button. They never take keyboard focus, so the
    // jump key (Space) can never press one of them.
    auto add_button = [&](const char* text, Color accent, float opacity) {
        auto* b = add_child(kit.make_button(text, accent));
        b->focus_mode = plat::FocusMode::None;
        b->modulate.a = opacity;
        return b;
    };
    slide_ = add_button("SLIDE", Viking::BLOOD, 0.85f);
    jump_ = add_button("JUMP", Viking::BLOOD, 0.85f);
    pause_ = add_button("II", Viking::IRON_LT, 0.8f);
    pause_->set_custom_minimum_size({72, 72});
    // Slide and jump act on the touch itself, not on its release, so the run answers at once. Jump
    // also reports the release, which lets a listener tell a short press from a long one.
    slide_->button_down.connect(*this, [this] { slide_pressed.emit(); });
    jump_->button_down.connect(*this, [this] { jump_pressed.emit(); });
    jump_->button_up.connect(*this, [this] { jump_released.emit(); });
    pause_->pressed.connect(*this, [this] { pause_pressed.emit(); });
    // Hides slide and jump only; the pause button stays.
    set_touch_visible(false);
}

void CairnelHUD::measure_safe_area() {
    const plat::Display& d = g_.platform.display;
    const Vec2 vis = d.visible_size();
    const plat::Rect2 safe = d.safe_area();
    const float top = std::max(0.0f, safe.top());
    // What the safe area leaves free at the bottom: a window 800 high with a safe area from 40 to
    // 780 gives a bottom inset of 20 and a top inset of 40, so the top groups start at y = 50.
    const float bottom = std::max(0.0f, vis.y - (safe.top() + safe.size.y));
    // A gap of 1 or less counts as none, which leaves the layout on its normal margins.
    top_inset_ = top > 1 ? top : 0;
    bottom_inset_ = bottom > 1 ? bottom : 0;

    const float y = EDGE_Y + top_inset_;
    top_left_->set_anchors(0, 0, 0, 0);
    top_left_->set_offsets(EDGE_X, y, EDGE_X, y);
    top_center_->set_anchors(0.5f, 0, 0.5f, 0);
    top_center_->set_offsets(-130, y, 130, y);
    // The box is 260 wide, the same as the meter; growing to both sides keeps the group centred
    // when a long warning widens it.
    top_center_->set_grow(plat::Grow::Both, plat::Grow::End);
    top_right_->set_anchors(1, 0, 1, 0);
    top_right_->set_offsets(-EDGE_X - 200, y, -EDGE_X, y);
    // Grows leftward, so longer counts extend into the window and the right edge stays 14 from the
    // border.
    top_right_->set_grow(plat::Grow::Begin, plat::Grow::End);
    pause_->set_anchors(1, 0, 1, 0);
    pause_->set_offsets(-18 - 72, 108 + top_inset_, -18, 108 + top_inset_ + 72);
}

void CairnelHUD::fit_touch() {
    const float h = g_.platform.display.visible_size().y;
    const Vec2 size = h >= TALL_WINDOW ? TOUCH_LARGE : TOUCH_SMALL;
    // Negative because the buttons are anchored to the window's bottom edge, where up is minus: an
    // inset of 20 gives -38.
    const float bottom = -TOUCH_MARGIN - bottom_inset_;
    for (plat::Button* b : {slide_, jump_}) b->set_custom_minimum_size(size);
    slide_->set_anchors(0, 1, 0, 1);
    slide_->set_offsets(TOUCH_MARGIN, bottom - size.y, TOUCH_MARGIN + size.x, bottom);
    jump_->set_anchors(1, 1, 1, 1);
    jump_->set_offsets(-TOUCH_MARGIN - size.x, bottom - size.y, -TOUCH_MARGIN, bottom);
}

void CairnelHUD::set_pip_style(int i, bool spent) {
    plat::PanelStyle s;
    s.face = spent ? PIP_SPENT_FACE : Viking::BLOOD;
    s.border = spent ? PIP_SPENT_EDGE : Viking::BLOOD_BRIGHT;
    // A radius of 10 on a 20 by 20 panel makes the pip a round dot.
    s.set_border(1).set_radius(10);
    pips_[i]->style = s;
}

// --- values -------------------------------------------------------------------------------------

void CairnelHUD::set_score(long long m) {
    score_text_ = std::to_string(m) + " m";
    score_->set_text(score_text_);
}

void CairnelHUD::set_best(long long m) {
    best_text_ = "BEST " + std::to_string(m) + " m";
    best_->set_text(best_text_);
}

void CairnelHUD::set_shards(long long n) {
    shards_text_ = "SHARDS " + std::to_string(n);
    shards_->set_text(shards_text_);
}

void CairnelHUD::set_charm(int n) {
    // With no charges the label is emptied, not hidden.
    charm_text_ = n > 0 ? "CHARM x" + std::to_string(n) : std::string();
    charm_->set_text(charm_text_);
}

void CairnelHUD::set_morvath(double v) {
    morvath_ = v;
    meter_->set_value(v);
    const bool cb = g_.save_data.colorblind;
    // Clamped so that a value outside 0 to 100 cannot push the colour past its two ends. Squaring
    // k holds back the bright tone until the threat is near: 50 gives a quarter of the way, 80
    // gives 0.64.
    const float k = float(plat::clamp(v / 100.0, 0.0, 1.0));
    meter_->fill_style.face = cb ? Viking::CB_ACCENT.lerp(Viking::CB_ACCENT_BRIGHT, k * k)
                                 : Viking::BLOOD.lerp(Viking::BLOOD_BRIGHT, k * k);
    // The setting is read on each call, so a change made during a run shows with the next value.
    // The labels are recoloured only when it flips, while the fill colour is worked out each time.
    if (cb != colorblind_applied_) {
        colorblind_applied_ = cb;
        const Color bright = g_.viking.acc_bright();
        meter_caption_->color = bright;
        warning_->color = bright;
        banner_->color = bright;
    }
    if (v < PULSE_FROM && stretched_) {  // back to its normal width at once
        meter_->scale = {1, 1};
        stretched_ = false;
    }
}

void CairnelHUD::set_pips(int stumbles) {
    pips_spent_ = std::clamp(stumbles, 0, 3);
    // The raw count gives the same picture as the clamped one: 2 spends the first two pips, 5
    // spends all three and -1 spends none.
    for (int i = 0; i < 3; ++i) set_pip_style(i, i < stumbles);
}

void CairnelHUD::flash(const std::string& text) {
    banner_text_ = text;
    // A new banner replaces the one showing and starts the full time again; nothing is queued.
    banner_t_ = BANNER_TIME;
    banner_->set_text(text);
    banner_->modulate.a = 1;
    keep(banner_log_, text);
}

void CairnelHUD::note(const std::string& text) {
    line_text_ = text;
    // Notes and whispers share one label, so the later call wins. The length is stored beside the
    // countdown because the two kinds last for different constants, and process() needs the right
    // one for its fade.
    line_t_ = line_len_ = NOTE_TIME;
    line_whisper_ = false;
    line_tint_ = Color::white();
    line_->set_text(text);
    line_->modulate = line_tint_;
    keep(note_log_, text);
}

void CairnelHUD::whisper(const std::string& text) {
    line_text_ = text;
    line_t_ = line_len_ = WHISPER_TIME;
    line_whisper_ = true;
    line_tint_ = WHISPER_TINT;
    line_->set_text(text);
    // Puts back the full tint, undoing whatever fade the previous message had reached.
    line_->modulate = line_tint_;
    keep(whisper_log_, text);
}

void CairnelHUD::set_salt(bool active) {
    salt_visible_ = active;
    salt_->visible = active;
}

void CairnelHUD::set_warning(const std::string& text) {
    warning_text_ = text;
    // Repeating the same warning leaves the label's text alone.
    if (warning_->text() != text) warning_->set_text(text);
    warning_->visible = !text.empty();
    warning_->modulate.a = 1;
}

void CairnelHUD::set_touch_visible(bool v) {
    touch_visible_ = v;
    slide_->visible = v;
    jump_->visible = v;
}

float CairnelHUD::banner_opacity() const { return banner_->modulate.a; }

float CairnelHUD::line_opacity() const { return line_->modulate.a; }

// --- every frame ------------------------------------------------------------------------------

void CairnelHUD::process(double dt) {
    if (banner_t_ > 0) {
        // Stopping at exactly 0 lets this last pass write opacity 0, after which the block is
        // skipped. The fade is linear from the first frame: half the time left means half the
        // opacity.
        banner_t_ = std::max(0.0, banner_t_ - dt);
        banner_->modulate.a = float(plat::clamp(banner_t_ / BANNER_TIME, 0.0, 1.0));
    }
    if (line_t_ > 0) {
        line_t_ = std::max(0.0, line_t_ - dt);
        // line_len_ cannot be 0 here, since the countdown starts from the same value and is still
        // above 0 on entry.
        line_->modulate = line_tint_.with_alpha(float(plat::clamp(line_t_ / line_len_, 0.0, 1.0)));
    }
    if (morvath_ >= PULSE_FROM) {
        pulse_t_ += dt;
        meter_->pivot = {0, 0};  // stretched from its left edge
        // A swing of 6% either way at 9 radians a second, about 0.7 s a beat: the 260 wide meter
        // runs between roughly 244 and 276. pulse_t_ is not reset, so a later chase picks the wave
        // up where it stopped.
        meter_->scale = {float(1 + 0.06 * std::sin(9 * pulse_t_)), 1};
        stretched_ = true;
    } else if (stretched_) {
        // Done once after the value falls below the threshold; without it the meter would stay at
        // its last stretched width. set_morvath() usually gets there first.
        meter_->scale = {1, 1};
        stretched_ = false;
    }
}

void CairnelHUD::hold_messages(bool held) {
    // Hides the labels without stopping their countdowns, so a message can run out unseen. One
    // that arrives while held stays hidden too, since flash(), note() and whisper() change only
    // text, colour and time, and it appears on release with whatever opacity is left.
    messages_held_ = held;
    banner_->visible = !held;
    line_->visible = !held;
}

}  // namespace mirk
