/*
 * Plays a timed title reveal in which everything shown follows from one clock, t_. The constructor
 * stacks the layers from the black background up to the black fade, with the revealed elements at
 * alpha 0. process advances the clock and calls apply, which sets the opacities and starts each
 * sound once. A skip only moves the clock forward to the closing fade, so the ending runs through
 * the same code. finished_ then stops both process and input.
 */
#include "scripts/splash_screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "platform/ui/containers.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/rects.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {

// A clock summed from frame times is a hair short of the moment it reaches: compare with
// this much slack, so 204 frames of 1/60 s count as 3.4 s.
constexpr double SLACK = 1e-9;

// Progress from 0 to 1 over length seconds, held at either end: ramp(2.1, 1.7, 0.8) is 0.5. length
// must be above 0.
double ramp(double t, double start, double length) { return std::clamp((t - start + SLACK) / length, 0.0, 1.0); }

// Returns the base type, so callers that need the derived one cast it back.
plat::Control* fill(plat::Control* c) {
    c->set_anchors_preset(plat::Preset::FullRect);
    c->set_offsets(0, 0, 0, 0);
    return c;
}

}  // namespace

SplashScreen::SplashScreen(const Globals& g) : Control("SplashScreen"), g_(g) {
    Viking& kit = g.viking;
    mouse_filter = plat::MouseFilter::Stop;
    fill(emplace_child<plat::ColorRect>(plat::Color{0, 0, 0, 1}, "Black"))->mouse_filter = plat::MouseFilter::Ignore;
    add_child(kit.atmosphere(false));

    // Centred above the skip hint, so the two never overlap in a 540 px window.
    auto* centre = static_cast<plat::Center*>(fill(emplace_child<plat::Center>("Centre")));
    // The 46 px kept free at the bottom match the top edge of the hint's box below; change both
    // together.
    centre->set_offsets(0, 0, 0, -46);
    centre->mouse_filter = plat::MouseFilter::Ignore;
    auto* col = centre->emplace_child<plat::VBox>("Column");
    col->set_separation(20);
    col->mouse_filter = plat::MouseFilter::Ignore;

    emblem_ = col->emplace_child<plat::Control>("Emblem");
    emblem_->set_custom_minimum_size({330, 330});
    emblem_->set_h_size_flags(plat::SIZE_SHRINK_CENTER);
    emblem_->mouse_filter = plat::MouseFilter::Ignore;
    emblem_->modulate.a = 0;
    glow_ = emblem_->emplace_child<plat::TextureRect>(kit.glow_texture(), "Glow");
    fill(glow_)->mouse_filter = plat::MouseFilter::Ignore;
    glow_->set_expand(true);
    glow_->modulate = {0.478f, 0.047f, 0.078f, 0.0f};
    auto* mark = emblem_->emplace_child<plat::TextureRect>(nullptr, "Mark");
    // A missing image is not fatal: the mark stays empty and the timing is unchanged.
    if (auto path = g.platform.files.find_package(std::string(MARK_IMAGE) + ".png"))
        mark->set_texture(plat::Texture::load(path->string()));
    else std::fprintf(stderr, "mirkhaven: %s.png not found; the splash shows no emblem\n", MARK_IMAGE);
    mark->set_expand(true);
    mark->stretch = plat::Stretch::KeepAspectCentered;
    mark->place(plat::Preset::Center, {290, 290});
    mark->mouse_filter = plat::MouseFilter::Ignore;

    eyebrow_ = col->add_child(kit.eyebrow("The Morvath presents", 17));
    eyebrow_->modulate.a = 0;
    title_ = col->add_child(kit.title_label("Mirkhaven", 62));
    title_->modulate.a = 0;

    hint_ = add_child(kit.tracked_label("tap to skip", 13, {0.45f, 0.42f, 0.39f}, 0.3f));
    hint_->set_anchors(0.5f, 1, 0.5f, 1);
    hint_->set_offsets(-80, -46, 80, -24);
    hint_->v_align = plat::VAlign::Center;
    hint_->modulate.a = 0;

    // Added after the other layers because it has to cover them all.
    fade_ = static_cast<plat::ColorRect*>(fill(emplace_child<plat::ColorRect>(plat::Color{0, 0, 0, 1}, "Fade")));
    fade_->mouse_filter = plat::MouseFilter::Ignore;
    fade_->modulate.a = 0;
}

void SplashScreen::process(double dt) {
    if (finished_) return;
    t_ += dt;
    apply();
    // Checked after apply, so the last frame is already fully black. finished_ is set before the
    // signal, and no member is used after it, since a listener may free this screen.
    if (t_ + SLACK >= DURATION) {
        finished_ = true;
        finished.emit();
    }
}

void SplashScreen::apply() {
    // The flag and the >= make the cue play once even if no frame lands on its time. After an
    // early skip, a cue still waiting plays on the next frame.
    if (!boom_ && t_ + SLACK >= BOOM_AT) {
        boom_ = true;
        g_.dark_audio.play_boom();
    }
    const double m = ramp(t_, 0.3, 0.9);
    emblem_->modulate.a = float(m);
    // Taken from the current size each time, so the growth from 0.94 to 1 stays centred after a
    // layout change.
    emblem_->pivot = emblem_->size() * 0.5f;
    const float s = float(0.94 + 0.06 * m);
    emblem_->scale = {s, s};
    const double p = 0.5 + 0.5 * std::sin(2.2 * t_);
    // Once the emblem is fully in, the glow pulses between 0.55 and 0.75.
    glow_->modulate.a = float(m * (0.55 + 0.2 * p));
    eyebrow_->modulate.a = float(ramp(t_, 1.15, 0.7));
    if (!thud_ && t_ + SLACK >= THUD_AT) {
        thud_ = true;
        g_.dark_audio.play_thud();
    }
    title_->modulate.a = float(ramp(t_, 1.7, 0.8));
    // The cap stops the hint at 0.55, reached at 1.73 s.
    hint_->modulate.a = float(std::min(ramp(t_, 1.4, 0.6), 0.55));
    // Runs from 2.95 s to 3.4 s. A skip lands at 3.18 s, where the picture is already about half
    // black.
    fade_->modulate.a = float(ramp(t_, DURATION - 0.45, 0.45));
}

void SplashScreen::input(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    if (finished_ || t_ + SLACK < SKIP_GRACE) return;
    // Key repeats do not count, so a key held since before the splash does not skip it. Releases
    // and movement are left unhandled.
    const bool press = (e.type == T::MouseButton && e.pressed) || e.type == T::TouchDown ||
                       (e.type == T::Key && e.pressed && !e.echo) || (e.type == T::PadButton && e.pressed);
    if (!press) return;
    t_ = SKIP_TO;
    e.handled = true;
}

}  // namespace mirk
