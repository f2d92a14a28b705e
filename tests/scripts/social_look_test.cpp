// The social screens and the share card as drawn by the GL backend: every
// screen at 960 x 540 and in a tall 540 x 960 window, kept as pictures in
// build/test-shots/social/ and compared with reference pictures (at a third
// of the size) with the presentation tests' tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl_fixture.hpp"
#include "scripts/ghost.hpp"
#include "scripts/gifts_screen.hpp"
#include "scripts/hird_hall_screen.hpp"
#include "scripts/leaderboard_screen.hpp"
#include "scripts/picture_compare.hpp"
#include "social_fixture.hpp"

namespace mirk::test {
namespace {

using SocialGL = gfxtest::GLFixture;


struct Window {
    const char* name;
    // The window's shape sets the height of the logical frame: 540 wide and 960 high gives 960 *
    // 960 / 540, about 1707 logical units, while the wide window gives 540.
    int w, h;  ///< pixels; the logical frame is 960 wide
};
constexpr Window WINDOWS[] = {{"wide", 960, 540}, {"tall", 540, 960}};

// A fixed state for every picture: names, a warband, gifts, a ghost, a refusal.
struct Scene {
    const char* name;
    // Runs before the screen is opened, so the screen is built from a profile and services that
    // already hold the scene's state.
    std::function<void(SocialWorld&)> prepare;
    std::function<plat::Control&(SocialWorld&)> open;
};

// Shared by the hall and leaderboard scenes. It returns void because ASSERT_TRUE leaves its
// function with a plain return.
void settled_warband(SocialWorld& s) {
    s.w.save.viking_name = "Sigrun Ashfeller";
    // The seed comes before the calls that follow, so what they draw at random repeats from run to
    // run and the picture can be compared.
    s.hirds->seed_random(3);
    ASSERT_TRUE(s.hirds->create_hird("Wolves of the Cairn", "helm").ok);
    s.hirds->debug_set_demo_hirds({{"Ravens of the Fjord", "raven", 3200, 88000},
                                   {"Blood-Axe Warband", "axes", 5100, 164000},
                                   {"Serpents of the Deep", "serpent", 1400, 23000}});
    s.hirds->contribute(2480);
    s.hirds->send_callout("To Valhalla!");
    s.hirds->send_callout("The Morvath stirs...");
}

const Scene SCENES[] = {
    {"hall_founding", [](SocialWorld&) {}, [](SocialWorld& s) -> plat::Control& { return s.open<HirdHallScreen>(); }},
    {"hall", settled_warband, [](SocialWorld& s) -> plat::Control& { return s.open<HirdHallScreen>(); }},
    {"hall_odd_names",
     [](SocialWorld& s) {
         // Accented Latin, Chinese and an emoji in one name make the text drawing find glyphs well
         // outside plain ASCII. The rival names below add a 120-letter word and a right-to-left
         // override character.
         s.w.save.viking_name = "Ásgeirr Ćwikła-Źródło 李小龍 💀";
         ASSERT_TRUE(s.hirds->create_hird("Łódź Żółwie Šťastné", "serpent").ok);
         s.hirds->debug_set_demo_hirds({{std::string(120, 'W'), "raven", 9000, 0},
                                        {"Змеи Глубин \u202eобратно", "helm", 10, 0}});
     },
     [](SocialWorld& s) -> plat::Control& { return s.open<HirdHallScreen>(); }},
    {"gifts",
     [](SocialWorld& s) {
         ASSERT_TRUE(s.gifts->invite_friend("Ingrid").ok);
         ASSERT_TRUE(s.gifts->send_gift("Astrid", "shard_pack").ok);
         s.gifts->debug_receive("Bjorn", "rowan_charm");
         s.gifts->debug_receive("Ingrid", "salt_charm");
     },
     [](SocialWorld& s) -> plat::Control& { return s.open<GiftsScreen>(); }},
    {"leaderboard",
     [](SocialWorld& s) {
         settled_warband(s);
         // The same 812 m stands as the best distance, the top row of the board and the ghost's
         // length, so the picture shows one consistent record.
         s.w.save.best_distance_m = 812;
         s.w.save.board_distance = {{812, "2026-01-06"}, {640, "2026-01-05"}, {410, "2026-01-05"}};
         s.w.save.board_shards = {{120, "2026-01-06"}, {96, "2026-01-05"}};
         s.w.save.ghost = GhostData::make_record(4242, 1.1, 1.0, 812, {{600, "jump"}, {1320, "slide"}, {2050, "jump"}});
     },
     [](SocialWorld& s) -> plat::Control& {
         auto& board = s.open<LeaderboardScreen>();
         // The click gives the field the focus, so the typed text lands there. Pressing race on
         // text that is no run code then leaves the refusal on the screen for the picture.
         s.click(*s.find<plat::LineEdit>("code"));
         s.type("MKH1-not-a-code");
         s.click(*s.find<plat::Button>("race"));
         return board;
     }},
};

// Draws each scene in both windows, ten pictures in all, named like hall_tall.
TEST_F(SocialGL, ScreensMatchTheirReferences) {
    const auto ref_dir = std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference";
    // Only the variable's presence counts, so setting it to 0 also rewrites the references.
    const bool update = std::getenv("MK_UPDATE_REFERENCE") != nullptr;
    for (const Scene& scene : SCENES)
        for (const Window& win : WINDOWS) {
            const std::string name = std::string(scene.name) + "_" + win.name;
            SCOPED_TRACE(name);
            const plat::Vec2 logical{960, 960.0f * float(win.h) / float(win.w)};
            // A fresh world for each picture keeps one scene's profile and services out of the
            // next.
            SocialWorld s("look-" + name, logical);
            scene.prepare(s);
            scene.open(s);
            for (int i = 0; i < 30; ++i) s.settle();  // entrance and press animations settle
            // The screen is recorded once and replayed at two sizes, so the kept picture and the
            // small one show the same frame.
            plat::FrameRecording rec;
            rec.record(s.w.tree, logical);
            auto img = renderer().render_to_image(rec, win.w, win.h);
            ASSERT_TRUE(img);
            // Saved before any comparison, so a mismatch leaves the full-size picture to look at.
            img->save_png((shots_dir("social") / (name + ".png")).string());
            // The reference: a third of the size, to keep the repository small.
            auto small = renderer().render_to_image(rec, win.w / 3, win.h / 3);
            ASSERT_TRUE(small);
            const auto ref_path = ref_dir / ("social_" + name + ".png");
            if (update) {
                ASSERT_TRUE(small->save_png(ref_path.string()));
                continue;
            }
            auto ref = plat::Image::load(ref_path.string());
            // A reference that cannot be loaded ends the whole test, while a mismatch below only
            // marks it failed and lets the remaining pictures be drawn.
            ASSERT_TRUE(ref) << ref_path;
            const Difference d = compare(*small, *ref);
            EXPECT_TRUE(d.close()) << name << ": mean " << d.mean << ", far off " << d.far_off;
        }
}

}  // namespace
}  // namespace mirk::test
