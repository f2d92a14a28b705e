/*
 * Checks images, UTF-8 decoding and fonts without a renderer, by looking at the bytes and
 * rectangles they produce. Images go through PNG in memory and on disk, and text is laid out into
 * quads whose uv rectangles are followed back into the glyph atlas to see whether there is ink.
 * Failed loads must give an empty result and exactly one line on stderr, so those tests capture
 * the stream and count newlines. The default font is shared by the process, and the test that
 * replaces it puts it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/gfx/font.hpp"
#include "platform/gfx/image.hpp"
#include "platform/gfx/texture.hpp"

using namespace plat;

// Creating directories that already exist is no error, so each test can call this freely. The
// files stay after the run and are overwritten by the next.
static std::string scratch(const char* name) {
    auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-scratch" / "gfx";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(Image, PngRoundTripKeepsPixels) {
    for (int ch : {1, 3, 4}) {
        Image img(5, 3, ch);
        // The value wraps at 256, so i = 7 gives 270 and is stored as 14. As 37 is odd, no value
        // repeats within 256 bytes, and the largest image here has 60, so a swapped channel, pixel
        // or row shows up.
        for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = std::uint8_t(i * 37 + 11);
        auto png = img.encode_png();
        ASSERT_FALSE(png.empty());
        // Asking for the original channel count makes the two pixel arrays comparable byte for
        // byte.
        auto back = Image::decode(png.data(), png.size(), ch);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, 5);
        EXPECT_EQ(back->height, 3);
        EXPECT_EQ(back->pixels, img.pixels) << ch << " channels";

        // Every pass writes the same file, so saving must replace what the previous layout left
        // there.
        std::string path = scratch("roundtrip.png");
        ASSERT_TRUE(img.save_png(path));
        auto loaded = Image::load(path, ch);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->pixels, img.pixels);
    }
}

TEST(Image, ColorAtReadsEveryChannelLayout) {
    Image grey(2, 2, 1), rgba(2, 2, 4);
    // Bytes map to 0..1 by dividing by 255: 51 becomes 0.2, 102 becomes 0.4 and 204 becomes 0.8. A
    // single grey channel fills red, green and blue, with full alpha.
    grey.at(1, 0)[0] = 51;
    std::uint8_t px[4] = {255, 0, 102, 204};
    std::copy(px, px + 4, rgba.at(0, 1));
    Color g = grey.color_at(1, 0), c = rgba.color_at(0, 1);
    EXPECT_FLOAT_EQ(g.r, 0.2f);
    EXPECT_FLOAT_EQ(g.b, 0.2f);
    EXPECT_FLOAT_EQ(g.a, 1.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.b, 0.4f);
    EXPECT_FLOAT_EQ(c.a, 0.8f);
    // Column 2 is the first one past a width of 2. Reading outside gives transparent instead of
    // failing.
    EXPECT_EQ(rgba.color_at(2, 0), Color::transparent());  // outside
    EXPECT_EQ(rgba.color_at(-1, 0), Color::transparent());
}

TEST(Image, BadInputIsRefusedWithOneLine) {
    std::string junk_path = scratch("junk.png");
    { FILE* f = std::fopen(junk_path.c_str(), "wb"); std::fputs("not a png at all", f); std::fclose(f); }
    // Begins like a PNG and then breaks off, so the decoder gets past the first bytes before it
    // has to give up.
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Image::load("/nonexistent/dir/missing.png"));
    EXPECT_FALSE(Image::load(junk_path));
    EXPECT_FALSE(Image::decode(junk, sizeof junk));
    EXPECT_FALSE(Image::decode(nullptr, 0));
    EXPECT_FALSE(Texture::load("/nonexistent/dir/light.png"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent/dir/missing.png"), std::string::npos) << err;
    EXPECT_NE(err.find(junk_path), std::string::npos) << err;
    EXPECT_NE(err.find("/nonexistent/dir/light.png"), std::string::npos) << err;
    // Five loads failed above, each with a single line. The save below comes after the capture has
    // ended, so it is not part of this count.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;

    // An unwritable path makes saving return false, and an image without pixels encodes to no
    // bytes.
    EXPECT_FALSE(Image(4, 4, 4).save_png("/nonexistent/dir/out.png"));
    EXPECT_TRUE(Image().encode_png().empty());
}

// A malformed sequence gives one replacement character for the whole sequence, not one per byte,
// and decoding goes on at the next character.
TEST(Utf8, DecodesAndReplacesInvalidBytes) {
    struct Case { const char* text; std::vector<char32_t> want; };
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\u25BE\u25B4\u00B7\u2022\u2713\u00D7\u2190", {0x25BE, 0x25B4, 0xB7, 0x2022, 0x2713, 0xD7, 0x2190}},
        {"\xF0\x9F\x94\xA5!", {0x1F525, '!'}},
        {"\x80x", {0xFFFD, 'x'}},               // stray continuation byte
        {"\xE2\x96x", {0xFFFD, 'x'}},           // truncated sequence keeps the next character
        {"\xC0\xAF", {0xFFFD}},                 // overlong
        {"\xED\xA0\x80", {0xFFFD}},             // surrogate
        {"\xF4\x90\x80\x80", {0xFFFD}},         // beyond U+10FFFF
        {"\xFF", {0xFFFD}},
        {"\xE2\x96", {0xFFFD}},                 // cut off at the end
    };
    for (const auto& c : cases) {
        std::string_view s = c.text;
        std::vector<char32_t> got;
        // utf8_next moves i itself. It has to advance even on a bad byte, or this loop would never
        // end.
        for (std::size_t i = 0; i < s.size();) got.push_back(utf8_next(s, i));
        EXPECT_EQ(got, c.want) << c.text;
    }
}

struct FontTest : testing::Test {
    void SetUp() override {
        font = Font::default_font();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the font
        // without checking it.
        ASSERT_TRUE(font);
    }
    // Coverage of the atlas inside a quad's uv rectangle.
    int ink(const Font::GlyphQuad& q) const {
        const Image& img = font->atlas()->image();
        int sum = 0;
        // The uv rectangle is in fractions of the atlas, so it is multiplied by the atlas size to
        // get pixels.
        int x0 = int(q.uv.position.x * img.width), y0 = int(q.uv.position.y * img.height);
        // The far edge is rounded because the division and multiplication can leave it just under
        // a whole pixel, and truncating would lose a row or column.
        int x1 = int(std::round(q.uv.end().x * img.width)), y1 = int(std::round(q.uv.end().y * img.height));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += img.at(x, y)[0];
        // A fully covered pixel adds 255, which is why callers compare with multiples of 255.
        return sum;
    }
    // ink reads the atlas of this font, so quads from another face can be measured only after
    // assigning that face here.
    FontRef font;
};

TEST_F(FontTest, HasTheInterfaceSymbols) {
    for (char32_t cp : {U'\u25BE', U'\u25B4', U'\u00B7', U'\u2022', U'\u2713', U'\u00D7', U'\u2190', U'A'})
        EXPECT_TRUE(font->has_glyph(cp)) << std::hex << std::uint32_t(cp);
    // A code point for private use, which the font has no glyph for.
    EXPECT_FALSE(font->has_glyph(0x10FFFD));
    std::vector<Font::GlyphQuad> quads;
    font->layout("\u25BE\u25B4\u00B7\u2022\u2713\u00D7\u2190", 20, {0, 0}, 1, quads);
    ASSERT_EQ(quads.size(), 7u);
    // More than the coverage of four full pixels, so an empty or nearly empty bitmap does not
    // pass.
    for (auto& q : quads) EXPECT_GT(ink(q), 255 * 4);
}

TEST_F(FontTest, MetricsAndMeasure) {
    EXPECT_GT(font->ascent(20), 14);
    EXPECT_LT(font->ascent(20), 22);
    EXPECT_GT(font->descent(20), 2);
    EXPECT_GE(font->line_height(20), font->ascent(20) + font->descent(20));
    // Metrics scale in proportion to the size, without rounding to whole pixels.
    EXPECT_NEAR(font->line_height(40), 2 * font->line_height(20), 1e-3);

    Vec2 one = font->measure("HUD 120 m", 20);
    EXPECT_GT(one.x, 60);
    EXPECT_LT(one.x, 120);
    EXPECT_FLOAT_EQ(one.y, font->line_height(20));
    EXPECT_NEAR(font->measure("HUD 120 m", 40).x, 2 * one.x, 1e-3);
    // Spacing counts after every glyph; the variant shares the face and its metrics.
    auto tracked = font->with_spacing(3);
    EXPECT_FLOAT_EQ(tracked->spacing(), 3);
    // The text has nine characters, spaces included, so a spacing of 3 adds 27. The last glyph
    // gets its spacing too.
    EXPECT_NEAR(tracked->measure("HUD 120 m", 20).x, one.x + 9 * 3, 1e-3);
    EXPECT_EQ(tracked->atlas(), font->atlas());
    // Lines: the widest line and one line height per line.
    Vec2 two = font->measure("HUD\nHUD 120 m", 20);
    EXPECT_FLOAT_EQ(two.x, one.x);
    EXPECT_FLOAT_EQ(two.y, 2 * font->line_height(20));
    EXPECT_EQ(font->measure("", 20).x, 0);
}

TEST_F(FontTest, LayoutPlacesInkAroundTheBaseline) {
    struct Case { float size, raster_scale; };
    for (Case c : {Case{18, 1}, Case{18, 2.25f}, Case{44, 1}, Case{11, 0.5f}}) {
        std::vector<Font::GlyphQuad> quads;
        const Vec2 origin{100, 200};
        font->layout("Hg x", c.size, origin, c.raster_scale, quads);
        ASSERT_EQ(quads.size(), 3u) << c.size;  // the space has no bitmap
        const float width = font->measure("Hg x", c.size).x;
        // Bitmaps are cut to whole raster pixels, and one of those measures 1 / raster_scale in
        // caller units. The allowance is thus 3 at scale 1 but 5 at scale 0.5.
        const float slack = 2 / c.raster_scale + 1;
        for (auto& q : quads) {
            EXPECT_GE(q.rect.left(), origin.x - slack);
            EXPECT_LE(q.rect.right(), origin.x + width + slack);
            EXPECT_GE(q.rect.top(), origin.y - font->ascent(c.size) - slack);
            EXPECT_LE(q.rect.bottom(), origin.y + font->descent(c.size) + slack);
            EXPECT_GT(ink(q), 0);
        }
        // H sits on the baseline, g descends below it, glyphs run left to right.
        EXPECT_NEAR(quads[0].rect.bottom(), origin.y, slack);
        EXPECT_GT(quads[1].rect.bottom(), origin.y + c.size * 0.1f);
        EXPECT_LT(quads[0].rect.left(), quads[1].rect.left());
        EXPECT_LT(quads[1].rect.left(), quads[2].rect.left());
        // The bitmap's height in caller units does not depend on the raster scale.
        EXPECT_NEAR(quads[0].rect.size.y, c.size * 0.73f, c.size * 0.08f + slack);
    }
}

TEST_F(FontTest, AtlasGrowthKeepsEarlierGlyphsReachable) {
    auto face = Font::load(std::string(MK_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf");
    ASSERT_TRUE(face);
    // The height and version are taken before any layout, as the reference for both the upload
    // mark and the growth.
    const int h0 = face->atlas()->height();
    std::uint64_t v0 = face->atlas()->version();
    std::vector<Font::GlyphQuad> first;
    face->layout("Q", 30, {0, 0}, 1, first);
    EXPECT_GT(face->atlas()->version(), v0);  // new glyphs mark the atlas for upload
    // Many sizes of a long text fill the first atlas page.
    std::vector<Font::GlyphQuad> scratch_quads;
    // Tries up to 35 sizes of 52 letters and stops as soon as the atlas grows. If it never does,
    // the next check fails.
    for (int size = 20; size < 90 && face->atlas()->height() == h0; size += 2)
        face->layout("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", float(size), {0, 0}, 1, scratch_quads);
    EXPECT_GT(face->atlas()->height(), h0);
    // Laid out again, the first glyph is found at its (renormalised) place, still inked.
    std::vector<Font::GlyphQuad> again;
    face->layout("Q", 30, {0, 0}, 1, again);
    ASSERT_EQ(again.size(), 1u);
    font = face;
    EXPECT_GT(ink(again[0]), 255 * 20);
    // The glyph keeps its height in pixels while the atlas gets taller, so its share shrinks by
    // the same factor: in an atlas twice as high, the uv height is halved.
    EXPECT_NEAR(again[0].uv.size.y, first[0].uv.size.y * h0 / face->atlas()->height(), 1e-6);
}

TEST(Font, MissingOrBadFileIsNullWithOneLine) {
    std::string junk = scratch("junk.ttf");
    { FILE* f = std::fopen(junk.c_str(), "wb"); std::fputs("definitely not a font file, only text", f); std::fclose(f); }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Font::load("/nonexistent/fonts/missing.ttf"));
    EXPECT_FALSE(Font::load(junk));
    EXPECT_FALSE(Font::load_memory({1, 2, 3}, "tiny"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent/fonts/missing.ttf"), std::string::npos) << err;
    EXPECT_NE(err.find(junk), std::string::npos) << err;
    // One line for each of the three failures: a missing path, a file that is not a font, and bad
    // bytes in memory.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
}

TEST(Font, HostSetDefaultWins) {
    auto original = Font::default_font();
    auto other = Font::load(std::string(MK_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf");
    // Checked before the default is replaced, so a failed load leaves the shared font as it was.
    ASSERT_TRUE(other);
    Font::set_default_font(other);
    EXPECT_EQ(Font::default_font(), other);
    // Restored for the tests that run later in the same process.
    Font::set_default_font(original);
    EXPECT_EQ(Font::default_font(), original);
}
