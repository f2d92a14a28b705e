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
#else
#include <experimental/coroutine>  // the web build's libc++ 14 keeps them here
#endif
#include <exception>
#include <functional>
#include <utility>

namespace plat {

#if __has_include(<coroutine>)
namespace co = std;
#else
namespace co = std::experimental;
#endif

// Resumes `h` from inside another coroutine's suspension. Kept out of line: clang 14 makes a
// resume it sees at a suspension a tail call, which the web build's wasm does not have.
[[gnu::noinline]] inline void resume_from_suspension(co::coroutine_handle<> h) { h.resume(); }

class FrameTask {
public:
    struct promise_type {
        co::coroutine_handle<> continuation;
        FrameTask get_return_object() { return FrameTask(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            // The awaiting task goes on from here: resumed, not handed back as the next
            // handle, which would need tail calls (a nesting a few levels deep costs a few
            // stack frames until the next wait).
            void await_suspend(co::coroutine_handle<promise_type> h) noexcept {
                if (auto next = h.promise().continuation) resume_from_suspension(next);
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
    void await_suspend(co::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        resume_from_suspension(h_);
    }
    void await_resume() const noexcept {}

private:
    explicit FrameTask(co::coroutine_handle<promise_type> h) : h_(h) {}
    co::coroutine_handle<promise_type> h_;
};

/// Where a sequence waits for frames. One sequence waits at a time.
class FrameWaiter {
public:
    struct Wait {
        FrameWaiter& w;
        int frames;
        std::function<bool()> until;
        bool await_ready() const { return frames <= 0 || (until && until()); }
        void await_suspend(co::coroutine_handle<> h) {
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
    co::coroutine_handle<> waiting_;
    int frames_left_ = 0;
    std::function<bool()> until_;
};

}  // namespace plat
