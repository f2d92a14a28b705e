// FrameTask sequences: waits count frames, sub-tasks run in place whether they
// end at once or after waits of their own, and the outer task goes on after them.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/frame_task.hpp"

using plat::FrameTask;
using plat::FrameWaiter;

namespace {

// Notes each step with the frame it ran on, so one string comparison checks both order and timing.
struct Log {
    std::string steps;
    int frame = 0;
    void at(const char* what) { steps += std::string(what) + "@" + std::to_string(frame) + " "; }
};

FrameTask at_once(Log& log) {
    log.at("inline");
    co_return;
}

// The coroutine keeps references to w and log, not copies, so both must outlive the task.
FrameTask waits(FrameWaiter& w, Log& log, int n) {
    log.at("sub-start");
    co_await w.wait(n);
    log.at("sub-end");
}

FrameTask nested(FrameWaiter& w, Log& log) {
    co_await waits(w, log, 1);
    log.at("nested-end");
}

FrameTask outer(FrameWaiter& w, Log& log) {
    log.at("start");
    co_await at_once(log);
    co_await at_once(log);
    co_await waits(w, log, 3);
    co_await nested(w, log);
    // Reached on frame 4, so the condition holds the task back until the frame counter gets to 10.
    co_await w.wait_until([&] { return log.frame >= 10; }, 100);
    log.at("end");
}

TEST(FrameTask, StepsRunInOrderOnTheFramesTheirWaitsSay) {
    FrameWaiter w;
    Log log;
    FrameTask task = outer(w, log);
    EXPECT_EQ(log.steps, "") << "a task waits for start()";
    task.start();
    // The frame number is set before the tick, so a step resumed by the third tick logs frame 3.
    // The wait of 3 ends there, and nested's wait of 1 starts on that frame and ends on frame 4.
    for (log.frame = 1; log.frame <= 20 && !task.done(); ++log.frame) w.tick();
    EXPECT_TRUE(task.done());
    EXPECT_FALSE(w.waiting());
    EXPECT_EQ(log.steps,
              "start@0 inline@0 inline@0 sub-start@0 sub-end@3 sub-start@3 sub-end@4 nested-end@4 end@10 ");
}

// If each finished sub-task resumed the loop through a nested call, the stack would grow with
// every round. No tick is needed, as nothing here waits.
TEST(FrameTask, ManySubTasksThatEndAtOnceDoNotDeepenTheStack) {
    FrameWaiter w;
    Log log;
    int ran = 0;
    // The lambda must stay alive while its coroutine runs, since the body reaches ran through the
    // lambda's captures.
    auto loop = [&]() -> FrameTask {
        for (int i = 0; i < 200000; ++i) {
            co_await [&]() -> FrameTask {
                ++ran;
                co_return;
            }();
        }
    };
    FrameTask task = loop();
    task.start();
    EXPECT_TRUE(task.done());
    EXPECT_EQ(ran, 200000);
}

// The task is destroyed one tick into a wait of three, inside a sub-task, so sub-end must not
// appear in the log.
TEST(FrameTask, ATaskDroppedWhileWaitingFreesItsFrames) {
    FrameWaiter w;
    Log log;
    {
        FrameTask task = outer(w, log);
        task.start();
        w.tick();
        EXPECT_TRUE(w.waiting());
    }
    EXPECT_EQ(log.steps, "start@0 inline@0 inline@0 sub-start@0 ");
}

}  // namespace
