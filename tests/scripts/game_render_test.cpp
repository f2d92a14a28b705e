// The run as drawn: a few moments rendered by the GL backend on a hidden
// window and kept as PNGs under build/test-shots/run/ for looking at.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_autopilot.hpp"
#include "game_fixture.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/sdl/sdl_gl_window.hpp"

namespace mirk::test {
namespace {

// Rec. 601 weights; they add up to 1, so white gives 1. Alpha is not counted.
float luma(plat::Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Average brightness of a rectangle given by its top left corner and size in pixels. Both w and h
// must be positive, because the sum is divided by their product.
float mean_luma(const plat::Image& img, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) sum += luma(img.color_at(x, y));
    return float(sum / (double(w) * h));
}

// Shares one hidden window and one renderer between the tests of the suite. If either cannot be
// made, the assertion in SetUp fails and the test body does not run.
class GLRunLook : public RunTest {
protected:
    static void SetUpTestSuite() {
        window_ = plat::SdlGlWindow::create({.title = "run", .width = 64, .height = 64, .visible = false, .vsync = false});
        if (window_) renderer_ = std::make_unique<plat::GlRenderer>();
    }
    static void TearDownTestSuite() {
        // The renderer goes first, while the window that carries its GL context still exists.
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override { ASSERT_TRUE(window_ && renderer_ && renderer_->ok()) << "no OpenGL ES 3.0 context"; }

    plat::Image shoot(const std::string& name) {
        plat::FrameRecording rec;
        rec.record(tree, {960, 540});
        auto img = renderer_->render_to_image(rec, 960, 540);
        EXPECT_TRUE(img);
        // A failed render is already reported above; the blank image has the full shot size, so
        // the brightness checks that follow still have pixels to read.
        if (!img) return plat::Image(960, 540, 4);
        const auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / "run";
        std::filesystem::create_directories(dir);
        img->save_png((dir / (name + ".png")).string());
        return *img;
    }

    static inline std::unique_ptr<plat::SdlGlWindow> window_;
    static inline std::unique_ptr<plat::GlRenderer> renderer_;
};

TEST_F(GLRunLook, OpeningBusyMomentAndCatch) {
    CairnelGame& g = seeded(7);
    step(40);
    const plat::Image start = shoot("run-start");
    // The floor is lit by the runner's torch near the runner and darker far ahead.
    EXPECT_GT(mean_luma(start, 150, 470, 160, 40), 0.05f);
    // Both boxes have the same size and rows, so only the distance from the runner, who stands
    // near x = 230, differs.
    EXPECT_GT(mean_luma(start, 190, 330, 80, 120), mean_luma(start, 700, 330, 80, 120)) << "the runner stands out";

    g.invuln = 99999;
    g.debug_freeze_creep = true;
    // Fourteen seconds of play, with the autopilot choosing its input before each tick.
    for (int i = 0; i < 60 * 14; ++i) {
        autopilot(g);
        step();
    }
    g.morvath_gain = 78;
    step(30);
    const plat::Image busy = shoot("run-busy");
    // The strip at the left edge may darken as the chaser closes in, but must keep at least half
    // of its opening brightness.
    EXPECT_GT(mean_luma(busy, 0, 0, 70, 540), mean_luma(start, 0, 0, 70, 540) * 0.5f);

    g.invuln = 0;
    // With two stumbles already counted, the next hit starts the catch, which is still playing 25
    // frames later.
    g.stumbles = 2;
    g.debug_hit();
    step(25);
    shoot("run-catch");
    EXPECT_TRUE(g.catching());
}

}  // namespace
}  // namespace mirk::test
