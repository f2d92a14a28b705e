#pragma once
// The between-runs screens on the headless host: a PresentWorld with the
// toolkit's Gui, one screen placed over the whole window, and input fed through
// the tree as the frame loop feeds it (pointer, touch, keys, gamepad). Helpers
// find a screen's controls by name or by text and press them where they are
// drawn, so a test goes through the same hit tests and focus rules a player does.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/scroll.hpp"
#include "scripts/main.hpp"
#include "scripts/preferences.hpp"
#include "scripts/present_fixture.hpp"

namespace mirk::test {

/// A long-playing profile: every track bought to the top, most skins, a long streak, most
/// deeds and titles, a running loan, skins from a past season and a past event.
inline void rich_profile(SaveData& s, const plat::Clock& clock) {
    s.viking_name = "Sigrid Barrow-Born";
    s.bone_shards = 12840;
    s.spirit_stones = 9;
    for (auto* track : {&s.upgrades, &s.wards})
        for (auto& [id, tier] : *track) tier = MAX_TIER;
    for (auto& [id, tier] : s.raven) tier = RAVEN_MAX_TIER;
    s.skins_owned = {"default",  "blood_raven",     "sea_wolf",          "einherji",  "storm_crow", "oath_mark",
                     "mound_king", "morvaths_chosen", "marked_by_morvath", "yule_tide", "wight_shroud"};
    s.skin = "morvaths_chosen";
    s.raven_skins_owned = {"huginn", "muninn", "spectral", "oathbound"};
    s.raven_skin = "oathbound";
    s.trial_skin = "ember_paint";
    s.trial_expiry = clock.unix_time() + 2 * 3600 - 61;
    s.daily_streak = 21;
    s.last_daily_claim = s._yesterday();
    s.best_distance_m = 8412;
    s.runs_completed = 214;
    for (const DeedInfo& d : ACHIEVEMENTS)
        if (d.id != "hird_top10" && d.id != "ragnarok" && d.id != "gifts_10" && d.id != "first_gift")
            s.achievements[std::string(d.id)] = "2026-02-01";
    for (const CodexEntry& e : CODEX_ENTRIES)
        if (e.unlock_m < 0 || e.unlock_m <= 7500) s.codex_unlocked.push_back(std::string(e.id));
    for (const MarkInfo& m : MARKS) s.marks_found.push_back(std::string(m.id));
    s.player_title = "oath_keeper";
    s.redeemed_codes = {"HUGINN"};
}

template <class Screen>
struct ScreenWorld {
    explicit ScreenWorld(const std::string& name = "screen", plat::Vec2 visible = {960, 540}) : w(name) {
        w.display.size = visible;
        w.clock.set_local(2026, 3, 10, 12);
        gui = std::make_unique<plat::Gui>(w.tree, w.display, w.clipboard);
        bind_actions(w.tree.input_map());  // as the shell's start does
        prefs = std::make_unique<Preferences>(w.files, w.clock, w.tree.input_map());
        w.globals.prefs = prefs.get();
        take_cues();
    }
    ~ScreenWorld() {
        while (w.tree.root().child_count()) w.tree.root().remove_child(w.tree.root().child(0));
    }

    /// Places a new screen over the window and lays it out.
    template <class... A>
    Screen& open(A&&... args) {
        auto s = std::make_unique<Screen>(w.globals, std::forward<A>(args)...);
        s->place(plat::Preset::FullRect);  // over the whole window, as the shell places it
        screen = w.tree.root().add_child(std::move(s));
        frames(1);
        return *screen;
    }
    /// Frees the screen (the shell's close) and forgets it.
    void close() {
        if (screen) w.tree.root().remove_child(screen);
        screen = nullptr;
    }

    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            w.tree.advance(dt);
            gui->layout();
        }
    }

    // --- finding controls -------------------------------------------------------------------
    template <class T = plat::Control>
    T* find(const std::string& name) const {
        return find_in<T>(*screen, [&](const plat::Control& c) { return c.name() == name; });
    }
    /// The first visible button whose text is `text`.
    plat::Button* button(const std::string& text) const {
        return find_in<plat::Button>(*screen, [&](const plat::Control& c) {
            auto* b = dynamic_cast<const plat::Button*>(&c);
            return b && b->text() == text;
        });
    }
    /// Every visible label's text, in tree order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        walk(*screen, [&](const plat::Control& c) {
            if (auto* l = dynamic_cast<const plat::Label*>(&c)) out.push_back(l->text());
        });
        return out;
    }
    bool shows(const std::string& text) const {
        for (const std::string& t : texts())
            if (t == text) return true;
        return false;
    }
    /// The first visible label whose text is `text`.
    plat::Label* label(const std::string& text) const {
        return find_in<plat::Label>(*screen, [&](const plat::Control& c) {
            auto* l = dynamic_cast<const plat::Label*>(&c);
            return l && l->text() == text;
        });
    }

    // --- input --------------------------------------------------------------------------------
    /// Scrolls the control into view (as a player would with the wheel) and clicks its middle.
    void click(const plat::Control& c) {
        reveal(c);
        const plat::Vec2 at = c.global_rect().center();
        dispatch(plat::InputEvent::mouse_motion(at, {}));
        dispatch(plat::InputEvent::mouse_button(plat::MouseButton::Left, true, at));
        dispatch(plat::InputEvent::mouse_button(plat::MouseButton::Left, false, at));
        frames(1);
    }
    void tap(const plat::Control& c, int finger = 0) {
        reveal(c);
        const plat::Vec2 at = c.global_rect().center();
        dispatch(plat::InputEvent::touch(plat::InputEvent::Type::TouchDown, finger, at));
        dispatch(plat::InputEvent::touch(plat::InputEvent::Type::TouchUp, finger, at));
        frames(1);
    }
    void key(plat::Key k, std::uint16_t mods = plat::MOD_NONE) {
        plat::InputEvent down = plat::InputEvent::key_event(k, true);
        down.mods = mods;
        dispatch(down);
        plat::InputEvent up = plat::InputEvent::key_event(k, false);
        up.mods = mods;
        dispatch(up);
        frames(1);
    }
    void pad(plat::PadButton b) {
        dispatch(plat::InputEvent::pad(b, true));
        dispatch(plat::InputEvent::pad(b, false));
        frames(1);
    }
    void type(const std::string& utf8) {
        dispatch(plat::InputEvent::text_input(utf8));
        frames(1);
    }
    void wheel(plat::Vec2 at, float notches) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::MouseWheel;
        e.position = at;
        e.relative = {0, notches};
        dispatch(e);
        frames(1);
    }
    void dispatch(const plat::InputEvent& e) { w.tree.dispatch_input(e); }

    /// Wheels the nearest scroll area until the control lies inside the window.
    void reveal(const plat::Control& c) {
        plat::Scroll* s = nullptr;
        for (plat::Node* n = c.parent(); n && !s; n = n->parent()) s = dynamic_cast<plat::Scroll*>(n);
        if (!s) return;
        for (int i = 0; i < 400; ++i) {
            const plat::Rect2 r = c.global_rect(), v = s->global_rect();
            if (r.top() >= v.top() && r.bottom() <= v.bottom()) return;
            wheel(v.center(), r.top() < v.top() ? 1.0f : -1.0f);
        }
    }
    /// The focused control of the screen, or null.
    plat::Control* focused() const { return gui->focus_owner(); }
    /// Whether the control lies wholly inside its scroll area's view.
    static bool in_view(const plat::Control& c) {
        const plat::Scroll* s = nullptr;
        for (plat::Node* n = c.parent(); n && !s; n = n->parent()) s = dynamic_cast<const plat::Scroll*>(n);
        if (!s) return true;
        const plat::Rect2 r = c.global_rect(), v = s->global_rect();
        return r.top() >= v.top() - 0.5f && r.bottom() <= v.bottom() + 0.5f;
    }

    PresentWorld w;
    std::unique_ptr<plat::Gui> gui;
    std::unique_ptr<Preferences> prefs;
    Screen* screen = nullptr;
    /// The cues asked for since the last call, each as often as it was asked for (in the
    /// order of the cue table).
    std::vector<Cue> take_cues() {
        std::vector<Cue> out;
        for (std::size_t i = 0; i < CUES.size(); ++i) {
            const Cue cue = static_cast<Cue>(i);
            const std::uint64_t n = w.audio.cue_count(cue);
            for (std::uint64_t k = seen_cues_[i]; k < n; ++k) out.push_back(cue);
            seen_cues_[i] = n;
        }
        return out;
    }

private:
    std::array<std::uint64_t, CUES.size()> seen_cues_{};

    template <class F>
    static void walk(const plat::Node& n, F&& fn) {
        for (std::size_t i = 0; i < n.child_count(); ++i) {
            plat::Node* k = n.child(i);
            if (k->is_queued_for_deletion()) continue;
            auto* c = dynamic_cast<plat::Control*>(k);
            if (c && !c->visible) continue;
            if (c) fn(*c);
            walk(*k, fn);
        }
    }
    template <class T, class P>
    static T* find_in(const plat::Node& root, P&& pred) {
        T* found = nullptr;
        walk(root, [&](const plat::Control& c) {
            if (!found && pred(c)) found = dynamic_cast<T*>(const_cast<plat::Control*>(&c));
        });
        return found;
    }
};

}  // namespace mirk::test
