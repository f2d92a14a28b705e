/*
 * Shows one of two views, chosen by whether the profile holds a linked id: a code entry with LINK
 * HOARD, or SYNC HOARD and UNLINK. A button starts a request through link_, its callback pays the
 * balance into the profile, and the result line tells the outcome. _rebuild() swaps the views and
 * empties that line, so a message has to be set after it. On gamepad or touch, CodeEntry asks for
 * RuneKeys, an overlay that writes into the same entry and is closed before the screen itself goes
 * back.
 */
#include "scripts/shard_link_screen.hpp"

#include <functional>

#include "platform/os/platform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/globals.hpp"
#include "scripts/hall_client.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

constexpr std::string_view BLANKS = " \t\r\n\f\v";

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(BLANKS) - first + 1));
}

}  // namespace

// The code entry: a LineEdit that trims what is pasted into it, and asks for the rune keys
// on gamepad A and after a tap of a finger.
class CodeEntry : public plat::LineEdit {
public:
    CodeEntry() : LineEdit("CodeEntry") {}
    plat::Signal<> keys_wanted;

protected:
    bool gui_event(const plat::GuiEvent& e, plat::Gui& gui) override {
        using T = plat::InputEvent::Type;
        const plat::InputEvent& ev = e.event;
        if (ev.type == T::PadButton && ev.pressed && ev.pad_button == plat::PadButton::A) {
            keys_wanted.emit();
            return true;
        }
        // Takes Ctrl+V or the GUI key with V, but not with Alt held, because AltGr arrives as
        // Ctrl+Alt on Windows and may be typing a character.
        if (ev.type == T::Key && ev.pressed && ev.key == plat::Key::V && (ev.mods & (plat::MOD_CTRL | plat::MOD_GUI)) &&
            !(ev.mods & plat::MOD_ALT)) {
            // Trimmed before it goes in, because the entry has a length limit and a leading blank
            // would use up a place of the code.
            insert_text(trimmed(gui.clipboard().get()));
            return true;
        }
        if (ev.type == T::Text && plat::utf8_length(ev.text) > 1) {  // a paste from the page
            insert_text(trimmed(ev.text));
            return true;
        }
        // The base class handles the touch first and its answer is kept, so its own work is done
        // before the keys open over it. Pointer 0 does not ask for the keys.
        const bool taken = LineEdit::gui_event(e, gui);
        if (ev.type == T::TouchUp && e.pointer > 0) keys_wanted.emit();
        return taken;
    }
};

// The rune keys: an on-screen keyboard for the code, over the whole window.
class RuneKeys : public plat::Control {
public:
    static constexpr std::string_view KEYS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

    // Builds the overlay around an entry it does not own. entry_life_ is set in the initialiser
    // list because shown_text() already tests it while the controls are being made.
    RuneKeys(const Globals& g, plat::LineEdit& entry) : Control("RuneKeys"), g_(g), entry_(entry), entry_life_(entry.life()) {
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
        shown_ = column->add_child(std::move(shown));
        // Nine columns hold the 36 keys in four full rows.
        auto* grid = column->emplace_child<plat::Grid>(9, "Keys");
        grid->set_separation(6, 6);
        for (char c : KEYS) {
            auto b = kit.make_button(std::string(1, c), Viking::IRON_LT);
            b->set_custom_minimum_size({58, 50});
            b->set_font(kit.ui_font());  // untracked: one centred letter
            for (auto st : {plat::ButtonState::Normal, plat::ButtonState::Hover, plat::ButtonState::Pressed,
                            plat::ButtonState::Disabled, plat::ButtonState::Focus}) {
                // Starts from the button's own style for that state, so its colours and border
                // stay and just the margins shrink.
                plat::PanelStyle narrow = b->style(st);
                narrow.set_margins(4, 4);  // room for M and W in a small key
                b->set_style(st, narrow);
            }
            b->set_font_size(22);
            b->focus_mode = plat::FocusMode::All;
            b->pressed.connect(*this, [this, c] { type(c); });
            plat::Button* raw = grid->add_child(std::move(b));
            if (c == KEYS.front()) first_ = raw;
        }
        auto* row = column->emplace_child<plat::HBox>("Row");
        row->set_separation(12);
        row->set_alignment(plat::BoxAlign::Center);
        auto erase = kit.make_button("TAKE BACK", Viking::IRON_LT);
        erase->set_custom_minimum_size({220, 52});
        erase->pressed.connect(*this, [this] { take_back(); });
        row->add_child(std::move(erase));
        auto done = kit.make_button("DONE", Viking::BLOOD);
        done->set_custom_minimum_size({220, 52});
        done->pressed.connect(*this, [this] { close(); });
        row->add_child(std::move(done));
        first_->grab_focus();
    }

    /// Raised once when the keys close (DONE, or gamepad B and Escape through the screen).
    plat::Signal<> closed;

    // Writes into the entry itself, so its length limit applies here too, and then redraws the
    // large text from what the entry really holds.
    void type(char c) {
        if (entry_life_.expired()) return;
        if (entry_.insert_text(std::string(1, c))) g_.dark_audio.play_click();
        else g_.dark_audio.play_thud();  // the code is full
        shown_->set_text(shown_text());
    }
    void take_back() {
        if (entry_life_.expired()) return;
        std::string t = entry_.text();
        if (t.empty()) return;
        // Removes one whole character. An entry typed on a keyboard may hold more than ASCII: for
        // "XKé" (4 bytes) the cut starts at byte 3, finds a continuation byte, steps back to 2 and
        // leaves "XK".
        std::size_t cut = t.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
        t.resize(cut);
        entry_.set_text(t);
        g_.dark_audio.play_click();
        shown_->set_text(shown_text());
    }
    // The owner frees this control later, not within the signal, so DONE or back could arrive a
    // second time. The flag keeps `closed` to one emission.
    void close() {
        if (closing_) return;
        closing_ = true;
        closed.emit();
    }

private:
    // The code so far, with a mark for every place still open ("XK7 _ _ _").
    std::string shown_text() const {
        // Upper case is for display; the entry keeps what was typed, and the code is upper-cased
        // when it is sent. Open places are counted in characters, so a letter of two bytes fills
        // one place.
        std::string s = entry_life_.expired() ? std::string() : Viking::upper(entry_.text());
        for (std::size_t n = plat::utf8_length(s); n < std::size_t(ShardLinkScreen::CODE_LENGTH); ++n) s += " _";
        return s.empty() ? std::string("_") : s;
    }

    const Globals& g_;
    plat::LineEdit& entry_;
    // Tells whether entry_ still exists. Test it before each use of entry_, which is a bare
    // reference and dangles once the entry is destroyed.
    std::weak_ptr<const void> entry_life_;
    plat::Label* shown_ = nullptr;
    plat::Button* first_ = nullptr;
    bool closing_ = false;
};

// The service address is taken from the profile here, once; a later change of it does not reach
// this screen's link_.
ShardLinkScreen::ShardLinkScreen(const Globals& globals)
    : ShardLinkScreen(globals, ShardLink(globals.platform.http, HallClient::shard_base(globals.save_data))) {}

// Takes a ready-made link, for instance one with a null Http, with which a request fails at once.
// The controls are made in build(), not here.
ShardLinkScreen::ShardLinkScreen(const Globals& globals, ShardLink link)
    : OverlayScreen("ShardLinkScreen"), g_(globals), link_(std::move(link)) {
    set_anchors_preset(plat::Preset::FullRect);
    set_offsets(0, 0, 0, 0);
}

ShardLinkScreen::~ShardLinkScreen() = default;

// Makes the fixed panel and then the first view. list_ must be set before _rebuild(), which uses
// it unchecked.
void ShardLinkScreen::build() {
    add_child(Viking::overlay_bg(0.9f));
    auto* centre = emplace_child<plat::Center>("Centre");
    centre->place(plat::Preset::FullRect);
    centre->mouse_filter = plat::MouseFilter::Ignore;
    auto* panel = centre->emplace_child<plat::PanelContainer>("Panel");
    panel->set_style(Viking::panel_style());
    list_ = panel->emplace_child<plat::VBox>("List");
    list_->set_separation(12);
    _rebuild();
}

// Returns a reference, so a static empty string stands in while there is no result label.
const std::string& ShardLinkScreen::result_text() const {
    static const std::string none;
    return result_ ? result_->text() : none;
}

plat::LineEdit* ShardLinkScreen::code_entry() const { return entry_; }

plat::Control* ShardLinkScreen::rune_keys() const { return keys_; }

// Finds a button by its exact text. Old children stay in the list until they are really freed, so
// right after _rebuild() there can be two "BACK" buttons; skipping the queued ones gives the
// current one.
plat::Button* ShardLinkScreen::button(std::string_view text) const {
    if (!list_) return nullptr;
    for (std::size_t i = 0; i < list_->child_count(); ++i) {
        auto* b = dynamic_cast<plat::Button*>(list_->child(i));
        if (b && !b->is_queued_for_deletion() && b->text() == text) return b;
    }
    return nullptr;
}

// Fills the list anew from the profile. The old children are queued for deletion and not destroyed
// here, because this can run inside the pressed signal of one of them, as with UNLINK. The rune
// keys go too, since they write into the entry being removed, and both pointers are cleared so
// that later callbacks do not use them.
void ShardLinkScreen::_rebuild() {
    Viking& kit = g_.viking;
    SaveData& save = g_.save_data;
    for (std::size_t i = 0; i < list_->child_count(); ++i) list_->child(i)->queue_free();
    if (keys_) keys_->queue_free();
    keys_ = nullptr;
    entry_ = nullptr;
    linked_view_ = !save.linked_oskrel_id.empty();

    auto centred = [](plat::Control& c) { c.set_h_size_flags(plat::SIZE_SHRINK_CENTER); };
    // Returns the button after the list has taken ownership, so that SYNC HOARD can serve as the
    // first control to focus.
    auto button = [&](std::string_view text, plat::Color accent, std::function<void()> action) {
        auto b = kit.make_button(text, accent);
        b->focus_mode = plat::FocusMode::All;
        centred(*b);
        b->pressed.connect(*this, std::move(action));
        return list_->add_child(std::move(b));
    };
    auto text = [&](std::string_view t) {
        auto l = kit.make_label(t, 16, Viking::DIM);
        l->h_align = plat::HAlign::Center;
        list_->add_child(std::move(l));
    };

    list_->add_child(kit.title_label("LINK THE LOREWELL", 32));
    plat::Control* first = nullptr;
    if (!linked_view_) {
        text(TEXT_INTRO);
        auto e = std::make_unique<CodeEntry>();
        e->set_placeholder("e.g. XK7Q2M");
        e->set_custom_minimum_size({360, 52});
        e->set_max_length(CODE_LENGTH);
        e->set_font(kit.ui_font());
        e->set_font_size(22);
        e->align = plat::HAlign::Center;
        e->font_color = Viking::INK;
        e->placeholder_color = Viking::DIM.with_alpha(0.55f);
        e->caret_color = Viking::GOLD;
        e->selection_color = Viking::BLOOD.with_alpha(0.45f);
        plat::PanelStyle normal = Viking::card_style();
        normal.border = Viking::IRON_LT;
        normal.set_border(2).set_margins(14, 8);
        plat::PanelStyle focus = normal;
        focus.border = kit.acc();
        e->set_style_normal(normal);
        e->set_style_focus(focus);
        e->set_style_disabled(normal);
        centred(*e);
        e->text_submitted.connect(*this, [this](const std::string&) { _on_link(); });
        e->keys_wanted.connect(*this, [this] { open_rune_keys(); });
        entry_ = list_->add_child(std::move(e));
        first = entry_;
        button("LINK HOARD", Viking::BLOOD, [this] { _on_link(); });
    } else {
        text(TEXT_LINKED);
        first = button("SYNC HOARD", Viking::BLOOD, [this] { _on_sync(); });
        button("UNLINK", Viking::BONE, [this] { _on_unlink(); });
    }
    // Starts empty, which wipes the previous answer whenever the view is rebuilt.
    auto result = kit.make_label("", 17, Viking::GOLD);
    result->h_align = plat::HAlign::Center;
    result->set_autowrap(true);
    result->set_custom_minimum_size({480, 0});
    result_ = list_->add_child(std::move(result));
    button("BACK", Viking::BLOOD, [this] { _on_back(); });
    // Typing goes straight into the entry; keys and gamepad start on the first control.
    first->grab_focus();
}

void ShardLinkScreen::_set_result(std::string_view text) {
    if (result_) result_->set_text(std::string(text));
}

// Does nothing in the linked view, where there is no entry.
void ShardLinkScreen::_on_link() {
    if (!entry_) return;
    // Must come before redeem(): without an Http object the callback runs inside that call, and
    // this text would then overwrite the error.
    _set_result(TEXT_FLYING);
    link_.redeem(*this, entry_->text(),
                 [this](bool ok, const std::string& user_id, std::int64_t balance, const std::string& err) {
                     if (!ok) {
                         g_.dark_audio.play_thud();
                         _set_result(err);
                         return;
                     }
                     const std::int64_t paid = ShardLink::apply_server_balance(g_.save_data, user_id, balance);
                     g_.dark_audio.play_charm();
                     // The view may have changed while the request ran, and then there is no entry
                     // left to empty.
                     if (entry_) entry_->set_text("");
                     // Runs after apply_server_balance(), which may have stored the id that
                     // decides the view, and before the message, which belongs in the new result
                     // label.
                     _rebuild();
                     _set_result(paid > 0 ? "The hoard opens. +" + std::to_string(paid) + " BONE SHARDS."
                                          : std::string("Hoard linked. Nothing new to claim yet. Watch more nightmares."));
                 });
}

void ShardLinkScreen::_on_sync() {
    // A copy, not a reference: the callback compares it with the profile's id at the time of the
    // answer.
    const std::string user_id = g_.save_data.linked_oskrel_id;
    if (user_id.empty()) return;
    _set_result(TEXT_FLYING);
    link_.fetch_balance(*this, user_id, [this, user_id](bool ok, std::int64_t balance, const std::string& err) {
        if (!ok) {
            g_.dark_audio.play_thud();
            _set_result(err);
            return;
        }
        // A hoard unlinked (or linked anew) while the raven flew: its answer pays nothing.
        if (g_.save_data.linked_oskrel_id != user_id) return;
        const std::int64_t paid = ShardLink::apply_server_balance(g_.save_data, user_id, balance);
        // Zero covers both an unchanged balance and a lower one. The view stays as it is, so no
        // rebuild is needed here.
        if (paid > 0) {
            g_.dark_audio.play_charm();
            _set_result("+" + std::to_string(paid) + " BONE SHARDS claimed from the hoard.");
        } else {
            _set_result("The hoard holds nothing new. Watch more nightmares.");
        }
    });
}

// The id is cleared before _rebuild(), which reads it to choose the code entry view. The mark is
// reset with it, so the next link measures its balance from 0. Shards already paid stay in the
// profile.
void ShardLinkScreen::_on_unlink() {
    SaveData& save = g_.save_data;
    save.linked_oskrel_id.clear();
    save.last_synced_shards = 0;
    save.save_game();
    g_.dark_audio.play_thud();
    _rebuild();
}

void ShardLinkScreen::_on_back() {
    g_.dark_audio.play_click();
    back_pressed.emit();
}

// Opens at most one overlay, and just in the view that has an entry.
void ShardLinkScreen::open_rune_keys() {
    if (!entry_ || keys_) return;
    auto keys = std::make_unique<RuneKeys>(g_, *entry_);
    // Raised from within the overlay's own close(), so the overlay is queued for deletion rather
    // than destroyed under its running code. Clearing keys_ lets it be opened again and lets the
    // next back() leave the screen.
    keys->closed.connect(*this, [this] {
        if (keys_) keys_->queue_free();
        keys_ = nullptr;
        if (entry_) entry_->grab_focus();
    });
    keys_ = add_child(std::move(keys));
    g_.dark_audio.play_click();
}

// Goes back one layer at a time: the first call closes open rune keys, the next one leaves the
// screen.
void ShardLinkScreen::back() {
    if (keys_) keys_->close();
    else _on_back();
}

}  // namespace mirk
