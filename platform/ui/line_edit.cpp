/*
 * Edits one line of UTF-8 text with a caret, a selection, a length limit and horizontal scrolling.
 * Pointer, key and text events enter through gui_event(), which moves the caret or changes the
 * text. caret_ and anchor_ are byte offsets on character boundaries, and the selection is the span
 * between them, empty when they are equal. update_view() turns the offsets into cached pixel
 * positions that paint() and pointer handling read, so it has to run after a change to text, font
 * or caret. User edits end in edited(), which does this and then notifies listeners; set_text()
 * emits nothing.
 */
#include "platform/ui/line_edit.hpp"

#include <cmath>

#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"

namespace plat {

namespace {

constexpr float CARET_WIDTH = 2;
constexpr double BLINK_PERIOD = 1.0, BLINK_ON = 0.6;

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back one code point: in "aé", 3 bytes long, offset 3 goes to 1, not into the middle of the
// two-byte letter.
std::size_t prev_boundary(std::string_view s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && is_continuation(s[i])) --i;
    return i;
}

std::size_t next_boundary(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && is_continuation(s[i])) ++i;
    return i;
}

// Moves an offset inside a character back to its start and one past the end to the end, so outside
// callers may pass any value.
std::size_t snap_boundary(std::string_view s, std::size_t i) {
    i = std::min(i, s.size());
    while (i > 0 && i < s.size() && is_continuation(s[i])) --i;
    return i;
}

// Ctrl+arrows: over blanks, then over the word.
std::size_t prev_word(std::string_view s, std::size_t i) {
    while (i > 0 && s[i - 1] == ' ') --i;
    while (i > 0 && s[i - 1] != ' ') i = prev_boundary(s, i);
    return i;
}

// Stops at the end of the word: in "ab cd", offset 2 skips the blank and lands on 5. prev_word()
// stops at the start of one instead.
std::size_t next_word(std::string_view s, std::size_t i) {
    while (i < s.size() && s[i] == ' ') ++i;
    while (i < s.size() && s[i] != ' ') i = next_boundary(s, i);
    return i;
}

// Writes one to four bytes by the size of the code point: U+00E9 becomes C3 A9. The value is not
// checked here, so callers pass a decoded code point.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Keys whose characters arrive as Text events: taken while editing, so that
// nothing behind the entry acts on them too.
bool is_typing_key(Key k) {
    const auto v = static_cast<std::uint16_t>(k);
    return (v >= 4 && v <= 39) || (v >= 44 && v <= 56);
}

}  // namespace

// Counts the bytes that start a character, which is the number of code points in valid UTF-8.
// Length limits use this count, not bytes.
std::size_t utf8_length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += is_continuation(c) ? 0 : 1;
    return n;
}

// Makes any input fit for a single line: tabs and line breaks turn into blanks, while other
// control characters and invalid bytes are dropped.
std::string sanitize_line(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        const char32_t cp = utf8_next(s, i);
        // A decoding error also yields U+FFFD, so the source bytes are compared to keep a
        // replacement character that was really in the text.
        if (cp == 0xFFFD && s.substr(at, i - at) != "\xEF\xBF\xBD") continue;  // an invalid byte
        if (cp == '\t' || cp == '\n' || cp == '\r') {
            // The carriage return has already added a blank, so the newline after it adds none:
            // "a\r\nb" becomes "a b".
            if (cp == '\n' && !out.empty() && out.back() == ' ' && at > 0 && s[at - 1] == '\r') continue;
            out += ' ';
            continue;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        append_utf8(out, cp);
    }
    return out;
}

LineEdit::LineEdit(std::string name) : Control(std::move(name)) {
    focus_mode = FocusMode::All;
    normal_.face = {0.06f, 0.055f, 0.05f, 1};
    normal_.border = {0.3f, 0.27f, 0.25f, 1};
    normal_.set_border(1).set_radius(4).set_margins(10, 6);
    // Copied after the border and margins are set, so all three styles start with the same margins
    // and the text does not shift when the state changes.
    focus_ = normal_;
    focus_.border = {0.8f, 0.15f, 0.18f, 1};
    disabled_ = normal_;
    disabled_.face = {0.1f, 0.09f, 0.09f, 1};
}

// --- settings ---------------------------------------------------------------------------

void LineEdit::set_text(std::string_view text) {
    text_ = sanitize_line(text);
    // The limit is walked in code points so that the cut never splits a character.
    if (max_length_ > 0 && utf8_length(text_) > std::size_t(max_length_)) {
        std::size_t i = 0;
        for (int n = 0; n < max_length_; ++n) i = next_boundary(text_, i);
        text_.resize(i);
    }
    caret_ = anchor_ = text_.size();
    update_view();
}

void LineEdit::set_placeholder(std::string text) {
    placeholder_ = std::move(text);
    update_view();
}

// Zero or less means no limit. Setting the text again applies the new limit at once, and also
// moves the caret to the end.
void LineEdit::set_max_length(int code_points) {
    max_length_ = std::max(0, code_points);
    set_text(std::string(text_));
}

void LineEdit::set_font(FontRef font) {
    font_ = std::move(font);
    update_minimum_size();
    update_view();
}

void LineEdit::set_font_size(float size) {
    font_size_ = size;
    update_minimum_size();
    update_view();
}

void LineEdit::set_style_normal(const PanelStyle& s) { normal_ = s; update_minimum_size(); }
void LineEdit::set_style_focus(const PanelStyle& s) { focus_ = s; update_minimum_size(); }
void LineEdit::set_style_disabled(const PanelStyle& s) { disabled_ = s; update_minimum_size(); }

// Disabled wins over focused.
const PanelStyle& LineEdit::current_style() const {
    if (is_disabled()) return disabled_;
    return has_focus() ? focus_ : normal_;
}

Rect2 LineEdit::content_rect() const {
    const PanelStyle& s = current_style();
    return {s.margin_left, s.margin_top, std::max(0.0f, size().x - s.margin_left - s.margin_right),
            std::max(0.0f, size().y - s.margin_top - s.margin_bottom)};
}

// Uses the largest margins of the three styles, so gaining focus or being disabled does not change
// the minimum size. With margins totalling 20 by 12 and a line height of 20, the result is 60 by
// 32.
Vec2 LineEdit::compute_minimum_size() const {
    float mx = 0, my = 0;
    for (const PanelStyle* s : {&normal_, &focus_, &disabled_}) {
        mx = std::max(mx, s->margin_left + s->margin_right);
        my = std::max(my, s->margin_top + s->margin_bottom);
    }
    FontRef f = font_or_default(font_);
    const float lh = f ? f->line_height(font_size_) : font_size_;
    return {mx + lh * 2, my + lh};
}

// --- caret, selection, editing -----------------------------------------------------------------

void LineEdit::set_caret(std::size_t byte) {
    caret_ = anchor_ = snap_boundary(text_, byte);
    update_view();
}

// The ends may come in either order; the caret lands on the second, and later extending moves that
// end.
void LineEdit::select(std::size_t from, std::size_t to) {
    anchor_ = snap_boundary(text_, from);
    caret_ = snap_boundary(text_, to);
    update_view();
}

std::string LineEdit::selected_text() const {
    const std::size_t a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    return text_.substr(a, b - a);
}

// With extend the anchor stays and the selection grows or shrinks; without it the selection
// collapses. The blink restarts so the caret is visible right after a move.
void LineEdit::move_caret(std::size_t to, bool extend) {
    caret_ = snap_boundary(text_, to);
    if (!extend) anchor_ = caret_;
    blink_from_ = ui_time();
    update_view();
}

// Needs from <= to, both on character boundaries. The cached positions are stale afterwards until
// the caller runs edited().
void LineEdit::erase_range(std::size_t from, std::size_t to) {
    text_.erase(from, to - from);
    caret_ = anchor_ = from;
}

bool LineEdit::delete_selection() {
    if (!has_selection()) return false;
    erase_range(std::min(anchor_, caret_), std::max(anchor_, caret_));
    return true;
}

// The signal comes last because a listener may free the entry; callers must not touch members
// afterwards without checking life().
void LineEdit::edited() {
    blink_from_ = ui_time();
    update_view();
    text_changed.emit(text_);
}

// Replaces the selection with as much of the text as fits, and returns false if some was cut off.
bool LineEdit::insert_text(std::string_view utf8) {
    std::string add = sanitize_line(utf8);
    const bool had_selection = has_selection();
    std::size_t room = SIZE_MAX;
    if (max_length_ > 0) {
        // The selection is about to go, so it does not count: with a limit of 10, 8 characters in
        // the entry and 3 selected, 5 stay and there is room for 5 more.
        const std::size_t keep = utf8_length(text_) - utf8_length(selected_text());
        room = std::size_t(max_length_) > keep ? std::size_t(max_length_) - keep : 0;
    }
    bool refused = false;
    if (utf8_length(add) > room) {
        std::size_t i = 0;
        for (std::size_t n = 0; n < room; ++n) i = next_boundary(add, i);
        add.resize(i);
        refused = true;
    }
    delete_selection();
    if (!add.empty()) {
        text_.insert(caret_, add);
        caret_ += add.size();
        anchor_ = caret_;
    }
    auto life = this->life();  // a listener may free the entry
    // Text that sanitizes to nothing still deletes the selection, and that counts as an edit.
    if (!add.empty() || had_selection) edited();
    if (refused && !life.expired()) text_change_rejected.emit();
    return !refused;
}

// --- view --------------------------------------------------------------------------------------

float LineEdit::x_of(std::size_t byte) const {
    FontRef f = font_or_default(font_);
    if (!f || byte == 0) return 0;
    return f->measure(std::string_view(text_).substr(0, byte), font_size_).x;
}

// Measures the prefix at each boundary, so the cost grows with the text. With boundaries at 0, 10
// and 20, an x of 14 picks the one at 10; a tie goes to the earlier one.
std::size_t LineEdit::byte_at(float x) const {
    // The boundary nearest to x (text coordinates).
    std::size_t best = 0;
    float best_d = std::fabs(x);
    for (std::size_t i = next_boundary(text_, 0); i <= text_.size(); i = next_boundary(text_, i)) {
        const float d = std::fabs(x_of(i) - x);
        if (d < best_d) { best = i; best_d = d; }
        // next_boundary() stays at the end once there, so without this the loop would not finish.
        if (i == text_.size()) break;
    }
    return best;
}

void LineEdit::update_view() {
    FontRef f = font_or_default(font_);
    placeholder_width_ = f ? f->measure(placeholder_, font_size_).x : 0;
    text_width_ = x_of(text_.size());
    caret_x_ = x_of(caret_);
    anchor_x_ = anchor_ == caret_ ? caret_x_ : x_of(anchor_);
    const float w = content_rect().size.x;
    // The caret's width is included so that a caret after the last character is not clipped.
    if (text_width_ + CARET_WIDTH <= w) {
        scroll_x_ = 0;
        return;
    }
    // Longer than the box: the text scrolls so the caret stays in view.
    if (caret_x_ - scroll_x_ > w - CARET_WIDTH) scroll_x_ = caret_x_ - w + CARET_WIDTH;
    // The view moves only as far as needed: in a box 100 wide, a caret at 150 gives a scroll of
    // 52, and moving back within the visible part leaves it there.
    if (caret_x_ < scroll_x_) scroll_x_ = caret_x_;
    // After a deletion this pulls the text back, so no gap is left at its right end.
    scroll_x_ = clamp(scroll_x_, 0.0f, std::max(0.0f, text_width_ + CARET_WIDTH - w));
}

void LineEdit::paint(Canvas& canvas) {
    canvas.draw_panel({{}, size()}, current_style());
    FontRef f = font_or_default(font_);
    if (!f) return;
    const Rect2 area = content_rect();
    const float lh = f->line_height(font_size_);
    const float top = std::round(area.top() + (area.size.y - lh) * 0.5f);
    const bool empty = text_.empty();
    const float shown_w = empty ? placeholder_width_ : text_width_;
    float x0 = area.left() - scroll_x_;
    // Alignment applies only to text that fits; longer text is placed by the scroll offset.
    // gui_event() repeats this calculation, and the two must agree or clicks would land on the
    // wrong character.
    if (shown_w + CARET_WIDTH <= area.size.x) {
        if (align == HAlign::Center) x0 = area.left() + std::floor((area.size.x - shown_w) * 0.5f);
        else if (align == HAlign::Right) x0 = area.right() - shown_w - CARET_WIDTH;
    }
    canvas.push_clip(area);
    if (has_selection() && has_focus()) {
        const float a = std::min(anchor_x_, caret_x_), b = std::max(anchor_x_, caret_x_);
        canvas.draw_rect({x0 + a, top, b - a, lh}, selection_color);
    }
    const float baseline = top + std::round(f->ascent(font_size_));
    if (empty) canvas.draw_text(*f, {x0, baseline}, placeholder_, font_size_, placeholder_color);
    else canvas.draw_text(*f, {x0, baseline}, text_, font_size_, is_disabled() ? placeholder_color : font_color);
    // Visible for the first 0.6 of each second since the last move or edit: after 2.7 seconds the
    // phase is 0.7 and the caret is hidden.
    if (has_focus() && !is_disabled() && fmod_floor(ui_time() - blink_from_, BLINK_PERIOD) < BLINK_ON) {
        const float cx = empty ? x0 : x0 + caret_x_;
        canvas.draw_rect({std::round(cx), top, CARET_WIDTH, lh}, caret_color);
    }
    canvas.pop_clip();
}

// --- input ----------------------------------------------------------------------------------------

bool LineEdit::gui_event(const GuiEvent& e, Gui& gui) {
    if (is_disabled()) return false;
    const InputEvent& ev = e.event;
    if (e.is_press() || e.is_drag() || e.is_release()) {
        if (e.is_press()) selecting_ = true;
        else if (!selecting_) return false;
        FontRef f = font_or_default(font_);
        const Rect2 area = content_rect();
        float x0 = area.left() - scroll_x_;
        if (f && text_width_ + CARET_WIDTH <= area.size.x) {
            if (align == HAlign::Center) x0 = area.left() + std::floor((area.size.x - text_width_) * 0.5f);
            else if (align == HAlign::Right) x0 = area.right() - text_width_ - CARET_WIDTH;
        }
        // A press sets both ends of the selection; drag and release move only the caret, which
        // selects the text in between.
        move_caret(byte_at(ev.position.x - x0), !e.is_press());
        if (e.is_release()) selecting_ = false;
        return true;
    }
    if (ev.type == InputEvent::Type::Text) {
        // The event is consumed even when the length limit refuses the text.
        insert_text(ev.text);
        return true;
    }
    if (ev.type == InputEvent::Type::Key && ev.pressed) return handle_key(ev, gui);
    return false;
}

bool LineEdit::handle_key(const InputEvent& ev, Gui& gui) {
    const bool ctrl = (ev.mods & (MOD_CTRL | MOD_GUI)) != 0;
    const bool shift = (ev.mods & MOD_SHIFT) != 0;
    // Alt combinations are left to others, even for the editing keys below.
    if (ev.mods & MOD_ALT) return false;
    switch (ev.key) {
    case Key::Left:
        // A plain arrow with a selection jumps to its edge instead of moving one step. The key is
        // consumed at the ends of the text too, so it does not move the focus.
        if (has_selection() && !shift) move_caret(std::min(anchor_, caret_), false);
        else move_caret(ctrl ? prev_word(text_, caret_) : prev_boundary(text_, caret_), shift);
        return true;
    case Key::Right:
        if (has_selection() && !shift) move_caret(std::max(anchor_, caret_), false);
        else move_caret(ctrl ? next_word(text_, caret_) : next_boundary(text_, caret_), shift);
        return true;
    case Key::Home: move_caret(0, shift); return true;
    case Key::End: move_caret(text_.size(), shift); return true;
    case Key::Backspace:
        // A selection is deleted as a whole; only without one does the key remove a character, or
        // a word with Ctrl.
        if (!delete_selection()) {
            if (caret_ == 0) return true;
            erase_range(ctrl ? prev_word(text_, caret_) : prev_boundary(text_, caret_), caret_);
        }
        edited();
        return true;
    case Key::Delete:
        if (!delete_selection()) {
            if (caret_ == text_.size()) return true;
            const std::size_t end = ctrl ? next_word(text_, caret_) : next_boundary(text_, caret_);
            erase_range(caret_, end);
        }
        edited();
        return true;
    case Key::Return:
    case Key::KpEnter:
        // Auto-repeat does not submit again, but the key is still consumed.
        if (!ev.echo) text_submitted.emit(text_);
        return true;
    default: break;
    }
    if (ctrl) {
        switch (ev.key) {
        case Key::A: select_all(); return true;
        case Key::C:
            // Without a selection the clipboard keeps its contents.
            if (has_selection()) gui.clipboard().set(selected_text());
            return true;
        case Key::X:
            if (has_selection()) {
                // Copied first, since deleting collapses the selection.
                gui.clipboard().set(selected_text());
                delete_selection();
                edited();
            }
            return true;
        case Key::V: insert_text(gui.clipboard().get()); return true;
        // Other shortcuts are not consumed, so something else can handle them.
        default: return false;
        }
    }
    // The character itself comes in a separate Text event, so nothing is inserted here.
    return is_typing_key(ev.key);
}

}  // namespace plat
