#pragma once
// Label: text in one font and size, aligned inside its rect, optionally
// word-wrapped to its width or clipped to it, with an optional drop shadow.
// Line breaks and widths are measured once per change of text, font, size
// or wrap width, never per frame.
#include <string>
#include <vector>

#include "platform/gfx/font.hpp"
#include "platform/ui/control.hpp"

namespace plat {

/// The font to draw with: `f`, or the toolkit's default face when `f` is null.
FontRef font_or_default(const FontRef& f);

class Label : public Control {
public:
    explicit Label(std::string text = {}, std::string name = {});

    void set_text(std::string text);
    const std::string& text() const { return text_; }
    /// Null means the toolkit's default face. A tracked variant comes from Font::with_spacing.
    void set_font(FontRef font);
    const FontRef& font() const { return font_; }
    void set_font_size(float size);
    float font_size() const { return font_size_; }
    /// Wraps words to the label's width (its minimum height then follows the width).
    void set_autowrap(bool on);
    bool autowrap() const { return autowrap_; }
    /// Clips the text to the rect; the minimum width no longer follows the text.
    void set_clip_text(bool on);
    /// Extra pixels between lines.
    void set_line_spacing(float px);

    Color color = Color::white();
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    Color shadow_color = Color::transparent();  ///< drawn when its alpha is above 0
    Vec2 shadow_offset{1, 1};

    int line_count() const;
    /// The size the text takes (widest line, all lines).
    Vec2 text_size() const;

protected:
    Vec2 compute_minimum_size() const override;
    void on_resized() override;
    void paint(Canvas& canvas) override;

private:
    struct Line {
        std::uint32_t begin, length;
        float width;
    };
    void ensure_lines() const;
    float wrap_width() const;
    void text_changed();

    std::string text_;
    FontRef font_;
    float font_size_ = 16;
    float line_spacing_ = 0;
    bool autowrap_ = false, clip_text_ = false;

    mutable std::vector<Line> lines_;
    mutable FontRef measured_font_;  ///< the face the lines were measured with
    mutable bool lines_dirty_ = true;
    mutable float lines_width_ = -1;  ///< wrap width the lines were broken at
};

}  // namespace plat
