#pragma once
// LineEdit: single-line text entry. UTF-8 throughout: the caret and the
// selection always sit between code points. A maximum length (in code points)
// refuses whatever would go beyond it, typed or pasted. Keys while focused:
// Left/Right (Ctrl: by word, Shift: extend the selection), Home/End,
// Backspace/Delete (Ctrl: a word), Ctrl+A, Ctrl+C/X/V through the clipboard,
// Enter submits. Text arrives as Text events; control characters are dropped
// and line breaks and tabs become spaces.
#include <string>

#include "platform/gfx/font.hpp"
#include "platform/ui/control.hpp"

namespace plat {

/// `s` as valid UTF-8 for one line: invalid bytes and control characters dropped,
/// tabs and line breaks turned into spaces.
std::string sanitize_line(std::string_view s);
/// Number of code points in valid UTF-8.
std::size_t utf8_length(std::string_view s);

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = {});

    /// Replaces the text (sanitised, cut to the limit) and puts the caret at its end;
    /// raises nothing.
    void set_text(std::string_view text);
    const std::string& text() const { return text_; }
    void set_placeholder(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    /// The most code points the text may hold (0: no limit); a longer text is cut.
    void set_max_length(int code_points);
    int max_length() const { return max_length_; }
    /// Null means the toolkit's default face.
    void set_font(FontRef font);
    void set_font_size(float size);
    float font_size() const { return font_size_; }
    void set_style_normal(const PanelStyle& s);
    void set_style_focus(const PanelStyle& s);
    void set_style_disabled(const PanelStyle& s);

    HAlign align = HAlign::Left;
    Color font_color = Color{0.92f, 0.9f, 0.86f};
    Color placeholder_color = Color{0.55f, 0.52f, 0.5f};
    Color selection_color = Color{0.6f, 0.15f, 0.18f, 0.55f};
    Color caret_color = Color::white();

    // --- caret and selection (byte offsets on code point boundaries) -----------
    std::size_t caret() const { return caret_; }
    void set_caret(std::size_t byte);
    /// The caret as a count of code points from the start.
    std::size_t caret_column() const { return utf8_length(std::string_view(text_).substr(0, caret_)); }
    void select(std::size_t from, std::size_t to);
    void select_all() { select(0, text_.size()); }
    void deselect() { anchor_ = caret_; }
    bool has_selection() const { return anchor_ != caret_; }
    std::string selected_text() const;

    /// Inserts at the caret, replacing the selection, as much as the limit lets in.
    /// Raises text_changed when the text changed; false (and text_change_rejected) when
    /// some of `utf8` was refused.
    bool insert_text(std::string_view utf8);

    Signal<const std::string&> text_changed, text_submitted;
    /// Input was refused by the length limit.
    Signal<> text_change_rejected;

protected:
    Vec2 compute_minimum_size() const override;
    void on_resized() override { update_view(); }
    void paint(Canvas& canvas) override;
    bool gui_event(const GuiEvent& e, Gui& gui) override;
    void cancel_press() override { selecting_ = false; }
    bool wants_text_input() const override { return true; }

private:
    bool handle_key(const InputEvent& e, Gui& gui);
    void move_caret(std::size_t to, bool extend);
    void erase_range(std::size_t from, std::size_t to);
    bool delete_selection();
    void edited();
    void update_view();
    float x_of(std::size_t byte) const;
    std::size_t byte_at(float x) const;
    const PanelStyle& current_style() const;
    Rect2 content_rect() const;

    std::string text_, placeholder_;
    int max_length_ = 0;
    FontRef font_;
    float font_size_ = 18;
    PanelStyle normal_, focus_, disabled_;
    std::size_t caret_ = 0, anchor_ = 0;
    bool selecting_ = false;
    double blink_from_ = 0;
    // View, measured on change only.
    float text_width_ = 0, placeholder_width_ = 0, scroll_x_ = 0, caret_x_ = 0, anchor_x_ = 0;
};

}  // namespace plat
