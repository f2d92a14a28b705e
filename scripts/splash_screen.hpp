#pragma once
// SplashScreen: the first thing the player sees, a 3.4-second reveal of the
// emblem and the game's name with two sound cues. A click, tap or key press
// after the first 0.35 s cuts it short (it then ends 0.22 s later, through
// its own fade to black). When its clock reaches the end it raises `finished`
// once and ignores input from then on; the shell frees it.
#include "platform/ui/control.hpp"
#include "scripts/globals.hpp"

namespace plat { class ColorRect; class Label; class TextureRect; }

namespace mirk {

class SplashScreen : public plat::Control {
public:
    static constexpr double DURATION = 3.4;
    static constexpr double SKIP_GRACE = 0.35;
    static constexpr double SKIP_TO = DURATION - 0.22;
    static constexpr double BOOM_AT = 0.32, THUD_AT = 1.7;
    static constexpr const char* MARK_IMAGE = "assets/splash-mark";

    explicit SplashScreen(const Globals& g);

    plat::Signal<> finished;

    double clock() const { return t_; }
    bool is_finished() const { return finished_; }
    bool boom_played() const { return boom_; }
    bool thud_played() const { return thud_; }

    // --- the drawn elements (tests) --------------------------------------------------
    plat::Control& emblem() const { return *emblem_; }
    plat::TextureRect& glow() const { return *glow_; }
    plat::Label& eyebrow() const { return *eyebrow_; }
    plat::Label& title() const { return *title_; }
    plat::Label& skip_hint() const { return *hint_; }
    plat::ColorRect& fade() const { return *fade_; }

protected:
    void process(double dt) override;
    /// Takes every input event while shown; a press after the grace skips.
    void input(const plat::InputEvent& e) override;

private:
    void apply();

    const Globals& g_;
    double t_ = 0.0;
    bool finished_ = false, boom_ = false, thud_ = false;
    plat::Control* emblem_ = nullptr;
    plat::TextureRect* glow_ = nullptr;
    plat::Label *eyebrow_ = nullptr, *title_ = nullptr, *hint_ = nullptr;
    plat::ColorRect* fade_ = nullptr;
};

}  // namespace mirk
