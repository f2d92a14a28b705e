#pragma once
// PanelScreen: the frame of the overlay screens built as one column in a
// central panel: a black backdrop that takes the pointer, a scroll area over
// the whole window, and the panel centred in it. A screen rebuilds its column
// from scratch (`rebuild`) after each action; the old widgets are freed at the
// end of the frame, so a button may rebuild the screen from its own press.
// The keyboard or gamepad focus returns to the control of the same name after
// a rebuild. Escape and gamepad B act as BACK (the shell sends them to back();
// a screen shown on its own takes them itself).
//
// Text that comes from outside (warband and member names, friends) is drawn
// in labels that wrap to the column's width and clip what still does not fit,
// so no text can widen the panel past the window.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui.hpp"
#include "scripts/globals.hpp"
#include "scripts/overlay_screen.hpp"

namespace mirk {

class PanelScreen : public OverlayScreen {
public:
    /// Rebuilds the whole column from the services.
    void refresh() override;
    /// BACK: the click cue, then back_pressed.
    void back() override;
    /// The column as built last (tests look into it).
    plat::VBox& column() const { return *column_; }
    /// The widest the column may be in this window.
    float column_width() const;

    /// Gap between buttons of a row.
    static constexpr float ROW_GAP = 8;

protected:
    PanelScreen(const Globals& g, std::string name, float backdrop_alpha, float separation);

    /// Fills the (fresh, empty) column; called by refresh().
    virtual void fill() = 0;
    /// The first build, when the shell places the screen.
    void build() final { refresh(); }

    // --- building blocks: each adds its widget to the column and returns it ------------------
    plat::Label* add_label(std::unique_ptr<plat::Label> label, bool centred = false);
    plat::Label* add_text(std::string_view text, float size, plat::Color color, bool centred = false);
    /// A button centred in its row; `name` keeps the focus on it across rebuilds.
    plat::Button* add_button(std::unique_ptr<plat::Button> button, std::string name);
    /// A single-line entry of the given size, centred, text centred.
    plat::LineEdit* add_entry(std::string placeholder, plat::Vec2 size, std::string name);
    /// Buttons laid out in as many equal columns as their texts allow (preferring `counts`
    /// columns, in order, and one column at the least), centred; every button is named.
    plat::Grid* add_button_rows(std::vector<std::unique_ptr<plat::Button>> buttons, std::vector<int> counts,
                                const std::vector<std::string>& names);
    /// BACK (accent `BLOOD`), raising back_pressed.
    plat::Button* add_back();

    const Globals& g_;
    /// The control (by name) that takes the focus when the screen is first built.
    std::string first_focus_ = "back";

protected:
    void unhandled_input(const plat::InputEvent& e) override;

private:
    void on_size();
    plat::Scroll* scroll_ = nullptr;
    plat::PanelContainer* panel_ = nullptr;
    plat::VBox* column_ = nullptr;
    float separation_;
    float built_width_ = 0;
    bool built_ = false;
};

}  // namespace mirk
