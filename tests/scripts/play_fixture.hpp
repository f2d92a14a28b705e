#pragma once
// The whole game on the headless host: Main on a scratch user folder with a
// manual clock, stepped by the same frame loop as the window, with input
// pushed as the host would deliver it (events first, then the frame). The
// fixture goes from the splash through the title into a run as a player does.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/canvas.hpp"
#include "platform/os/headless_host.hpp"
#include "platform/os/scratch_dir.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/game.hpp"
#include "scripts/hud.hpp"
#include "scripts/main.hpp"
#include "scripts/player.hpp"
#include "scripts/save_data.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"
#include "platform/ui/button.hpp"

namespace mirk::test {

/// A profile that has run before (no tutorial, no first-run row of shards).
inline const char* const VETERAN = R"({"version":2,"runs_completed":1,"tutorial_seen":true})";

class Play {
public:
    /// The game started at `cap` frames a second on `profile` (empty: the profile already in
    /// `user_dir`, or a fresh one), in `user_dir` (empty: a scratch folder of its own), in the
    /// web page `page` when one is given; in a run unless `enter` is false (then on the
    /// splash's first frame).
    explicit Play(int cap = 60, const std::string& profile = VETERAN, std::filesystem::path user_dir = {},
                  plat::WebHost* page = nullptr, bool enter = true)
        : host_(options(cap, user_dir.empty() ? dir_ / "user" : user_dir)) {
        host_.platform().web = page;
        if (!profile.empty()) host_.files().write_user(SAVE_FILE, profile);
        main_ = host_.tree().root().add_child(std::make_unique<Main>(host_.platform()));
        host_.display().set_frame_cap(cap);
        if (cap == 30) main_->save_data().frame_cap_30 = true;
        host_.step();  // the first frame places the splash
        if (enter) enter_run();
    }

    /// From wherever the shell stands (the splash, the title, a first launch's name rite) to a
    /// run in play with the fade cleared, the way a player goes: a key press skips the
    /// splash, the name rite is accepted as it stands, then the title's play button.
    void enter_run() {
        to_title();
        main_->title()->play_button().pressed.emit();
        settle();
    }
    /// Skips the splash and waits for the title with its fade cleared, the first-launch
    /// dialogs answered.
    void to_title(bool answer_dialogs = true) {
        if (main_->splash()) {
            for (int i = 0; i < 30 && main_->splash()->clock() < SplashScreen::SKIP_GRACE; ++i) step();
            key(plat::Key::Return);
            step();
            key(plat::Key::Return, false);
            for (int i = 0; i < 120 && (main_->splash() || main_->fading() || !main_->title()); ++i) step();
        }
        if (!answer_dialogs) return settle();
        if (plat::Control* rite = main_->name_rite()) {
            if (plat::Button* accept = find_button(*rite, "I AM ")) accept->pressed.emit();
            step();
        }
        if (plat::Control* winback = main_->winback_dialog()) {
            if (plat::Button* ok = find_button(*winback, "I WILL NOT WANDER AGAIN")) ok->pressed.emit();
            step();
        }
        settle();
    }
    /// Steps until no fade is under way.
    void settle() {
        for (int i = 0; i < 120 && main_->fading(); ++i) step();
    }
    /// The first button under `root` whose text begins with `prefix`.
    static plat::Button* find_button(plat::Node& root, std::string_view prefix) {
        if (auto* b = dynamic_cast<plat::Button*>(&root); b && b->text().starts_with(prefix)) return b;
        for (std::size_t i = 0; i < root.child_count(); ++i)
            if (plat::Button* b = find_button(*root.child(i), prefix)) return b;
        return nullptr;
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
    /// Plays the simulated ad card through to its skip.
    void watch_ad() {
        ASSERT_TRUE(main().ads().card_open());
        step(int(AdProvider::AD_SECONDS * 60) + 2);
        ASSERT_NE(main().ads().skip_button(), nullptr);
        main().ads().skip_button()->pressed.emit();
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
