#pragma once
// Typing without a keyboard. RuneEntry is a single-line entry that asks for
// the rune keys on gamepad A and after a finger's tap; an entry for a code
// also trims what is pasted into it (Ctrl+V, or the page's paste arriving as
// one piece of text), while a name keeps its blanks.
// RuneKeys is an on-screen keyboard over the whole window for one entry: its
// keys (nine to a row; a blank among them becomes a SPACE key), TAKE BACK and
// DONE, all reachable by d-pad, mouse and touch; its backdrop keeps the
// d-pad's focus inside it. The screen that opens it closes it on DONE and on
// gamepad B or Escape, and gives the focus back to the entry.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/control.hpp"
#include "platform/ui/line_edit.hpp"
#include "scripts/globals.hpp"

namespace plat { class Button; class Label; }

namespace mirk {

class RuneEntry : public plat::LineEdit {
public:
    explicit RuneEntry(std::string name = "RuneEntry") : LineEdit(std::move(name)) {}
    /// Gamepad A on the entry, or a finger lifted from it.
    plat::Signal<> keys_wanted;
    /// Whether a paste loses the blanks around it (on by default: codes).
    void set_trims_pastes(bool on) { trims_pastes_ = on; }

protected:
    bool gui_event(const plat::GuiEvent& e, plat::Gui& gui) override;

private:
    bool trims_pastes_ = true;
};

class RuneKeys : public plat::Control {
public:
    static constexpr std::string_view CODE_KEYS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    /// Letters, digits, the hyphen and the blank: names and warband codes.
    static constexpr std::string_view NAME_KEYS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789- ";

    /// Keys for `entry`; with `places` above 0 the shown text marks every place still open
    /// ("XK7 _ _ _"), for a code of that length.
    RuneKeys(const Globals& g, plat::LineEdit& entry, std::string_view keys = CODE_KEYS, int places = 0);

    /// Raised once when the keys close (DONE, or gamepad B and Escape through the screen).
    plat::Signal<> closed;

    void type(char c);
    void take_back();
    void close();

private:
    std::string shown_text() const;

    const Globals& g_;
    plat::LineEdit& entry_;
    std::weak_ptr<const void> entry_life_;
    int places_;
    plat::Label* shown_ = nullptr;
    plat::Button* first_ = nullptr;
    bool closing_ = false;
};

}  // namespace mirk
