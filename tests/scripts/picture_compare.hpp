#pragma once
// Pictures against their references: close when the mean absolute difference
// stays below 0.012 and under 0.4 % of the pixels are off by more than 0.25 in
// a channel. A lost layer or a broken shader moves the mean or a block of
// pixels far off; a driver's rounding does neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/image.hpp"

namespace mirk::test {

/// Reference pictures are a third of the frame's width.
inline constexpr int REFERENCE_WIDTH = 320;

struct Difference {
    double mean = 0;     ///< mean absolute difference over every channel, 0..1
    double far_off = 0;  ///< share of pixels with a channel off by more than 0.25
    bool close() const { return mean < 0.012 && far_off < 0.004; }
};

inline Difference compare(const plat::Image& a, const plat::Image& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height) return {1, 1};
    double sum = 0;
    std::size_t far = 0, n = std::size_t(a.width) * a.height;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            plat::Color p = a.color_at(x, y), q = b.color_at(x, y);
            double dr = std::fabs(p.r - q.r), dg = std::fabs(p.g - q.g), db = std::fabs(p.b - q.b);
            sum += dr + dg + db;
            far += std::max({dr, dg, db}) > 0.25;
        }
    d.mean = sum / (3.0 * n);
    d.far_off = double(far) / n;
    return d;
}

/// build/test-shots/<name>/, made when missing.
inline std::filesystem::path shots_dir(const std::string& name) {
    auto dir = std::filesystem::path(MK_TEST_BINARY_DIR) / "test-shots" / name;
    std::filesystem::create_directories(dir);
    return dir;
}

/// tests/scripts/reference/ of the source tree.
inline std::filesystem::path reference_dir() { return std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference"; }

/// Compares `img` with reference/<name>.png; MK_UPDATE_REFERENCE=1 rewrites the reference
/// instead (look at it before committing).
inline void expect_like_reference(const plat::Image& img, const std::string& name) {
    const auto path = reference_dir() / (name + ".png");
    if (std::getenv("MK_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(reference_dir());
        ASSERT_TRUE(img.save_png(path.string())) << path;
        return;
    }
    auto ref = plat::Image::load(path.string());
    ASSERT_TRUE(ref) << path;
    const Difference d = compare(img, *ref);
    EXPECT_TRUE(d.close()) << name << ": mean " << d.mean << ", far off " << d.far_off;
}

}  // namespace mirk::test
