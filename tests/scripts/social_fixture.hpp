#pragma once
// The social screens on a headless platform: the warband and gifts services on
// scratch files, the toolkit's Gui, and input fed through the tree as the
// frame loop feeds it (mouse, touch, keys, gamepad, typed text).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/ui.hpp"
#include "scripts/local_gift_provider.hpp"
#include "scripts/local_hird_provider.hpp"
#include "scripts/present_fixture.hpp"

namespace mirk::test {

struct SocialWorld {
    explicit SocialWorld(const std::string& name, plat::Vec2 visible = {960, 540}) : w(name) {
        w.display.size = visible;
        w.clock.set_unix(1767787200);  // Wednesday 2026-01-07 12:00 UTC
        gui = std::make_unique<plat::Gui>(w.tree, w.display, w.clipboard);
        w.platform.gui = gui.get();
        hirds = std::make_unique<LocalHirdProvider>(w.files, w.clock, w.save);
        hirds->seed_random(5);
        gifts = std::make_unique<LocalGiftProvider>(w.files, w.clock, w.save);
        gifts->seed_random(5);
        w.globals.hirds = hirds.get();
        w.globals.gifts = gifts.get();
    }
    ~SocialWorld() {
        while (w.tree.root().child_count()) w.tree.root().remove_child(w.tree.root().child(0));
    }

    /// A new screen over the whole window, laid out.
    template <class T> T& open() {
        if (screen) w.tree.root().remove_child(screen);
        T* s = w.tree.root().emplace_child<T>(w.globals);
        s->set_rect({{0, 0}, w.display.size});
        screen = s;
        settle();
        return *s;
    }
    /// Frees what rebuilds left behind and lays everything out again.
    void settle() {
        w.tree.advance(1.0 / 60);
        gui->layout();
    }
    template <class T = plat::Control> T* find(const std::string& name) const {
        return screen ? dynamic_cast<T*>(screen->find_child(name)) : nullptr;
    }
    /// Every label text of the screen's live column, in order.
    std::vector<std::string> texts(const plat::Node& from) const {
        std::vector<std::string> out;
        collect(from, out);
        return out;
    }
    static void collect(const plat::Node& n, std::vector<std::string>& out) {
        for (std::size_t i = 0; i < n.child_count(); ++i) {
            const plat::Node* c = n.child(i);
            if (c->is_queued_for_deletion()) continue;
            if (auto* l = dynamic_cast<const plat::Label*>(c)) out.push_back(l->text());
            if (auto* b = dynamic_cast<const plat::Button*>(c)) out.push_back("[" + b->text() + "]");
            collect(*c, out);
        }
    }
    static bool has(const std::vector<std::string>& list, const std::string& t) {
        return std::find(list.begin(), list.end(), t) != list.end();
    }

    // --- input, then a settled frame -------------------------------------------------------
    /// The middle of a control, in the window (scrolled into view first).
    plat::Vec2 centre_of(plat::Control& c) {
        for (plat::Node* n = c.parent(); n; n = n->parent())
            if (auto* s = dynamic_cast<plat::Scroll*>(n)) s->ensure_visible(c);
        gui->layout();
        return c.global_rect().center();
    }
    void click(plat::Control& c) {
        const plat::Vec2 p = centre_of(c);
        w.tree.dispatch_input(plat::InputEvent::mouse_motion(p, {}));
        w.tree.dispatch_input(plat::InputEvent::mouse_button(plat::MouseButton::Left, true, p));
        w.tree.dispatch_input(plat::InputEvent::mouse_button(plat::MouseButton::Left, false, p));
        settle();
    }
    void tap(plat::Control& c) {
        const plat::Vec2 p = centre_of(c);
        w.tree.dispatch_input(plat::InputEvent::touch(plat::InputEvent::Type::TouchDown, 0, p));
        w.tree.dispatch_input(plat::InputEvent::touch(plat::InputEvent::Type::TouchUp, 0, p));
        settle();
    }
    void key(plat::Key k, std::uint16_t mods = plat::MOD_NONE) {
        plat::InputEvent down = plat::InputEvent::key_event(k, true);
        down.mods = mods;
        w.tree.dispatch_input(down);
        plat::InputEvent up = plat::InputEvent::key_event(k, false);
        up.mods = mods;
        w.tree.dispatch_input(up);
        settle();
    }
    void pad(plat::PadButton b) {
        w.tree.dispatch_input(plat::InputEvent::pad(b, true));
        w.tree.dispatch_input(plat::InputEvent::pad(b, false));
        settle();
    }
    void type(const std::string& utf8) {
        w.tree.dispatch_input(plat::InputEvent::text_input(utf8));
        settle();
    }
    /// Moves the keyboard focus with Tab until `c` has it; false if it never does.
    bool tab_to(plat::Control& c, int limit = 80) {
        for (int i = 0; i < limit && !c.has_focus(); ++i) key(plat::Key::Tab);
        return c.has_focus();
    }
    /// Moves the gamepad focus with the d-pad (down, then right) until `c` has it.
    bool pad_to(plat::Control& c, int limit = 80) {
        for (int i = 0; i < limit && !c.has_focus(); ++i) pad(plat::PadButton::DpadDown);
        for (int i = 0; i < limit && !c.has_focus(); ++i) pad(plat::PadButton::DpadRight);
        return c.has_focus();
    }
    std::uint64_t cues(Cue c) const { return w.audio.cue_count(c); }

    PresentWorld w;
    std::unique_ptr<plat::Gui> gui;
    std::unique_ptr<LocalHirdProvider> hirds;
    std::unique_ptr<LocalGiftProvider> gifts;
    plat::Control* screen = nullptr;
};

}  // namespace mirk::test
