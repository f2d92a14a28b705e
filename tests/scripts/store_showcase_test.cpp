// The 3D showcase in its place in the store: the column's first card holds it at the
// store's width, it shows the equipped skins and each preview, and the pointer over it
// turns the walker (a sideways drag by mouse or touch) or scrolls the column (an upward
// touch drag), with the self-turn coming back 3 s after the last movement.
#include <gtest/gtest.h>

#include "platform/ui/viewport_3d.hpp"
#include "scripts/screen_fixture.hpp"
#include "scripts/store_screen.hpp"

namespace mirk {
namespace {

using plat::InputEvent;
using plat::Vec2;
using test::ScreenWorld;

TEST(StoreShowcase, StandsAtTheTopAtTheColumnsWidthWithTheEquippedSkins) {
    ScreenWorld<StoreScreen> s("store-showcase-place");
    s.w.save.skin = "einherji";
    s.w.save.raven_skin = "muninn";
    s.open();
    Showcase3D& show = *s.screen->showcase();
    EXPECT_TRUE(show.walker_built());
    EXPECT_EQ(show.walker_skin(), "einherji");
    EXPECT_EQ(show.raven_skin(), "muninn");
    const plat::Rect2 r = show.global_rect(), col = s.screen->column().global_rect();
    EXPECT_GE(r.size.y, Showcase3D::MIN_HEIGHT);
    EXPECT_GT(r.size.x, col.size.x * 0.9f);  // the card's width, less its margins
    EXPECT_TRUE(ScreenWorld<StoreScreen>::in_view(show));
    // Its view fills it, so the pointer anywhere over it reaches the walker.
    EXPECT_EQ(show.view().global_rect().position, r.position);
    EXPECT_EQ(show.view().global_rect().size, r.size);
}

TEST(StoreShowcase, ThePointerOverItTurnsTheWalkerOrScrollsTheColumn) {
    using T = InputEvent::Type;
    struct Case {
        const char* name;
        bool touch;
        Vec2 move;        // in two equal steps
        double turn;      // the walker's turn, rad (0.012 a pixel sideways)
        bool scrolls;     // the column moved
    };
    for (const Case& c : {Case{"mouse sideways", false, {100, 4}, 1.2, false},
                          Case{"mouse upward", false, {0, -120}, 0.0, false},
                          Case{"touch sideways", true, {-50, 2}, -0.6, false},
                          Case{"touch upward", true, {0, -120}, 0.0, true}}) {
        SCOPED_TRACE(c.name);
        ScreenWorld<StoreScreen> s(std::string("store-showcase-drag"));
        s.open();
        Showcase3D& show = *s.screen->showcase();
        const Vec2 at = show.global_rect().center();
        const double start = show.turn_angle();
        s.dispatch(c.touch ? InputEvent::touch(T::TouchDown, 0, at)
                           : InputEvent::mouse_button(plat::MouseButton::Left, true, at));
        const Vec2 step = c.move * 0.5f;
        for (const Vec2 to : {at + step, at + c.move})
            s.dispatch(c.touch ? InputEvent::touch(T::TouchDrag, 0, to, step) : InputEvent::mouse_motion(to, step));
        s.dispatch(c.touch ? InputEvent::touch(T::TouchUp, 0, at + c.move)
                           : InputEvent::mouse_button(plat::MouseButton::Left, false, at + c.move));
        EXPECT_NEAR(show.turn_angle(), start + c.turn, 1e-6);
        EXPECT_FALSE(show.is_dragging());
        EXPECT_EQ(s.screen->scroll().scroll_offset().y > 0, c.scrolls);
    }
}

TEST(StoreShowcase, AfterADragOrAPreviewTheWalkerHoldsStillForThreeSeconds) {
    ScreenWorld<StoreScreen> s("store-showcase-idle");
    s.open();
    Showcase3D* show = s.screen->showcase();
    const double before = show->turn_angle();
    s.frames(30);
    EXPECT_NEAR(show->turn_angle(), before + 0.55 * 0.5, 1e-3);  // a fresh store's walker turns from the start
    const Vec2 at = show->global_rect().center();
    s.dispatch(InputEvent::mouse_button(plat::MouseButton::Left, true, at));
    s.dispatch(InputEvent::mouse_motion(at + Vec2{10, 0}, {10, 0}));
    s.dispatch(InputEvent::mouse_button(plat::MouseButton::Left, false, at + Vec2{10, 0}));
    const double dropped = show->turn_angle();
    s.frames(175);  // 2.9 s
    EXPECT_NEAR(show->turn_angle(), dropped, 1e-9);
    s.frames(35);
    EXPECT_GT(show->turn_angle(), dropped + 0.1);
    // VIEW IN 3D shows the skin and holds the walker still as well.
    s.click(*s.find<plat::Button>("view:runner-sea_wolf"));
    show = s.screen->showcase();
    EXPECT_EQ(show->walker_skin(), "sea_wolf");
    const double shown = show->turn_angle();
    s.frames(170);
    EXPECT_NEAR(show->turn_angle(), shown, 1e-9);
    s.frames(40);
    EXPECT_GT(show->turn_angle(), shown + 0.1);
}

}  // namespace
}  // namespace mirk
