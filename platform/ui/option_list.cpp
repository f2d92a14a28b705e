/*
 * Keeps a list of texts and shows the chosen one as the caption of a Button. Pointer presses and
 * activation keys record an x position in press_x_, which activate() turns into a direction, while
 * arrow keys and the d-pad call step() directly. Both routes end in step(), which changes the
 * choice through the silent select() and then raises item_selected.
 */
#include "platform/ui/option_list.hpp"

#include "platform/ui/label.hpp"

namespace plat {

OptionList::OptionList(std::string name) : Button({}, std::move(name)) {}

void OptionList::add_item(std::string text) {
    items_.push_back(std::move(text));
    // The first item added becomes the choice at once, without a signal, so a list with items
    // starts out showing one.
    if (selected_ < 0) select(0);
    update_minimum_size();
}

void OptionList::clear_items() {
    items_.clear();
    selected_ = -1;
    set_text({});
    update_minimum_size();
}

void OptionList::select(int i) {
    if (i < -1 || i >= item_count()) return;
    selected_ = i;
    set_text(i < 0 ? std::string() : items_[std::size_t(i)]);
}

void OptionList::step(int delta) {
    const int n = item_count();
    if (n == 0 || delta == 0) return;
    // With nothing chosen, a step in either direction lands on item 0 before wrapping or clamping.
    int i = selected_ < 0 ? 0 : selected_ + delta;
    // mod_floor keeps the result in 0 to n - 1 for negative input too: with 3 items, stepping back
    // from 0 gives -1, which becomes 2.
    if (wrap_around) i = int(mod_floor(i, n));
    else i = clamp(i, 0, n - 1);
    // A single item, or an end without wrapping, leads back to the same index and raises nothing.
    if (i == selected_) return;
    select(i);
    // The signal comes last because a listener may free the list, so no member may be touched
    // after it.
    item_selected.emit(i);
}

Vec2 OptionList::compute_minimum_size() const {
    // As wide as the widest item, so the control does not jump while stepping.
    Vec2 widest = text_extent();
    if (FontRef f = font_or_default(font()))
        for (const std::string& s : items_) widest.x = std::max(widest.x, f->measure(s, font_size()).x);
    return widest + style_margins() + Vec2{2 * arrow_zone, 0};
}

bool OptionList::gui_event(const GuiEvent& e, Gui& gui) {
    if (is_disabled()) return false;
    if (e.is_press()) press_x_ = e.event.position.x;
    const InputEvent& ev = e.event;
    if (ev.pressed && (ev.type == InputEvent::Type::Key || ev.type == InputEvent::Type::PadButton)) {
        const bool back = ev.key == Key::Left || ev.pad_button == PadButton::DpadLeft;
        const bool on = ev.key == Key::Right || ev.pad_button == PadButton::DpadRight;
        if ((back || on) && !(ev.mods & (MOD_CTRL | MOD_ALT | MOD_GUI))) {
            step(back ? -1 : 1);
            return true;
        }
    }
    // The right edge lies outside the left arrow's zone, so activate() reads it as a step forward.
    if (is_activate_key(ev)) press_x_ = size().x;  // Enter/Space/A step on
    return Button::gui_event(e, gui);
}

void OptionList::activate() {
    const Rect2 area = content_rect();
    auto life = this->life();  // a listener may free the list
    step(press_x_ < area.left() + arrow_zone ? -1 : 1);
    if (!life.expired()) Button::activate();
}

void OptionList::paint(Canvas& canvas) {
    const ButtonState st = draw_state();
    canvas.draw_panel({{}, size()}, style(st));
    const Rect2 area = content_rect();
    paint_label(canvas, {area.left() + arrow_zone, area.top(), std::max(0.0f, area.size.x - 2 * arrow_zone), area.size.y},
                HAlign::Center);
    // Two small triangles, dimmed at an end when the list does not wrap.
    const float h = std::min(10.0f, area.size.y * 0.5f), w = h * 0.6f, cy = area.top() + area.size.y * 0.5f;
    const Color c = font_color(st);
    const Color dim = c.with_alpha(c.a * 0.35f);
    const float lx = area.left() + (arrow_zone - w) * 0.5f, rx = area.right() - (arrow_zone - w) * 0.5f;
    const Vec2 left[3] = {{lx, cy}, {lx + w, cy - h * 0.5f}, {lx + w, cy + h * 0.5f}};
    const Vec2 right[3] = {{rx, cy}, {rx - w, cy - h * 0.5f}, {rx - w, cy + h * 0.5f}};
    // An empty list has selected_ at -1 and item_count() - 1 at -1 as well, so both arrows are
    // dimmed when wrapping is off.
    const bool at_start = !wrap_around && selected_ <= 0, at_end = !wrap_around && selected_ >= item_count() - 1;
    canvas.draw_polygon(left, at_start ? dim : c);
    canvas.draw_polygon(right, at_end ? dim : c);
}

}  // namespace plat
