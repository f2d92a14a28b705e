#include <gtest/gtest.h>

#include "platform/gfx/canvas_item.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/scratch_dir.hpp"

using namespace plat;
using mk_test::ScratchDir;

namespace {

// Records the deltas and events it sees, draws one rectangle, and quits on a key.
struct Probe : Node2D {
    explicit Probe(Platform& p) : Node2D("Probe"), platform(p) {}
    void process(double dt) override {
        deltas.push_back(dt);
        seen_unix.push_back(platform.clock.unix_time());
    }
    void input(const InputEvent& e) override {
        if (e.type == InputEvent::Type::Key && e.pressed) {
            keys.push_back(e.key);
            // The distinct status 3 shows which quit call decided the result.
            if (e.key == Key::Q) platform.app.quit(3);
            if (e.key == Key::E) platform.app.quit(0);  // too late: the first quit decides
        }
    }
    void draw(Canvas& c) override { c.draw_rect({0, 0, 10, 10}, Color::white()); }
    Platform& platform;
    std::vector<double> deltas;
    std::vector<std::int64_t> seen_unix;
    std::vector<Key> keys;
};

// The manual clock makes time depend only on the frames stepped, so the tests can expect exact
// ticks.
HeadlessOptions scratch_options(const ScratchDir& dir) {
    HeadlessOptions o;
    o.user_dir = dir / "user";
    o.manual_clock = true;
    o.capture_output = true;
    return o;
}

}  // namespace

TEST(HeadlessHostTest, StepsTheFrameLoopWithTheFrameCapsDeltaAndMovesTheManualClock) {
    ScratchDir dir;
    HeadlessHost host(scratch_options(dir));
    auto* probe = host.tree().root().emplace_child<Probe>(host.platform());
    EXPECT_EQ(host.step(60), 60);
    EXPECT_EQ(host.manual_clock()->ticks_ms(), 1000u);
    // The clock starts at 1767225600, which is 2026-01-01 00:00 UTC, and 60 frames of 1/60 s add
    // one second.
    EXPECT_EQ(host.clock().unix_time(), 1767225600 + 1);
    EXPECT_DOUBLE_EQ(probe->deltas.front(), 1.0 / 60.0);
    host.display().set_frame_cap(30);  // the battery saver: a headless frame is 1/30 s too
    host.step(30);
    EXPECT_DOUBLE_EQ(probe->deltas.back(), 1.0 / 30.0);
    // 30 frames of 1/30 s add another 1000 ms to the first 1000.
    EXPECT_EQ(host.manual_clock()->ticks_ms(), 2000u);
    EXPECT_EQ(host.frames(), 90u);
    EXPECT_EQ(host.renderer().frames(), 90u);
    // The probe draws one rectangle per frame, so a count of 1 after 90 frames shows that commands
    // do not pile up.
    EXPECT_EQ(host.last_frame().command_count(), 1u);
    EXPECT_EQ(host.files().user_dir(), dir / "user");
}

TEST(HeadlessHostTest, QuitEndsTheRunWithTheFirstStatusAfterThatFrame) {
    ScratchDir dir;
    HeadlessHost host(scratch_options(dir));
    auto* probe = host.tree().root().emplace_child<Probe>(host.platform());
    host.step(5);
    EXPECT_FALSE(host.run_until_quit(10));  // nobody quits: nullopt after 10 frames
    // Both keys are queued before the next frame, so that one frame sees two quit calls.
    host.push_event(InputEvent::key_event(Key::Q, true));
    host.push_event(InputEvent::key_event(Key::E, true));
    EXPECT_EQ(host.run_until_quit(1000), 3);
    // 5 stepped frames, 10 without a quit and the quitting one make 16.
    EXPECT_EQ(host.frames(), 16u);           // the quitting frame runs to its end, no more
    // E arrives after Q has already quit, so the rest of the frame's events are still delivered.
    EXPECT_EQ(probe->keys, (std::vector<Key>{Key::Q, Key::E}));
    // After a quit the host runs no more frames, and step returns the number it ran.
    EXPECT_EQ(host.step(10), 0);
}

TEST(HeadlessHostTest, ResizingTheWindowFollowsTheFitAndRaisesSizeChangedOnlyOnChange) {
    ScratchDir dir;
    HeadlessHost host(scratch_options(dir));
    Object listener;
    int raised = 0;
    host.display().size_changed.connect(listener, [&] { ++raised; });
    // raised_after is a running total, because all cases share one host and each starts from the
    // window the last one left.
    struct Case { Vec2 window; Vec2 visible; int raised_after; };
    // For 1080 × 1920 the width sets the scale: 1080 / 960 = 1.125, and 1920 / 1.125 gives a
    // visible height of 1706.67.
    const Case cases[] = {
        {{1920, 1080}, {960, 540}, 0},   // same logical size: no notification
        {{1080, 1920}, {960, 1706.6666f}, 1},
        {{1080, 1920}, {960, 1706.6666f}, 1},
        {{2560, 1080}, {960, 540}, 2},   // wider than 16:9: bars, 960 × 540
    };
    for (const Case& c : cases) {
        host.resize_window(c.window);
        EXPECT_NEAR(host.display().visible_size().x, c.visible.x, 0.01) << c.window.x << "x" << c.window.y;
        EXPECT_NEAR(host.display().visible_size().y, c.visible.y, 0.01) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(raised, c.raised_after) << c.window.x << "x" << c.window.y;
    }
}

TEST(HeadlessServicesTest, RecordWhatTheGameAskedFor) {
    HeadlessDisplay display;
    display.set_safe_insets(40, 10, 20, 0);
    // The insets go left, top, right, bottom: from 960 × 540, the width is 960 - 40 - 20 = 900 and
    // the height 540 - 10 - 0 = 530.
    EXPECT_EQ(display.safe_area(), (Rect2{40, 10, 900, 530}));

    HeadlessAppControl app({"--halloween"}, /*capture=*/true);
    app.print_line("self-test: ok");
    EXPECT_EQ(app.captured, (std::vector<std::string>{"self-test: ok"}));
    EXPECT_EQ(app.user_args(), (std::vector<std::string>{"--halloween"}));

    RecordingBrowser browser;
    // Makes open_url report failure; the address must be recorded all the same.
    browser.opens = false;
    EXPECT_FALSE(browser.open_url("https://example.org/"));
    EXPECT_EQ(browser.opened, (std::vector<std::string>{"https://example.org/"}));

    RecordingVibration vib;
    vib.vibrate(30);
    const int pattern[] = {20, 40, 20};
    vib.vibrate_pattern(pattern);
    // A single vibration is stored as a pattern of one entry, so both calls share one list.
    EXPECT_EQ(vib.calls, (std::vector<std::vector<int>>{{30}, {20, 40, 20}}));

    MemoryClipboard clip;
    clip.set("MKH1-abc");
    EXPECT_EQ(clip.get(), "MKH1-abc");
}

TEST(HostConfigTest, UserArgumentsAreEverythingAfterTheProgramName) {
    const char* argv[] = {"/usr/bin/mirkhaven", "--halloween", "--", "--shot", nullptr};
    // The count of 4 leaves out the closing null, and "--" is passed on like any other argument.
    EXPECT_EQ(user_args_of(4, argv), (std::vector<std::string>{"--halloween", "--", "--shot"}));
    // The count decides, not the null: with 1, the arguments still present in argv are ignored.
    EXPECT_TRUE(user_args_of(1, argv).empty());
}
