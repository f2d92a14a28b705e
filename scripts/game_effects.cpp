// The run's effects (rings, streaks, popups, zoom punch, shake, hit flash,
// bursts), the world transform, the runner's notifications and the feedback
// calls (cues, voices, vibration).
#include "scripts/game_effects.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_tree.hpp"
#include "platform/os/platform.hpp"
#include "scripts/dark_audio.hpp"
#include "scripts/game.hpp"
#include "scripts/player.hpp"
#include "scripts/preferences.hpp"
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

namespace {
using plat::Color;
using plat::Vec2;

constexpr std::size_t MAX_POPUPS = 12;
// HIT_FLASH has to match the 0.16 that stumble() puts in hit_flash_t_, because runner_tint()
// divides by it to get a fraction from 1 to 0.
constexpr double RING_LIFE = 0.35, STREAK_LIFE = 0.4, POPUP_LIFE = 0.9, HIT_FLASH = 0.16;
const Color DUST{0.55f, 0.53f, 0.5f};
const Color HIT_TINT{1.3f, 0.55f, 0.55f};  // reduced motion: a hit shows as this, held

// Hashing an index gives scattered values that stay the same from frame to frame, so speed lines
// need no stored state and draw nothing from the cosmetic_ generator.
std::uint32_t h(std::int64_t v) { return mix_hash(static_cast<std::uint32_t>(v)); }
}  // namespace

// ------------------------------------------------------------------ feedback

void CairnelGame::trace(std::string line) {
    if (!trace_feedback) return;
    // Dropping the oldest 2048 lines at once means the costly shift of the vector happens once per
    // 2048 new lines, not on each one after the log fills.
    if (feedback_log.size() >= 4096) feedback_log.erase(feedback_log.begin(), feedback_log.begin() + 2048);
    feedback_log.push_back(std::move(line));
}

void CairnelGame::sfx(Sfx s) {
    DarkAudio& a = audio();
    const char* name = "";
    switch (s) {
        case Sfx::Thud: a.play_thud(); name = "thud"; break;
        case Sfx::Land: a.play_land(); name = "land"; break;
        case Sfx::Tick: a.play_tick(); name = "tick"; break;
        case Sfx::Charm: a.play_charm(); name = "charm"; break;
        case Sfx::Caught: a.play_caught(); name = "caught"; break;
        case Sfx::Caw: a.play_caw(); name = "caw"; break;
        case Sfx::Whoosh: a.play_whoosh(); name = "whoosh"; break;
        case Sfx::Scrape: a.play_scrape(); name = "scrape"; break;
        case Sfx::Chime: a.play_chime(); name = "chime"; break;
        case Sfx::Sting: a.play_sting(); name = "sting"; break;
        case Sfx::Boom: a.play_boom(); name = "boom"; break;
        case Sfx::Whisper: a.play_whisper(); name = "whisper"; break;
    }
    trace(std::string("cue:") + name);
}

void CairnelGame::voice(const std::string& id, double db) {
    audio().play_voice(id, db);
    trace("voice:" + id);
}

void CairnelGame::buzz(int ms) {
    g_.viking.vibrate(ms);
    trace("vibrate:" + std::to_string(ms));
}

void CairnelGame::buzz_pattern(std::initializer_list<int> ms) {
    g_.viking.vibrate_pattern(ms);
    if (trace_feedback) {
        std::string line = "pattern:";
        // The prefix is 8 characters long, so the comma starts with the second number: 80, 60, 160
        // becomes "pattern:80,60,160".
        for (int v : ms) line += (line.size() > 8 ? "," : "") + std::to_string(v);
        trace(std::move(line));
    }
}

// ------------------------------------------------------------------ runner notifications

void CairnelGame::on_jumped() {
    if (state != RunState::Playing) return;
    sfx(Sfx::Whoosh);
    burst({float(PLAYER_X), float(player->feet_y)}, 6, DUST);
    // ghost_tick() compares event actions with the words "jump" and "slide", so the strings
    // recorded here and in on_slid() must stay in step with it.
    record_event("jump");
}

void CairnelGame::on_slid() {
    if (state != RunState::Playing) return;
    sfx(Sfx::Scrape);
    burst({float(PLAYER_X - 18), float(player->feet_y)}, 7, DUST);
    add_streaks(3);
    record_event("slide");
}

void CairnelGame::on_landed() {
    if (state != RunState::Playing) return;
    sfx(Sfx::Land);
    burst({float(PLAYER_X), float(player->feet_y)}, 5, DUST);
    if (player->land_impact > 900.0) add_shake(0.18);
}

// The recorder gets a press only if the run is in play and not paused, and gets it before the
// runner reacts. A press is recorded even if try_jump() then does nothing with it.
void CairnelGame::jump_press() {
    if (state != RunState::Playing || g_.platform.tree.paused()) return;
    recorder.input(RunInput::JumpPress);
    // Any jump press completes the jump lesson. Stage 2 then waits for an obstacle that is not of
    // a jump kind.
    if (tut_active_ && tut_stage_ == 1) tut_stage_ = 2;
    player->try_jump();
}

void CairnelGame::jump_release() {
    if (state != RunState::Playing || g_.platform.tree.paused()) return;
    recorder.input(RunInput::JumpRelease);
    player->release_jump();
}

void CairnelGame::slide_press() {
    if (state != RunState::Playing || g_.platform.tree.paused()) return;
    recorder.input(RunInput::SlidePress);
    // A slide ends the tutorial from stage 2 on, even before the slide hint has appeared. In
    // stages 0 and 1 it leaves the lesson where it is.
    if (tut_active_ && (tut_stage_ == 2 || tut_stage_ == 3)) tutorial_finish();
    player->try_slide();
}

// ------------------------------------------------------------------ effects

void CairnelGame::burst(Vec2 at, int count, Color colour) {
    // The burst root takes the new node as a child, and the burst queues its own removal in
    // step(), so no handle is kept here.
    burst_root_->emplace_child<Burst>(at, count, colour, cosmetic_);
}

void CairnelGame::add_ring(Vec2 centre, Color colour) { rings_.push_back({centre, RING_LIFE, colour}); }

void CairnelGame::add_streaks(int n) {
    // The frame number, at 60 per second of run time, varies only the height. Start offset and
    // length depend on the index alone, so they repeat from call to call.
    const std::int64_t frame = static_cast<std::int64_t>(std::floor(60.0 * elapsed));
    for (int i = 0; i < n; ++i) {
        EffectStreak s;
        s.y = 100.0 + double(h(131 * i + frame) % 340);
        // Streaks start between 1020 and 1139, beyond the right edge of the 960-wide view.
        // effects_tick() moves them 2600 units a second, about 1040 in their 0.4 s life, which is
        // enough to cross it.
        s.x = 1020.0 + double(h(77 * i + 9) % 120);
        s.length = 120.0 + double(h(41 * i + 5) % 120);
        s.left = STREAK_LIFE;
        streaks_.push_back(s);
    }
}

void CairnelGame::add_popup(const std::string& text, Vec2 at, Color colour) {
    // New popups go to the back, so the front one is the oldest and gives way when the list is
    // full.
    if (popups_.size() >= MAX_POPUPS) popups_.erase(popups_.begin());
    popups_.push_back({at, text, POPUP_LIFE, POPUP_LIFE, colour});
}

// world_transform() divides this time by 0.4 and clamps it, so 0.55 holds the full zoom for 0.15 s
// and then eases out over 0.4 s.
void CairnelGame::zoom_punch(double t) { zoom_t_ = t; }

// Ages the effects, then erases the expired ones, so the draw code can turn the time left into an
// opacity without going below zero. The single timers stop at zero for the same reason.
void CairnelGame::effects_tick(double dt) {
    for (EffectRing& r : rings_) r.left -= dt;
    std::erase_if(rings_, [](const EffectRing& r) { return r.left <= 0.0; });
    for (EffectStreak& s : streaks_) {
        s.left -= dt;
        s.x -= 2600.0 * dt;
    }
    std::erase_if(streaks_, [](const EffectStreak& s) { return s.left <= 0.0; });
    for (EffectPopup& p : popups_) p.left -= dt;
    std::erase_if(popups_, [](const EffectPopup& p) { return p.left <= 0.0; });
    zoom_t_ = std::max(0.0, zoom_t_ - dt);
    hit_flash_t_ = std::max(0.0, hit_flash_t_ - dt);
    // The shake value is both the time left and the strength: it falls by 1 per second, so 0.4
    // fades out over 0.4 s.
    shake = std::max(0.0, shake - dt);
}

// Without a preferences object, motion counts as not reduced.
bool CairnelGame::reduce_motion() const { return g_.prefs && g_.prefs->reduce_motion; }

void CairnelGame::world_transform() {
    // With reduced motion the view never zooms or shakes.
    const bool still = reduce_motion();
    const double z = still ? 0.0 : plat::clamp(zoom_t_ / 0.4, 0.0, 1.0);
    const float s = float(1.0 + 0.055 * z);
    Vec2 offset{0, 0};
    if (shake > 0.0 && !still) {
        // Each call picks a fresh offset per axis within 16 times the shake value, so 0.4 gives up
        // to 6.4 units either way.
        std::uniform_real_distribution<float> u(-16.0f * float(shake), 16.0f * float(shake));
        offset = {u(cosmetic_), u(cosmetic_)};
    }
    const Vec2 anchor{float(PLAYER_X), 380.0f};
    // Scaling happens about the node's origin, so the anchor * (1 - s) term shifts the roots back
    // to keep the anchor still. At full zoom s is 1.055 and the vertical shift is 380 * -0.055 =
    // -20.9.
    const Vec2 pos = Vec2(0, float(_yoff)) + anchor * (1.0f - s) + offset;
    for (plat::Node2D* root : {back_root, front_root}) {
        root->position = pos;
        root->scale = {s, s};
    }
    // The effects node takes only the vertical offset, so popups, rings and the danger bands
    // neither zoom nor shake with the world.
    effects->position = {0, float(_yoff)};
}

// The cases are tried in order of priority: the steady tint of reduced motion, the hit flash, the
// flicker while invulnerable, then plain white. The flash must come before the flicker because a
// stumble starts both timers together.
void CairnelGame::runner_tint() {
    if (reduce_motion() && (hit_flash_t_ > 0.0 || invuln > 0.0)) {
        player->tint = HIT_TINT;  // one steady tint while hit, never a flash or a flicker
    } else if (hit_flash_t_ > 0.0) {
        const float f = float(hit_flash_t_ / HIT_FLASH);
        // Red falls from 2.4 to 1 and the other two channels from 1.4 to 1 as the flash runs out.
        player->tint = {1 + 1.4f * f, 1 + 0.4f * f, 1 + 0.4f * f, 1};
    } else if (invuln > 0.0) {
        // Opacity swings between 0.5 and 1.0, a little under five times per second of run time.
        player->tint = {1, 0.45f, 0.45f, float(0.75 + 0.25 * std::sin(30.0 * elapsed))};
    } else {
        player->tint = Color::white();
    }
}

// ------------------------------------------------------------------ the effects layer

RunEffects::RunEffects(const CairnelGame& game) : Node2D("Effects"), game_(game), font_(plat::Font::default_font()) {
    lit = false;
}

void RunEffects::draw(plat::Canvas& c) {
    const CairnelGame& g = game_;
    const bool playing = g.state == RunState::Playing;
    const float px = float(CairnelGame::PLAYER_X), feet = float(g.player->feet_y);

    for (const EffectRing& r : g.rings()) {
        // Over a ring's life s goes from 0 to 1, so the radius grows from 10 to 54 while the
        // opacity falls from 0.7 to 0.
        const float s = float(1.0 - r.left / RING_LIFE);
        c.draw_circle(r.centre, 10 + 44 * s, r.colour.with_alpha(0.7f * (1 - s)), false, 3);
    }
    for (const EffectStreak& s : g.streaks()) {
        const Vec2 a{float(s.x), float(s.y)};
        const Vec2 b{float(s.x + s.length), float(s.y - 0.05 * s.length)};
        c.draw_line(a, b, Color(0.8f, 0.88f, 1.0f, float(0.28 * s.left / STREAK_LIFE)), 3);
    }
    if (playing) {
        const float p = float(0.9 + 0.1 * std::sin(6.0 * g.elapsed));
        const Vec2 at{px, feet - 42};
        c.draw_circle(at, 110 * p, Color(1.0f, 0.55f, 0.2f, 0.07f));
        c.draw_circle(at, 72 * p, Color(1.0f, 0.58f, 0.22f, 0.1f));
        c.draw_circle(at, 42 * p, Color(1.0f, 0.62f, 0.26f, 0.13f));
    }
    if (playing && g.speed > 500.0) {
        // Speed lines strengthen from 500 to 760: at a speed of 630, k is 0.5 and the opacity 0.1.
        const double k = plat::clamp((g.speed - 500.0) / 260.0, 0.0, 1.0);
        for (int i = 0; i < 14; ++i) {
            const double y = 60.0 + double(h(37 * i + 11) % 380) + 4.0 * std::sin(28.0 * g.elapsed + 2.4 * i);
            // The wrap keeps x above -150 and at most 1020, so a line that leaves on the left
            // comes back on the right. Its motion follows the scroll at 2.4 times the rate, not a
            // timer.
            const double x = 1020.0 - plat::fmod_floor(double(h(91 * i + 5) % 1100) + 2.4 * g.scroll, 1170.0);
            const double len = (50.0 + 100.0 * k) * (0.7 + 0.6 * double(h(53 * i + 3) % 100) / 100.0);
            c.draw_line({float(x), float(y)}, {float(x + len), float(y - 0.06 * len)},
                        Color(0.78f, 0.85f, 0.98f, float(0.04 + 0.12 * k)), 2);
        }
    }
    // The vignette needs a gain strictly above 55, so the reset to 55 in catch_check() turns it
    // off. It stays hidden during the catch beat.
    if (playing && g.morvath_gain > 55.0 && !g.catching()) {
        const double dk = plat::clamp((g.morvath_gain - 55.0) / 45.0, 0.0, 1.0);
        // The pulse quickens with danger, from 5 towards 9 radians per second. From a gain of 80 a
        // wash over the whole view joins the three edge bands.
        const double p = 0.5 + 0.5 * std::sin(g.elapsed * (5.0 + 4.0 * dk));
        const float a = float(dk * (0.08 + 0.14 * p));
        const Color blood(0.75f, 0.06f, 0.08f, 0.8f * a);
        c.draw_rect({0, 0, 70, 540}, blood);
        c.draw_rect({890, 0, 70, 540}, blood);
        c.draw_rect({0, 0, 960, 50}, blood);
        if (g.morvath_gain >= 80.0) {
            const double hk = plat::clamp((g.morvath_gain - 80.0) / 20.0, 0.0, 1.0);
            c.draw_rect({0, 0, 960, 540}, Color(0.65f, 0.05f, 0.07f, float(0.1 * hk * p)));
        }
    }
    if (font_) {
        for (const EffectPopup& pop : g.popups()) {
            // q falls from 1 to 0, so the text rises 46 units as it fades. The dark copy 2 units
            // lower is drawn first to serve as its shadow.
            const float q = float(pop.left / pop.life);
            const float rise = 46.0f * (1.0f - q);
            const Vec2 size = font_->measure(pop.text, 22);
            const Vec2 base{pop.at.x - size.x * 0.5f, pop.at.y - rise};
            c.draw_text(*font_, base + Vec2(0, 2), pop.text, 22, Color(0, 0, 0, 0.6f * q));
            c.draw_text(*font_, base, pop.text, 22, pop.colour.with_alpha(q));
        }
    }
}

// ------------------------------------------------------------------ bursts

Burst::Burst(Vec2 at, int count, Color colour, std::mt19937& cosmetic) : Node2D("Burst"), colour_(colour) {
    lit = false;
    position = at;
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // A negative count would turn into a huge size when converted, so it is raised to zero first;
    // the loop then adds nothing.
    parts_.reserve(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        // The square root spreads the start points evenly over a disc of radius 6; a plain uniform
        // radius would crowd them at the centre.
        const float a = float(plat::TAU) * u(cosmetic), r = 6.0f * std::sqrt(u(cosmetic));
        // Screen y grows downward, so -90 degrees is straight up and the spray covers -120 to -60
        // degrees.
        const float dir = float(-plat::PI / 2) + (u(cosmetic) - 0.5f) * float(plat::PI / 3);  // 60 degrees
        const float spd = 120.0f + 140.0f * u(cosmetic);
        parts_.push_back({{r * std::cos(a), r * std::sin(a)}, {spd * std::cos(dir), spd * std::sin(dir)},
                          2.0f + 2.0f * u(cosmetic)});
    }
}

void Burst::step(double dt) {
    age_ += dt;
    for (Particle& p : parts_) {
        // Gravity changes the velocity before the position uses it, so this order is part of the
        // path the particles follow.
        p.vel.y += float(500.0 * dt);
        p.pos += p.vel * float(dt);
    }
    // The node outlives its visible particles: draw() stops at 0.45 s, while removal waits for 1.2
    // s.
    if (age_ >= LIFE) queue_free();
}

void Burst::draw(plat::Canvas& c) {
    if (age_ >= PARTICLE_LIFE) return;
    const float a = float(1.0 - age_ / PARTICLE_LIFE);
    for (const Particle& p : parts_)
        c.draw_rect({p.pos.x - p.size * 0.5f, p.pos.y - p.size * 0.5f, p.size, p.size}, colour_.with_alpha(a * colour_.a));
}

}  // namespace mirk
