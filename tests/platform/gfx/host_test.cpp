// The SDL desktop host, run for a few frames on the offscreen video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>

#include "platform/core/scene_tree.hpp"
#include "platform/sdl/sdl_host.hpp"
#include "platform/ui/gui.hpp"

using namespace plat;

namespace {

// What the game saw, kept beyond the host's lifetime.
struct Record {
    // Whatever the test checks is copied in here, because the platform objects the game talks to
    // belong to the run of the host and the assertions come after it.
    std::vector<std::string> args;
    std::vector<InputEvent> seen;
    // The first size reported by the size_changed signal, and the visible size read directly on
    // frame 2.
    Vec2 resized, visible;
    bool text_before = true, text_after = false;  // SDL text input around a text entry's focus
    bool has_mixer = false;
    bool fullscreen = false;  // after F11
    // Gives the first event of the type in order of arrival, or null when none came. The pointer
    // refers into seen, so it holds only while that vector is left alone.
    const InputEvent* find(InputEvent::Type t) const {
        for (auto& e : seen)
            if (e.type == t) return &e;
        return nullptr;
    }
};

// Pushes SDL events on frame 1, records what reaches the tree, quits on frame 4 with status 7.
class Script : public Node {
public:
    // Runs inside the host's setup callback, before any frame, so the arguments and services
    // recorded here are those the game finds at start.
    Script(Platform& p, Record& r) : Node("Script"), p_(p), r_(r) {
        r.args = p.app.user_args();
        r.has_mixer = p.mixer != nullptr && p.gui != nullptr;
        p.display.size_changed.connect(*this, [this] {
            // Later size changes, such as one caused by going fullscreen, must not replace the
            // first, and a zero size stands for none recorded yet.
            if (r_.resized == Vec2{}) r_.resized = p_.display.visible_size();
        });
    }
    // The steps are spread over frames because a pushed SDL event reaches the tree only once the
    // host polls its queue again. Each result is therefore read at least one frame after its
    // cause.
    void process(double) override {
        ++frame_;
        if (frame_ == 1) {
            r_.text_before = SDL_IsTextInputActive();
            // The flag is read directly before and after the emit, so the host has to switch SDL's
            // text input within the signal call, not on a later frame.
            p_.gui->text_input_wanted.emit(true);
            r_.text_after = SDL_IsTextInputActive();
            push_events();
        }
        // The visible size is read before F11 is queued, so the fullscreen switch cannot affect
        // it.
        if (frame_ == 2) {
            r_.visible = p_.display.visible_size();
            SDL_Event f11{};
            f11.type = SDL_KEYDOWN;
            f11.key.keysym.scancode = SDL_SCANCODE_F11;
            push(f11);
        }
        // The desktop fullscreen flag includes SDL's plain fullscreen bit, so this mask is
        // non-zero for either kind of fullscreen.
        if (frame_ == 3) r_.fullscreen = SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (frame_ == 4) p_.app.quit(7);
    }
    void input(const InputEvent& e) override { r_.seen.push_back(e); }

private:
    // SDL copies the event into its queue, which is why the callers can change one event and push
    // it again.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    void push_events() {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.scancode = SDL_SCANCODE_SPACE;
        k.key.keysym.mod = KMOD_LSHIFT;
        push(k);
        SDL_Event m{};
        m.type = SDL_MOUSEBUTTONDOWN;
        m.button.button = SDL_BUTTON_LEFT;
        m.button.x = 480;
        m.button.y = 135;
        push(m);
        SDL_Event synthetic = m;  // a mouse event SDL made up from a touch: dropped
        synthetic.button.which = SDL_TOUCH_MOUSEID;
        synthetic.button.button = SDL_BUTTON_RIGHT;
        push(synthetic);
        SDL_Event f{};
        f.type = SDL_FINGERDOWN;
        // SDL's finger ids are arbitrary numbers; the game should see a small index instead, here
        // 0.
        f.tfinger.fingerId = 77;
        // Finger positions and movements are fractions of the window, not pixels as the mouse's
        // are.
        f.tfinger.x = 0.25f;
        f.tfinger.y = 0.5f;
        push(f);
        f.type = SDL_FINGERMOTION;
        f.tfinger.x = 0.5f;
        f.tfinger.dx = 0.25f;
        push(f);
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        // Bytes beyond ASCII show that the text arrives unchanged.
        std::snprintf(t.text.text, sizeof t.text.text, "%s", "\xC3\xA5");
        push(t);
        SDL_Event pad{};
        pad.type = SDL_CONTROLLERBUTTONDOWN;
        pad.cbutton.button = SDL_CONTROLLER_BUTTON_START;
        push(pad);
        SDL_Event stick{};  // the left stick pushed down: the d-pad's down
        stick.type = SDL_CONTROLLERAXISMOTION;
        stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        // SDL axes run to 32767 with positive y pointing down, so this is about nine tenths of a
        // full push.
        stick.caxis.value = 30000;
        push(stick);
        SDL_Event w{};
        w.type = SDL_WINDOWEVENT;
        w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        push(w);
        w.window.event = SDL_WINDOWEVENT_MINIMIZED;
        push(w);
        // Unlike the events above, the resize is real: SDL itself reports it, and the display has
        // to follow the actual window.
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 960, 1080);
    }
    Platform& p_;
    Record& r_;
    int frame_ = 0;
};

}  // namespace

TEST(GLHost, RunsTheGameAndTranslatesItsInput) {
    Record r;
    // The arguments are writable arrays because argv takes char*, and the list ends with a null
    // pointer as main's does.
    char arg0[] = "mirkhaven", arg1[] = "--dbg";
    char* argv[] = {arg0, arg1, nullptr};
    // Returns only when the script has quit, with the status given to quit. The record outlives
    // the call, as the script keeps a reference to it.
    int status = run_sdl_host({}, 2, argv, [&](Platform& p) {
        p.display.set_frame_cap(0);
        p.tree.root().emplace_child<Script>(p, r);
    });
    EXPECT_EQ(status, 7);
    // The program's own name is left out of the user's arguments.
    EXPECT_EQ(r.args, (std::vector<std::string>{"--dbg"}));
    EXPECT_TRUE(r.has_mixer);
    EXPECT_FALSE(r.text_before);
    EXPECT_TRUE(r.text_after);

    const InputEvent* key = r.find(InputEvent::Type::Key);
    ASSERT_TRUE(key);
    // Checks every event, not just the first key, since the space key arrives ahead of F11.
    for (const auto& e : r.seen) EXPECT_NE(e.key, Key::F11) << "the fullscreen key is the host's";
    EXPECT_TRUE(r.fullscreen);
    EXPECT_EQ(key->key, Key::Space);
    EXPECT_TRUE(key->pressed);
    EXPECT_EQ(key->mods, MOD_SHIFT);
    const InputEvent* click = r.find(InputEvent::Type::MouseButton);
    ASSERT_TRUE(click);
    EXPECT_EQ(click->button, MouseButton::Left);  // the touch-made right click was dropped
    EXPECT_EQ(click->position, (Vec2{480, 135}));
    const InputEvent* down = r.find(InputEvent::Type::TouchDown);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->index, 0);
    // A quarter of 960 is 240 and half of 540 is 270.
    EXPECT_EQ(down->position, (Vec2{240, 270}));
    const InputEvent* drag = r.find(InputEvent::Type::TouchDrag);
    ASSERT_TRUE(drag);
    // The drag carries the same SDL finger id as the press, so it keeps the same index.
    EXPECT_EQ(drag->index, 0);
    EXPECT_EQ(drag->position, (Vec2{480, 270}));
    // The movement is scaled like the position: 0.25 of the width of 960 is 240.
    EXPECT_EQ(drag->relative, (Vec2{240, 0}));
    const InputEvent* text = r.find(InputEvent::Type::Text);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "\xC3\xA5");
    const InputEvent* pad = r.find(InputEvent::Type::PadButton);
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->pad_button, PadButton::Start);
    // find would stop at the start button, which was pushed before the stick, so the whole list is
    // searched.
    const bool stick_down = std::any_of(r.seen.begin(), r.seen.end(), [](const InputEvent& e) {
        return e.type == InputEvent::Type::PadButton && e.pad_button == PadButton::DpadDown && e.pressed;
    });
    EXPECT_TRUE(stick_down) << "the left stick leaning down is the d-pad's down";
    const InputEvent* focus = r.find(InputEvent::Type::Focus);
    ASSERT_TRUE(focus);
    EXPECT_FALSE(focus->pressed);
    const InputEvent* vis = r.find(InputEvent::Type::Visibility);
    ASSERT_TRUE(vis);
    EXPECT_FALSE(vis->pressed);
    // A taller window keeps the width and grows the visible height.
    EXPECT_EQ(r.resized, (Vec2{960, 1080}));
    EXPECT_EQ(r.visible, (Vec2{960, 1080}));
}

// The environment alone ends this run: no node calls quit, and the status is then 0.
TEST(GLHost, ExitsAfterFramesAndTracesStartup) {
    setenv("MK_EXIT_AFTER_FRAMES", "5", 1);
    setenv("MK_TRACE_STARTUP", "1", 1);
    char arg0[] = "mirkhaven";
    char* argv[] = {arg0, nullptr};
    int frames = 0;
    struct Count : Node {
        explicit Count(int& n) : n_(n) {}
        void process(double) override { ++n_; }
        int& n_;
    };
    testing::internal::CaptureStderr();
    const auto t0 = std::chrono::steady_clock::now();
    int status = run_sdl_host({}, 1, argv, [&](Platform& p) {
        // The cap gives the frame counter a duration that can be measured from outside.
        p.display.set_frame_cap(25);
        p.tree.root().emplace_child<Count>(frames);
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string err = testing::internal::GetCapturedStderr();
    // The variables belong to the whole process and would cut short a host started by a later
    // test.
    unsetenv("MK_EXIT_AFTER_FRAMES");
    unsetenv("MK_TRACE_STARTUP");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 5);
    EXPECT_NE(err.find("startup: first frame presented after "), std::string::npos) << err;
    EXPECT_NE(err.find("peak_rss_kb: "), std::string::npos) << err;
    // The cap of 25 spaces the four gaps between five frames by at least 40 ms.
    EXPECT_GE(seconds, 4 * 0.040 - 0.005);
}
