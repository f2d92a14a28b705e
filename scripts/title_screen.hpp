#pragma once
// TitleScreen: the hub between runs. The game's name over an animated sky, a
// line of the player's state, the banner of a running event, the three ways
// into a run and the buttons that open every other screen. It decides nothing
// itself: each button raises a notification that the shell answers. The shell
// builds it once and calls refresh() every time it shows it again.
//
// A button whose screen this build does not have (ShellScreens) is not shown.
#include <memory>
#include <string>

#include "platform/ui/control.hpp"
#include "scripts/globals.hpp"
#include "scripts/shell_screens.hpp"

namespace plat {
class Button; class HBox; class Label; class Margin; class PanelContainer; class Particles2D; class Scroll; class TextureRect;
class VBox;
}

namespace mirk {

class RuneDivider;
class SaveNotice;

class TitleScreen : public plat::Control {
public:
    static constexpr const char* MARK_IMAGE = "assets/splash-mark";
    static constexpr const char* SKY_SHADER = "shaders/aurora.glsl";
    static constexpr const char* MORE_CLOSED = "MORE  \u25be";
    static constexpr const char* MORE_OPEN = "LESS  \u25b4";
    static constexpr const char* CONTROLS_HINT = "SPACE / tap: jump      DOWN / swipe down: slide";
    static constexpr int COLUMN_ELEMENTS = 14;
    /// A window shorter than this shows the column compact: without the mark plate and the
    /// tagline (as the MORE panel does), with a slimmer divider and margins, so that every
    /// way into a run fits a 960 x 540 window.
    static constexpr float COMPACT_BELOW = 640;

    /// `screens` says which overlay screens exist; their buttons are shown, the others not.
    TitleScreen(const Globals& g, const ShellScreens& screens);
    ~TitleScreen() override;

    plat::Signal<> play_pressed, hunt_pressed, daily_pressed, store_pressed, streak_pressed, codex_pressed,
        redeem_pressed, settings_pressed, links_pressed, hird_pressed, gifts_pressed, hall_pressed,
        ranks_pressed, cache_pressed, link_pressed;

    /// Brings every profile-dependent text and mark up to date (nothing before the build).
    void refresh();
    /// Whether the MORE panel is open.
    bool more_open() const { return more_open_; }
    /// Seconds since the screen was built.
    double clock() const { return t_; }
    bool built() const { return built_; }
    bool compact() const { return compact_; }

    // --- the drawn elements (tests, the screenshot tour) ------------------------------
    plat::Label& profile_line() const { return *profile_; }
    plat::Label& banner_text() const { return *banner_text_; }
    plat::PanelContainer& banner() const { return *banner_; }
    plat::PanelContainer& mark_plate() const { return *plate_; }
    plat::Label& game_title() const { return *title_; }
    plat::Label& tagline() const { return *tagline_; }
    plat::Button& play_button() const { return *play_; }
    plat::Button& hunt_button() const { return *hunt_; }
    plat::Button& daily_button() const { return *daily_; }
    plat::Button& more_toggle() const { return *more_; }
    plat::VBox& more_panel() const { return *more_panel_; }
    /// The button with this (upper-case) text anywhere on the screen, or null.
    plat::Button* button(std::string_view text) const;
    plat::TextureRect& red_glow() const { return *glow_; }
    plat::Particles2D& embers() const { return *embers_; }
    plat::Scroll& scroll() const { return *scroll_; }
    SaveNotice& save_notice() const { return *notice_; }
    /// The column's elements, top to bottom (the entrance order).
    plat::Control& column_element(int i) const { return *column_[i]; }
    /// The sky's "intensity" parameter.
    float sky_intensity() const;
    /// Whether an attention mark is on: the STREAK or the cache button in the primary look.
    bool streak_marked() const { return streak_marked_; }
    bool cache_marked() const { return cache_marked_; }

protected:
    void on_ready() override;
    void process(double dt) override;
    void on_resized() override;

private:
    class Sky;
    void build();
    void toggle_more();
    /// Shows or hides the plate and the tagline for the MORE panel and a short window.
    void apply_room();
    plat::Button* nav_button(plat::HBox& row, const char* text, plat::Signal<>& notify, float width = 190);
    void set_mark(plat::Button* b, bool on, const char* plain, const char* marked, bool& flag);

    const Globals& g_;
    ShellScreens screens_;
    bool built_ = false, more_open_ = false, compact_ = false;
    bool streak_marked_ = false, cache_marked_ = false;
    double t_ = 0.0;
    Sky* sky_ = nullptr;
    plat::Particles2D* embers_ = nullptr;
    plat::TextureRect* glow_ = nullptr;
    plat::Scroll* scroll_ = nullptr;
    plat::Control* column_[COLUMN_ELEMENTS] = {};
    plat::PanelContainer* plate_ = nullptr;
    plat::PanelContainer* banner_ = nullptr;
    plat::Label *title_ = nullptr, *tagline_ = nullptr, *banner_text_ = nullptr, *profile_ = nullptr;
    plat::Label* hint_ = nullptr;  ///< the controls line, naming the keys as bound
    plat::Button *play_ = nullptr, *hunt_ = nullptr, *daily_ = nullptr, *more_ = nullptr;
    plat::Button *streak_ = nullptr, *cache_ = nullptr;
    plat::VBox* more_panel_ = nullptr;
    plat::Margin* margin_ = nullptr;
    RuneDivider* divider_ = nullptr;
    SaveNotice* notice_ = nullptr;
};

}  // namespace mirk
