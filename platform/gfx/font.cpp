/*
 * Turns UTF-8 text into measured sizes and textured quads, using stb_truetype for the outlines.
 * Font is a thin view, a shared face plus a spacing, while FontFace caches metrics, kerning and
 * bitmaps at first use, so even const Font methods change shared state and threads sharing a face
 * need a lock of their own. layout decodes a character, looks up its metrics, adds kerning,
 * rasterises it into the atlas and emits a quad. The uvs it returns hold only until the atlas
 * grows or restarts, which a later layout of new glyphs can cause.
 */
#include "platform/gfx/font.hpp"

#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace plat {

// The loaded face, its metrics and the glyph atlas shared by every spacing variant.
// Glyphs are packed on shelves; the atlas grows downward (and is re-uploaded by the
// backend, which watches the texture's version) and starts over when it is full.
class FontFace {
public:
    static constexpr int ATLAS_W = 1024;
    static constexpr int ATLAS_H0 = 256;
    static constexpr int ATLAS_H_MAX = 4096;
    static constexpr int PAD = 1;
    static constexpr int WHITE = 3;  // a solid block at the atlas's top-left corner

    bool open(std::vector<std::uint8_t> bytes) {
        // stb_truetype keeps a pointer into these bytes instead of copying them, so they are
        // stored first and must stay unchanged as long as info_ is used.
        data_ = std::move(bytes);
        if (data_.size() < 12) return false;
        int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info_, data_.data(), offset)) return false;
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &asc, &desc, &gap);
        // Scale for a size of 1, so the stored metrics are simply multiplied by the wanted size.
        em_scale_ = stbtt_ScaleForMappingEmToPixels(&info_, 1.0f);
        has_kern_ = info_.kern != 0 || info_.gpos != 0;
        if (!(em_scale_ > 0)) return false;
        ascent_ = float(asc) * em_scale_;
        // stb_truetype reports the descent as negative below the baseline; it is flipped here so
        // line_height can add it.
        descent_ = float(-desc) * em_scale_;
        gap_ = float(gap) * em_scale_;
        Image img(ATLAS_W, ATLAS_H0, 1);
        paint_white(img);
        atlas_ = Texture::from_image(std::move(img), TextureOptions{.filter = true, .repeat = false, .coverage = true});
        return true;
    }

    struct Metrics {
        int index = 0;
        float advance = 0;  // per unit of size
    };
    const Metrics& metrics(char32_t cp) {
        if (cp < 128) {
            Metrics& m = ascii_[cp];
            if (!ascii_known_[cp]) { m = lookup(cp); ascii_known_[cp] = true; }
            return m;
        }
        auto it = metrics_.find(cp);
        if (it == metrics_.end()) it = metrics_.emplace(cp, lookup(cp)).first;
        return it->second;
    }
    float kern(int a, int b) {
        if (!has_kern_) return 0;
        // The pair is ordered, left glyph in the high 32 bits. Going through uint32_t keeps a sign
        // from spreading into the high half.
        std::uint64_t key = (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
        auto it = kern_.find(key);
        if (it == kern_.end())
            it = kern_.emplace(key, float(stbtt_GetGlyphKernAdvance(&info_, a, b)) * em_scale_).first;
        return it->second;
    }

    struct Raster {
        int x = 0, y = 0, w = 0, h = 0;  // atlas pixels
        int x0 = 0, y0 = 0;              // offset of the bitmap from the pen, device pixels
    };
    // The glyph rasterised at a whole pixel size.
    const Raster& raster(int glyph, int px) {
        std::uint64_t key = (std::uint64_t(std::uint32_t(glyph)) << 32) | std::uint32_t(px);
        auto it = rasters_.find(key);
        if (it != rasters_.end()) return it->second;
        float scale = em_scale_ * float(px);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&info_, glyph, scale, scale, &x0, &y0, &x1, &y1);
        Raster r;
        r.x0 = x0;
        r.y0 = y0;
        r.w = std::max(0, x1 - x0);
        r.h = std::max(0, y1 - y0);
        // Blank glyphs such as a space, and glyphs too large for the atlas, are cached with zero
        // size, so they are not tried again before a restart and layout skips their quad.
        if (r.w > 0 && r.h > 0 && place(r)) {
            Image& img = atlas_->edit_image();
            stbtt_MakeGlyphBitmap(&info_, img.at(r.x, r.y), r.w, r.h, img.width, scale, scale, glyph);
        } else {
            r.w = r.h = 0;
        }
        // Inserted only after place, which may clear rasters_; an entry added before would be
        // lost. The reference holds until the next restart.
        return rasters_.emplace(key, r).first->second;
    }

    bool has_glyph(char32_t cp) const { return stbtt_FindGlyphIndex(&info_, int(cp)) != 0; }

    float ascent_ = 0, descent_ = 0, gap_ = 0;  // per unit of size
    TextureRef atlas_;
    std::uint64_t generation_ = 0;  // counts restarts of the atlas

private:
    Metrics lookup(char32_t cp) const {
        Metrics m;
        m.index = stbtt_FindGlyphIndex(&info_, int(cp));
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info_, m.index, &adv, &lsb);
        m.advance = float(adv) * em_scale_;
        return m;
    }

    static void paint_white(Image& img) {
        for (int y = 0; y < WHITE; ++y)
            for (int x = 0; x < WHITE; ++x) img.at(x, y)[0] = 255;
    }

    // Shelf packing; grows the atlas (keeping the pixels) or starts it over.
    bool place(Raster& r) {
        Image& img = atlas_->edit_image();
        if (r.w + 2 * PAD > img.width) return false;
        if (shelf_x_ + r.w + PAD > img.width) {
            // The next shelf starts below the tallest glyph of this one. At shelf_x_ 1000 a glyph
            // 30 wide needs 1000 + 30 + 1 = 1031 of 1024 pixels, so a new shelf opens.
            shelf_y_ += shelf_h_ + PAD;
            shelf_x_ = PAD;
            shelf_h_ = 0;
        }
        while (shelf_y_ + r.h + PAD > img.height) {
            if (img.height >= ATLAS_H_MAX) {
                // Full: forget every rasterised glyph; the caller's glyph goes first.
                rasters_.clear();
                // Tells layout that the atlas positions it has collected are void.
                ++generation_;
                std::fill(img.pixels.begin(), img.pixels.end(), std::uint8_t(0));
                paint_white(img);
                shelf_x_ = WHITE + PAD;
                shelf_y_ = 0;
                shelf_h_ = WHITE;
                if (r.h + 2 * PAD > img.height) return false;
                break;
            }
            // Only the height grows: rows keep their length, so existing pixels and positions stay
            // put while the normalised v coordinates change. Doubling from 256 reaches 4096 in
            // four steps.
            img.height *= 2;
            img.pixels.resize(std::size_t(img.width) * img.height, 0);
        }
        r.x = shelf_x_;
        r.y = shelf_y_;
        shelf_x_ += r.w + PAD;
        shelf_h_ = std::max(shelf_h_, r.h);
        return true;
    }

    std::vector<std::uint8_t> data_;
    stbtt_fontinfo info_{};
    float em_scale_ = 0;
    bool has_kern_ = true;
    Metrics ascii_[128]{};
    bool ascii_known_[128]{};
    std::unordered_map<char32_t, Metrics> metrics_;
    std::unordered_map<std::uint64_t, float> kern_;
    std::unordered_map<std::uint64_t, Raster> rasters_;
    int shelf_x_ = WHITE + PAD, shelf_y_ = 0, shelf_h_ = WHITE;
};

char32_t utf8_next(std::string_view s, std::size_t& i) {
    constexpr char32_t BAD = 0xFFFD;
    // At the end 0 is returned and i stays put; otherwise at least one byte is consumed, so a loop
    // over i finishes even on malformed text.
    if (i >= s.size()) return 0;
    auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
    else return BAD;  // a stray continuation byte or an invalid lead
    // The bytes E2 82 AC start with cp = 2, then give 2 * 64 + 2 = 130 and 130 * 64 + 44 = 8364,
    // which is U+20AC.
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return BAD;
        auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return BAD;  // do not swallow the next character
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    // Smallest value that needs this many extra bytes; anything lower is an overlong form. C0 80
    // decodes to 0, below 0x80, and gives BAD.
    static constexpr char32_t MIN[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return BAD;
    return cp;
}

std::shared_ptr<Font> Font::load_memory(std::vector<std::uint8_t> data, const std::string& name) {
    auto face = std::make_shared<FontFace>();
    if (!face->open(std::move(data))) {
        std::fprintf(stderr, "font: %s is not a usable TrueType font\n", name.c_str());
        return nullptr;
    }
    return std::make_shared<Font>(std::move(face));
}

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "font: cannot open %s\n", path.c_str());
        return nullptr;
    }
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return load_memory(std::move(data), path);
}

static std::shared_ptr<Font>& default_slot() {
    static std::shared_ptr<Font> font;
    return font;
}

std::shared_ptr<Font> Font::default_font() {
    auto& slot = default_slot();
    static bool tried = false;
    if (!slot && !tried) {
        // Set before the load, so a failed one is reported once and not repeated on each call.
        // After this, setting a null default font leaves it null.
        tried = true;
        slot = load(std::string(MK_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf");
    }
    return slot;
}

void Font::set_default_font(std::shared_ptr<Font> font) { default_slot() = std::move(font); }

// Shares the face and its caches. extra is passed as it is, not added to this font's own spacing.
std::shared_ptr<Font> Font::with_spacing(float extra) const { return std::make_shared<Font>(face_, extra); }

float Font::ascent(float size) const { return face_->ascent_ * size; }
float Font::descent(float size) const { return face_->descent_ * size; }
float Font::line_height(float size) const { return (face_->ascent_ + face_->descent_ + face_->gap_) * size; }
bool Font::has_glyph(char32_t cp) const { return face_->has_glyph(cp); }
const TextureRef& Font::atlas() const { return face_->atlas_; }

Vec2 Font::atlas_white_uv() const {
    const Image& img = face_->atlas_->image();
    // Centre of the middle texel of the 3 by 3 white block, so filtering blends white with white.
    // The v value depends on the atlas height: 1.5 / 256 becomes 1.5 / 512 once it grows.
    return {1.5f / float(img.width), 1.5f / float(img.height)};
}

Vec2 Font::measure(std::string_view utf8, float size) const {
    float width = 0, line = 0;
    // prev is -1 for none because 0 is a valid glyph index. Empty text still measures one line
    // high.
    int lines = 1, prev = -1;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = utf8_next(utf8, i);
        if (cp == '\n') {
            width = std::max(width, line);
            line = 0;
            prev = -1;
            ++lines;
            continue;
        }
        const auto& m = face_->metrics(cp);
        if (prev >= 0) line += face_->kern(prev, m.index) * size;
        // Spacing is added after each glyph, the last one included, and is not scaled by size.
        line += m.advance * size + spacing_;
        prev = m.index;
    }
    return {std::max(width, line), line_height(size) * float(lines)};
}

void Font::layout(std::string_view utf8, float size, Vec2 origin, float raster_scale,
                  std::vector<GlyphQuad>& out) const {
    if (!(raster_scale > 0) || !(size > 0)) return;
    const float dev = size * raster_scale;
    const int px = std::max(1, int(std::lround(dev)));
    // Size 10 at scale 1.25 gives dev 12.5 and px 13; fit is 12.5 / 13 / 1.25, about 0.77, so 13
    // atlas pixels cover 10 units.
    const float fit = dev / float(px) / raster_scale;  // atlas pixels to caller units
    const float lh = line_height(size);
    const std::size_t start = out.size();
    // A glyph added late in the text may grow the atlas or start it over: atlas
    // coordinates are normalised at the end, and a restart lays the text out again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Keeps the quads the caller already had and drops those of an abandoned pass.
        out.resize(start);
        const std::uint64_t generation = face_->generation_;
        float pen = 0, baseline = 0;
        int prev = -1;
        for (std::size_t i = 0; i < utf8.size();) {
            char32_t cp = utf8_next(utf8, i);
            if (cp == '\n') {
                pen = 0;
                baseline += lh;
                prev = -1;
                continue;
            }
            const auto m = face_->metrics(cp);
            if (prev >= 0) pen += face_->kern(prev, m.index) * size;
            // A copy, since a later raster call may clear the map behind the reference.
            const auto r = face_->raster(m.index, px);
            if (r.w > 0) {
                // Snap the bitmap to the device pixel grid (relative to the origin) so it stays crisp.
                float gx = std::round(pen * raster_scale + float(r.x0) * dev / float(px)) / raster_scale;
                float gy = std::round(baseline * raster_scale + float(r.y0) * dev / float(px)) / raster_scale;
                out.push_back({{origin.x + gx, origin.y + gy, float(r.w) * fit, float(r.h) * fit},
                               {float(r.x), float(r.y), float(r.w), float(r.h)}});
            }
            pen += m.advance * size + spacing_;
            prev = m.index;
        }
        if (generation == face_->generation_) break;
    }
    const Image& img = face_->atlas_->image();
    const float iw = 1.0f / float(img.width), ih = 1.0f / float(img.height);
    for (std::size_t k = start; k < out.size(); ++k) {
        Rect2& uv = out[k].uv;
        uv = {uv.position.x * iw, uv.position.y * ih, uv.size.x * iw, uv.size.y * ih};
    }
}

}  // namespace plat
