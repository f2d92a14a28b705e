// How the between-runs screens look: each screen drawn by the GL renderer at a landscape and
// a tall window, plain and colour-blind, with a new profile and a rich one, kept under
// build/test-shots/screens/ for looking at; a few of them are kept as reference pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/gl_fixture.hpp"
#include "scripts/achievement_hall_screen.hpp"
#include "scripts/cache_screen.hpp"
#include "scripts/codex_screen.hpp"
#include "scripts/redeem_screen.hpp"
#include "scripts/picture_compare.hpp"
#include "scripts/screen_fixture.hpp"
#include "scripts/settings_screen.hpp"
#include "scripts/store_screen.hpp"
#include "scripts/streak_screen.hpp"

namespace mirk {
namespace {

using plat::Vec2;

// One picture to take. The lists below fill it by position (window, colorblind, rich, scroll,
// reference), so a new member belongs at the end; put earlier, it would shift the meaning of every
// longer list.
struct Shot {
    Vec2 window;
    bool colorblind = false, rich = false;
    float scroll = 0;  ///< share of the main scroll area's range scrolled down
    bool reference = false;
};

// The name is both the PNG's file name and, after "screen_", the key of the reference picture, so
// shots that differ must get different names. The scroll share is cut to whole percent: a rich
// profile at 960x540 scrolled by 0.25 gives "store_rich_960x540_scroll25".
std::string shot_name(const std::string& screen, const Shot& s) {
    std::string n = screen + (s.rich ? "_rich" : "_new") + "_" + std::to_string(int(s.window.x)) + "x" +
                    std::to_string(int(s.window.y));
    if (s.colorblind) n += "_cb";
    if (s.scroll > 0) n += "_scroll" + std::to_string(int(s.scroll * 100));
    return n;
}

// All eight mixes of window shape, palette and profile. Only the two extremes are references:
// landscape, plain and new, and tall, colour-blind and rich.
const Shot SHOTS[] = {
    {{960, 540}, false, false, 0, true}, {{540, 960}, false, false},       {{960, 540}, true, false},
    {{540, 960}, true, false},           {{960, 540}, false, true},        {{540, 960}, false, true},
    {{960, 540}, true, true},            {{540, 960}, true, true, 0, true},
};

class ScreenLookGL : public gfxtest::GLFixture {
protected:
    template <class Screen>
    void shoot(const std::string& screen, const Shot& shot) {
        SCOPED_TRACE(shot_name(screen, shot));
        // The screen is laid out at the logical size fitted to the window, while the pictures are
        // drawn at pixel sizes.
        const Vec2 logical = plat::ViewportFit::fit(shot.window).logical;
        test::ScreenWorld<Screen> sw("look-" + screen, logical);
        // The profile is filled before open(), so the screen is built from it and needs no
        // refresh.
        sw.w.save.colorblind = shot.colorblind;
        if (shot.rich) test::rich_profile(sw.w.save, sw.w.clock);
        sw.open();
        sw.frames(2);
        // The range is read only after three frames of layout, one in open() and two here. A
        // screen without a visible "Scroll" is drawn unscrolled.
        if (shot.scroll > 0) {
            if (auto* s = sw.template find<plat::Scroll>("Scroll")) s->set_scroll_y(s->max_scroll().y * shot.scroll);
        }
        // With the three before, 31 frames pass, just over half a second of screen time, before
        // the picture is taken.
        sw.frames(28);
        // A failed render is reported and replaced by an empty picture of the same size, so saving
        // and comparing still have something to work on.
        auto draw = [&](int w, int h) {
            plat::FrameRecording rec;
            rec.record(sw.w.tree, logical);
            auto img = renderer().render_to_image(rec, w, h);
            EXPECT_TRUE(img);
            return img ? *img : plat::Image(w, h, 4);
        };
        const auto dir = test::shots_dir("screens");
        draw(int(shot.window.x), int(shot.window.y)).save_png((dir / (shot_name(screen, shot) + ".png")).string());
        // References are drawn again at one fixed width with the window's proportions: a 540x960
        // window gives a height of 16/9 of REFERENCE_WIDTH.
        if (shot.reference)
            test::expect_like_reference(draw(test::REFERENCE_WIDTH, int(shot.window.y * test::REFERENCE_WIDTH / shot.window.x)),
                                        "screen_" + shot_name(screen, shot));
    }
    template <class Screen>
    void shoot_all(const std::string& screen) {
        for (const Shot& s : SHOTS) shoot<Screen>(screen, s);
    }
};

TEST_F(ScreenLookGL, Store) {
    shoot_all<StoreScreen>("store");
    for (float at : {0.25f, 0.5f, 0.75f, 1.0f}) shoot<StoreScreen>("store", {{960, 540}, false, true, at});
    shoot<StoreScreen>("store", {{540, 960}, false, true, 1.0f});
}
TEST_F(ScreenLookGL, Streak) { shoot_all<StreakScreen>("streak"); }
TEST_F(ScreenLookGL, Codex) {
    shoot_all<CodexScreen>("codex");
    shoot<CodexScreen>("codex", {{960, 540}, false, true, 1.0f});
}
TEST_F(ScreenLookGL, Hall) {
    shoot_all<AchievementHallScreen>("hall");
    shoot<AchievementHallScreen>("hall", {{960, 540}, false, true, 0.5f});
    shoot<AchievementHallScreen>("hall", {{960, 540}, false, true, 1.0f});
}
TEST_F(ScreenLookGL, Cache) { shoot_all<CacheScreen>("cache"); }
TEST_F(ScreenLookGL, Redeem) { shoot_all<RedeemScreen>("redeem"); }
TEST_F(ScreenLookGL, Settings) {
    shoot_all<SettingsScreen>("settings");
    shoot<SettingsScreen>("settings", {{960, 540}, false, false, 0.5f});
    shoot<SettingsScreen>("settings", {{960, 540}, false, false, 1.0f});
}

}  // namespace
}  // namespace mirk
