/*
 * Builds the services for a run without a window and steps the frame loop by a computed delta
 * instead of measured time. The constructor wires the services into one Platform, and step() is
 * the single place where frames run; the other run functions are loops around it. Each frame
 * passes the same delta to the manual clock, the loop and the audio, so they stay in step. A quit
 * request ends stepping before the next frame.
 */
#include "platform/os/headless_host.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/os/log.hpp"

namespace plat {

namespace {

Files make_files(const HeadlessOptions& o) {
    return Files(o.user_dir.empty() ? Files::default_user_dir(o.config.app_name) : o.user_dir,
                 o.package_roots.empty() ? Files::default_package_roots(nullptr) : o.package_roots);
}

std::unique_ptr<Clock> make_clock(const HeadlessOptions& o) {
    if (o.manual_clock) return std::make_unique<ManualClock>(o.start_unix);
    return std::make_unique<SystemClock>();
}

// MK_EXIT_AFTER_FRAMES as a frame count; nullopt when unset, or (with a stderr line) not a
// positive whole number.
std::optional<long> exit_after_frames_from_env() {
    const char* v = std::getenv("MK_EXIT_AFTER_FRAMES");
    if (!v || !*v) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(v, &end, 10);
    // "12x" stops at the x, "0" is not positive, and a number too large for long sets errno, which
    // strtol does not clear itself; hence the reset above.
    if (errno != 0 || *end != '\0' || n <= 0) {
        error_line(std::string("MK_EXIT_AFTER_FRAMES=") + v + " is not a positive whole number; ignored");
        return std::nullopt;
    }
    return n;
}

}  // namespace

// options_ is declared first, so the other members can be built from it after the move. The cast
// for manual_ holds because make_clock() makes a ManualClock under the same flag.
HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(std::move(options)),
      app_(options_.user_args, options_.capture_output),
      files_(make_files(options_)),
      clock_(make_clock(options_)),
      manual_(options_.manual_clock ? static_cast<ManualClock*>(clock_.get()) : nullptr),
      http_(options_.http_limits),
      platform_{tree_, renderer_, display_, *clock_, files_, clipboard_, browser_, vibration_, app_} {
    display_.set_frame_cap(options_.config.frame_cap);
    fit_ = ViewportFit::fit(options_.config.window_size);
    display_.set_window_pixels(options_.config.window_size);
    display_.set_visible_size(fit_.logical);
    platform_.gui = &gui_;
    platform_.mixer = &mixer_;
    platform_.http = &http_;
    gui_.attach(loop_);
    http_.attach(loop_);
}

// tree_ is declared before the services, so left to member destruction it would outlive them.
HeadlessHost::~HeadlessHost() {
    // The game's nodes may hold references to the services: free them while those still live.
    while (tree_.root().child_count() > 0) tree_.root().remove_child(tree_.root().child(tree_.root().child_count() - 1));
}

void HeadlessHost::resize_window(Vec2 window_px) {
    fit_ = ViewportFit::fit(window_px);
    display_.set_window_pixels(window_px);
    display_.set_visible_size(fit_.logical);
}

// A positive fixed delta wins. Otherwise a cap of 30 gives 1/30 s, and no cap gives 1/60 s.
double HeadlessHost::frame_delta() const {
    if (options_.delta > 0) return options_.delta;
    const int cap = display_.frame_cap();
    return cap > 0 ? 1.0 / cap : 1.0 / 60.0;
}

void HeadlessHost::settle_http(double limit_s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
    // The body runs at least once, because a refused request is not in flight yet still needs a
    // frame to deliver its completion. The short sleep gives the network real time to move.
    do {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (http_.in_flight() > 0 && std::chrono::steady_clock::now() < end);
    step(2);
}

int HeadlessHost::step(int n) {
    int done = 0;
    while (done < n && !app_.quit_requested()) {
        const double dt = frame_delta();
        // The clock moves before the loop runs, so the nodes already see this frame's time.
        if (manual_) manual_->advance(dt);
        loop_.step(dt);
        audio_.pull_seconds(dt);
        recording_.record(tree_, display_.visible_size());
        renderer_.render(recording_, fit_);
        ++frames_;
        ++done;
    }
    return done;
}

std::optional<int> HeadlessHost::run_until_quit(int max_frames) {
    step(max_frames);
    // Asked after stepping, so a quit in the last allowed frame still returns its status.
    if (app_.quit_requested()) return app_.exit_status();
    return std::nullopt;
}

int run_headless_host(const HostConfig& config, int argc, char** argv, std::function<void(Platform&)> start) {
    HeadlessOptions o;
    o.config = config;
    o.user_args = user_args_of(argc, argv);
    o.package_roots = Files::default_package_roots(argc > 0 ? argv[0] : nullptr);
    HeadlessHost host(std::move(o));
    start(host.platform());
    const std::optional<long> limit = exit_after_frames_from_env();
    // A limit of 3 runs frames for done = 0, 1 and 2. If start already asked to quit, no frame
    // runs at all.
    for (long done = 0; !host.app().quit_requested() && (!limit || done < *limit); ++done) host.step(1);
    return host.app().quit_requested() ? host.app().exit_status() : 0;
}

}  // namespace plat
