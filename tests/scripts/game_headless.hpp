/*
 * Implements the platform's display, clipboard, browser, vibration and app-control interfaces with
 * plain in-memory state, so no call reaches a real device. What the game sends through a setter
 * stays readable for a test, through the matching getter or a public field. Opening a link reports
 * failure, and a quit is just recorded.
 */
#pragma once
// Headless stand-ins for the platform's window services, for tests and
// benchmarks that run the game without a window.
#include <span>
#include <string>
#include <vector>

#include "platform/os/platform.hpp"

namespace mirk::test {

class HeadlessDisplay : public plat::Display {
public:
    plat::Vec2 size{960, 540};
    plat::Vec2 visible_size() const override { return size; }
    void set_frame_cap(int fps) override { cap_ = fps; }
    int frame_cap() const override { return cap_; }

private:
    int cap_ = 60;
};

class NoClipboard : public plat::Clipboard {
public:
    std::string get() const override { return text; }
    void set(const std::string& t) override { text = t; }
    std::string text;
};

class NoBrowser : public plat::Browser {
public:
    bool open_url(const std::string&) override { return false; }
};

class CountingVibration : public plat::Vibration {
public:
    void vibrate(int ms) override { singles.push_back(ms); }
    // The span is copied into a vector of its own, because the caller's buffer need not outlive
    // the call.
    void vibrate_pattern(std::span<const int> ms) override { patterns.emplace_back(ms.begin(), ms.end()); }
    std::vector<int> singles;
    std::vector<std::vector<int>> patterns;
};

class QuietApp : public plat::AppControl {
public:
    // Nothing fills args_, so the game sees an empty argument list.
    const std::vector<std::string>& user_args() const override { return args_; }
    void print_line(const std::string& line) override { lines.push_back(line); }
    // Control returns to the caller as usual. A second call keeps the flag set and overwrites the
    // status.
    void quit(int status) override { quit_ = true; status_ = status; }
    bool quit_requested() const override { return quit_; }
    int exit_status() const override { return status_; }
    std::string os_name() const override { return "linux"; }
    std::vector<std::string> lines;

private:
    std::vector<std::string> args_;
    bool quit_ = false;
    int status_ = 0;
};

}  // namespace mirk::test
