#pragma once
// Font: a TrueType face (stb_truetype) with a glyph atlas, plus an optional
// extra spacing after every glyph (a "tracked" variant shares the face).
// Measuring works without any renderer, so layout runs headless.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/gfx/texture.hpp"

namespace plat {

class FontFace;  // the loaded file and its glyph caches (font.cpp)

class Font {
public:
    /// Loads a .ttf file; null (and one line on stderr naming the file) when it is missing or bad.
    static std::shared_ptr<Font> load(const std::string& path);
    /// A .ttf already in memory; `name` is used in messages.
    static std::shared_ptr<Font> load_memory(std::vector<std::uint8_t> data, const std::string& name);
    /// The toolkit's default face: the one the host set, else DejaVu Sans from the
    /// source tree's assets/fonts/ (null, with one stderr line, when that is missing).
    static std::shared_ptr<Font> default_font();
    /// Sets the process-wide default face (the host does this once at start).
    static void set_default_font(std::shared_ptr<Font> font);

    /// The same face with `extra` pixels after every glyph. Variants share the atlas.
    std::shared_ptr<Font> with_spacing(float extra) const;
    float spacing() const { return spacing_; }

    float ascent(float size) const;
    float descent(float size) const;   ///< positive distance below the baseline
    float line_height(float size) const;
    /// Width of the text (the spacing counts after every glyph) and its height: the line
    /// height times the number of lines ("\n" starts a line; the width is the widest line's).
    Vec2 measure(std::string_view utf8, float size) const;
    bool has_glyph(char32_t cp) const;

    struct GlyphQuad {
        Rect2 rect;  ///< in the caller's units, placed from the origin
        Rect2 uv;    ///< normalised atlas coordinates
    };
    /// Glyph quads for `utf8` with the baseline's start at `origin` (appended to `out`).
    /// `raster_scale` is the number of device pixels per unit, so text stays sharp when
    /// the frame is scaled up; glyphs are rasterised into the atlas on first use.
    void layout(std::string_view utf8, float size, Vec2 origin, float raster_scale,
                std::vector<GlyphQuad>& out) const;
    /// The single-channel atlas holding every glyph rasterised so far.
    const TextureRef& atlas() const;
    /// A fully covered texel of the atlas (normalised), so solid shapes can share text's batch.
    Vec2 atlas_white_uv() const;

    explicit Font(std::shared_ptr<FontFace> face, float spacing = 0) : face_(std::move(face)), spacing_(spacing) {}

private:
    std::shared_ptr<FontFace> face_;
    float spacing_ = 0;
};

using FontRef = std::shared_ptr<Font>;

/// Decodes the next UTF-8 code point at `i` (advancing it); invalid bytes give U+FFFD.
char32_t utf8_next(std::string_view s, std::size_t& i);

}  // namespace plat
