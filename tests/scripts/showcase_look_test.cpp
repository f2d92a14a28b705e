// The showcase drawn: every runner and raven skin at the store's size and at twice
// that, from three turns of the walker, kept under build/test-shots/showcase/ for looking
// at; one picture per skin (at the store's size, from the front, the part around the set)
// is held to a reference in tests/scripts/reference/ with a tolerance.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/gfx/gl_fixture.hpp"
#include "scripts/showcase_fixture.hpp"

namespace mirk {
namespace {

using test::ShowcaseWorld;

constexpr plat::Vec2 STORE_SIZE{860, 250};
constexpr plat::Color CARD{0.086f, 0.074f, 0.078f};
constexpr double ANGLES[3] = {0.0, 2.1, 4.2};  // front, its left side turned toward the view, its back

struct Skins {
    const char* walker;
    const char* raven;
};

// Every runner skin beside the first raven, then every other raven beside the first walker.
std::vector<Skins> all_skins() {
    std::vector<Skins> out;
    for (const auto& p : Showcase3D::WALKER) out.push_back({p.id.data(), "huginn"});
    for (const auto& p : Showcase3D::RAVENS)
        if (p.id != "huginn") out.push_back({"default", p.id.data()});
    return out;
}

std::filesystem::path shots_dir() {
    auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / "showcase";
    std::filesystem::create_directories(dir);
    return dir;
}

// The part of a store-sized picture the set stands in (the rest is the bare card).
constexpr int CROP_X = 250, CROP_W = 360;

plat::Image crop(const plat::Image& img) {
    plat::Image out(CROP_W, img.height, 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < CROP_W; ++x) std::copy_n(img.at(CROP_X + x, y), 4, out.at(x, y));
    return out;
}

// Tight enough to tell apart the skins whose pictures differ least: the huginn and oathbound
// ravens (only the tail's colour: 16 pixels), and the blood-raven and hunt-moon walkers (two
// close dark cloaks: a mean of 0.0022). A lost light, a wrong colour or a part out of place
// does more; the same driver draws the same picture.
bool close(const gfxtest::Difference& d) { return d.mean < 0.0015 && d.far_pixels <= 8; }

std::filesystem::path reference_path(const Skins& s) {
    return std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference" /
           ("showcase_" + std::string(s.walker) + "_" + s.raven + ".png");
}

class ShowcaseGL : public gfxtest::GLFixture {
protected:
    // The showcase after `seconds` of frames, turned to `angle`, drawn at `scale` times its size.
    plat::Image render(const Skins& s, double angle, int scale, double seconds = 0.5) {
        ShowcaseWorld world(std::string("look-") + s.walker + "-" + s.raven, STORE_SIZE, s.walker, s.raven);
        world.frames(int(seconds * 60));
        world.show->set_turn_angle(angle);
        plat::FrameRecording rec;
        rec.clear_color = CARD;
        rec.record(world.w.tree, STORE_SIZE);
        auto img = renderer().render_to_image(rec, int(STORE_SIZE.x) * scale, int(STORE_SIZE.y) * scale);
        EXPECT_TRUE(img);
        return img ? *img : plat::Image(1, 1, 4);
    }
};

TEST_F(ShowcaseGL, EverySkinFromThreeSidesAtTwoSizes) {
    for (const Skins& s : all_skins()) {
        for (int a = 0; a < 3; ++a)
            for (int scale : {1, 2}) {
                // The wings at a different beat in each picture.
                plat::Image img = render(s, ANGLES[a], scale, 0.5 + 0.1 * a);
                const std::string name = std::string(s.walker) + "_" + s.raven + "_" + std::to_string(a) + "_x" +
                                         std::to_string(scale);
                ASSERT_TRUE(img.save_png((shots_dir() / (name + ".png")).string()));
            }
    }
}

}  // namespace
}  // namespace mirk

namespace mirk {
namespace {

// MK_UPDATE_REFERENCE=1 rewrites the references (look at them before committing).
TEST_F(ShowcaseGL, EverySkinMatchesItsReference) {
    const bool update = std::getenv("MK_UPDATE_REFERENCE") != nullptr;
    for (const Skins& s : all_skins()) {
        SCOPED_TRACE(std::string(s.walker) + " / " + s.raven);
        const plat::Image img = crop(render(s, ANGLES[0], 1));
        if (update) {
            ASSERT_TRUE(img.save_png(reference_path(s).string()));
            continue;
        }
        auto ref = plat::Image::load(reference_path(s).string());
        ASSERT_TRUE(ref) << reference_path(s);
        const gfxtest::Difference d = gfxtest::compare(img, *ref, 0.1);
        EXPECT_TRUE(close(d)) << "mean " << d.mean << ", " << d.far_pixels << " pixels far off";
    }
}

TEST_F(ShowcaseGL, TheClosestSkinsDoNotPassForEachOther) {
    const Skins pairs[][2] = {{{"default", "huginn"}, {"default", "oathbound"}},
                              {{"blood_raven", "huginn"}, {"hunt_moon", "huginn"}}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair[0].walker) + " / " + pair[0].raven);
        auto ref = plat::Image::load(reference_path(pair[0]).string());
        ASSERT_TRUE(ref);
        const gfxtest::Difference other = gfxtest::compare(crop(render(pair[1], ANGLES[0], 1)), *ref, 0.1);
        EXPECT_FALSE(close(other)) << "mean " << other.mean << ", " << other.far_pixels << " pixels far off";
    }
}

}  // namespace
}  // namespace mirk
