#pragma once
// FrameTask: a sequence of steps that waits for frames, written as one C++20
// coroutine instead of a state machine. The unattended modes (self-test,
// play-test, screenshot tour) are such sequences:
//
//   plat::FrameTask Main::_autotest() {
//       ...
//       co_await frames_.wait(12);                                  // 12 frames
//       co_await frames_.wait_until([&] { return run->grounded; }, 400); // at most 400
//       co_await _runtime_mark_test();                              // a sub-sequence
//   }
//
// A `FrameWaiter` resumes the waiting sequence from its owner's once-a-frame
// `tick()`. A task runs lazily: the outermost one starts with `start()`, a
// sub-task when it is awaited, and the awaiting task goes on when it ends.
#if __has_include(<coroutine>)
#include <coroutine>
namespace plat::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace plat::coro
#else
// The web build's library (emscripten's libc++ of LLVM 14) has the coroutine types only
// under std::experimental, where that compiler also looks for them. It warns at every
// coroutine of a file that includes this one, so the warning is off from here on.
#include <experimental/coroutine>
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace plat::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace plat::coro
#endif
#include <exception>
#include <functional>
#include <utility>

namespace plat {

class FrameTask {
public:
    struct promise_type {
        coro::coroutine_handle<> continuation;
        bool starting = false;  ///< true while the awaiting task runs it up to its first wait
        FrameTask get_return_object() { return FrameTask(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        // At its end a sub-task resumes the task awaiting it, unless it ended while that task
        // was still starting it (the awaiting task then simply goes on). No symmetric transfer:
        // the web build's target has no tail calls. The frame is not touched after the resume,
        // since the awaiting task destroys it.
        struct Final {
            bool await_ready() noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation && !p.starting) p.continuation.resume();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    FrameTask() = default;
    FrameTask(FrameTask&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    FrameTask& operator=(FrameTask&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask() {
        if (h_) h_.destroy();
    }

    /// Runs the outermost task up to its first wait.
    void start() {
        if (h_ && !h_.done()) h_.resume();
    }
    /// Whether the task has run to its end.
    bool done() const { return !h_ || h_.done(); }

    // Awaiting a task runs it as a sub-sequence.
    bool await_ready() const noexcept { return done(); }
    bool await_suspend(coro::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        h_.promise().starting = true;
        h_.resume();
        h_.promise().starting = false;
        return !h_.done();  // false: it ended at once, and the awaiting task goes on
    }
    void await_resume() const noexcept {}

private:
    explicit FrameTask(coro::coroutine_handle<promise_type> h) : h_(h) {}
    coro::coroutine_handle<promise_type> h_;
};

/// Where a sequence waits for frames. One sequence waits at a time.
class FrameWaiter {
public:
    struct Wait {
        FrameWaiter& w;
        int frames;
        std::function<bool()> until;
        bool await_ready() const { return frames <= 0 || (until && until()); }
        void await_suspend(coro::coroutine_handle<> h) {
            w.waiting_ = h;
            w.frames_left_ = frames;
            w.until_ = until;
        }
        void await_resume() const {}
    };

    /// Waits `n` frames.
    Wait wait(int n) { return {*this, n, {}}; }
    /// Waits until `cond` holds, tested before each frame, for at most `n` frames.
    Wait wait_until(std::function<bool()> cond, int n) { return {*this, n, std::move(cond)}; }

    /// Once a frame: counts the frame for the waiting sequence and resumes it when its wait
    /// is over (it then runs up to its next wait, or its end).
    void tick() {
        if (!waiting_) return;
        if (--frames_left_ > 0 && !(until_ && until_())) return;
        auto h = std::exchange(waiting_, {});
        until_ = {};
        h.resume();
    }
    bool waiting() const { return bool(waiting_); }

private:
    coro::coroutine_handle<> waiting_;
    int frames_left_ = 0;
    std::function<bool()> until_;
};

}  // namespace plat
