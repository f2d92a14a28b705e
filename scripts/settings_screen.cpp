/*
 * Builds the settings page as a column of cards and stores a change the moment it is made.
 * build_frame() makes the backdrop and the empty list that rebuild() fills, so the frame has to
 * come first; rebuild() also renews the lookup maps and the pointers to the current controls. The
 * handlers write to the profile, the preferences or the audio and answer with a sound. Rebinding
 * is a small state machine: wait_for_key() sets waiting_, input() takes the next key press as the
 * answer, and stop_waiting() ends the wait and redraws the key lines.
 */
#include "scripts/settings_screen.hpp"

#include <cmath>

#include "platform/os/http.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/preferences.hpp"
#include "scripts/rune_divider.hpp"
#include "scripts/save_data.hpp"
#include "scripts/text_util.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// Longer than any real address; a paste of a whole page is cut here.
constexpr int MAX_HALL_ADDRESS = 200;

// The shift works for a lower-case ASCII first letter: "jump" becomes "Jump", since 'j' is 106 and
// 106 - 97 + 65 = 74 is 'J'. An empty name comes back empty.
std::string action_title(std::string_view action) {
    std::string t(action);
    if (!t.empty()) t[0] = char(t[0] - 'a' + 'A');
    return t;
}

}  // namespace

SettingsScreen::SettingsScreen(const Globals& g) : MenuScreen(g, "SettingsScreen") {}

// Rounds instead of truncating, because the product can land just under a whole percent: 1.15 *
// 100.0 is a hair below 115 in floating point, and int() alone would show 114%.
std::string SettingsScreen::brightness_text(double brightness) {
    return std::to_string(int(std::lround(brightness * 100.0))) + "%";
}

// Makes the parts that stay while the cards are replaced. It sets list_, which rebuild()
// dereferences without a check.
void SettingsScreen::build_frame() {
    add_child(Viking::overlay_bg(1.0f));
    add_child(g_.viking.atmosphere(true));
    auto [scroll, column] = add_scroll_column(*add_margins(40, 14), 0);
    auto* centre = column->emplace_child<plat::Center>("Centre");
    centre->mouse_filter = plat::MouseFilter::Pass;
    list_ = centre->emplace_child<plat::VBox>("List");
    list_->set_separation(10);
    list_->set_custom_minimum_size({560, 0});
}

// Replaces the cards with new ones showing the stored values. The maps hold bare pointers to the
// controls being cleared, so they are emptied along with them; otherwise switch_for() or
// show_keys() could reach a control that is gone.
void SettingsScreen::rebuild() {
    SaveData& s = g_.save_data;
    clear(*list_);
    switches_.clear();
    keys_.clear();
    add_buttons_.clear();
    // An unfinished wait for a key is dropped as well, so the new ADD KEY buttons start with their
    // idle text.
    waiting_.clear();

    list_->add_child(g_.viking.eyebrow("The mound listens", 14));
    list_->add_child(g_.viking.title_label("Settings", 44));
    list_->add_child(Viking::divider());

    add_switch_row("colorblind", "Colorblind-safe palette",
                   "Blood-red accents become amber: safe for red-green color vision.", s.colorblind, [this](bool on) {
                       g_.save_data.colorblind = on;
                       g_.save_data.save_game();
                       g_.dark_audio.play_click();
                       refresh();  // this screen's own accents follow at once
                   });
    add_switch_row("frame_cap_30", "Battery saver", "Cap the frame rate at 30 fps. Easier on old phones.",
                   s.frame_cap_30, [this](bool on) {
                       g_.save_data.frame_cap_30 = on;
                       g_.save_data.save_game();
                       // Comes after the assignment, because the profile that holds the flag is
                       // also what applies the cap to the display.
                       g_.save_data.apply_frame_cap(g_.platform.display);
                       g_.dark_audio.play_click();
                   });
    add_switch_row("fx_high", "Rich effects",
                   "Full aurora glow, film grain, and torch shimmer. Turn off on old phones.", s.fx_high,
                   [this](bool on) {
                       g_.save_data.fx_high = on;
                       g_.save_data.save_game();
                       g_.dark_audio.play_click();
                   });
    add_switch_row("haptics", "Haptics", "Vibration on stumbles, catches, purchases, and milestones.", s.haptics,
                   [this](bool on) {
                       g_.save_data.haptics = on;
                       g_.save_data.save_game();
                       g_.dark_audio.play_click();
                   });
    add_brightness_card();
    add_switch_row("muted", "Mute all audio", "Silence the drone, the drums, and the Morvath.", s.muted,
                   [this](bool on) {
                       g_.dark_audio.set_muted(on);  // stores and saves
                       g_.dark_audio.play_click();   // into the muted output when turned on
                   });
    // Without a preferences object the reduce-motion row and the keys card are left out. Their
    // handlers, show_keys() and the capture in input() use g_.prefs unchecked; they are reached
    // through controls made here, so they need this test to stay around both.
    if (g_.prefs) {
        add_switch_row("reduce_motion", "Reduce motion",
                       "No screen shake or zoom, and a hit shows as a steady tint instead of a flash.",
                       g_.prefs->reduce_motion, [this](bool on) {
                           g_.prefs->set_reduce_motion(on);
                           g_.dark_audio.play_click();
                       });
        add_keys_section();
    }
    add_hall_card();

    list_->add_child(Viking::divider());
    add_back_row(*list_);
}

// Adds the title and the wrapped description as one column to `row`. The column expands, so in a
// switch row it takes the free width and pushes the switch to the right edge.
plat::VBox* SettingsScreen::card_text(plat::Control& row, std::string_view title, std::string_view desc) {
    auto* text = row.emplace_child<plat::VBox>();
    text->set_separation(2);
    text->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    text->add_child(g_.viking.make_label(title, 18, Viking::BONE));
    auto* d = wrapped(text->add_child(g_.viking.body_label(desc, 13)));
    d->h_align = plat::HAlign::Left;
    return text;
}

// Builds one card whose switch hands its new state to `change`. The `value` string names the row
// and the switch and is the key for switch_for(), so it must differ from row to row.
void SettingsScreen::add_switch_row(std::string_view value, std::string_view title, std::string_view desc, bool on,
                                    std::function<void(bool)> change) {
    auto* card = list_->emplace_child<plat::PanelContainer>("row:" + std::string(value));
    card->set_style(Viking::card_style());
    card->mouse_filter = plat::MouseFilter::Pass;
    auto* row = card->emplace_child<plat::HBox>();
    row->set_separation(14);
    card_text(*row, title, desc);
    auto* sw = row->emplace_child<plat::Switch>("", "switch:" + std::string(value));
    sw->set_font(g_.viking.tracked_font(1, g_.viking.ui_font()));
    sw->set_font_size(15);
    sw->set_font_color(plat::ButtonState::Normal, Viking::BONE);
    sw->set_font_color(plat::ButtonState::Focus, Viking::BONE);
    sw->set_font_color(plat::ButtonState::Hover, plat::Color::white());
    sw->set_font_color(plat::ButtonState::Pressed, Viking::BLOOD_BRIGHT);
    // The accents are read once, while the row is built, and the row keeps them until it is built
    // again. That is why the colorblind switch ends with refresh().
    sw->track_on.face = g_.viking.acc().lerp(Viking::BLACK, 0.4f);
    sw->track_on.border = g_.viking.acc_bright();
    plat::PanelStyle focus;
    focus.set_margins(4, 4);
    focus.border = g_.viking.acc_bright();
    focus.set_border(1).set_radius(14);
    sw->set_style(plat::ButtonState::Focus, focus);
    sw->set_track_size({52, 28});
    sw->set_v_size_flags(plat::SIZE_SHRINK_CENTER);
    // Set before the handler is connected, so showing the stored state can neither save the
    // profile nor play a sound.
    sw->set_pressed(on);
    sw->toggled.connect(*this, [change = std::move(change)](bool now) { change(now); });
    switches_[std::string(value)] = sw;
}

void SettingsScreen::add_brightness_card() {
    auto* card = list_->emplace_child<plat::PanelContainer>("row:brightness");
    card->set_style(Viking::card_style());
    card->mouse_filter = plat::MouseFilter::Pass;
    auto* box = card->emplace_child<plat::VBox>();
    box->set_separation(6);
    card_text(*box, "Brightness", "Raise it if the mound is hard to read. The tunnel stays clearly visible.");
    auto* row = box->emplace_child<plat::HBox>();
    row->set_separation(10);
    slider_ = row->emplace_child<plat::Slider>(BRIGHTNESS_MIN, BRIGHTNESS_MAX, 0.05, "brightness");
    slider_->focus_mode = plat::FocusMode::All;
    slider_->set_custom_minimum_size({280, 32});
    slider_->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    slider_->track_style.face = {0.2f, 0.19f, 0.18f, 1};
    slider_->track_style.set_radius(3);
    slider_->fill_style.face = g_.viking.acc();
    slider_->fill_style.set_radius(3);
    slider_->grabber_style.face = Viking::BONE;
    slider_->grabber_style.border = g_.viking.acc_bright();
    slider_->grabber_style.set_border(2).set_radius(10);
    // Places the grabber without raising value_changed, so opening the screen does not save or
    // tick.
    slider_->set_value_no_signal(g_.save_data.brightness);
    value_ = row->add_child(g_.viking.make_label(brightness_text(g_.save_data.brightness), 16, Viking::GOLD));
    value_->set_custom_minimum_size({64, 0});
    value_->v_align = plat::VAlign::Center;
    slider_->value_changed.connect(*this, [this](double v) {
        // The stored value is held to the slider's own range, and the text below is made from that
        // stored value, not from `v`, so the label shows what was kept. One slider step of 0.05
        // moves it by 5 points, from 100% to 105% for example.
        g_.save_data.brightness = std::clamp(v, BRIGHTNESS_MIN, BRIGHTNESS_MAX);
        g_.save_data.save_game();
        value_->set_text(brightness_text(g_.save_data.brightness));
        g_.dark_audio.play_tick();
    });
}

// Makes one row per rebindable action: its name, its keys and an ADD KEY button. The key labels
// start empty and show_keys() fills them at the end, once both maps are complete.
void SettingsScreen::add_keys_section() {
    auto* card = list_->emplace_child<plat::PanelContainer>("row:keys");
    card->set_style(Viking::card_style());
    card->mouse_filter = plat::MouseFilter::Pass;
    auto* box = card->emplace_child<plat::VBox>();
    box->set_separation(8);
    card_text(*box, "Keys", "Add a key by pressing it; a key taken from another action moves here. Escape cancels.");
    for (std::string_view action : REBINDABLE_ACTIONS) {
        auto* row = box->emplace_child<plat::HBox>();
        row->set_separation(12);
        auto* name = row->add_child(g_.viking.make_label(action_title(action), 17, Viking::BONE));
        name->set_custom_minimum_size({80, 0});
        name->v_align = plat::VAlign::Center;
        auto* keys = row->add_child(g_.viking.make_label("", 16, Viking::GOLD));
        keys->set_name("keys:" + std::string(action));
        keys->set_h_size_flags(plat::SIZE_EXPAND_FILL);
        keys->v_align = plat::VAlign::Center;
        keys_[std::string(action)] = keys;
        auto* add = row->add_child(g_.viking.make_button("ADD KEY", Viking::IRON_LT));
        add->set_name("add:" + std::string(action));
        add->set_custom_minimum_size({190, 46});
        // The handler keeps its own copy of the action's name, so it does not depend on the loop
        // variable.
        add->pressed.connect(*this, [this, a = std::string(action)] { wait_for_key(a); });
        add_buttons_[std::string(action)] = add;
    }
    keys_result_ = wrapped(box->add_child(g_.viking.body_label("", 14, Viking::BONE_DIM)));
    keys_result_->set_name("keys_result");
    keys_result_->set_custom_minimum_size({0, 20});
    auto reset_row = std::make_unique<plat::Center>();
    auto* reset = reset_row->add_child(g_.viking.make_button("RESET KEYS TO DEFAULTS", Viking::IRON_LT));
    reset->set_name("reset_keys");
    reset->set_custom_minimum_size({340, 46});
    reset->pressed.connect(*this, [this] {
        g_.prefs->reset_keys();
        g_.dark_audio.play_click();
        // Runs after reset_keys(), because stop_waiting() reads the keys again for the labels. It
        // also ends a wait that was still open.
        stop_waiting("Every action has its first keys again.");
    });
    box->add_child(std::move(reset_row));
    show_keys();
}

// Shows the stored address for editing. Typing alone changes nothing in the profile; Enter and
// SAVE ADDRESS both go through save_hall_address().
void SettingsScreen::add_hall_card() {
    auto* card = list_->emplace_child<plat::PanelContainer>("row:hall");
    card->set_style(Viking::card_style());
    card->mouse_filter = plat::MouseFilter::Pass;
    auto* box = card->emplace_child<plat::VBox>();
    box->set_separation(8);
    card_text(*box, "Online hall",
              "A hall takes your runs, ranks them among everyone's and sends back ghosts to race. Leave it "
              "empty to stay offline.");
    auto* row = box->emplace_child<plat::HBox>();
    row->set_separation(12);
    hall_entry_ = row->emplace_child<plat::LineEdit>("hall_address");
    hall_entry_->set_placeholder("https://...");
    hall_entry_->set_max_length(MAX_HALL_ADDRESS);
    hall_entry_->set_text(g_.save_data.hall_address);
    hall_entry_->set_font_size(16);
    hall_entry_->focus_mode = plat::FocusMode::All;
    hall_entry_->set_custom_minimum_size({280, 46});
    hall_entry_->set_h_size_flags(plat::SIZE_EXPAND_FILL);
    plat::PanelStyle field = Viking::card_style();
    field.set_margins(12, 8);
    field.set_radius(6);
    hall_entry_->set_style_normal(field);
    // Copied from the normal style so that only the border colour differs and the text does not
    // shift when the entry gains focus.
    plat::PanelStyle focus = field;
    focus.border = g_.viking.acc();
    hall_entry_->set_style_focus(focus);
    hall_entry_->font_color = Viking::BONE;
    hall_entry_->placeholder_color = Viking::BONE_DIM.with_alpha(0.6f);
    hall_entry_->text_submitted.connect(*this, [this](const std::string&) { save_hall_address(); });
    auto* save = row->add_child(g_.viking.make_button("SAVE ADDRESS", Viking::IRON_LT));
    save->set_name("save_hall");
    save->set_custom_minimum_size({220, 46});
    save->pressed.connect(*this, [this] { save_hall_address(); });
    hall_result_ = wrapped(box->add_child(g_.viking.body_label("", 14, Viking::BONE_DIM)));
    hall_result_->set_name("hall_result");
    hall_result_->set_custom_minimum_size({0, 20});
}

void SettingsScreen::save_hall_address() {
    const std::string address(trim_space(hall_entry_->text()));
    // Empty skips the address test because it is a valid choice: it clears the hall. A refused
    // text stays in the entry to be corrected, and the profile keeps its earlier address.
    if (!address.empty() && !plat::is_acceptable_service_url(address)) {
        g_.dark_audio.play_thud();
        hall_result_->set_text("That address is refused: a hall's address begins https:// (http:// only to "
                               "this machine).");
        return;
    }
    g_.save_data.hall_address = address;
    g_.save_data.save_game();
    g_.dark_audio.play_click();
    // Puts the trimmed form back, so the entry shows exactly what was stored.
    hall_entry_->set_text(address);
    hall_result_->set_text(address.empty() ? "No hall: the game stays offline."
                                           : "Kept. Your runs go to this hall once you leave the settings.");
}

void SettingsScreen::show_keys() {
    // Reads the keys of all actions again, since one new key can change two lines: a key moved
    // from jump to slide leaves the first and joins the second.
    for (auto& [action, label] : keys_) label->set_text(g_.prefs->keys_text(action));
    for (auto& [action, button] : add_buttons_) button->set_text(action == waiting_ ? "PRESS A KEY..." : "ADD KEY");
}

void SettingsScreen::wait_for_key(const std::string& action) {
    g_.dark_audio.play_click();
    // With "jump" waiting, a press on jump's button gives an empty string and ends the wait, while
    // a press on slide's button moves the wait to "slide".
    waiting_ = waiting_ == action ? std::string() : action;  // a second press stops waiting
    keys_result_->set_text(waiting_.empty() ? "" : "Press the key to add to " + action + ".");
    show_keys();
}

// Common end of a wait, whether answered, refused, cancelled or cut short by a reset. waiting_ is
// cleared before show_keys(), which picks the button texts by it.
void SettingsScreen::stop_waiting(const std::string& answer) {
    waiting_.clear();
    keys_result_->set_text(answer);
    show_keys();
}

void SettingsScreen::input(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    // The release comes after the wait has ended, so it is matched by key and not by waiting_.
    // Unknown means that no release is expected; without that test, the release of an unrecognised
    // key would be swallowed too.
    if (e.type == T::Key && !e.pressed && e.key == swallow_release_ && swallow_release_ != plat::Key::Unknown) {
        swallow_release_ = plat::Key::Unknown;
        e.handled = true;
        return;
    }
    // Repeats are left out so that a key still held down from pressing ADD KEY is not taken as the
    // answer; it takes a fresh press.
    if (!waiting_.empty() && e.type == T::Key && e.pressed && !e.echo) {
        // The key is the answer, not a command to the interface or the game.
        e.handled = true;
        swallow_release_ = e.key;
        // Escape is tested before add_key(), so on this screen it cancels and cannot itself be
        // bound.
        if (e.key == plat::Key::Escape) {
            g_.dark_audio.play_click();
            stop_waiting("");
            return;
        }
        const std::string action = waiting_;
        OpResult r = g_.prefs->add_key(action, e.key);
        if (r.ok) {
            g_.dark_audio.play_charm();
            // A filled "from" names the action that lost the key. The answer then reads "W moved
            // from jump to slide."; otherwise it reads "W now jumps too."
            const std::string from = r.payload.value("from", std::string());
            const std::string key = Viking::upper(plat::key_name(e.key));
            stop_waiting(from.empty() ? key + " now " + action + "s too."
                                      : key + " moved from " + from + " to " + action + ".");
        } else {
            // A refused key ends the wait as well; another try needs ADD KEY again.
            g_.dark_audio.play_thud();
            stop_waiting(r.reason);
        }
    }
}

// Looks up with find(), since operator[] would insert a null entry for an unknown name.
plat::Switch* SettingsScreen::switch_for(std::string_view value) const {
    auto it = switches_.find(value);
    return it == switches_.end() ? nullptr : it->second;
}

const plat::Label* SettingsScreen::keys_label(std::string_view action) const {
    auto it = keys_.find(action);
    return it == keys_.end() ? nullptr : it->second;
}

}  // namespace mirk
