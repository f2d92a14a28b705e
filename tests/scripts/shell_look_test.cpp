// The shell's screens and dialogs as a player sees them: the whole game drawn by
// the GL backend in a landscape window, a taller one and a portrait phone, in the
// plain and the colour-blind palettes, kept under build/test-shots/shell/ for
// looking at. A few are compared with reference pictures in
// tests/scripts/reference/ (mean difference and share of far-off pixels, as the
// background's looks are); MK_UPDATE_REFERENCE=1 rewrites them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "platform/gfx/gl_fixture.hpp"
#include "platform/gfx/particles.hpp"
#include "play_fixture.hpp"
#include "scripts/ad_provider.hpp"
#include "scripts/game_over_screen.hpp"
#include "scripts/links_screen.hpp"
#include "scripts/splash_screen.hpp"
#include "scripts/title_screen.hpp"
#include "shell_fixture.hpp"

namespace mirk::test {
namespace {

using gfxtest::luma;
using gfxtest::mean;

struct Window {
    const char* name;
    plat::Vec2 pixels;  ///< the window in pixels; the logical frame is 960 wide
};
const Window WINDOWS[] = {{"540", {960, 540}}, {"720", {960, 720}}, {"portrait", {540, 960}}};

// One moment of the shell, reached from a fresh start on a profile.
struct Moment {
    const char* name;
    const char* profile;
    std::function<void(Play&)> reach;
    bool reference = false;  ///< compared with a reference picture at 960 x 540
};

RunStats caught_run() {
    RunStats s;
    s.score_m = 1873;
    s.best_m = 1873;
    s.shards = 342;
    s.stones = 1;
    s.new_best = true;
    s.awarded = {{"distance_1000", "Into the Deep", 100, 0}, {"perfect_run", "Untouched", 150, 0}};
    return s;
}

const Moment MOMENTS[] = {
    {"splash", VETERAN_NAMED, [](Play& p) { p.step(int(2.6 * 60)); }, true},
    {"name_rite", "", [](Play& p) { p.to_title(false); }, true},
    {"winback", WANDERER, [](Play& p) { p.to_title(false); }},
    {"title", VETERAN_NAMED, [](Play& p) { p.to_title(); p.step(90); }, true},
    {"title_more", VETERAN_NAMED, [](Play& p) { p.to_title(); p.main().title()->more_toggle().pressed.emit(); p.step(90); }},
    {"title_event", VETERAN_NAMED, [](Play& p) {
         p.host().manual_clock()->set_local(2026, 10, 28);
         p.to_title();
         p.step(90);
     }},
    {"title_long_name", LONG_NAME, [](Play& p) { p.to_title(); p.step(90); }},
    {"links", VETERAN_NAMED, [](Play& p) { p.to_title(); p.main()._show_links(); p.step(30); }},
    {"links_screen", VETERAN_NAMED, [](Play& p) {
         p.to_title();
         p.main()._show_overlay(std::make_unique<LinksScreen>(p.main().globals()));
         p.step(40);
     }},
    {"game_over", VETERAN_NAMED, [](Play& p) { show_game_over(p, caught_run()); }, true},
    {"game_over_daily", VETERAN_NAMED, [](Play& p) {
         RunStats s = caught_run();
         s.daily = true;
         s.new_best = false;
         s.best_m = 2410;
         s.awarded.clear();
         p.main().save_data().record_daily_best(DailyChallenge::date_key(p.host().clock()), s.score_m);
         show_game_over(p, s);
     }},
    {"ad_card", VETERAN_NAMED, [](Play& p) {
         show_game_over(p, caught_run());
         p.main().game_over()->double_button().pressed.emit();
         p.step(int(2.5 * 60));
     }},
    {"save_failed", VETERAN_NAMED, [](Play& p) {
         p.to_title();
         break_saves(p);
         p.step(30);
     }},
};

class GLShellLook : public gfxtest::GLFixture {
protected:
    plat::Image shoot_window(Play& p, const Window& w, const std::string& name, int width) {
        const plat::Vec2 logical = p.host().display().visible_size();
        const int height = int(std::lround(w.pixels.y * width / w.pixels.x));
        plat::FrameRecording rec;
        rec.record(p.tree(), logical);
        auto img = renderer().render_to_image(rec, width, height);
        EXPECT_TRUE(img);
        if (!img) return plat::Image(width, height, 4);
        if (!name.empty()) img->save_png((shots_dir("shell") / (name + ".png")).string());
        return *img;
    }
};

// Every moment in every window and palette: the pictures to look at, each with something
// drawn in the middle of the window (no blank or missing screen).
TEST_F(GLShellLook, EveryScreenInEveryWindowAndPalette) {
    for (const Moment& m : MOMENTS)
        for (const Window& w : WINDOWS)
            for (const bool colorblind : {false, true}) {
                const std::string name = std::string(m.name) + "_" + w.name + (colorblind ? "_cb" : "");
                SCOPED_TRACE(name);
                Play p(60, m.profile, {}, nullptr, false);
                settle_look(p, w.pixels, colorblind);
                m.reach(p);
                seed_embers(p);
                p.step();
                const plat::Image img = shoot_window(p, w, name, int(w.pixels.x));
                const plat::Color mid = mean(img, img.width / 4, img.height / 3, img.width / 2, img.height / 3);
                EXPECT_GT(luma(mid), 0.01f) << "the middle of the window shows something";
            }
}

TEST_F(GLShellLook, KeyScreensMatchTheirReferences) {
    const auto ref_dir = std::filesystem::path(MK_SOURCE_DIR) / "tests/scripts/reference";
    const bool update = std::getenv("MK_UPDATE_REFERENCE") != nullptr;
    for (const Moment& m : MOMENTS) {
        if (!m.reference) continue;
        SCOPED_TRACE(m.name);
        Play p(60, m.profile, {}, nullptr, false);
        settle_look(p, WINDOWS[0].pixels, false);
        m.reach(p);
        seed_embers(p);
        p.step();
        const plat::Image img = shoot_window(p, WINDOWS[0], "", REFERENCE_WIDTH);
        const auto path = ref_dir / ("shell_" + std::string(m.name) + ".png");
        if (update) {
            ASSERT_TRUE(img.save_png(path.string()));
            continue;
        }
        auto ref = plat::Image::load(path.string());
        ASSERT_TRUE(ref) << path;
        const Difference d = compare(img, *ref);
        EXPECT_TRUE(d.close()) << m.name << ": mean " << d.mean << ", far off " << d.far_off;
    }
}

}  // namespace
}  // namespace mirk::test
