#include "scripts/rune_divider.hpp"

#include "scripts/viking.hpp"

namespace mirk {

using plat::Color;
using plat::Vec2;

RuneDivider::RuneDivider() : Control("RuneDivider") { mouse_filter = plat::MouseFilter::Ignore; }

void RuneDivider::set_compact(bool on) {
    if (on == compact_) return;
    compact_ = on;
    update_minimum_size();
}

void RuneDivider::paint(plat::Canvas& c) {
    const float w = size().x, y = size().y / 2, cx = w / 2;
    constexpr Color CUT{0.02f, 0.018f, 0.016f, 0.85f};
    constexpr Color EDGE{0.24f, 0.2f, 0.17f, 0.9f};
    // Two rules, each a dark cut with a lighter edge above it.
    const float spans[2][2] = {{0.06f * w, cx - 34}, {cx + 34, 0.94f * w}};
    for (const auto& s : spans) {
        c.draw_line({s[0], y + 1.5f}, {s[1], y + 1.5f}, CUT, 3);
        c.draw_line({s[0], y - 1}, {s[1], y - 1}, EDGE, 1);
    }
    // The rune on the corners of a square of half-side 9: a soft glow along the
    // diagonals, then the hourglass (top edge, bottom edge, both diagonals).
    const Vec2 tl{cx - 9, y - 9}, tr{cx + 9, y - 9}, bl{cx - 9, y + 9}, br{cx + 9, y + 9};
    const Color glow = Viking::BLOOD_BRIGHT.with_alpha(0.16f), rune = Viking::BLOOD_BRIGHT.with_alpha(0.95f);
    c.draw_line(tl, br, glow, 9);
    c.draw_line(tr, bl, glow, 9);
    c.draw_line(tl, tr, rune, 2);
    c.draw_line(bl, br, rune, 2);
    c.draw_line(tl, br, rune, 2);
    c.draw_line(tr, bl, rune, 2);
}

}  // namespace mirk
