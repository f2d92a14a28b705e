#pragma once
// The shard link screen on the headless host: the real toolkit input, the real
// HTTP client (a 2 s time limit) and a real test service on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "http_server/server_process.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/scratch_dir.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/line_edit.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/globals.hpp"
#include "scripts/save_data.hpp"
#include "scripts/shard_link.hpp"
#include "scripts/shard_link_screen.hpp"
#include "scripts/viking.hpp"

namespace mirk::test {

class LinkWorld {
public:
    explicit LinkWorld(plat::Vec2 window = {960, 540})
        : host(options(dir, window)),
          save(host.files(), host.clock()),
          audio(host.platform(), save),
          viking(host.platform(), save),
          globals{host.platform(), save, audio, viking} {}
    ~LinkWorld() { close(); }
    LinkWorld(const LinkWorld&) = delete;
    LinkWorld& operator=(const LinkWorld&) = delete;

    static plat::HeadlessOptions options(const mk_test::ScratchDir& dir, plat::Vec2 window) {
        plat::HeadlessOptions o;
        o.user_dir = dir / "user";
        o.manual_clock = true;
        o.capture_output = true;
        o.config.window_size = window;
        o.http_limits.timeout_s = 2.0;
        return o;
    }

    /// The service's base for one of its cases ("bal/120", "silent", ...).
    std::string base(const std::string& service_case) const { return server.url("/" + service_case + "/api/shards"); }

    /// A new screen talking to that case (or to an address with "://" in it), laid out and
    /// ready for input.
    ShardLinkScreen& open(const std::string& service_case) {
        close();
        const bool address = service_case.find("://") != std::string::npos;
        screen = host.tree().root().emplace_child<ShardLinkScreen>(
            globals, ShardLink(host.platform().http, address ? service_case : base(service_case)));
        screen->back_pressed.connect(*screen, [this] { ++backs; });
        host.step(2);
        return *screen;
    }
    void close() {
        if (screen) host.tree().root().remove_child(screen);
        screen = nullptr;
    }

    // --- input through the toolkit ----------------------------------------------------
    void click(const plat::Control& c) {
        const plat::Vec2 at = c.global_rect().center();
        host.push_event(plat::InputEvent::mouse_motion(at, {}));
        host.push_event(plat::InputEvent::mouse_button(plat::MouseButton::Left, true, at));
        host.push_event(plat::InputEvent::mouse_button(plat::MouseButton::Left, false, at));
        host.step(2);
    }
    void tap(const plat::Control& c) {
        using T = plat::InputEvent::Type;
        const plat::Vec2 at = c.global_rect().center();
        host.push_event(plat::InputEvent::touch(T::TouchDown, 0, at));
        host.push_event(plat::InputEvent::touch(T::TouchUp, 0, at));
        host.step(2);
    }
    void key(plat::Key k, std::uint16_t mods = plat::MOD_NONE) {
        auto down = plat::InputEvent::key_event(k, true);
        down.mods = mods;
        host.push_event(down);
        host.push_event(plat::InputEvent::key_event(k, false));
        host.step(2);
    }
    void pad(plat::PadButton b) {
        host.push_event(plat::InputEvent::pad(b, true));
        host.push_event(plat::InputEvent::pad(b, false));
        host.step(2);
    }
    /// Each character as its own typed-text event.
    void type(const std::string& text) {
        for (char c : text) host.push_event(plat::InputEvent::text_input(std::string(1, c)));
        host.step(2);
    }
    void press(const std::string& button_text) {
        plat::Button* b = screen->button(button_text);
        ASSERT_TRUE(b) << button_text;
        click(*b);
    }

    /// Steps until no request is in flight, at most `limit_s` of real time.
    void settle(double limit_s = 10) { host.settle_http(limit_s); }

    /// What the service's "rec" case was sent, as recorded by the service.
    nlohmann::json seen() {
        plat::Object owner;
        std::string body;
        host.http().request(owner, {plat::HttpRequest::Method::Get, server.url("/seen/"), {}, {}},
                            [&](const plat::HttpResponse& r) { body = r.body; });
        settle();
        return nlohmann::json::parse(body, nullptr, false);
    }

    /// The code of the one link request the "rec" case has seen ("" when it saw another number).
    std::string sent_code() {
        const auto all = seen();
        if (!all.is_array() || all.size() != 1) return "<" + all.dump() + ">";
        return nlohmann::json::parse(all[0]["body"].get<std::string>(), nullptr, false).value("code", "<no code>");
    }

    std::uint64_t cues(Cue c) const { return audio.cue_count(c); }
    std::string profile() const { return save.to_save_json().dump(); }

    mk_test::ScratchDir dir;
    mk_test::BadServer server;
    plat::HeadlessHost host;
    SaveData save;
    DarkAudio audio;
    Viking viking;
    Globals globals;
    ShardLinkScreen* screen = nullptr;
    int backs = 0;
};

}  // namespace mirk::test
