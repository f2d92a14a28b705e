#pragma once
// Shared fixture of the rendering tests: one hidden GL ES 3.0 window and
// renderer per suite (SDL offscreen EGL under ctest), scenes built from
// Painter items, images read back and kept as PNGs under build/test-shots/gfx/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl/gl_renderer.hpp"
#include "platform/sdl/sdl_gl_window.hpp"

namespace gfxtest {

using namespace plat;

/// An item that draws whatever its function records.
class Painter : public Node2D {
public:
    explicit Painter(std::function<void(Canvas&)> fn) : Node2D("Painter"), fn_(std::move(fn)) {}
    void draw(Canvas& c) override { if (fn_) fn_(c); }

private:
    std::function<void(Canvas&)> fn_;
};

inline float luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

/// Mean colour over a block of pixels.
inline Color mean(const Image& img, int x0, int y0, int w, int h) {
    double r = 0, g = 0, b = 0, a = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            Color c = img.color_at(x, y);
            r += c.r; g += c.g; b += c.b; a += c.a;
        }
    double n = double(w) * h;
    return {float(r / n), float(g / n), float(b / n), float(a / n)};
}

/// How far one picture is from another of the same size (a reference).
struct Difference {
    double mean = 0;             ///< mean absolute difference over every channel, 0..1
    double far_off = 0;          ///< share of pixels with a channel off by more than the threshold
    std::size_t far_pixels = 0;  ///< their number
};

inline Difference compare(const Image& a, const Image& b, double far_threshold) {
    if (a.width != b.width || a.height != b.height) return {1, 1, std::size_t(-1)};
    Difference d;
    double sum = 0;
    const std::size_t n = std::size_t(a.width) * a.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            Color p = a.color_at(x, y), q = b.color_at(x, y);
            double dr = std::fabs(p.r - q.r), dg = std::fabs(p.g - q.g), db = std::fabs(p.b - q.b);
            sum += dr + dg + db;
            d.far_pixels += std::max({dr, dg, db}) > far_threshold;
        }
    d.mean = sum / (3.0 * double(n));
    d.far_off = double(d.far_pixels) / double(n);
    return d;
}

inline void expect_near(Color got, Color want, float tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

class GLFixture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = SdlGlWindow::create({.title = "test", .width = 64, .height = 64, .visible = false, .vsync = false});
        if (window_) {
            renderer_ = std::make_unique<GlRenderer>();
            renderer_->set_shader_time(0.0);
        }
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(window_) << "no OpenGL ES 3.0 context (SDL_VIDEODRIVER=offscreen needs Mesa's EGL)";
        ASSERT_TRUE(renderer_->ok());
    }

    GlRenderer& renderer() { return *renderer_; }

    /// Draws the tree's frame (logical size) into an image of w × h and keeps it as a PNG.
    Image shoot(SceneTree& tree, Vec2 logical, int w, int h, const std::string& name, Color clear = Color::black()) {
        FrameRecording rec;
        rec.clear_color = clear;
        rec.record(tree, logical);
        auto img = renderer_->render_to_image(rec, w, h);
        EXPECT_TRUE(img);
        if (!img) return Image(w, h, 4);
        auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / "gfx";
        std::filesystem::create_directories(dir);
        img->save_png((dir / (name + ".png")).string());
        return *img;
    }

    static inline std::unique_ptr<SdlGlWindow> window_;
    static inline std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace gfxtest
