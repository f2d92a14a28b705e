/*
 * Breaks a label's text into lines, measures them, and draws them aligned inside the control's
 * rect. Setters either mark the cached lines stale or just ask for a new minimum size, and
 * ensure_lines() rebuilds the cache on demand, so whatever reads the lines for measuring or
 * painting calls it first. Lines are byte ranges into text_, so they hold only until that string
 * changes. With wrapping on, the width decides the line count and the line count decides the
 * minimum height; on_resized() closes that loop.
 */
#include "platform/ui/label.hpp"

#include <cmath>
#include <limits>

namespace plat {

FontRef font_or_default(const FontRef& f) { return f ? f : Font::default_font(); }

Label::Label(std::string text, std::string name) : Control(std::move(name)), text_(std::move(text)) {
    mouse_filter = MouseFilter::Ignore;
}

void Label::text_changed() {
    lines_dirty_ = true;
    update_minimum_size();
}

// Like the other setters, returns early on an equal value, so assigning the same text every frame
// costs no measuring.
void Label::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    text_changed();
}

void Label::set_font(FontRef font) {
    if (font == font_) return;
    font_ = std::move(font);
    text_changed();
}

void Label::set_font_size(float size) {
    if (size == font_size_) return;
    font_size_ = size;
    text_changed();
}

void Label::set_autowrap(bool on) {
    if (on == autowrap_) return;
    autowrap_ = on;
    text_changed();
}

// Clipping changes only the minimum width, not the line breaks, so the cached lines stay valid.
void Label::set_clip_text(bool on) {
    if (on == clip_text_) return;
    clip_text_ = on;
    update_minimum_size();
}

void Label::set_line_spacing(float px) {
    if (px == line_spacing_) return;
    line_spacing_ = px;
    update_minimum_size();
}

// Infinity stands for no wrapping. While the width is still 0, a custom minimum width is used as
// the wrap width instead.
float Label::wrap_width() const {
    if (!autowrap_) return std::numeric_limits<float>::infinity();
    if (size().x > 0) return size().x;
    if (custom_minimum_size().x > 0) return custom_minimum_size().x;
    return std::numeric_limits<float>::infinity();  // not laid out yet: one line per paragraph
}

void Label::ensure_lines() const {
    const float ww = wrap_width();
    // The width is compared as well because a resize moves the breaks without setting the dirty
    // flag. Infinity equals itself, so resizing an unwrapped label measures nothing again.
    if (!lines_dirty_ && ww == lines_width_) return;
    lines_dirty_ = false;
    lines_width_ = ww;
    lines_.clear();
    measured_font_ = font_or_default(font_);
    if (!measured_font_) return;
    const Font& f = *measured_font_;
    const std::string_view all = text_;
    auto width_of = [&](std::size_t b, std::size_t e) { return e > b ? f.measure(all.substr(b, e - b), font_size_).x : 0.0f; };
    auto push = [&](std::size_t b, std::size_t e) {
        lines_.push_back({std::uint32_t(b), std::uint32_t(e - b), width_of(b, e)});
    };

    std::size_t p = 0;
    while (true) {
        // Every newline ends a paragraph, and one at the very end leaves an empty last line: "a\n"
        // gives two lines, empty text gives one.
        std::size_t p_end = all.find('\n', p);
        if (p_end == std::string_view::npos) p_end = all.size();
        if (!std::isfinite(ww)) {
            push(p, p_end);
        } else {
            // Greedy word wrap: a word goes on the line while it fits; a word wider
            // than the label stands alone on its line.
            std::size_t i = p, line_b = p, line_e = p;
            float line_w = 0;
            // At wrap width 100, with words 40 wide and blanks of 5, two words reach 85. A third
            // would reach 130, so the line is pushed and that word opens the next one with line_w
            // at 40.
            while (i < p_end) {
                const std::size_t ws_b = i;
                while (i < p_end && all[i] == ' ') ++i;
                const std::size_t word_b = i;
                while (i < p_end && all[i] != ' ') ++i;
                if (word_b == i) break;  // trailing blanks
                const float space_w = width_of(ws_b, word_b);
                const float word_w = width_of(word_b, i);
                // These are equal only while the line has no word yet, so the first word is taken
                // whatever its width, and blanks at the start of a paragraph count as indentation.
                if (line_e == line_b) {
                    line_e = i;
                    line_w = space_w + word_w;
                } else if (line_w + space_w + word_w <= ww) {
                    line_e = i;
                    line_w += space_w + word_w;
                } else {
                    push(line_b, line_e);
                    line_b = word_b;
                    line_e = i;
                    line_w = word_w;
                }
            }
            // Pushes the unfinished last line, or an empty one for a blank paragraph, which keeps
            // its height that way.
            push(line_b, line_e);
        }
        if (p_end >= all.size()) break;
        p = p_end + 1;
    }
}

int Label::line_count() const {
    ensure_lines();
    return int(lines_.size());
}

Vec2 Label::text_size() const {
    ensure_lines();
    if (!measured_font_) return {};
    float w = 0;
    for (const Line& l : lines_) w = std::max(w, l.width);
    const auto n = float(std::max<std::size_t>(1, lines_.size()));
    // Spacing goes between lines only: three lines of height 20 with spacing 4 take 68.
    return {w, n * measured_font_->line_height(font_size_) + (n - 1) * line_spacing_};
}

Vec2 Label::compute_minimum_size() const {
    Vec2 t = text_size();
    // A wrapped or clipped label must be able to get narrower than its text, so the text sets no
    // minimum width.
    if (autowrap_ || clip_text_) t.x = 0;
    return t;
}

void Label::on_resized() {
    if (!autowrap_) return;
    // Only the number of lines feeds the minimum height.
    const std::size_t before = lines_.size();
    ensure_lines();
    if (lines_.size() != before) update_minimum_size();
}

void Label::paint(Canvas& canvas) {
    ensure_lines();
    if (!measured_font_ || lines_.empty() || text_.empty()) return;
    const Font& f = *measured_font_;
    const float lh = f.line_height(font_size_);
    const float total = text_size().y;
    float top = 0;
    // Negative when the text is taller than the rect, so centred text then sticks out at both
    // ends.
    if (v_align == VAlign::Center) top = std::floor((size().y - total) * 0.5f);
    else if (v_align == VAlign::Bottom) top = size().y - total;
    if (clip_text_) canvas.push_clip({{}, size()});
    const bool shadow = shadow_color.a > 0;
    const std::string_view all = text_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        // An empty line draws nothing, but its index still moves the following lines down.
        if (l.length == 0) continue;
        float x = 0;
        if (h_align == HAlign::Center) x = std::floor((size().x - l.width) * 0.5f);
        else if (h_align == HAlign::Right) x = size().x - l.width;
        const Vec2 at{x, std::round(top + f.ascent(font_size_) + float(i) * (lh + line_spacing_))};
        const std::string_view s = all.substr(l.begin, l.length);
        // The shadow goes first so that the text covers it.
        if (shadow) canvas.draw_text(f, at + shadow_offset, s, font_size_, shadow_color);
        canvas.draw_text(f, at, s, font_size_, color);
    }
    if (clip_text_) canvas.pop_clip();
}

}  // namespace plat
