/*
 * Simulates and draws a runner that moves only vertically, with y growing downwards and upward
 * speed negative. Input calls either act at once on the ground or, for a player who is not a
 * ghost, arm a buffer in the air; step() then moves the body and spends a live buffer on landing.
 * Drawing reads the state that step() leaves behind. A new runner is frozen, so reset() or a
 * cleared flag must come before input or motion has an effect.
 */
#include "scripts/player.hpp"

#include <cmath>

#include "platform/os/files.hpp"

namespace mirk {

namespace {

constexpr float SPRITE_SCALE = 0.62f;
constexpr plat::Vec2 RUN_OFFSET{0, -95};      // sprite pixels, centre above the ground point
constexpr plat::Vec2 SLIDE_OFFSET{-193, -85};

}  // namespace

CairnelPlayer::CairnelPlayer(const plat::Files* files, bool ghost) : Node2D(ghost ? "GhostRunner" : "Player") {
    ghost_mode = ghost;
    position = {230.0f, float(GROUND_Y)};
    run_a_ = load_sprite(files, "assets/sprites/out/viking-run-a.png");
    run_b_ = load_sprite(files, "assets/sprites/out/viking-run-b.png");
    slide_ = load_sprite(files, "assets/sprites/out/viking-slide.png");
    run_a_n_ = load_sprite(files, "assets/sprites/out/viking-run-a_n.png");
    run_b_n_ = load_sprite(files, "assets/sprites/out/viking-run-b_n.png");
    slide_n_ = load_sprite(files, "assets/sprites/out/viking-slide_n.png");
    tint = ghost_mode ? plat::Color(1, 1, 1, float(GHOST_ALPHA)) : plat::Color::white();
}

// A positive override wins over the source function; with neither, the multiplier is 1.
double CairnelPlayer::jump_mult() const {
    if (jump_mult_override > 0.0) return jump_mult_override;
    return jump_mult_source ? jump_mult_source() : 1.0;
}

// Skin, leap override and leap source are left untouched, so they carry over into the next run.
void CairnelPlayer::reset() {
    feet_y = GROUND_Y;
    vy = 0.0;
    grounded = true;
    sliding = false;
    slide_t = 0.0;
    run_t = 0.0;
    jump_buffer_t = slide_buffer_t = 0.0;
    land_impact = 0.0;
    squash_t = 0.0;
    squash_amount = 0.0;
    squash_duration = 1.0;
    body_scale = {1, 1};
    frozen = false;
    tint = ghost_mode ? plat::Color(1, 1, 1, float(GHOST_ALPHA)) : plat::Color::white();
    sprite_rot_ = 0.0;
}

// A positive amount widens and flattens the body, a negative one narrows and stretches it. The
// duration is later a divisor in step(), so it must not be zero.
void CairnelPlayer::squash(double amount, double duration) {
    if (ghost_mode) return;
    squash_amount = amount;
    squash_duration = duration;
    squash_t = duration;
}

// At multiplier 1 the rise peaks at about 780 * 780 / (2 * 2200) = 138 units. Height grows with
// the square of the multiplier.
void CairnelPlayer::launch() {
    vy = -JUMP_SPEED * jump_mult();
    grounded = false;
    squash(-0.35, 0.18);
    jumped.emit();
}

void CairnelPlayer::start_slide() {
    slide_buffer_t = 0.0;
    sliding = true;
    slide_t = SLIDE_TIME;
    slid.emit();
}

// A press in the air returns false even when it is buffered; the later launch is announced only by
// the jumped signal.
bool CairnelPlayer::try_jump() {
    if (frozen) return false;
    if (sliding) {
        sliding = false;
        slide_t = 0.0;
    }
    if (!grounded) {
        if (!ghost_mode) jump_buffer_t = JUMP_BUFFER;
        return false;
    }
    jump_buffer_t = 0.0;
    launch();
    return true;
}

void CairnelPlayer::release_jump() {
    if (frozen || ghost_mode || grounded) return;
    const double cap = RELEASE_CAP * jump_mult();
    // At multiplier 1 a rise of -780 becomes -500, while -300 is already slower than the cap and
    // stays.
    if (vy < -cap) vy = -cap;
}

void CairnelPlayer::try_slide() {
    if (frozen) return;
    if (!grounded) {
        if (!ghost_mode) slide_buffer_t = SLIDE_BUFFER;
        return;
    }
    // Pressing again during a slide neither restarts nor lengthens it.
    if (sliding) return;
    start_slide();
}

// The bottom edge is at the feet in both poses, so sliding lowers the top from 78 to 38 units
// above them. With scroll 1000 and screen x 230, a standing runner spans 1213 to 1247.
WorldRect CairnelPlayer::rect_world(double scroll, double player_x) const {
    const double cx = scroll + player_x;
    const double w = sliding ? 58.0 : 34.0;
    const double h = sliding ? 38.0 : 78.0;
    return {cx - w / 2, feet_y - h, w, h};
}

void CairnelPlayer::step(double dt) {
    if (frozen) return;
    run_t += dt;

    // Squash and stretch about the ground point.
    if (squash_t > 0.0) {
        squash_t -= dt;
        if (squash_t <= 0.0) {
            squash_t = 0.0;
            body_scale = {1, 1};
        } else {
            // Fades linearly to zero. Halfway through the landing squash of 0.3, k is 0.15, so the
            // body is 1.15 wide and 0.85 high.
            const double k = squash_amount * plat::clamp(squash_t / squash_duration, 0.0, 1.0);
            body_scale = {float(1 + k), float(1 - k)};
        }
    } else if (!grounded) {
        body_scale = vy < 0 ? plat::Vec2{0.94f, 1.07f} : plat::Vec2{1.05f, 0.95f};
    } else {
        body_scale = {1, 1};
    }

    // Buffers run down before the landing check, so a press counts only if some of its time is
    // left when the feet touch.
    jump_buffer_t = std::max(0.0, jump_buffer_t - dt);
    slide_buffer_t = std::max(0.0, slide_buffer_t - dt);

    if (!grounded) {
        vy += GRAVITY * dt;
        feet_y += vy * dt;
        if (feet_y >= GROUND_Y) {
            feet_y = GROUND_Y;
            // Keeps the fall speed before it is cleared, so listeners of landed can read it.
            land_impact = vy;
            vy = 0.0;
            grounded = true;
            squash(0.3, 0.14);
            landed.emit();
            // Checked again because a listener of landed may have frozen the runner.
            if (!ghost_mode && !frozen) {
                // A buffered jump goes before a buffered slide, and its stretch replaces the
                // landing squash just set.
                if (jump_buffer_t > 0.0) {
                    jump_buffer_t = 0.0;
                    launch();
                } else if (slide_buffer_t > 0.0) {
                    start_slide();
                }
            }
        }
    }

    if (sliding) {
        slide_t -= dt;
        if (slide_t <= 0.0) {
            sliding = false;
            slide_t = 0.0;
        }
    }

    // The sprite leans forward on the ground and back in the air.
    const double target_rot = grounded ? 0.1 : -0.06;
    // Closes a fifth of the gap per step: on take-off, a lean of 0.1 heading for -0.06 becomes
    // 0.068.
    sprite_rot_ += (target_rot - sprite_rot_) * 0.2;
}

void CairnelPlayer::draw(plat::Canvas& canvas) {
    using plat::Color;
    using plat::Vec2;
    const Color body = tint;

    // Shadow on the ground line; it stays there during a jump.
    const float half_w = sliding ? 44.0f : 30.0f;
    canvas.draw_ellipse({0, 3}, {half_w, half_w * 0.24f}, Color(0, 0, 0, 0.38f * body.a), 20);

    // The node itself stays on the ground line, so height is applied here as an offset, after the
    // shadow is drawn. The small running bob affects the picture only, not the hit rectangle.
    double place = feet_y - GROUND_Y;
    if (grounded && !sliding && !frozen) place += 1.5 * std::sin(13.0 * run_t);
    canvas.push_transform(plat::Transform2D::translation({0, float(place)}));
    draw_skin_decor(canvas);

    // Swaps the two running pictures nine times a second.
    const int frame = int(std::floor(9.0 * run_t)) % 2;
    const float rot = sliding ? 0.0f : float(sprite_rot_);
    canvas.push_transform(plat::Transform2D::scaling(body_scale) * plat::Transform2D::rotation(rot));
    const plat::TextureRef& tex = sliding ? slide_ : (frame == 0 ? run_a_ : run_b_);
    if (tex) {
        const plat::TextureRef& nrm = sliding ? slide_n_ : (frame == 0 ? run_a_n_ : run_b_n_);
        const Vec2 off = sliding ? SLIDE_OFFSET : RUN_OFFSET;
        canvas.push_transform(plat::Transform2D::scaling({SPRITE_SCALE, SPRITE_SCALE}));
        const Vec2 size = tex->size();
        canvas.draw_texture(*tex, {off - size * 0.5f, size}, body, {0, 0, 1, 1}, nrm.get());
        canvas.pop_transform();
    } else {
        draw_standin(canvas, sliding, frame);
    }
    canvas.pop_transform();
    canvas.pop_transform();
}

// A drawn runner of the sprite's size: cloaked body, helmet, swinging legs.
void CairnelPlayer::draw_standin(plat::Canvas& canvas, bool slide_pose, int frame) const {
    using plat::Color;
    using plat::Vec2;
    const Color skin = tint;
    // Each colour is multiplied by the tint, so flashes and the ghost's transparency also reach
    // the drawn figure.
    const Color cloak = Color(0.20f, 0.16f, 0.14f) * skin;
    const Color leather = Color(0.36f, 0.25f, 0.17f) * skin;
    const Color iron = Color(0.55f, 0.55f, 0.58f) * skin;
    const Color face = Color(0.78f, 0.62f, 0.50f) * skin;
    if (slide_pose) {
        const Vec2 body[] = {{-30, -6}, {18, -30}, {28, -22}, {-20, 0}};
        canvas.draw_polygon(body, cloak);
        canvas.draw_line({-28, -2}, {-50, -4}, leather, 7);
        canvas.draw_circle({24, -30}, 8, face);
        canvas.draw_circle({24, -33}, 8.5f, iron);
        return;
    }
    const float swing = frame == 0 ? 9.0f : -9.0f;
    canvas.draw_line({-3, -48}, {-3 + swing, -2}, leather, 8);
    canvas.draw_line({3, -48}, {3 - swing, -2}, leather, 8);
    const Vec2 torso[] = {{-13, -50}, {13, -50}, {10, -88}, {-11, -88}};
    canvas.draw_polygon(torso, cloak);
    const Vec2 cape[] = {{-11, -88}, {-24, -44}, {-12, -50}};
    canvas.draw_polygon(cape, Color(0.28f, 0.08f, 0.09f) * skin);
    canvas.draw_line({6, -84}, {18 - swing * 0.5f, -60}, leather, 6);
    canvas.draw_circle({1, -99}, 11, face);
    const Vec2 helm[] = {{-12, -100}, {12, -100}, {8, -113}, {1, -117}, {-7, -113}};
    canvas.draw_polygon(helm, iron);
}

// Called before the body's lean and squash are applied, so the decoration follows the feet but
// does not deform, and the body is painted over it. Other skin ids add nothing.
void CairnelPlayer::draw_skin_decor(plat::Canvas& canvas) const {
    using plat::Color;
    if (skin_id == "samhain_paint") {
        for (int i = 0; i < 5; ++i) {
            const double phase = run_t * 0.9 + i * 0.2;
            // The remainder makes each spark climb 42 units and start again. At run_t 1, spark 2
            // has phase 1.3, so it has risen 0.3 * 42 = 12.6.
            const double rise = std::fmod(phase, 1.0) * 42.0;
            const double sway = std::sin(run_t * 3.1 + i * 1.7) * 6.0;
            const float flicker = float(0.55 + 0.45 * std::sin(run_t * 17.0 + i * 2.3));
            canvas.draw_circle({float(sway), float(-40 - rise)}, 1.8f,
                               Color(1.0f, 0.45f, 0.1f, flicker * tint.a));
        }
    } else if (skin_id == "marked_by_morvath") {
        const float pulse = float(0.6 + 0.4 * std::sin(run_t * 4.0));
        const Color blood(0.78f, 0.1f, 0.12f, pulse * tint.a);
        canvas.draw_circle({3, -64}, 7, blood, false, 2);
        canvas.draw_line({-4, -64}, {10, -64}, blood, 1.5f);
        canvas.draw_line({3, -71}, {3, -57}, blood, 1.5f);
    } else if (skin_id == "morvaths_chosen") {
        const Color ice(0.7f, 0.88f, 1.0f, 0.9f * tint.a);
        canvas.draw_rect({-4.5f, -99.25f, 3, 2.5f}, ice);
        canvas.draw_rect({2.5f, -99.25f, 3, 2.5f}, ice);
    }
}

}  // namespace mirk
