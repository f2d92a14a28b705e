#include <gtest/gtest.h>

#include <optional>

#include "platform/os/headless_host.hpp"
#include "platform/os/scratch_dir.hpp"
#include "scripts/game.hpp"
#include "scripts/main.hpp"
#include "scripts/save_data.hpp"

using namespace plat;
using mk_test::ScratchDir;

namespace {

constexpr int UNTOUCHED_CAP = 45;  // neither 30 nor 60: shows whether the start set a cap

// A host on a scratch user folder with a manual clock; the game starts when Main enters.
struct Boot {
    explicit Boot(std::vector<std::string> args, const std::string& profile = {}) : host(options(args)) {
        if (!profile.empty()) host.files().write_user("mirkhaven_save.json", profile);
        host.display().set_frame_cap(UNTOUCHED_CAP);
    }
    mirk::Main& start() {
        auto main = std::make_unique<mirk::Main>(host.platform());
        built_with = main->save_data().bone_shards;  // before the start reads anything
        return *host.tree().root().add_child(std::move(main));
    }
    HeadlessOptions options(std::vector<std::string>& args) {
        HeadlessOptions o;
        o.user_dir = dir / "user";
        o.user_args = args;
        o.manual_clock = true;
        o.capture_output = true;
        return o;
    }
    ScratchDir dir;
    HeadlessHost host;
    std::int64_t built_with = -1;
};

// A full-window element with a rectangle, as the screens have.
struct Sheet : CanvasItem {
    Sheet() : CanvasItem("Sheet") {}
    Vec2 position{5, 5};
    Vec2 size{100, 100};
};

}  // namespace

TEST(MainBoot, CommandLineSwitchesChooseTheStart) {
    struct Case {
        std::vector<std::string> args;
        const char* mode_line;  ///< the switch of the mode that starts, or null for the normal start
        bool halloween;
    };
    const Case cases[] = {
        {{}, nullptr, false},
        {{"--halloween"}, nullptr, true},
        {{"--autotest"}, "--autotest", false},
        {{"--shot"}, "--shot", false},
        {{"--dbg"}, "--dbg", false},
        {{"--playtest"}, "--playtest", false},
        {{"--shot", "--autotest"}, "--autotest", false},        // the order of testing counts,
        {{"--playtest", "--dbg", "--shot"}, "--shot", false},   // not the order given
        {{"--halloween", "--playtest"}, "--playtest", true},
        {{"--playtest", "--halloween"}, "--playtest", true},
        {{"level", "--dbg"}, "--dbg", false},
        // Anything that is not exactly a switch is no switch.
        {{"--Autotest"}, nullptr, false},
        {{"--SHOT"}, nullptr, false},
        {{"--autotest=1"}, nullptr, false},
        {{"--shot "}, nullptr, false},
        {{" --dbg"}, nullptr, false},
        {{"-playtest"}, nullptr, false},
        {{"--autotest--shot"}, nullptr, false},
        {{"--Halloween"}, nullptr, false},
        {{"--halloween2", "--dbg"}, "--dbg", false},
    };
    for (const Case& c : cases) {
        std::string label;
        for (auto& a : c.args) label += "[" + a + "]";
        Boot boot(c.args);
        testing::internal::CaptureStderr();
        mirk::Main& main = boot.start();
        std::optional<int> status = boot.host.run_until_quit(3);
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(main.save_data().debug_halloween, c.halloween) << label;
        const bool splash = main.splash() != nullptr;  // the normal start opens on the splash
        if (c.mode_line) {
            // The mode of the first switch in testing order starts, on its own.
            EXPECT_EQ(mirk::switch_of(main.mode()), c.mode_line) << label;
            EXPECT_EQ(err, "") << label;
            // The modes run without the profile's frame cap (the play-test sets its own 60),
            // the resize hook and the splash.
            EXPECT_EQ(boot.host.display().frame_cap(), main.mode() == mirk::Mode::Playtest ? 60 : UNTOUCHED_CAP)
                << label;
            // (A mode's runs keep their own hook for the play field; the shell has none.)
            auto& resized = boot.host.display().size_changed;
            const std::size_t hooks = resized.connection_count();
            resized.disconnect_owner(main);
            EXPECT_EQ(resized.connection_count(), hooks) << label;
            EXPECT_FALSE(splash) << label;
        } else {
            EXPECT_EQ(status, std::nullopt) << label;
            EXPECT_EQ(err, "") << label;
            EXPECT_EQ(main.mode(), mirk::Mode::Normal) << label;
            EXPECT_EQ(boot.host.display().frame_cap(), 60) << label;
            // The shell's resize hook.
            EXPECT_EQ(boot.host.display().size_changed.connection_count(), 1u) << label;
            EXPECT_TRUE(splash) << label;
        }
        // The actions are bound in every start, modes included.
        EXPECT_EQ(boot.host.tree().input_map().actions(), (std::vector<std::string>{"jump", "slide", "pause"}))
            << label;
    }
}

TEST(MainBoot, ActionsGetTheirKeysAndPadButtonsButAnExistingActionIsLeftAlone) {
    Boot boot({});
    InputMap& map = boot.host.tree().input_map();
    map.bind("jump", {Key::J});  // as a platform configuration might define it
    boot.start();
    EXPECT_EQ(*map.keys_of("jump"), (std::vector<Key>{Key::J}));
    EXPECT_FALSE(map.matches(InputEvent::key_event(Key::Space, true), "jump"));
    EXPECT_FALSE(map.matches(InputEvent::pad(PadButton::A, true), "jump"));
    EXPECT_EQ(*map.keys_of("slide"), (std::vector<Key>{Key::Down, Key::S}));
    EXPECT_EQ(*map.keys_of("pause"), (std::vector<Key>{Key::Escape, Key::P}));

    struct Press { InputEvent e; const char* action; };
    const Press presses[] = {
        {InputEvent::pad(PadButton::B, true), "slide"},
        {InputEvent::pad(PadButton::DpadDown, true), "slide"},
        {InputEvent::pad(PadButton::Start, true), "pause"},
        {InputEvent::key_event(Key::S, true), "slide"},
        {InputEvent::key_event(Key::Escape, true), "pause"},
        {InputEvent::key_event(Key::J, true), "jump"},
    };
    for (const Press& p : presses) {
        for (const char* action : {"jump", "slide", "pause"})
            EXPECT_EQ(map.is_pressed(p.e, action), std::string(action) == p.action)
                << action << " for the event meant for " << p.action;
    }

    Boot fresh({});
    fresh.start();
    InputMap& all = fresh.host.tree().input_map();
    EXPECT_EQ(*all.keys_of("jump"), (std::vector<Key>{Key::Space, Key::W, Key::Up}));
    EXPECT_TRUE(all.is_pressed(InputEvent::pad(PadButton::A, true), "jump"));
    EXPECT_FALSE(all.is_pressed(InputEvent::key_event(Key::Up, true, /*echo=*/true), "jump"));
}

TEST(MainBoot, AResizeReachesFittedScreensOnly) {
    Boot boot({});
    mirk::Main& main = boot.start();
    Sheet* splash = main._fit_screen(std::make_unique<Sheet>());
    EXPECT_TRUE(main.is_fitted(splash));

    Sheet* fitted = main._fit_screen(std::make_unique<Sheet>());
    EXPECT_EQ(fitted->position, (Vec2{0, 0}));
    EXPECT_EQ(fitted->size, (Vec2{960, 540}));
    CanvasLayer& screens = main.screens_layer();
    EXPECT_EQ(screens.child(screens.child_count() - 1), fitted);  // above everything placed before
    Sheet* loose = main.emplace_child<Sheet>();             // added without the mark
    Sheet* gone = main._fit_screen(std::make_unique<Sheet>());
    gone->queue_free();
    boot.host.step();
    fitted->position = {30, 30};
    splash->position = {12, 0};

    boot.host.resize_window({1080, 1920});  // a portrait phone: 960 × 1706.7 logical
    EXPECT_EQ(fitted->position, (Vec2{0, 0}));
    EXPECT_NEAR(fitted->size.x, 960, 0.01);
    EXPECT_NEAR(fitted->size.y, 1706.67, 0.01);
    EXPECT_EQ(splash->position, (Vec2{0, 0}));
    EXPECT_EQ(loose->position, (Vec2{5, 5}));
    EXPECT_EQ(loose->size, (Vec2{100, 100}));
    EXPECT_FALSE(main.is_fitted(loose));

    boot.host.resize_window({1920, 1080});
    EXPECT_EQ(fitted->size, (Vec2{960, 540}));
}

TEST(MainBoot, TheProfileIsLoadedFirstAndItsFrameCapApplied) {
    struct Case { const char* profile; std::vector<std::string> args; int cap; std::int64_t shards; };
    const Case cases[] = {
        {R"({"version":2,"frame_cap_30":true,"bone_shards":41})", {}, 30, 41},
        {R"({"version":2,"frame_cap_30":false,"bone_shards":5})", {}, 60, 5},
        {"", {}, 60, 0},                                        // no profile: defaults
        {R"({"frame_cap_30":true})", {"--playtest"}, UNTOUCHED_CAP, 0},  // a mode keeps the host's cap
    };
    for (const Case& c : cases) {
        Boot boot(c.args, c.profile);
        testing::internal::CaptureStderr();
        mirk::Main& main = boot.start();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(boot.built_with, c.shards) << c.profile;  // loaded before the start ran
        EXPECT_EQ(boot.host.display().frame_cap(), c.cap) << c.profile;
        EXPECT_EQ(main.save_data().bone_shards, c.shards) << c.profile;
    }
}

TEST(MainBoot, TheNormalStartLeavesTheWindowToARunAlreadyThere) {
    // A driver that brings its own run controller before the first frame (the page's probes)
    // keeps the window to itself: no splash, no title over its run.
    Boot boot({});
    mirk::Main& main = boot.start();
    auto* own = boot.host.tree().root().emplace_child<mirk::CairnelGame>(main.globals());
    own->debug_start_with_seed(1);
    boot.host.step(3);
    EXPECT_EQ(main.run(), nullptr);
    EXPECT_EQ(main.splash(), nullptr);
    EXPECT_EQ(boot.host.tree().nodes_in_group(mirk::CairnelGame::GROUP).size(), 1u);

    Boot plain({});
    mirk::Main& alone = plain.start();
    plain.host.step();
    EXPECT_NE(alone.splash(), nullptr) << "otherwise the first frame shows the splash";
    EXPECT_EQ(alone.run(), nullptr);
}
