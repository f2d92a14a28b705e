#pragma once
// Small value types shared by every module: vectors, rectangles, colours and
// 2D affine transforms. Single precision, like the renderer.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
};

struct Rect2 {
    Vec2 position, size;
    constexpr Rect2() = default;
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr float left() const { return position.x; }
    constexpr float top() const { return position.y; }
    constexpr float right() const { return position.x + size.x; }
    constexpr float bottom() const { return position.y + size.y; }
    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < right() && p.y < bottom();
    }
    /// Overlap with a positive area (touching edges do not count).
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.right() && o.position.x < right() && position.y < o.bottom() &&
               o.position.y < bottom();
    }
    constexpr Rect2 intersection(const Rect2& o) const {
        float l = std::max(left(), o.left()), t = std::max(top(), o.top());
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return r > l && b > t ? Rect2{l, t, r - l, b - t} : Rect2{l, t, 0, 0};
    }
    constexpr Rect2 grown(float by) const { return {position.x - by, position.y - by, size.x + 2 * by, size.y + 2 * by}; }
    constexpr bool operator==(const Rect2&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    /// Linear blend toward `o` by t (0 gives this colour, 1 gives `o`).
    constexpr Color lerp(const Color& o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
};

/// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Transform2D translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Transform2D scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Transform2D rotation(float r) {
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// Translation, then rotation, then scale, applied to a point in that reverse order
    /// (scale first): the usual node transform.
    static Transform2D trs(Vec2 t, float r, Vec2 s) {
        float cs = r == 0 ? 1 : std::cos(r), sn = r == 0 ? 0 : std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /// this * o: apply o first, then this.
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Transform2D inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    /// Mean scale factor, used to pick line widths and text sizes under scaling.
    float scale_factor() const { return std::sqrt(std::fabs(a * d - b * c)); }
    constexpr bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    constexpr bool operator==(const Transform2D&) const = default;
};

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

template <class T> constexpr T clamp(T v, T lo, T hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr double lerp(double a, double b, double t) { return a + (b - a) * t; }
/// Floored modulo: the result lies in [0, m) for positive m, also for negative x.
inline double fmod_floor(double x, double m) { double r = std::fmod(x, m); return r < 0 ? r + m : r; }
inline long long mod_floor(long long x, long long m) { long long r = x % m; return r < 0 ? r + m : r; }
/// Nearest whole number, halves away from zero.
inline long long round_half_away(double v) { return static_cast<long long>(std::llround(v)); }

}  // namespace plat
