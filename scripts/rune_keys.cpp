/*
 * Turns pad presses, taps, pastes and on-screen keys into edits of one text entry. RuneEntry looks
 * at an event before the base entry does, taking some for itself and raising keys_wanted when the
 * on-screen keys are called for. RuneKeys keeps no text of its own: a key edits the entry, and the
 * line above the keys is then rebuilt from what the entry holds. The entry can be destroyed while
 * the keys still stand, so entry_life_ has to be checked before entry_ is touched.
 */
#include "scripts/rune_keys.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/text_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

bool RuneEntry::gui_event(const plat::GuiEvent& e, plat::Gui& gui) {
    using T = plat::InputEvent::Type;
    const plat::InputEvent& ev = e.event;
    if (ev.type == T::PadButton && ev.pressed && ev.pad_button == plat::PadButton::A) {
        keys_wanted.emit();
        return true;
    }
    // Ctrl together with Alt is left to the base entry, because some keyboard layouts send AltGr
    // as that pair to type a character.
    if (trims_pastes_ && ev.type == T::Key && ev.pressed && ev.key == plat::Key::V && (ev.mods & (plat::MOD_CTRL | plat::MOD_GUI)) &&
        !(ev.mods & plat::MOD_ALT)) {
        insert_text(trim_space(gui.clipboard().get()));
        return true;
    }
    if (trims_pastes_ && ev.type == T::Text && plat::utf8_length(ev.text) > 1) {  // a paste from the page
        insert_text(trim_space(ev.text));
        return true;
    }
    // The base entry handles the lifted finger first, so whoever answers keys_wanted finds it
    // already up to date. Pointer 0 does not raise the signal.
    const bool taken = LineEdit::gui_event(e, gui);
    if (ev.type == T::TouchUp && e.pointer > 0) keys_wanted.emit();
    return taken;
}

RuneKeys::RuneKeys(const Globals& g, plat::LineEdit& entry, std::string_view keys, int places)
    : Control("RuneKeys"), g_(g), entry_(entry), entry_life_(entry.life()), places_(places) {
    Viking& kit = g.viking;
    set_anchors_preset(plat::Preset::FullRect);
    set_offsets(0, 0, 0, 0);
    add_child(Viking::overlay_bg(0.85f));  // the screen beneath steps back
    auto* centre = emplace_child<plat::Center>("Centre");
    centre->place(plat::Preset::FullRect);
    centre->mouse_filter = plat::MouseFilter::Ignore;
    auto* panel = centre->emplace_child<plat::PanelContainer>("Panel");
    panel->set_style(Viking::panel_style());
    auto* column = panel->emplace_child<plat::VBox>("Column");
    column->set_separation(10);
    auto shown = kit.tracked_label(shown_text(), 30, Viking::GOLD, 0.2f);
    shown->set_custom_minimum_size({0, 44});
    shown->v_align = plat::VAlign::Center;
    shown->set_clip_text(true);
    shown_ = column->add_child(std::move(shown));
    // Nine keys of 58 with eight gaps of 6 ask for 570 across. The row below asks for 534 with
    // SPACE (150 + 180 + 180 and two gaps of 12) and 452 without, so neither form widens the panel
    // by these minimum sizes.
    auto* grid = column->emplace_child<plat::Grid>(9, "Keys");
    grid->set_separation(6, 6);
    for (char c : keys) {
        if (c == ' ') continue;  // the blank has its own wide key below
        auto b = kit.make_button(std::string(1, c), Viking::IRON_LT);
        b->set_custom_minimum_size({58, 50});
        b->set_font(kit.ui_font());  // untracked: one centred letter
        for (auto st : {plat::ButtonState::Normal, plat::ButtonState::Hover, plat::ButtonState::Pressed,
                        plat::ButtonState::Disabled, plat::ButtonState::Focus}) {
            // Each state's style is copied and put back with new margins alone, so its colours
            // stay and the letter does not shift when the state changes.
            plat::PanelStyle narrow = b->style(st);
            narrow.set_margins(4, 4);  // room for M and W in a small key
            b->set_style(st, narrow);
        }
        b->set_font_size(22);
        b->focus_mode = plat::FocusMode::All;
        // The letter is captured by value, as the loop variable is gone by the time the key is
        // pressed.
        b->pressed.connect(*this, [this, c] { type(c); });
        plat::Button* raw = grid->add_child(std::move(b));
        if (!first_) first_ = raw;
    }
    auto* row = column->emplace_child<plat::HBox>("Row");
    row->set_separation(12);
    row->set_alignment(plat::BoxAlign::Center);
    const bool blank = keys.find(' ') != std::string_view::npos;
    if (blank) {
        auto space = kit.make_button("SPACE", Viking::IRON_LT);
        space->set_custom_minimum_size({150, 52});
        space->pressed.connect(*this, [this] { type(' '); });
        row->add_child(std::move(space));
    }
    auto erase = kit.make_button("TAKE BACK", Viking::IRON_LT);
    erase->set_custom_minimum_size({blank ? 180.0f : 220.0f, 52});
    erase->pressed.connect(*this, [this] { take_back(); });
    row->add_child(std::move(erase));
    auto done = kit.make_button("DONE", Viking::BLOOD);
    done->set_custom_minimum_size({blank ? 180.0f : 220.0f, 52});
    done->pressed.connect(*this, [this] { close(); });
    row->add_child(std::move(done));
    // A key set with nothing but blanks leaves first_ null.
    if (first_) first_->grab_focus();
}

void RuneKeys::type(char c) {
    if (entry_life_.expired()) return;
    if (entry_.insert_text(std::string(1, c))) g_.dark_audio.play_click();
    else g_.dark_audio.play_thud();  // the entry is full
    shown_->set_text(shown_text());
}

void RuneKeys::take_back() {
    if (entry_life_.expired()) return;
    std::string t = entry_.text();
    if (t.empty()) return;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of the last character. For
    // "A" followed by a two-byte letter, the size is 3, cut goes from 2 to 1, and "A" remains.
    std::size_t cut = t.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    t.resize(cut);
    entry_.set_text(t);
    entry_.text_changed.emit(entry_.text());  // as a Backspace would tell it
    g_.dark_audio.play_click();
    shown_->set_text(shown_text());
}

void RuneKeys::close() {
    if (closing_) return;
    // Set before the signal, so a listener that calls close again does not raise it twice.
    closing_ = true;
    closed.emit();
}

// The text so far, upper-cased as the keys are; for a code, with a mark for every place
// still open ("XK7 _ _ _").
std::string RuneKeys::shown_text() const {
    std::string s = entry_life_.expired() ? std::string() : Viking::upper(Viking::printable(entry_.text()));
    // Counts characters, not bytes: "XK7" with 6 places starts at 3 and gains three marks. With
    // places 0 the loop adds nothing.
    for (std::size_t n = plat::utf8_length(s); n < std::size_t(std::max(places_, 0)); ++n) s += " _";
    return s.empty() ? std::string("_") : s;
}

}  // namespace mirk
