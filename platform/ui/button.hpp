#pragma once
// Button: a panel style and a text colour per state, an optional icon, and
// press/release semantics:
//   button_down  the pointer (or Enter/Space/gamepad A on the focused button) goes down
//   button_up    it comes up, or the press is cancelled
//   pressed      it came up over the button: a press dragged off and released
//                elsewhere does not fire
//   toggled      toggle mode flips on every completed press (before `pressed`)
// A disabled button ignores input. Switch is a toggle drawn as an on/off track.
#include <array>
#include <string>

#include "platform/gfx/font.hpp"
#include "platform/ui/control.hpp"

namespace plat {

enum class ButtonState : std::uint8_t { Normal, Hover, Pressed, Disabled, Focus };
constexpr std::size_t BUTTON_STATE_COUNT = 5;

class Button : public Control {
public:
    explicit Button(std::string text = {}, std::string name = {});

    void set_text(std::string text);
    const std::string& text() const { return text_; }
    /// An icon drawn before the text; `size` 0 uses the texture's own size.
    void set_icon(TextureRef icon, Vec2 size = {});
    const TextureRef& icon() const { return icon_; }
    /// Null means the toolkit's default face.
    void set_font(FontRef font);
    const FontRef& font() const { return font_; }
    void set_font_size(float size);
    float font_size() const { return font_size_; }
    /// Clips text that does not fit; the minimum width no longer follows the text.
    void set_clip_text(bool on);

    void set_style(ButtonState s, const PanelStyle& style);
    /// The same style for every state.
    void set_all_styles(const PanelStyle& style);
    const PanelStyle& style(ButtonState s) const { return styles_[std::size_t(s)]; }
    void set_font_color(ButtonState s, Color c) { colors_[std::size_t(s)] = c; }
    Color font_color(ButtonState s) const { return colors_[std::size_t(s)]; }
    HAlign text_align = HAlign::Center;

    bool toggle_mode = false;
    /// The toggle state; `notify` raises `toggled` when it changes.
    void set_pressed(bool on, bool notify = false);
    bool is_pressed() const { return on_; }
    /// A press is being held on the button right now.
    bool is_held() const { return held_; }
    /// The state whose style and colour are drawn now.
    ButtonState draw_state() const;

    Signal<> pressed, button_down, button_up;
    Signal<bool> toggled;

protected:
    Vec2 compute_minimum_size() const override;
    void paint(Canvas& canvas) override;
    bool gui_event(const GuiEvent& e, Gui& gui) override;
    void cancel_press() override;
    /// A completed press: flips a toggle, then raises `pressed`.
    virtual void activate();
    /// Enter, keypad Enter, Space or gamepad A: the keys that press a focused button.
    static bool is_activate_key(const InputEvent& e);

    /// The text's measured size (cached until text, font or size change).
    Vec2 text_extent() const;
    /// Draws the text in the state's colour, vertically centred in `area`.
    void paint_label(Canvas& canvas, Rect2 area, HAlign align) const;
    /// The rect inside the current state's style margins.
    Rect2 content_rect() const;
    /// The largest margins among the states' styles (left+right, top+bottom).
    Vec2 style_margins() const;

private:
    void text_changed();

    std::string text_;
    TextureRef icon_;
    Vec2 icon_size_;
    FontRef font_;
    float font_size_ = 16;
    bool clip_text_ = false;
    std::array<PanelStyle, BUTTON_STATE_COUNT> styles_{};
    std::array<Color, BUTTON_STATE_COUNT> colors_{};
    bool on_ = false;
    bool held_ = false, held_by_key_ = false, over_ = false;
    int pointer_ = 0;
    mutable Vec2 text_extent_;
    mutable bool extent_dirty_ = true;
};

class Switch : public Button {
public:
    explicit Switch(std::string text = {}, std::string name = {});

    /// The on/off track at the right end.
    void set_track_size(Vec2 s);
    PanelStyle track_off, track_on;
    Color knob_off = Color{0.75f, 0.72f, 0.68f}, knob_on = Color::white();
    float separation = 10;  ///< between text and track

protected:
    Vec2 compute_minimum_size() const override;
    void paint(Canvas& canvas) override;
    void activate() override;

private:
    Vec2 track_size_{44, 24};
    double flipped_at_ = -1;  ///< ui time of the last flip, for the knob's slide
};

}  // namespace plat
