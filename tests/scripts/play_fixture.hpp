#pragma once
// The whole game on the headless host: Main on a scratch user folder with a
// manual clock, stepped by the same frame loop as the window, with input
// pushed as the host would deliver it (events first, then the frame).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/canvas.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/scratch_dir.hpp"
#include "scripts/game.hpp"
#include "scripts/hud.hpp"
#include "scripts/main.hpp"
#include "scripts/player.hpp"
#include "scripts/save_data.hpp"

namespace mirk::test {

/// A profile that has run before (no tutorial, no first-run row of shards).
inline const char* const VETERAN = R"({"version":2,"runs_completed":1,"tutorial_seen":true})";

class Play {
public:
    /// The game started at `cap` frames a second on `profile` (empty: the profile already in
    /// `user_dir`, or a fresh one), in `user_dir` (empty: a scratch folder of its own), in the
    /// web page `page` when one is given.
    explicit Play(int cap = 60, const std::string& profile = VETERAN, std::filesystem::path user_dir = {},
                  plat::WebHost* page = nullptr)
        : host_(options(cap, user_dir.empty() ? dir_ / "user" : user_dir)) {
        host_.platform().web = page;
        if (!profile.empty()) host_.files().write_user(SAVE_FILE, profile);
        main_ = host_.tree().root().add_child(std::make_unique<Main>(host_.platform()));
        host_.display().set_frame_cap(cap);
        if (cap == 30) main_->save_data().frame_cap_30 = true;
        host_.step();  // the first frame begins the run
    }

    plat::HeadlessHost& host() { return host_; }
    Main& main() { return *main_; }
    CairnelGame& run() { return *main_->run(); }
    CairnelPlayer& runner() { return *run().player; }
    plat::SceneTree& tree() { return host_.tree(); }
    const mk_test::ScratchDir& dir() const { return dir_; }

    void step(int frames = 1) { host_.step(frames); }
    void push(plat::InputEvent e) { host_.push_event(std::move(e)); }
    void key(plat::Key k, bool down = true) { push(plat::InputEvent::key_event(k, down)); }
    /// A key pressed and, a frame later, released.
    void tap_key(plat::Key k) {
        key(k, true);
        step();
        key(k, false);
        step();
    }
    void click(plat::MouseButton b, plat::Vec2 at, bool down) { push(plat::InputEvent::mouse_button(b, down, at)); }
    void touch(plat::InputEvent::Type t, plat::Vec2 at, plat::Vec2 rel = {}, int finger = 0) {
        push(plat::InputEvent::touch(t, finger, at, rel));
    }
    /// A run with nothing on the field and nothing to come for a long way, and no hits.
    void clear_way() {
        CairnelGame& g = run();
        g.invuln = 1e9;
        for (auto* o : g.obstacles) o->queue_free();
        g.obstacles.clear();
        g.next_spawn_at = g.scroll + 1e7;
    }

    /// The runner's feet as drawn in the last frame: the bottom of its body's commands in the
    /// world layer (the shadow on the ground line is left out), or nullopt when not drawn.
    std::optional<float> drawn_feet_y() const {
        for (const plat::LayerRecording* l : host_.last_frame().layers) {
            if (!l->source || l->source->name() != "World") continue;
            for (const plat::DrawCmd& c : l->canvas.commands())
                if (c.kind == plat::DrawKind::Texture && c.normal_map) {
                    const plat::Vec2 size = c.texture->size();
                    if (size.x != 176 || size.y != 190) continue;  // the runner's running frames
                    return c.xf.apply({c.rect.position.x + c.rect.size.x * 0.5f, c.rect.position.y + c.rect.size.y}).y;
                }
        }
        return std::nullopt;
    }

private:
    plat::HeadlessOptions options(int cap, std::filesystem::path user_dir) {
        plat::HeadlessOptions o;
        o.user_dir = std::move(user_dir);
        o.manual_clock = true;
        o.capture_output = true;
        o.config.frame_cap = cap;
        return o;
    }

    mk_test::ScratchDir dir_;
    plat::HeadlessHost host_;
    Main* main_ = nullptr;
};

}  // namespace mirk::test
