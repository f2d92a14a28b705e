/*
 * Builds the shared frame once in the constructor and then replaces the column inside it on every
 * refresh. A refresh notes the focused control, queues the old column for freeing, makes an empty
 * one, lets the derived screen's fill() add widgets, and then hands the focus on. The add_ helpers
 * used by fill() measure against the width stored by the current refresh, so that width is set
 * before fill() runs. A resize leads back into the same refresh, but only when the usable width
 * has changed.
 */
#include "scripts/panel_screen.hpp"

#include <algorithm>

#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

constexpr float OUTER_MARGIN = 16;   // between the window's edge and the panel
constexpr float PANEL_MARGINS = 44;  // the panel style's left and right margins together
// Reached once the window is 836 wide: 836 - 32 - 44 = 760. Wider windows leave the column as it
// is.
constexpr float MAX_COLUMN = 760;
// Applies to windows narrower than 336; the panel is then wider than the window and the scroll
// area's horizontal mode covers the rest.
constexpr float MIN_COLUMN = 260;
constexpr float ROW_FONT = 16;        // buttons that share a row

plat::PanelStyle entry_style(plat::Color border) {
    plat::PanelStyle s;
    s.face = {0.035f, 0.031f, 0.028f, 0.95f};
    s.border = border;
    s.set_border(1).set_radius(4).set_margins(12, 8);
    return s;
}

}  // namespace

// Makes only the fixed frame. The column has to wait for refresh(), because the pure virtual
// fill() cannot be called while the base class is being constructed.
PanelScreen::PanelScreen(const Globals& g, std::string name, float backdrop_alpha, float separation)
    : OverlayScreen(std::move(name)), g_(g), separation_(separation) {
    auto* bg = add_child(Viking::overlay_bg(backdrop_alpha));
    bg->place(plat::Preset::FullRect);
    scroll_ = emplace_child<plat::Scroll>("Scroll");
    scroll_->place(plat::Preset::FullRect);
    scroll_->set_horizontal_mode(plat::ScrollMode::Auto);
    scroll_->set_vertical_mode(plat::ScrollMode::Auto);
    auto* margin = scroll_->emplace_child<plat::Margin>("Margin");
    margin->set_margins(OUTER_MARGIN);
    auto* centre = margin->emplace_child<plat::Center>("Centre");
    panel_ = centre->emplace_child<plat::PanelContainer>("Panel");
    panel_->set_style(Viking::panel_style());
    resized.connect(*this, [this] { on_size(); });
}

// Falls back to the display's visible width while the control has no size of its own. Example: a
// window 600 wide gives 600 - 32 - 44 = 524, which lies within the limits and is used as is.
float PanelScreen::column_width() const {
    const float w = size().x > 0 ? size().x : g_.platform.display.visible_size().x;
    return std::clamp(w - 2 * OUTER_MARGIN - PANEL_MARGINS, MIN_COLUMN, MAX_COLUMN);
}

// The half-unit tolerance avoids rebuilding for rounding differences. Going from 900 to 1200 wide
// rebuilds nothing either, since both give 760.
void PanelScreen::on_size() {
    if (std::abs(column_width() - built_width_) > 0.5f) refresh();
}

void PanelScreen::refresh() {
    // The focused control's name, to give the focus back to its successor.
    std::string focus_name;
    bool focus_shown = false;
    plat::Gui* gui = g_.platform.gui;
    if (gui) {
        if (plat::Control* f = gui->focus_owner(); f && column_ && f != column_) {
            // Walks up from the focused control, because it may sit deeper than a direct child, as
            // the buttons in a grid do. Focus outside this column is left alone.
            for (plat::Node* n = f->parent(); n; n = n->parent())
                if (n == column_) {
                    focus_name = f->name();
                    focus_shown = f->has_visible_focus();
                    break;
                }
        }
    }
    if (column_) column_->queue_free();
    column_ = panel_->emplace_child<plat::VBox>("Column");
    column_->set_separation(separation_);
    // Stored before fill(), which sizes buttons and entries by it, and compared with the new width
    // on the next resize.
    built_width_ = column_width();
    column_->set_custom_minimum_size({built_width_, 0});
    fill();
    if (!built_) {
        // The first build: the screen's main control asks for the focus (the ring shows once
        // keys or the gamepad are used).
        built_ = true;
        // A name that matches nothing gives a null pointer, so the focus simply stays where it
        // was.
        if (auto* c = dynamic_cast<plat::Control*>(column_->find_child(first_focus_))) c->grab_focus();
    } else if (gui && !focus_name.empty()) {
        // Passes on whether the ring was visible, so a rebuild after a mouse click does not make
        // it appear.
        if (auto* c = dynamic_cast<plat::Control*>(column_->find_child(focus_name))) gui->set_focus(c, focus_shown);
    }
}

plat::Label* PanelScreen::add_label(std::unique_ptr<plat::Label> label, bool centred) {
    label->set_autowrap(true);
    label->set_clip_text(true);
    label->h_align = centred ? plat::HAlign::Center : plat::HAlign::Left;
    label->mouse_filter = plat::MouseFilter::Ignore;
    plat::Label* raw = column_->add_child(std::move(label));
    g_.viking.cover_text(*raw);  // a display face without a glyph of the text gives way to the interface face
    return raw;
}

plat::Label* PanelScreen::add_text(std::string_view text, float size, plat::Color color, bool centred) {
    return add_label(g_.viking.make_label(text, size, color), centred);
}

namespace {
// The width a button's text needs with the kit's margins around it.
float text_need(const plat::Button& b) {
    const plat::FontRef f = plat::font_or_default(b.font());
    return f ? f->measure(b.text(), b.font_size()).x + PANEL_MARGINS + 8 : 0;
}
}  // namespace

plat::Button* PanelScreen::add_button(std::unique_ptr<plat::Button> button, std::string name) {
    // Wide enough for its text (up to the column), never below the kit's minimum.
    const plat::Vec2 min = button->custom_minimum_size();
    // The upper bound is raised to min.x when the column is narrower than that, because std::clamp
    // requires its low bound not to exceed its high one.
    button->set_custom_minimum_size({std::clamp(text_need(*button), min.x, std::max(min.x, built_width_)), min.y});
    button->set_name(std::move(name));
    button->focus_mode = plat::FocusMode::All;
    button->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    return column_->add_child(std::move(button));
}

plat::LineEdit* PanelScreen::add_entry(std::string placeholder, plat::Vec2 size, std::string name) {
    auto e = std::make_unique<plat::LineEdit>(std::move(name));
    e->set_placeholder(std::move(placeholder));
    e->set_custom_minimum_size({std::min(size.x, built_width_), size.y});
    e->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    e->align = plat::HAlign::Center;
    e->focus_mode = plat::FocusMode::All;
    e->set_font_size(17);
    e->font_color = Viking::INK;
    e->placeholder_color = Viking::DIM.with_alpha(0.7f);
    e->caret_color = Viking::GOLD;
    e->set_style_normal(entry_style(Viking::EDGE_FAINT.lerp(Viking::IRON_LT, 0.6f)));
    e->set_style_focus(entry_style(Viking::BLOOD));
    e->set_style_disabled(entry_style(Viking::EDGE_FAINT));
    return column_->add_child(std::move(e));
}

plat::Grid* PanelScreen::add_button_rows(std::vector<std::unique_ptr<plat::Button>> buttons, std::vector<int> counts,
                                         const std::vector<std::string>& names) {
    // The widest text decides how many buttons share a row (in a slightly smaller face).
    float need = 0;
    for (const auto& b : buttons) {
        b->set_font_size(ROW_FONT);
        need = std::max(need, text_need(*b));
    }
    int cols = 1;
    // Takes the first count whose cells hold the widest text. With a column of 760, counts of 3
    // then 2 and a need of 300, three columns give (760 - 16) / 3 = 248, too narrow, and two give
    // 376, which fits.
    for (int n : counts) {
        const float cell = (built_width_ - ROW_GAP * float(n - 1)) / float(n);
        if (n > 0 && cell >= need) {
            cols = n;
            break;
        }
    }
    const float cell = (built_width_ - ROW_GAP * float(cols - 1)) / float(cols);
    auto grid = std::make_unique<plat::Grid>(cols, "Row");
    grid->set_separation(ROW_GAP, ROW_GAP);
    grid->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    grid->mouse_filter = plat::MouseFilter::Pass;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto& b = buttons[i];
        // Buttons beyond the end of the names list keep the name they came with.
        if (i < names.size()) b->set_name(names[i]);
        b->focus_mode = plat::FocusMode::All;
        b->set_custom_minimum_size({cell, b->custom_minimum_size().y});
        grid->add_child(std::move(b));
    }
    return column_->add_child(std::move(grid));
}

plat::Button* PanelScreen::add_back() {
    plat::Button* b = add_button(g_.viking.make_button("BACK", Viking::BLOOD), "back");
    b->pressed.connect(*this, [this] { back(); });
    return b;
}

// The signal goes last because its listener may free this screen.
void PanelScreen::back() {
    g_.dark_audio.play_click();
    back_pressed.emit();
}

void PanelScreen::unhandled_input(const plat::InputEvent& e) {
    if (!is_visible_in_tree() || e.handled) return;
    // Key repeats are ignored, so holding Escape goes back once.
    const bool esc = e.type == plat::InputEvent::Type::Key && e.pressed && !e.echo && e.key == plat::Key::Escape;
    const bool pad_b = e.type == plat::InputEvent::Type::PadButton && e.pressed && e.pad_button == plat::PadButton::B;
    if (!esc && !pad_b) return;
    // Set before back(), so whatever reacts to the signal already finds the event taken.
    e.handled = true;
    back();
}

}  // namespace mirk
