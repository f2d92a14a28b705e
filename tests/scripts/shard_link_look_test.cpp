// The shard link screen drawn by the GL renderer: the views in a landscape and a
// portrait window, kept as PNGs and compared with reference pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/gl_fixture.hpp"
#include "picture_compare.hpp"
#include "shard_link_fixture.hpp"

using namespace mirk;
using mirk::test::LinkWorld;

namespace {

using ShardLinkGL = gfxtest::GLFixture;

// References are written at this width, so a change here calls for writing them all again.
constexpr int REF_W = test::REFERENCE_WIDTH;

// One picture to take. The name serves for both PNG files, and setup fills the save and drives the
// screen before the frame is drawn.
struct Shot {
    const char* name;
    plat::Vec2 window;
    std::function<void(LinkWorld&)> setup;
};

}  // namespace

TEST_F(ShardLinkGL, ViewsMatchTheirReferences) {
    const Shot shots[] = {
        {"link_not_linked", {960, 540},
         [](LinkWorld& w) {
             w.open("okfalse_error");
             w.type("xk7q2m");
             w.press("LINK HOARD");
             w.settle();
         }},
        {"link_linked_portrait", {540, 960},
         [](LinkWorld& w) {
             // Link and mark are set before open, so the screen starts in its linked view. A
             // balance of 100 over a mark of 40 leaves a gain of 60 to show.
             w.save.linked_oskrel_id = "oskrel-7";
             w.save.last_synced_shards = 40;
             w.open("bal/100");
             w.press("SYNC HOARD");
             w.settle();
         }},
        {"link_rune_keys", {960, 540},
         [](LinkWorld& w) {
             w.open("bal/1");
             w.type("XK7");
             w.pad(plat::PadButton::A);
             w.pad(plat::PadButton::DpadRight);
         }},
    };
    const auto ref_dir = std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference";
    const auto shot_dir = test::shots_dir("link");
    // The variable only has to be present: even an empty value makes the run write references.
    const bool update = std::getenv("MK_UPDATE_REFERENCE") != nullptr;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        LinkWorld w(s.window);
        s.setup(w);
        w.host.step(60);  // entrances and press pops settle
        const plat::Vec2 logical = w.host.display().visible_size();
        auto full = renderer().render_to_image(w.host.last_frame(), int(s.window.x), int(s.window.y));
        ASSERT_TRUE(full);
        full->save_png((shot_dir / (std::string(s.name) + ".png")).string());
        // The height follows the visible height, not the window's: a visible height of 540 gives
        // 540/960, or nine sixteenths, of REF_W.
        auto small = renderer().render_to_image(w.host.last_frame(), REF_W, int(REF_W * logical.y / 960.0f));
        ASSERT_TRUE(small);
        const auto ref_path = ref_dir / (std::string(s.name) + ".png");
        // A shot written as the new reference is compared with nothing.
        if (update) {
            ASSERT_TRUE(small->save_png(ref_path.string()));
            continue;
        }
        auto ref = plat::Image::load(ref_path.string());
        ASSERT_TRUE(ref) << ref_path;
        const test::Difference d = test::compare(*small, *ref);
        EXPECT_TRUE(d.close()) << "mean " << d.mean << ", far off " << d.far_off;
    }
}
