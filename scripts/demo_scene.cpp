/*
 * Builds a small torch-lit scene and animates it from one clock. The constructor hangs two canvas
 * layers under the scene: a lit, tinted one for the backdrop, pillar shadow, runner, torch, light
 * and embers, and a second one for the text. After that process() drives the motion set here: it
 * advances t_, derives one flicker value from it, and hands that value to both the light and the
 * drawn flame so they swell together. The backdrop reads the same t_ through a reference when it
 * draws. Images that cannot be found are replaced by ones computed pixel by pixel, so the later
 * code needs no special case.
 */
#include "scripts/demo_scene.hpp"

#include <cmath>

#include "platform/gfx/light.hpp"
#include "platform/gfx/particles.hpp"
#include "platform/gfx/sprite.hpp"
#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"

namespace mirk {

using plat::Canvas;
using plat::Color;
using plat::Rect2;
using plat::Vec2;

namespace {

constexpr Color WALL{0.062f, 0.058f, 0.085f};
constexpr Color STRATA{0.095f, 0.092f, 0.12f};
constexpr Color STRATA_EDGE{0.13f, 0.13f, 0.18f};
constexpr Color PILLAR{0.12f, 0.118f, 0.15f};
constexpr Color PILLAR_LIT{0.15f, 0.148f, 0.18f};
constexpr Color PILLAR_SHADE{0.085f, 0.083f, 0.11f};
constexpr Color FLOOR{0.165f, 0.15f, 0.175f};
constexpr Color RUNE{1.0f, 0.18f, 0.22f};
constexpr Color BONE{0.91f, 0.886f, 0.839f};
constexpr Color BLOOD_BRIGHT{0.831f, 0.122f, 0.173f};
constexpr Color GOLD{0.85f, 0.7f, 0.2f};

}  // namespace

// The wall, the strata, the pillar and the floor: lit by the torch.
class DemoScene::Backdrop : public plat::Node2D {
public:
    // The clock is held as a reference to the scene's t_, so the rune pulses without a value being
    // passed each frame. The referenced double must outlive this node.
    Backdrop(plat::Platform& p, const double& t) : plat::Node2D("Backdrop"), platform_(p), t_(t) {}
    void draw(Canvas& c) override {
        const Vec2 size = platform_.display.visible_size();
        c.draw_rect({0, 0, size.x, size.y}, WALL);
        const float tops[3] = {200, 280, 370}, heights[3] = {70, 80, 92};
        for (int i = 0; i < 3; ++i) {
            // Each band is a little brighter than the one above: the factor on red goes 1, 1.1,
            // 1.2. The last band starts at 370 and is 92 high, so it ends at 462, exactly on
            // GROUND_Y.
            c.draw_rect({0, tops[i], size.x, heights[i]}, STRATA * Color{1 + 0.1f * i, 1 + 0.1f * i, 1 + 0.08f * i});
            c.draw_line({0, tops[i]}, {size.x, tops[i]}, STRATA_EDGE, 2);
        }
        // A far mound, drawn as a half ellipse behind the pillar.
        Vec2 mound[13];
        // Thirteen points cover angles 0 to pi, and the sine is subtracted because y grows
        // downward. The outline runs from (1020, 470) over the top at (790, 210) to (560, 470).
        // Its base lies 8 below the ground line and is hidden by the floor drawn later.
        for (int s = 0; s <= 12; ++s) {
            double a = plat::PI * s / 12;
            mound[s] = {float(790 + 230 * std::cos(a)), float(470 - 260 * std::sin(a))};
        }
        c.draw_polygon(mound, {0.085f, 0.082f, 0.115f});
        // The pillar: shaft, lit and shaded strips, capital and base, a glowing rune.
        const float px = PILLAR_X;
        c.draw_rect({px - 22, 130, 44, 332}, PILLAR);
        c.draw_rect({px + 8, 130, 14, 332}, PILLAR_SHADE);
        c.draw_rect({px - 22, 130, 8, 332}, PILLAR_LIT);
        c.draw_rect({px - 30, 118, 60, 18}, PILLAR_LIT * Color{0.9f, 0.9f, 0.92f});
        c.draw_rect({px - 30, 446, 60, 16}, PILLAR_LIT * Color{0.9f, 0.9f, 0.92f});
        // The glow swings between 0.32 and 0.92, which keeps it valid as an alpha, and repeats
        // about every 3.1 seconds.
        const float glow = 0.62f + 0.3f * float(std::sin(2 * t_));
        // The rune is drawn unlit so that it keeps its own glow. Lighting has to be switched back
        // on afterwards, or the floor below would be drawn unlit as well.
        c.set_lit(false);
        c.draw_line({px - 10, 240}, {px + 10, 240}, RUNE.with_alpha(glow), 3);
        c.draw_line({px, 228}, {px, 252}, RUNE.with_alpha(glow), 3);
        c.draw_line({px - 10, 274}, {px + 10, 262}, RUNE.with_alpha(glow), 3);
        c.set_lit(true);
        // The floor, its edge and a few joints.
        c.draw_rect({0, GROUND_Y, size.x, size.y - GROUND_Y}, FLOOR);
        c.draw_line({0, GROUND_Y}, {size.x, GROUND_Y}, {0.3f, 0.25f, 0.22f}, 3);
        // The joints are spaced 92 apart and run to the visible width, so a wider window simply
        // gets more of them.
        for (float x = 46; x < size.x; x += 92) c.draw_line({x, GROUND_Y + 6}, {x, size.y}, {0.07f, 0.068f, 0.09f}, 2);
    }

private:
    plat::Platform& platform_;
    const double& t_;
};

// The torch's bracket and flame (unlit: the flame is the light), drawn with its flicker.
class DemoScene::Torch : public plat::Node2D {
public:
    Torch() : plat::Node2D("Torch") { lit = false; }
    void draw(Canvas& c) override {
        const float f = fl;
        c.draw_line({0, 50}, {0, 12}, {0.1f, 0.1f, 0.12f}, 5);
        c.draw_line({0, 50}, {14, 64}, {0.1f, 0.1f, 0.12f}, 4);
        c.draw_circle({0, -14}, 150 * f, {1.0f, 0.45f, 0.12f, 0.045f});
        c.draw_circle({0, -14}, 105 * f, {1.0f, 0.48f, 0.14f, 0.06f});
        // The flame's centre rises as it grows: at f = 1 it sits at y 0, at f = 1.3 at y -1.8.
        const Vec2 flame{0, 6 - 6 * f};
        const float radii[4] = {60, 44, 26, 14};
        const Color tones[4] = {{1.0f, 0.45f, 0.12f, 0.1f}, {1.0f, 0.48f, 0.13f, 0.16f}, {1.0f, 0.58f, 0.18f, 0.4f},
                                {1.0f, 0.74f, 0.28f, 0.85f}};
        // Drawn from the widest and faintest disc to the smallest and most opaque, so the bright
        // core ends up on top.
        for (int i = 0; i < 4; ++i) c.draw_circle(flame, radii[i] * f, tones[i]);
        c.draw_circle(flame + Vec2{0, -3}, 6 * f, {1.0f, 0.95f, 0.75f, 1.0f});
    }
    // Written by DemoScene::process() each frame; 1 is the neutral size used until then.
    float fl = 1;
};

// Text in both fonts, in a layer of its own above the lit world.
class DemoScene::Captions : public plat::Node2D {
public:
    explicit Captions(plat::Platform& p) : plat::Node2D("Captions"), platform_(p) {
        body_ = plat::Font::default_font();
        // display_ stays null when the font is not found, and draw() then sets the title in the
        // body font.
        if (auto path = p.files.find_package("assets/fonts/pirata.ttf")) display_ = plat::Font::load(path->string());
        if (display_) display_ = display_->with_spacing(2);
        if (body_) tracked_ = body_->with_spacing(4);
    }
    void draw(Canvas& c) override {
        const float cx = platform_.display.visible_size().x * 0.5f;
        auto centred = [&](const plat::Font& f, float y, const char* text, float size, Color col) {
            c.draw_text(f, {cx - f.measure(text, size).x * 0.5f, y}, text, size, col);
        };
        if (tracked_) centred(*tracked_, 58, "A TALE OF THE BURIAL MOUND", 15, BLOOD_BRIGHT);
        // With neither font there is no title at all. The shadow goes first, 4 lower, so the
        // bone-coloured text covers most of it.
        if (const plat::Font* title = display_ ? display_.get() : body_.get()) {
            centred(*title, 116, "Mirkhaven", 64, Color{0, 0, 0, 0.9f});  // its drop shadow
            centred(*title, 112, "Mirkhaven", 64, BONE);
        }
        if (body_) {
            centred(*body_, 512, "\u25BE run \u00B7 jump \u2022 slide \u2713  \u00D7 the Morvath wakes \u2190", 17,
                    Color{0.722f, 0.69f, 0.627f});
            c.draw_text(*body_, {16, 30}, "SHARDS 120", 20, GOLD);
        }
    }

private:
    plat::Platform& platform_;
    plat::FontRef body_, display_, tracked_;
};

DemoScene::DemoScene(plat::Platform& platform) : Node2D("DemoScene"), platform_(platform) {
    auto* world = emplace_child<plat::CanvasLayer>("DemoWorld");
    world->lit = true;
    world->tint = {0.62f, 0.6f, 0.66f};
    world->emplace_child<Backdrop>(platform, t_);

    // The occluder spans x 536 to 584, 2 wider on each side than the drawn shaft, and runs from
    // the top of the capital (118) to the top of the base (446). Moving the drawn pillar means
    // keeping these numbers in step.
    auto* pillar = world->emplace_child<plat::LightOccluder2D>("PillarShadow");
    pillar->position = {PILLAR_X, 0};
    pillar->polygon = {{-24, 118}, {24, 118}, {24, 446}, {-24, 446}};

    // The runner: the packaged frames, or the generated stand-in.
    frames_[0] = load("assets/sprites/out/viking-run-a.png");
    frames_[1] = load("assets/sprites/out/viking-run-b.png");
    normals_[0] = load("assets/sprites/out/viking-run-a_n.png");
    normals_[1] = load("assets/sprites/out/viking-run-b_n.png");
    runner_ = world->emplace_child<plat::Sprite2D>("Runner");
    runner_->position = {430, GROUND_Y};
    // All four images are needed. If one is missing the whole set is replaced, so a packaged frame
    // is never paired with a generated normal map.
    if (frames_[0] && frames_[1] && normals_[0] && normals_[1]) {
        runner_->scale = {0.62f, 0.62f};
        runner_->offset = {0, -95};
    } else {
        auto [albedo, normals] = make_test_sprite(72, 120);
        frames_[0] = frames_[1] = albedo;
        normals_[0] = normals_[1] = normals;
        runner_->offset = {0, -60};
    }
    runner_->texture = frames_[0];
    runner_->normal_map = normals_[0];

    torch_ = world->emplace_child<Torch>();
    torch_->position = TORCH + Vec2{0, 6};
    light_ = world->emplace_child<plat::PointLight2D>("TorchLight");
    light_->texture = load("assets/sprites/out/torch_light.png");
    if (!light_->texture) light_->texture = make_light_image(256);
    light_->position = TORCH;
    light_->texture_scale = 3.3f;
    light_->color = {1.0f, 0.62f, 0.3f};
    // This energy and the scale above are only starting values: process() overwrites both from the
    // flicker.
    light_->energy = 1.15f;
    light_->shadows = true;

    // Embers rising off the torch and drifting over the floor.
    auto* sparks = world->emplace_child<plat::Particles2D>("TorchEmbers");
    sparks->lit = false;
    sparks->position = TORCH + Vec2{0, -6};
    sparks->amount = 8;
    sparks->lifetime = 1.1f;
    sparks->preprocess = 1.1f;
    sparks->emission_shape = plat::Particles2D::EmissionShape::Disc;
    sparks->emission_radius = 6;
    sparks->direction = {0, -1};
    sparks->spread = 28;
    sparks->speed_min = 26;
    sparks->speed_max = 70;
    // Negative y is up, so the embers speed up as they rise, by about 37 over a lifetime of 1.1
    // seconds.
    sparks->gravity = {0, -34};
    sparks->scale_min = 1.2f;
    sparks->scale_max = 2.6f;
    sparks->color = {1.0f, 0.55f, 0.16f, 0.85f};
    auto* embers = world->emplace_child<plat::Particles2D>("FloorEmbers");
    embers->lit = false;
    embers->position = {480, 470};
    embers->amount = 26;
    embers->lifetime = 3.2f;
    embers->preprocess = 3.2f;
    embers->emission_shape = plat::Particles2D::EmissionShape::Rect;
    embers->emission_extents = {500, 60};
    embers->direction = {-1, -0.2f};
    embers->spread = 45;
    embers->speed_min = 18;
    embers->speed_max = 42;
    embers->gravity = {0, -55};
    embers->scale_min = 1.4f;
    embers->scale_max = 3.2f;
    embers->color = {1.0f, 0.5f, 0.14f, 0.65f};
    // The ramp ends at alpha 0, so an ember fades out instead of vanishing abruptly.
    embers->use_color_ramp = true;
    embers->ramp_from = {1.0f, 0.6f, 0.18f, 0.7f};
    embers->ramp_to = {0.7f, 0.1f, 0.06f, 0};

    // The tint and lighting are set on DemoWorld alone, so giving the text its own layer keeps
    // them off it.
    auto* text = emplace_child<plat::CanvasLayer>("DemoText");
    text->layer = 1;
    text->emplace_child<Captions>(platform);
}

// Returns null when the path is not found, which is what the constructor tests to choose a
// generated image.
plat::TextureRef DemoScene::load(const char* rel) const {
    auto path = platform_.files.find_package(rel);
    return path ? plat::Texture::load(path->string()) : nullptr;
}

// Four sines of unrelated speeds add up to an irregular but repeatable flicker around 1. The
// amplitudes sum to 0.36, so the result stays within 0.64 and 1.36 and cannot turn a radius or an
// energy negative. The phase comes from the torch's x position.
float DemoScene::flicker() const {
    const double ph = 0.37 * TORCH.x, t = t_;
    return float(1 + 0.14 * std::sin(9 * t + ph) + 0.09 * std::sin(17.3 * t + 1.7 * ph) +
                 0.06 * std::sin(31.7 * t + 2.3 * ph) + 0.07 * std::sin(3.1 * t + 0.6 * ph));
}

void DemoScene::process(double dt) {
    // The clock moves first because flicker() and the frame choice below both read t_.
    t_ += dt;
    const float fl = flicker();
    light_->energy = 1.05f * fl;
    light_->texture_scale = 3.3f + 0.3f * fl;
    torch_->fl = fl;
    // Nine frame changes a second, a small running bob.
    const int f = int(std::floor(t_ * 9)) & 1;
    runner_->texture = frames_[f];
    runner_->normal_map = normals_[f];
    runner_->position.y = GROUND_Y + 1.5f * float(std::sin(13 * t_));
}

std::pair<plat::TextureRef, plat::TextureRef> DemoScene::make_test_sprite(int w, int h) {
    // A rounded block: its height rises toward the middle, and the normal map follows it.
    plat::Image albedo(w, h, 4), normals(w, h, 3);
    // Pixel centres are mapped to -1..1 on both axes, and the height falls with the square of the
    // larger distance. Scaling dy by 0.8 makes the slope gentler vertically, so the top and bottom
    // edges do not drop to zero.
    auto height = [&](int x, int y) {
        float dx = (x + 0.5f) / float(w) * 2 - 1, dy = (y + 0.5f) / float(h) * 2 - 1;
        float d = std::max(std::fabs(dx), std::fabs(dy) * 0.8f);
        return std::max(0.f, 1 - d * d);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / float(w) * 2 - 1, dy = (y + 0.5f) / float(h) * 2 - 1;
            // Outside the rounded outline only the alpha changes. The colour stays the same, so
            // filtering at the edge mixes in no foreign tone.
            bool inside = dx * dx * 0.8f + dy * dy * dy * dy < 0.8f;
            std::uint8_t* a = albedo.at(x, y);
            a[0] = 150; a[1] = 120; a[2] = 100; a[3] = inside ? 255 : 0;
            // Image y grows downward; the map's +Y points up the image.
            float gx = height(std::min(x + 1, w - 1), y) - height(std::max(x - 1, 0), y);
            float gy = height(x, std::min(y + 1, h - 1)) - height(x, std::max(y - 1, 0));
            // A normal leans away from rising ground, hence -gx: on the left half the height grows
            // to the right, so nx is negative and faces left. For y that minus is cancelled by the
            // flip between image and map. The factor 8 exaggerates the slope.
            float nx = -gx * 8, ny = gy * 8, nz = 1;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            std::uint8_t* n = normals.at(x, y);
            // Maps -1..1 to 0..255: a component of 0 becomes 128 and a component of 1 becomes 255.
            n[0] = std::uint8_t(std::lround((nx / len * 0.5f + 0.5f) * 255));
            n[1] = std::uint8_t(std::lround((ny / len * 0.5f + 0.5f) * 255));
            n[2] = std::uint8_t(std::lround((nz / len * 0.5f + 0.5f) * 255));
        }
    return {plat::Texture::from_image(std::move(albedo)), plat::Texture::from_image(std::move(normals))};
}

plat::TextureRef DemoScene::make_light_image(int size) {
    plat::Image img(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / float(size) * 2 - 1, dy = (y + 0.5f) / float(size) * 2 - 1;
            // Distance 1 is the inscribed circle; the corners lie beyond it and are clamped to 0.
            // Squaring softens the edge: half way out, 0.5 becomes 0.25 and is stored as 64.
            float a = std::max(0.f, 1 - std::sqrt(dx * dx + dy * dy));
            std::uint8_t v = std::uint8_t(std::lround(a * a * 255));
            std::uint8_t* p = img.at(x, y);
            p[0] = p[1] = p[2] = v;
            // Alpha stays full because the falloff is carried by the colour channels.
            p[3] = 255;
        }
    return plat::Texture::from_image(std::move(img));
}

}  // namespace mirk
