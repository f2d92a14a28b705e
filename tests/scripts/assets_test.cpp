// The packaged art, voices and fonts: the files the game loads exist under the
// names it loads them by, fit the anchors the bodies draw them with, carry
// normal maps in the agreed convention, and are exactly what tools/gen makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/gl_fixture.hpp"
#include "platform/gfx/image.hpp"
#include "platform/gfx/light.hpp"
#include "platform/gfx/sprite.hpp"
#include "platform/gfx/texture.hpp"

#if MK_HAVE_VORBISFILE
#include <vorbis/vorbisfile.h>
#endif

namespace fs = std::filesystem;

namespace {

const fs::path ASSETS = fs::path(MK_SOURCE_DIR) / "assets";

struct SpriteCase {
    const char* name;
    int centre_above_feet;  ///< sprite px from the feet up to the image centre; 0: not grounded
};

// The bodies draw these about their image centre: the runner's frames 95 px and its
// slide 85 px above the ground point, the Morvath 230 px; the raven floats.
constexpr SpriteCase SPRITES[] = {
    {"viking-run-a", 95}, {"viking-run-b", 95}, {"viking-slide", 85},
    {"morvath", 230},     {"raven-up", 0},      {"raven-down", 0},
};

constexpr const char* VOICE_IDS[] = {
    "run_start", "intro", "blood_moon", "daily", "near_miss", "shard_greed", "mark_found",
    "slowmo", "catch_warning", "caught", "new_best", "revive", "hunt_win",
};

plat::Image load(const fs::path& p, int channels) {
    auto img = plat::Image::load(p.string(), channels);
    EXPECT_TRUE(img.has_value()) << p;
    return img ? std::move(*img) : plat::Image{};
}

double unpack(std::uint8_t v) { return v / 255.0 * 2.0 - 1.0; }

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> files_under(const fs::path& root, const std::vector<std::string>& subdirs) {
    std::set<std::string> out;
    for (const auto& sub : subdirs) {
        if (!fs::exists(root / sub)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / sub))
            if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).generic_string());
    }
    return out;
}

}  // namespace

TEST(PackagedArt, SpritesStandOnTheirAnchorsWithMatchingNormalMaps) {
    for (const auto& c : SPRITES) {
        SCOPED_TRACE(c.name);
        const auto base = ASSETS / "sprites/out" / c.name;
        auto img = load(base.string() + ".png", 4);
        auto nrm = load(base.string() + "_n.png", 3);
        ASSERT_FALSE(img.empty());
        ASSERT_EQ(nrm.width, img.width);
        ASSERT_EQ(nrm.height, img.height);

        int lowest = -1, opaque = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.at(x, y)[3] > 128) {
                    lowest = y;
                    ++opaque;
                }
        ASSERT_GT(opaque, img.width * img.height / 20) << "nearly empty image";
        if (c.centre_above_feet > 0) {
            // the centre sits that far above the feet, so the feet are the bottom row
            EXPECT_EQ(img.height, 2 * c.centre_above_feet);
            EXPECT_EQ(lowest, img.height - 1) << "the feet must touch the ground line";
        }
        // nothing opaque touches the other edges (a figure cut off by its canvas)
        int top = 0, left = 0, right = 0;
        for (int x = 0; x < img.width; ++x) top += img.at(x, 0)[3] >= 16;
        for (int y = 0; y < img.height; ++y) {
            left += img.at(0, y)[3] >= 16;
            right += img.at(img.width - 1, y)[3] >= 16;
        }
        EXPECT_EQ(top, 0) << "pixels cut off at the top edge";
        EXPECT_EQ(left, 0) << "pixels cut off at the left edge";
        EXPECT_EQ(right, 0) << "pixels cut off at the right edge";

        // unit normals facing the viewer; relief inside the figure, not only at its rim
        int bad = 0, tilted_inside = 0, inside = 0;
        double up_at_top = 0, right_at_left = 0;
        int tops = 0, lefts = 0;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const auto* n = nrm.at(x, y);
                double nx = unpack(n[0]), ny = unpack(n[1]), nz = unpack(n[2]);
                double len = std::sqrt(nx * nx + ny * ny + nz * nz);
                if (len < 0.95 || len > 1.05 || nz < 0) ++bad;
                bool in = img.at(x, y)[3] == 255 && x > 2 && y > 2 && x < img.width - 3 &&
                          y < img.height - 3 && img.at(x - 3, y)[3] == 255 && img.at(x + 3, y)[3] == 255 &&
                          img.at(x, y - 3)[3] == 255 && img.at(x, y + 3)[3] == 255;
                if (in) {
                    ++inside;
                    if (nz < 0.97) ++tilted_inside;
                }
            }
        }
        // the topmost opaque pixel of each column faces up (+Y up the image), the
        // leftmost of each row faces left (+X to the right)
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < img.height; ++y)
                if (img.at(x, y)[3] > 128) {
                    up_at_top += unpack(nrm.at(x, y)[1]);
                    ++tops;
                    break;
                }
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.at(x, y)[3] > 128) {
                    right_at_left += unpack(nrm.at(x, y)[0]);
                    ++lefts;
                    break;
                }
        EXPECT_EQ(bad, 0) << "normals that are not unit vectors facing the viewer";
        EXPECT_GT(tilted_inside, inside / 2) << "the inside of the figure is flat";
        EXPECT_GT(up_at_top / tops, 0.25) << "top edges do not face up: is green flipped?";
        EXPECT_LT(right_at_left / lefts, -0.25) << "left edges do not face left: is red flipped?";
    }
}

TEST(PackagedArt, TorchLightIsASoftRadialFalloff) {
    auto img = load(ASSETS / "sprites/out/torch_light.png", 4);
    ASSERT_EQ(img.width, 256);
    ASSERT_EQ(img.height, 256);
    EXPECT_GE(img.at(128, 128)[0], 250);
    for (int i = 0; i < 256; ++i) {  // dark rim: the pool ends inside the square
        EXPECT_EQ(img.at(i, 0)[0], 0);
        EXPECT_EQ(img.at(0, i)[0], 0);
    }
    // grey, opaque, and falling off outward along the radius (dithering aside)
    int prev = 255;
    for (int x = 128; x < 256; ++x) {
        const auto* p = img.at(x, 128);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[0], p[2]);
        EXPECT_EQ(p[3], 255);
        EXPECT_LE(p[0], prev + 1) << "x " << x;
        prev = std::min(prev, int(p[0]));
    }
    EXPECT_GT(img.at(128 + 64, 128)[0], 60) << "the falloff is too steep to light anything";
}

TEST(PackagedArt, SplashMarkIsASquareEmblem) {
    auto img = load(ASSETS / "splash-mark.png", 4);
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.width, img.height);
    EXPECT_GE(img.width, 290) << "drawn 290 px wide on the splash";
    EXPECT_EQ(img.at(img.width / 2, img.height / 2)[3], 255);
    EXPECT_EQ(img.at(0, 0)[3], 0) << "rounded corners stay clear";
}

#if MK_HAVE_VORBISFILE
TEST(PackagedVoices, EveryClipIsShortMonoAndPeakNormalised) {
    for (const char* id : VOICE_IDS) {
        SCOPED_TRACE(id);
        const auto path = ASSETS / "voice" / (std::string(id) + ".ogg");
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(path.string().c_str(), &vf), 0) << path;
        const vorbis_info* info = ov_info(&vf, -1);
        EXPECT_EQ(info->channels, 1);
        EXPECT_EQ(info->rate, 22050);
        double peak = 0, sum2 = 0;
        long frames = 0;
        for (;;) {
            float** pcm = nullptr;
            int section = 0;
            long n = ov_read_float(&vf, &pcm, 4096, &section);
            ASSERT_GE(n, 0) << "corrupt stream";
            if (n == 0) break;
            for (long i = 0; i < n; ++i) {
                peak = std::max(peak, double(std::fabs(pcm[0][i])));
                sum2 += double(pcm[0][i]) * pcm[0][i];
            }
            frames += n;
        }
        ov_clear(&vf);
        const double seconds = double(frames) / 22050.0;
        EXPECT_GT(seconds, 0.8);
        EXPECT_LT(seconds, 3.0);
        EXPECT_LE(peak, 1.0) << "clips after decoding";
        EXPECT_GE(20 * std::log10(peak), -3.0) << "not peak-normalised";
        EXPECT_GT(std::sqrt(sum2 / double(frames)), 0.03) << "mostly silence";
    }
}
#endif

TEST(PackagedFonts, FacesHoldEveryGlyphTheScreensDraw) {
    // Printable ASCII plus the symbols the screens put in their texts
    // (separators, the MORE/LESS arrows, the check mark).
    std::u32string ui;
    for (char32_t c = 0x20; c < 0x7f; ++c) ui += c;
    ui += U"·•▴▾✓×–—’";
    // Titles are drawn in the display face: letters, digits and punctuation,
    // with the accented letters of Norse names.
    std::u32string titles;
    for (char32_t c = 0x20; c < 0x7f; ++c) titles += c;
    titles += U"ÁÉÍÓÚÖØÆÅáéíóúöøæåðþÞÐ";
    const struct {
        const char* file;
        const std::u32string* glyphs;
    } faces[] = {
        {"DejaVuSans.ttf", &ui}, {"DejaVuSans-Bold.ttf", &ui}, {"pirata.ttf", &titles}};
    for (const auto& f : faces) {
        SCOPED_TRACE(f.file);
        auto font = plat::Font::load((ASSETS / "fonts" / f.file).string());
        ASSERT_TRUE(font);
        for (char32_t c : *f.glyphs) EXPECT_TRUE(font->has_glyph(c)) << "U+" << std::hex << unsigned(c);
    }
}

TEST(PackagedArt, GeneratorsRemakeTheCommittedFilesExactly) {
    const fs::path out = fs::path(MK_TEST_BINARY_DIR) / "assets-regen";
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string cmd = "\"" + (fs::path(MK_SOURCE_DIR) / "tools/gen/generate_all.py").string() +
                            "\" --out \"" + out.string() + "\" > \"" + (out / "written.txt").string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const std::vector<std::string> dirs = {"sprites", "voice"};
    auto made = files_under(out, dirs);
    made.insert("splash-mark.png");
    auto committed = files_under(ASSETS, dirs);
    committed.insert("splash-mark.png");
    EXPECT_EQ(made, committed) << "committed files and generated files differ in names";
    for (const auto& rel : made) {
        SCOPED_TRACE(rel);
        ASSERT_TRUE(fs::exists(ASSETS / rel));
        EXPECT_TRUE(slurp(out / rel) == slurp(ASSETS / rel)) << "regenerated bytes differ";
    }
    for (const auto& c : SPRITES) {
        EXPECT_TRUE(made.count(std::string("sprites/out/") + c.name + ".png")) << c.name;
        EXPECT_TRUE(made.count(std::string("sprites/out/") + c.name + "_n.png")) << c.name;
    }
    for (const char* id : VOICE_IDS) EXPECT_TRUE(made.count(std::string("voice/") + id + ".ogg")) << id;
    fs::remove_all(out);
}

// Through the real renderer: a torch far to one side lights the side of each
// figure that faces it, which only the normal maps can do (a flat sprite in the
// same light takes the same falloff). Lights add to the layer's unlit colour, so
// the light's share is the shot minus a shot without it. Shots land in
// build/test-shots/gfx/ as art-*.png.
class LitArtGL : public gfxtest::GLFixture {
protected:
    static constexpr int RIM = 4;
    /// Luma summed over the left and the right rims of the figure; `side` puts a
    /// torch on the left (-1) or the right (+1), or none (0).
    std::pair<double, double> rims(const char* name, int side, bool with_normals) {
        using namespace plat;
        const auto base = (ASSETS / "sprites/out" / name).string();
        auto tex = Texture::load(base + ".png");
        auto nrm = Texture::load(base + "_n.png");
        auto light_tex = Texture::load((ASSETS / "sprites/out/torch_light.png").string());
        EXPECT_TRUE(tex && nrm && light_tex);
        if (!tex || !nrm || !light_tex) return {0, 0};
        const float w = float(tex->width()), h = float(tex->height());

        SceneTree tree;
        auto* layer = tree.root().emplace_child<CanvasLayer>("World");
        layer->lit = true;
        auto* sprite = layer->emplace_child<Sprite2D>("Figure");
        sprite->texture = tex;
        if (with_normals) sprite->normal_map = nrm;
        sprite->position = {w / 2, h / 2};
        if (side != 0) {
            auto* light = layer->emplace_child<PointLight2D>("Torch");
            light->texture = light_tex;
            light->texture_scale = 12.0f;                      // reach 1536 px
            light->position = {w / 2 + side * 920.0f, h / 2};  // 0.6 of the reach away
            light->energy = 2.0f;
        }
        const char* where = side < 0 ? "-left" : side > 0 ? "-right" : "-unlit";
        Image img = shoot(tree, {w, h}, int(w), int(h),
                          std::string("art-") + name + where + (with_normals ? "" : "-flat"));

        // the rims: in each row, the first and the last few opaque pixels of the figure
        const Image& a = tex->image();
        double left = 0, right = 0;
        for (int y = 0; y < a.height; ++y) {
            int x0 = 0, x1 = a.width - 1;
            while (x0 < a.width && a.at(x0, y)[3] < 255) ++x0;
            while (x1 > x0 && a.at(x1, y)[3] < 255) --x1;
            if (x1 - x0 < 4 * RIM) continue;
            for (int k = 0; k < RIM; ++k) {
                left += gfxtest::luma(img.color_at(x0 + k, y));
                right += gfxtest::luma(img.color_at(x1 - k, y));
            }
        }
        return {left, right};
    }
};

TEST_F(LitArtGL, TorchLightModelsTheSideOfEachFigureFacingIt) {
    for (const auto& c : SPRITES) {
        SCOPED_TRACE(c.name);
        auto [bl, br] = rims(c.name, 0, true);
        for (int side : {-1, 1}) {
            auto [l, r] = rims(c.name, side, true);
            auto [fl, fr] = rims(c.name, side, false);
            ASSERT_GT(fl - bl, 1.0) << "the torch does not reach the figure";
            ASSERT_GT(fr - br, 1.0) << "the torch does not reach the figure";
            // the light the normal map lets in, against a flat sprite's, on each rim
            const double gain_l = (l - bl) / (fl - bl), gain_r = (r - br) / (fr - br);
            const double near_gain = side < 0 ? gain_l : gain_r, far_gain = side < 0 ? gain_r : gain_l;
            // a flat map gives 1 on both rims; a flipped channel swaps them
            EXPECT_GT(near_gain, 1.1) << (side < 0 ? "torch on the left" : "torch on the right");
            EXPECT_GT(near_gain, far_gain * 2.0) << (side < 0 ? "torch on the left" : "torch on the right")
                                                 << ": near " << near_gain << ", far " << far_gain;
        }
    }
}
