// mirkhaven_soak: the whole game on the headless host, played from its first
// frame by a seeded monkey that uses every kind of input a player has (keys,
// mouse, touch, swipes, gamepad, typed and pasted text, window resizes, focus
// and visibility changes, fast repeats, days passing). After every action it
// checks that the profile is sound, that every file in the user folder parses,
// and that nothing was written to standard error; the first failure ends the
// soak with status 1 and says what broke.
//
//   mirkhaven_soak [--seconds S] [--seed N] [--user DIR] [--report-saves] [--trace]
//
// --user keeps the profile in DIR (else a scratch folder, removed at the end);
// --report-saves prints "saved ..." after each action that saved the profile, for
// the kill soak, which kills this program at random moments and checks the
// profile it left behind.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/type_name.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/ui/button.hpp"
#include "scripts/main.hpp"
#include "scripts/save_data.hpp"
#include "tests/scripts/profile_checks.hpp"

namespace fs = std::filesystem;
using plat::InputEvent;
using plat::Key;
using plat::PadButton;
using plat::Vec2;

namespace {

struct Options {
    double seconds = 60;
    std::uint64_t seed = 1;
    fs::path user;
    bool report_saves = false;
    bool trace = false;  ///< print every action
};

/// Standard error goes to a file the soak reads after every action, so any line the game
/// writes there is seen; the soak's own failures go to the real standard error.
class StderrWatch {
public:
    explicit StderrWatch(const fs::path& file) : path_(file) {
        real_ = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrWatch() {
        ::dup2(real_, 2);
        ::close(real_);
    }
    /// Lines written since the last call.
    std::vector<std::string> new_lines() {
        std::fflush(stderr);
        std::ifstream in(path_, std::ios::binary);
        in.seekg(std::streamoff(read_));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
            out.push_back(text.substr(start, nl - start));
        read_ += start;
        return out;
    }
    void say(const std::string& line) const {
        const std::string out = line + "\n";
        if (::write(real_, out.data(), out.size()) < 0) {}
    }

private:
    fs::path path_;
    int real_ = -1;
    std::size_t read_ = 0;
};

/// Every control of a kind under `node` that a player could press now.
template <class T>
void collect(plat::Node& node, std::vector<T*>& out) {
    if (auto* c = dynamic_cast<T*>(&node); c && c->is_visible_in_tree() && !c->is_disabled()) out.push_back(c);
    for (std::size_t i = 0; i < node.child_count(); ++i) collect(*node.child(i), out);
}

/// Texts a player might type or paste, in every script and shape.
const char* const TEXTS[] = {
    "Ragnar", "björn", "ŁÓDŹ", "Жар-птица", "渡鴉の王", "🐺🔥", "مرحبا", "שלום", "\t\x01\x7f", "   ",
    "MKH1-", "MKH1-eyJ2IjoxfQ==", "CAIRNEL", "odin", "a very long name that goes on and on and on and on",
    "\xff\xfe broken", "", "123456", "ABCDEF", "<script>", "\"quoted\"", "\\", "\u202eevil",
};

class Monkey {
public:
    Monkey(plat::HeadlessHost& host, std::uint64_t seed) : host_(host), rng_(seed) {}

    /// One action, then the frames it is given to take effect. Returns what it did.
    std::string act() {
        const int pick = roll(0, 99);
        if (pick < 24) return press_button(false);
        if (pick < 32) return press_button(true);
        if (pick < 46) return key();
        if (pick < 50) return repeat();
        if (pick < 58) return pad();
        if (pick < 62) return text();
        if (pick < 64) return paste();
        if (pick < 69) return click_anywhere();
        if (pick < 73) return swipe();
        if (pick < 75) return wheel();
        if (pick < 77) return resize();
        if (pick < 79) return focus();
        if (pick < 80) return days_pass();
        return wait();
    }

private:
    int roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    Vec2 anywhere() {
        const Vec2 size = host_.display().visible_size();
        return {float(roll(0, int(size.x) - 1)), float(roll(0, int(size.y) - 1))};
    }
    void frames(int n) { host_.step(n); }
    void push(InputEvent e) { host_.push_event(std::move(e)); }

    void click(Vec2 at, bool touch, plat::MouseButton b = plat::MouseButton::Left) {
        if (touch) {
            push(InputEvent::touch(InputEvent::Type::TouchDown, 0, at));
            frames(1);
            push(InputEvent::touch(InputEvent::Type::TouchUp, 0, at));
        } else {
            push(InputEvent::mouse_motion(at, {}));
            push(InputEvent::mouse_button(b, true, at));
            frames(1);
            push(InputEvent::mouse_button(b, false, at));
        }
        frames(roll(1, 3));
    }

    std::string press_button(bool touch) {
        std::vector<plat::Button*> buttons;
        collect(host_.tree().root(), buttons);
        if (buttons.empty()) return click_anywhere();
        plat::Button* b = buttons[std::size_t(roll(0, int(buttons.size()) - 1))];
        const plat::Rect2 r = b->global_rect();
        const std::string what = std::string(touch ? "tap" : "click") + " button \"" + (b->text().empty() ? b->name() : b->text()) + "\"";
        click(r.position + r.size * 0.5f, touch);
        return what;
    }

    std::string key() {
        static constexpr Key KEYS[] = {Key::Space, Key::Up, Key::Down, Key::W, Key::S, Key::Escape, Key::P,
                                       Key::Return, Key::Tab, Key::Left, Key::Right, Key::Backspace, Key::A,
                                       Key::Delete, Key::Home, Key::End, Key::F11, Key::KpEnter, Key::Z};
        const Key k = KEYS[roll(0, int(std::size(KEYS)) - 1)];
        InputEvent down = InputEvent::key_event(k, true);
        if (roll(0, 9) == 0) down.mods = plat::MOD_SHIFT;
        push(down);
        frames(roll(0, 20));  // a held key (a held jump goes higher)
        push(InputEvent::key_event(k, false));
        frames(roll(1, 4));
        return "key " + std::to_string(int(k));
    }

    std::string repeat() {
        const bool use_key = roll(0, 1) == 0;
        const Vec2 at = anywhere();
        const int n = roll(3, 10);
        for (int i = 0; i < n; ++i) {
            if (use_key) {
                push(InputEvent::key_event(Key::Space, true, i > 0));
                push(InputEvent::key_event(Key::Space, false));
            } else {
                push(InputEvent::mouse_button(plat::MouseButton::Left, true, at));
                push(InputEvent::mouse_button(plat::MouseButton::Left, false, at));
            }
            if (roll(0, 1)) frames(1);
        }
        frames(2);
        return use_key ? "fast key repeats" : "fast clicks";
    }

    std::string pad() {
        static constexpr PadButton PADS[] = {PadButton::A, PadButton::B, PadButton::Start, PadButton::Back,
                                             PadButton::DpadUp, PadButton::DpadDown, PadButton::DpadLeft,
                                             PadButton::DpadRight, PadButton::X, PadButton::Y};
        const PadButton b = PADS[roll(0, int(std::size(PADS)) - 1)];
        push(InputEvent::pad(b, true));
        frames(roll(0, 10));
        push(InputEvent::pad(b, false));
        frames(roll(1, 3));
        return "pad " + std::to_string(int(b));
    }

    std::string text() {
        push(InputEvent::text_input(TEXTS[roll(0, int(std::size(TEXTS)) - 1)]));
        frames(1);
        return "text";
    }

    std::string paste() {
        host_.clipboard().set(TEXTS[roll(0, int(std::size(TEXTS)) - 1)]);
        InputEvent v = InputEvent::key_event(Key::V, true);
        v.mods = plat::MOD_CTRL;
        push(v);
        push(InputEvent::key_event(Key::V, false));
        frames(1);
        return "paste";
    }

    std::string click_anywhere() {
        const bool right = roll(0, 4) == 0;
        click(anywhere(), roll(0, 2) == 0, right ? plat::MouseButton::Right : plat::MouseButton::Left);
        return "click anywhere";
    }

    std::string swipe() {
        Vec2 at = anywhere();
        const Vec2 step{float(roll(-40, 40)), float(roll(-40, 40))};
        push(InputEvent::touch(InputEvent::Type::TouchDown, 0, at));
        for (int i = 0; i < 6; ++i) {
            at = at + step;
            push(InputEvent::touch(InputEvent::Type::TouchDrag, 0, at, step));
            frames(1);
        }
        push(InputEvent::touch(InputEvent::Type::TouchUp, 0, at));
        frames(2);
        return "swipe";
    }

    std::string wheel() {
        InputEvent e;
        e.type = InputEvent::Type::MouseWheel;
        e.position = anywhere();
        e.relative = {0, float(roll(-3, 3))};
        push(e);
        frames(1);
        return "wheel";
    }

    std::string resize() {
        static constexpr Vec2 SIZES[] = {{960, 540}, {540, 960}, {1920, 1080}, {800, 1280}, {1280, 720}, {320, 200}, {2400, 1000}};
        host_.resize_window(SIZES[roll(0, int(std::size(SIZES)) - 1)]);
        frames(2);
        return "resize";
    }

    std::string focus() {
        const bool visibility = roll(0, 1);
        push(visibility ? InputEvent::visibility(false) : InputEvent::focus(false));
        frames(roll(1, 30));
        push(visibility ? InputEvent::visibility(true) : InputEvent::focus(true));
        frames(2);
        return visibility ? "hidden and shown" : "focus lost and back";
    }

    std::string days_pass() {
        if (auto* clock = host_.manual_clock()) clock->advance(double(roll(1, 30)) * 3600.0 * (roll(0, 3) == 0 ? 24 : 1));
        frames(1);
        return "time passes";
    }

    std::string wait() {
        frames(roll(10, 400));
        return "wait";
    }

    plat::HeadlessHost& host_;
    std::mt19937_64 rng_;
};

/// Problems with the files in the user folder: each current file must parse.
std::vector<std::string> file_problems(const fs::path& user) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(user, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json" || !entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (nlohmann::json::parse(text, nullptr, false).is_discarded()) out.push_back(name + " does not parse");
    }
    return out;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mirkhaven_soak: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds") o.seconds = std::atof(next().c_str());
        else if (a == "--seed") o.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (a == "--user") o.user = next();
        else if (a == "--report-saves") o.report_saves = true;
        else if (a == "--trace") o.trace = true;
        else {
            std::fprintf(stderr, "usage: mirkhaven_soak [--seconds S] [--seed N] [--user DIR] [--report-saves] [--trace]\n");
            std::exit(2);
        }
    }
    return o;
}

}  // namespace

/// A screen's class name without its namespace ("StoreScreen").
std::string screen_name(const mirk::OverlayScreen& screen) {
    const std::string name = plat::type_name(screen);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

int main(int argc, char** argv) {
    const Options opt = parse(argc, argv);
    fs::path scratch;
    fs::path user = opt.user;
    if (user.empty()) {
        char tmpl[] = "/tmp/mirkhaven-soak-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            std::perror("mirkhaven_soak: mkdtemp");
            return 2;
        }
        scratch = tmpl;
        user = scratch / "user";
    }
    fs::create_directories(user);
    // The monkey reaches the shard link too: its requests stay on this machine, where nothing
    // listens on that port (they end as "no answer").
    ::setenv("MK_SHARD_SERVICE", "http://127.0.0.1:9/api/shards", 0);
    // Beside the user folder, so a killed soak leaves nothing elsewhere.
    const fs::path err_file = user.parent_path() / (user.filename().string() + ".stderr");
    int status = 0;
    std::uint64_t actions = 0, frames = 0;
    {
        StderrWatch watch(err_file);
        plat::HeadlessOptions o;
        o.user_dir = user;
        o.manual_clock = true;
        o.delta = 1.0 / 60.0;
        // A start date of its own for each seed, so streaks, events and boards see many days.
        o.start_unix = 1767225600 + std::int64_t(opt.seed % 500) * 86400 + std::int64_t(opt.seed % 24) * 3600;
        plat::HeadlessHost host(std::move(o));
        auto* main = host.tree().root().emplace_child<mirk::Main>(host.platform());
        Monkey monkey(host, opt.seed);
        std::uint64_t saves = main->save_data().save_count();
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        std::string last = "start";
        std::set<std::string> seen;  // the screens the monkey reached
        while (status == 0 && elapsed() < opt.seconds) {
            if (actions > 0) last = monkey.act();
            if (opt.trace) std::printf("%llu %s\n", (unsigned long long)actions, last.c_str());
            host.step(1);
            ++actions;
            if (main->splash()) seen.insert("splash");
            if (main->title()) seen.insert("title");
            if (main->run()) seen.insert("run");
            if (main->game_over()) seen.insert("game-over");
            if (const mirk::OverlayScreen* o = main->overlay()) seen.insert(screen_name(*o));
            std::vector<std::string> problems = mirk::test::profile_problems(main->save_data());
            for (auto& p : file_problems(user)) problems.push_back(std::move(p));
            for (auto& line : watch.new_lines()) problems.push_back("standard error: " + line);
            if (!problems.empty()) {
                for (const auto& p : problems)
                    watch.say("mirkhaven_soak: seed " + std::to_string(opt.seed) + ", action " + std::to_string(actions) +
                              " (" + last + "): " + p);
                status = 1;
            }
            const mirk::SaveData& s = main->save_data();
            if (opt.report_saves && s.save_count() != saves) {
                saves = s.save_count();
                std::printf("saved %llu runs=%lld shards_total=%lld distance_total=%lld\n", (unsigned long long)saves,
                            (long long)s.runs_completed, (long long)s.total_shards_earned, (long long)s.total_distance_m);
                std::fflush(stdout);
            }
        }
        frames = host.frames();
        std::printf("soak seed=%llu actions=%llu frames=%llu seconds=%.1f failures=%d\n", (unsigned long long)opt.seed,
                    (unsigned long long)actions, (unsigned long long)frames, elapsed(), status);
        std::string screens;
        for (const std::string& n : seen) screens += (screens.empty() ? "" : " ") + n;
        std::printf("soak screens: %s\n", screens.c_str());
    }
    std::error_code ec;
    fs::remove(err_file, ec);
    if (!scratch.empty()) fs::remove_all(scratch, ec);
    return status;
}
