#pragma once
// MenuScreen: what the between-runs screens (store, streak, codex, hall of
// deeds, cache, rune codes, settings) share beyond the shell's overlay base.
// Each is a full-window control that the shell places in its overlay slot; it
// builds its frame once when placed, raises `back_pressed` from its BACK
// button (the shell turns Escape and gamepad B into the same), and rebuilds
// its content from the profile with `refresh`.
//
// A rebuild keeps the keyboard and gamepad focus: the focused control's name
// is remembered and the new control of that name takes the focus once it has
// been laid out, so a purchase made with the keys leaves the focus on the card
// that was bought, in view. Controls that should keep the focus across a
// rebuild get unique names ("buy:speed").
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/button.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/scroll.hpp"
#include "scripts/globals.hpp"
#include "scripts/overlay_screen.hpp"

namespace mirk {

/// A panel that keys and the gamepad can focus, so that text with no button in it can be
/// reached and scrolled into view; the focus shows as a ring in the kit's accent.
class FocusPanel : public plat::PanelContainer {
public:
    FocusPanel(const plat::PanelStyle& style, plat::Color ring, std::string name = {});

protected:
    void paint_over(plat::Canvas& canvas) override;

private:
    plat::Color ring_;
};

/// The kit of the between-runs screens over the shell's overlay base (`OverlayScreen`, or
/// `StreakOverlay` for the streak screen).
template <class Base>
class MenuScreenT : public Base {
public:
    MenuScreenT(const Globals& g, std::string name);

    /// Rebuilds the content from the profile (keeping the focus); nothing before the build.
    void refresh() override;
    bool is_built() const { return built_; }

protected:
    /// Builds the fixed parts (backdrop, header, containers), once, when placed.
    virtual void build_frame() = 0;
    /// Fills the content from the profile (after build_frame and at every refresh).
    virtual void rebuild() = 0;

    void build() final;
    void process(double dt) override;

    // --- building blocks -------------------------------------------------------------------
    /// The black backdrop (taking every pointer event) and the atmosphere over it.
    void add_backdrop(float alpha = 0.96f, bool top_glow = true);
    /// A full-window margin box (40 px left and right, 14 px top and bottom by default).
    plat::Margin* add_margins(float lr = 40, float tb = 14);
    struct ScrollColumn {
        plat::Scroll* scroll;
        plat::VBox* column;
    };
    /// A vertical scroll area in `parent` that takes the free height, holding one column with
    /// a gutter on the right for the scroll bar.
    ScrollColumn add_scroll_column(plat::Control& parent, float separation = 10);
    /// A panel of the kit centred in a scroll area over the whole window (inside the margins),
    /// holding a column at least `min_width` wide: the frame of the smaller screens.
    plat::VBox* add_centred_panel(float min_width = 560, float separation = 10);
    /// The "BACK" button, IRON_LT, raising back_pressed.
    std::unique_ptr<plat::Button> make_back_button(plat::Vec2 min_size = {160, 48});
    /// A 220 x 52 BACK centred on a row of its own, at the end of `column`.
    void add_back_row(plat::Control& column);
    /// A header row: the title on the left, BACK on the right.
    plat::HBox* add_header(plat::Control& parent, std::string_view title, float size = 34);
    /// Empties a container for a rebuild: its children are hidden now and freed at the end of
    /// the frame (a button may be rebuilding from inside its own `pressed`).
    static void clear(plat::Control& container);
    /// Makes a button as wide as its text with 64 px to spare, and at least `min_size` (the
    /// kit's buttons clip a text that does not fit).
    static void fit_to_text(plat::Button& b, plat::Vec2 min_size);
    /// A wrapped label of the kit (body_label or make_label) that takes the width it is given.
    static plat::Label* wrapped(plat::Label* l);

    /// The live descendant control of this name, or null.
    plat::Control* find_control(std::string_view name) const;
    /// The focused descendant, or null.
    plat::Control* focused_control() const;

    const Globals& g_;

private:
    bool built_ = false;
    std::string refocus_;  ///< name of the control that had the focus before the last rebuild
};

using MenuScreen = MenuScreenT<OverlayScreen>;

}  // namespace mirk
