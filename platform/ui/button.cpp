/*
 * Implements a push button that can also act as a toggle, and a switch drawn as a sliding knob on
 * a track. Input goes through `gui_event`, which tracks a single press by pointer or key and calls
 * `activate` when it ends as a click. The look follows from `draw_state`, which picks the panel
 * style, margins and text colour from the held, hover, focus and toggle flags. Setters that affect
 * the size ask for a new minimum size, which is built from the cached text extent, the icon and
 * the style margins. Listeners may destroy the button, so the code checks that it still lives
 * before going on after a signal.
 */
#include "platform/ui/button.hpp"

#include <cmath>

#include "platform/ui/label.hpp"

namespace plat {

namespace {

constexpr float ICON_GAP = 6;
constexpr double KNOB_SLIDE = 0.12;  // seconds

}  // namespace

// Matches presses and releases alike; the caller has to look at `pressed`.
bool Button::is_activate_key(const InputEvent& e) {
    if (e.type == InputEvent::Type::Key)
        return e.key == Key::Return || e.key == Key::KpEnter || e.key == Key::Space;
    return e.type == InputEvent::Type::PadButton && e.pad_button == PadButton::A;
}

Button::Button(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    focus_mode = FocusMode::All;
    // A plain look until a caller styles it.
    PanelStyle base;
    base.face = {0.16f, 0.15f, 0.15f, 1};
    base.border = {0.34f, 0.31f, 0.29f, 1};
    base.set_border(1).set_radius(4).set_margins(12, 6);
    // Fills all states first, so the lines below need to set only what differs; filling later
    // would wipe them out.
    styles_.fill(base);
    styles_[std::size_t(ButtonState::Hover)].face = {0.24f, 0.22f, 0.21f, 1};
    styles_[std::size_t(ButtonState::Pressed)].face = {0.1f, 0.09f, 0.09f, 1};
    styles_[std::size_t(ButtonState::Disabled)].face = {0.12f, 0.11f, 0.11f, 1};
    styles_[std::size_t(ButtonState::Focus)].border = {0.8f, 0.75f, 0.7f, 1};
    // Indexed by ButtonState, so the order has to follow that enum.
    colors_ = {Color{0.9f, 0.88f, 0.85f}, Color::white(), Color{0.8f, 0.78f, 0.75f}, Color{0.45f, 0.43f, 0.4f},
               Color::white()};
}

void Button::text_changed() {
    // Marked before the size update, because the minimum size is computed from `text_extent`.
    extent_dirty_ = true;
    update_minimum_size();
}

void Button::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    text_changed();
}

// A width of zero or less means the texture's own size. The text extent stays valid, as only the
// icon changes.
void Button::set_icon(TextureRef icon, Vec2 size) {
    icon_ = std::move(icon);
    icon_size_ = size;
    update_minimum_size();
}

void Button::set_font(FontRef font) {
    if (font == font_) return;
    font_ = std::move(font);
    text_changed();
}

void Button::set_font_size(float size) {
    if (size == font_size_) return;
    font_size_ = size;
    text_changed();
}

void Button::set_clip_text(bool on) {
    if (on == clip_text_) return;
    clip_text_ = on;
    update_minimum_size();
}

// Any state's margins can widen the button, so the minimum size is refreshed whichever style
// changes.
void Button::set_style(ButtonState s, const PanelStyle& style) {
    styles_[std::size_t(s)] = style;
    update_minimum_size();
}

void Button::set_all_styles(const PanelStyle& style) {
    styles_.fill(style);
    update_minimum_size();
}

// Sets the toggle state from code. It emits `toggled` only on a real change and when asked to, and
// does not emit `pressed`.
void Button::set_pressed(bool on, bool notify) {
    if (on == on_) return;
    on_ = on;
    if (notify) toggled.emit(on);
}

// The first match wins. A held button stops looking pressed while the pointer is dragged off it,
// but a toggle that is on looks pressed in either case.
ButtonState Button::draw_state() const {
    if (is_disabled()) return ButtonState::Disabled;
    if ((held_ && over_) || (toggle_mode && on_)) return ButtonState::Pressed;
    if (is_hovered()) return ButtonState::Hover;
    if (has_visible_focus()) return ButtonState::Focus;
    return ButtonState::Normal;
}

// --- measuring and drawing ----------------------------------------------------------

Vec2 Button::text_extent() const {
    if (extent_dirty_) {
        extent_dirty_ = false;
        text_extent_ = {};
        if (FontRef f = font_or_default(font_)) {
            // Empty text still counts one line of height, so a button without text keeps the
            // height of its neighbours in the same font.
            text_extent_ = text_.empty() ? Vec2{0, f->line_height(font_size_)} : f->measure(text_, font_size_);
        }
    }
    return text_extent_;
}

// Takes the largest margins over all states, so the minimum size does not jump on hover or press.
// If one state's side margins add up to 24 and the others' to 16, 24 is used.
Vec2 Button::style_margins() const {
    Vec2 m;
    for (const PanelStyle& s : styles_)
        m = {std::max(m.x, s.margin_left + s.margin_right), std::max(m.y, s.margin_top + s.margin_bottom)};
    return m;
}

Rect2 Button::content_rect() const {
    const PanelStyle& s = styles_[std::size_t(draw_state())];
    return {s.margin_left, s.margin_top, std::max(0.0f, size().x - s.margin_left - s.margin_right),
            std::max(0.0f, size().y - s.margin_top - s.margin_bottom)};
}

// For text of 50 by 16, an icon of 20 by 20 and margins of 24 by 12, the width is 50 + 20 + 6 + 24
// = 100 and the height 20 + 12 = 32. With clipping on, the text asks for no width but still for
// its height.
Vec2 Button::compute_minimum_size() const {
    Vec2 t = text_extent();
    if (clip_text_) t.x = 0;
    if (icon_) {
        const Vec2 is = icon_size_.x > 0 ? icon_size_ : icon_->size();
        t.x += is.x + (text_.empty() ? 0 : ICON_GAP);
        t.y = std::max(t.y, is.y);
    }
    return t + style_margins();
}

void Button::paint_label(Canvas& canvas, Rect2 area, HAlign align) const {
    FontRef f = font_or_default(font_);
    if (!f || text_.empty()) return;
    const float w = text_extent().x;
    float x = area.left();
    // Rounded down to keep whole-pixel offsets: text 41 wide in an area of 100 starts at 29, not
    // 29.5.
    if (align == HAlign::Center) x += std::floor((area.size.x - w) * 0.5f);
    else if (align == HAlign::Right) x += area.size.x - w;
    // Text is drawn from its baseline, so the ascent is added to the top of the centred line. In
    // an area 40 high, a line height of 20 and an ascent of 15 put the baseline at 10 + 15 = 25.
    const float y = std::round(area.top() + (area.size.y - f->line_height(font_size_)) * 0.5f + f->ascent(font_size_));
    canvas.draw_text(*f, {x, y}, text_, font_size_, colors_[std::size_t(draw_state())]);
}

void Button::paint(Canvas& canvas) {
    canvas.draw_panel({{}, size()}, styles_[std::size_t(draw_state())]);
    Rect2 area = content_rect();
    if (clip_text_) canvas.push_clip(area);
    if (icon_) {
        const Vec2 is = icon_size_.x > 0 ? icon_size_ : icon_->size();
        // Icon, gap and text are aligned as one block. In an area of 100, an icon of 20 and text
        // of 41 make 67, so the icon starts at 16 and the text at 42.
        const float block = is.x + (text_.empty() ? 0 : ICON_GAP + text_extent().x);
        float x = area.left();
        if (text_align == HAlign::Center) x += std::floor((area.size.x - block) * 0.5f);
        else if (text_align == HAlign::Right) x += area.size.x - block;
        canvas.draw_texture(*icon_, {x, std::floor(area.top() + (area.size.y - is.y) * 0.5f), is.x, is.y});
        const float used = is.x + ICON_GAP;
        area = {x + used, area.top(), std::max(0.0f, area.right() - x - used), area.size.y};
        // The block has already been aligned, so the text simply follows the icon from the left.
        paint_label(canvas, area, HAlign::Left);
    } else {
        paint_label(canvas, area, text_align);
    }
    if (clip_text_) canvas.pop_clip();
}

// --- input --------------------------------------------------------------------------

bool Button::gui_event(const GuiEvent& e, Gui&) {
    if (is_disabled()) return false;
    const InputEvent& ev = e.event;
    if (e.is_press()) {
        // A second pointer pressing during a hold is consumed but does not take the press over;
        // drags and releases count only from the pointer that began it.
        if (!held_) {
            held_ = true;
            held_by_key_ = false;
            over_ = true;
            pointer_ = e.pointer;
            button_down.emit();
        }
        return true;
    }
    if (e.is_drag()) {
        if (!held_ || held_by_key_ || e.pointer != pointer_) return false;
        over_ = e.over;
        return true;
    }
    if (e.is_release()) {
        if (!held_ || held_by_key_ || e.pointer != pointer_) return false;
        // Letting go outside the button ends the press without a click: `button_up` is emitted but
        // `activate` is not called.
        const bool fire = e.over;
        // Cleared before the signal, so a listener sees the button as already released.
        held_ = false;
        over_ = false;
        auto life = this->life();  // a listener may free the button
        button_up.emit();
        if (fire && !life.expired()) activate();
        return true;
    }
    if (is_activate_key(ev)) {
        if (ev.pressed) {
            // Key repeats are consumed without starting another press.
            if (!held_ && !ev.echo) {
                held_ = held_by_key_ = over_ = true;
                button_down.emit();
            }
            return true;
        }
        // A key that went down elsewhere, before the focus came here, must not click on its
        // release.
        if (!held_by_key_) return false;
        held_ = held_by_key_ = over_ = false;
        auto life = this->life();
        button_up.emit();
        if (!life.expired()) activate();
        return true;
    }
    return false;
}

// Ends a press without a click. The flags are cleared first, so calling this again from a
// `button_up` listener does nothing.
void Button::cancel_press() {
    if (!held_) return;
    held_ = held_by_key_ = over_ = false;
    button_up.emit();
}

void Button::activate() {
    auto life = this->life();
    if (toggle_mode) {
        // Flipped before the signal, so listeners read the new state. `toggled` comes before
        // `pressed`.
        on_ = !on_;
        toggled.emit(on_);
        if (life.expired()) return;
    }
    pressed.emit();
}

// --- Switch -----------------------------------------------------------------------------

Switch::Switch(std::string text, std::string name) : Button(std::move(text), std::move(name)) {
    toggle_mode = true;
    text_align = HAlign::Left;
    PanelStyle flat;
    flat.set_margins(4, 4);
    // Gives all states the same flat panel, replacing the styles set by the Button constructor.
    set_all_styles(flat);
    track_off.face = {0.2f, 0.19f, 0.18f, 1};
    track_off.border = {0.36f, 0.33f, 0.31f, 1};
    track_off.set_border(1).set_radius(12);
    // Copied after the border and radius are set, so both tracks share their shape and differ only
    // in colour.
    track_on = track_off;
    track_on.face = {0.45f, 0.08f, 0.1f, 1};
    track_on.border = {0.8f, 0.15f, 0.18f, 1};
}

void Switch::set_track_size(Vec2 s) {
    track_size_ = s;
    update_minimum_size();
}

Vec2 Switch::compute_minimum_size() const {
    const Vec2 margins = style_margins();
    // For empty text `text_extent` still reports a line height, so it is bypassed here and the
    // track alone sets the height.
    const Vec2 t = text().empty() ? Vec2{} : text_extent();
    return {margins.x + t.x + (text().empty() ? 0 : separation) + track_size_.x,
            margins.y + std::max(t.y, track_size_.y)};
}

void Switch::activate() {
    // Starts the knob's slide. `set_pressed` does not set this time, so a change from code starts
    // no slide of its own.
    flipped_at_ = ui_time();
    Button::activate();
}

void Switch::paint(Canvas& canvas) {
    const ButtonState st = draw_state();
    canvas.draw_panel({{}, size()}, style(st));
    const Rect2 area = content_rect();
    // The track sits at the right edge of the content, and the label gets what remains to its
    // left, less the separation.
    const Rect2 track{area.right() - track_size_.x, std::floor(area.top() + (area.size.y - track_size_.y) * 0.5f),
                      track_size_.x, track_size_.y};
    paint_label(canvas, {area.position, {std::max(0.0f, track.left() - separation - area.left()), area.size.y}},
                text_align);
    // The knob slides across in a moment after a flip.
    double t = flipped_at_ < 0 ? 1.0 : clamp((ui_time() - flipped_at_) / KNOB_SLIDE, 0.0, 1.0);
    // The knob's place runs from 0 (off) to 1 (on). At 0.03 s into the 0.12 s slide t is 0.25, so
    // k is 0.25 when switching on and 0.75 when switching off. A switch not yet flipped has t = 1
    // and rests at its end.
    const float k = float(is_pressed() ? t : 1.0 - t);
    canvas.draw_panel(track, is_pressed() ? track_on : track_off);
    // Leaves 3 units between knob and track edge. A track of 44 by 24 gives a radius of 9 and
    // centres from 12 to 32, so k = 0.25 puts the knob at 17.
    const float r = track.size.y * 0.5f - 3;
    const float x0 = track.left() + 3 + r, x1 = track.right() - 3 - r;
    Color knob = knob_off.lerp(knob_on, k);
    if (is_disabled()) knob.a *= 0.5f;
    canvas.draw_circle({x0 + (x1 - x0) * k, track.top() + track.size.y * 0.5f}, r, knob);
}

}  // namespace plat
