#include "scripts/background.hpp"

#include <cmath>

#include "platform/os/files.hpp"
#include "platform/os/platform.hpp"
#include "scripts/globals.hpp"
#include "scripts/run_rng.hpp"  // mix_hash, the fixed integer hash of the film grain
#include "scripts/save_data.hpp"
#include "scripts/viking.hpp"

namespace mirk {

using plat::Color;
using plat::Rect2;
using plat::Vec2;

namespace {

constexpr const char* TORCH_LIGHT_PATH = "assets/sprites/out/torch_light.png";

// Parallax layers: repeat period, parallax factor and the copies drawn.
struct Layer {
    double period, k;
    int first, last;
};
constexpr Layer STRATA[3] = {{700, 0.10, -1, 3}, {620, 0.14, -1, 3}, {560, 0.18, -1, 3}};
constexpr Layer MOUNDS{520, 0.22, -1, 3};
constexpr Layer PILLARS{340, 0.5, -1, 4};
constexpr Layer STALACTITES{150, 0.85, -1, 8};
constexpr Layer TORCHES{560, 0.85, -1, 3};
constexpr Layer JOINTS{92, 1.0, -1, 12};
constexpr Layer SEAMS{270, 1.0, -1, 5};

struct Band {
    float top, height;
    Color color;
};
constexpr Band BANDS[3] = {{200, 70, {0.095f, 0.092f, 0.12f}},
                           {280, 80, {0.105f, 0.102f, 0.13f}},
                           {370, 92, {0.115f, 0.112f, 0.14f}}};

constexpr Color BACK_WALL{0.062f, 0.058f, 0.085f};
constexpr Color STRATA_EDGE{0.13f, 0.13f, 0.18f};
constexpr Color MOUND{0.085f, 0.082f, 0.115f};
constexpr Color SHAFT{0.12f, 0.118f, 0.15f};
constexpr Color SHAFT_SHADE{0.085f, 0.083f, 0.11f};
constexpr Color SHAFT_LIT{0.15f, 0.148f, 0.18f};
constexpr Color CAPITAL{0.135f, 0.133f, 0.165f};
constexpr Color CEILING{0.055f, 0.053f, 0.075f};
constexpr Color CEILING_EDGE{0.2f, 0.198f, 0.23f, 0.5f};
constexpr Color STALACTITE{0.15f, 0.148f, 0.18f};
constexpr Color STALACTITE_LINE{0.2f, 0.198f, 0.23f};
constexpr Color CRACK{0.085f, 0.083f, 0.11f};
constexpr Color FLOOR{0.165f, 0.15f, 0.175f};
constexpr Color GROUND_EDGE{0.3f, 0.25f, 0.22f};
constexpr Color JOINT{0.07f, 0.068f, 0.09f};
constexpr Color BRACKET{0.1f, 0.1f, 0.12f};
constexpr Color LOWER_BAND{0.028f, 0.026f, 0.038f};
// The night sky painted flat when the aurora shader is missing or does not compile.
constexpr Color FLAT_SKY{0.035f, 0.04f, 0.075f};

// The six emitters of drifting particles, in the order of CairnelBackground::Emitter.
struct EmitterDef {
    const char* name;
    int count;
    Vec2 centre, extents;
    Color color;
    float speed_min, speed_max, life;
    Vec2 gravity;
    float scale_min, scale_max, spread;
    bool at_start, lit;
    bool ramp = false;
    Color ramp_from{}, ramp_to{};
};
constexpr EmitterDef EMITTER_DEFS[CairnelBackground::EMITTERS] = {
    {"Dust", 34, {480, 250}, {520, 250}, {0.55f, 0.53f, 0.5f, 0.15f}, 10, 30, 7.0f, {0, 6}, 1.0f, 2.6f, 30, true, true},
    {"Embers", 26, {480, 470}, {500, 60}, {1.0f, 0.5f, 0.14f, 0.65f}, 18, 42, 3.2f, {0, -55}, 1.4f, 3.2f, 45, true,
     false, true, {1.0f, 0.6f, 0.18f, 0.7f}, {0.7f, 0.1f, 0.06f, 0.0f}},
    {"LowMist", 10, {480, 430}, {520, 40}, {0.55f, 0.62f, 0.72f, 0.06f}, 6, 16, 11.0f, {0, 0}, 26, 44, 18, true, true},
    {"Snow", 70, {480, -20}, {520, 30}, {0.85f, 0.88f, 0.94f, 0.5f}, 30, 70, 6.0f, {12, 60}, 1.2f, 2.8f, 22, false, true},
    {"AutumnEmbers", 64, {480, 470}, {500, 80}, {1.0f, 0.42f, 0.1f, 0.8f}, 24, 60, 2.6f, {0, -70}, 1.6f, 3.4f, 40, false,
     false, true, {1.0f, 0.55f, 0.12f, 0.85f}, {0.6f, 0.08f, 0.05f, 0.0f}},
    {"AutumnMist", 22, {480, 440}, {520, 50}, {0.62f, 0.3f, 0.32f, 0.1f}, 8, 20, 9.0f, {0, 0}, 30, 52, 16, false, true},
};

// Ceiling lip depth at x; the highlight follows the first wave only.
double lip_wave(double x) { return 72 + 26 * (0.5 + 0.5 * std::sin(0.043 * x + 1.7)); }
double lip_depth(double x) { return lip_wave(x) + 14 * (0.5 + 0.5 * std::sin(0.11 * x + 0.4)); }

// The far mounds: half-ellipses of 13 points around their base centre (cx, 470).
constexpr int MOUND_POINTS = 13;
constexpr double MOUND_HALF_WIDTH = 230, MOUND_HEIGHT = 300, MOUND_BASE = 470;
Vec2 mound_point(double cx, int s) {
    const double a = plat::PI * s / (MOUND_POINTS - 1);
    return {float(cx + MOUND_HALF_WIDTH * std::cos(a)), float(MOUND_BASE - MOUND_HEIGHT * std::sin(a))};
}

// How far right of its centre a mound's outline reaches at height y (within its height).
double mound_reach(double y) {
    for (int s = 0; s < (MOUND_POINTS - 1) / 2; ++s) {
        const Vec2 lo = mound_point(0, s), hi = mound_point(0, s + 1);  // lo is the lower point
        if (y <= lo.y && y >= hi.y)
            return hi.x + (lo.x - hi.x) * (y - hi.y) / (lo.y - hi.y);
    }
    return 0;
}

// A rock band of the far wall, filled only where the mounds in front leave it showing:
// between each two mounds, in slabs of a few rows, each as wide as the gap at its top row
// (the gap narrows downward, so the mound covers what a slab takes beyond it). The same
// pixels as the whole band, with the hidden part of the band not drawn at all.
void fill_between_mounds(plat::Canvas& c, Rect2 band, Color col, double scroll) {
    constexpr float SLAB = 12;
    const double ox = CairnelBackground::parallax_offset(scroll, MOUNDS.k, MOUNDS.period);
    for (int i = MOUNDS.first; i < MOUNDS.last; ++i) {  // the gap right of copy i
        const double left = ox + i * MOUNDS.period + MOUNDS.period / 2, right = left + MOUNDS.period;
        if (right < 0 || left > 960) continue;
        for (float y = band.top(); y < band.bottom(); y += SLAB) {
            const float h = std::min(SLAB, band.bottom() - y);
            const float x0 = float(std::max(0.0, left + mound_reach(y))), x1 = float(std::min(960.0, right - mound_reach(y)));
            if (x1 > x0) c.draw_rect({x0, y, x1 - x0, h}, col);
        }
    }
}

// A rectangle is usable as a pit only with finite numbers and a positive width.
bool is_pit(const Rect2& r) {
    return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.size.x) &&
           std::isfinite(r.size.y) && r.size.x > 0;
}

// The glows of the torches and the moon are discs with a soft rim: full strength out
// to 0.55 of the radius, then fading to nothing at the rim, so a halo never ends in a
// hard ring. One textured quad each (the disc image below); the centre is half again
// as strong as a flat disc's, which keeps the light of one.
constexpr int SOFT_DISC_SIZE = 128;
constexpr float SOFT_DISC_GAIN = 1.5f;

plat::Image make_soft_disc_image() {
    plat::Image img(SOFT_DISC_SIZE, SOFT_DISC_SIZE, 1);
    const double half = SOFT_DISC_SIZE / 2.0;
    for (int y = 0; y < SOFT_DISC_SIZE; ++y)
        for (int x = 0; x < SOFT_DISC_SIZE; ++x) {
            double dx = (x + 0.5 - half) / half, dy = (y + 0.5 - half) / half;
            double d = std::sqrt(dx * dx + dy * dy);
            double t = plat::clamp((d - 0.55) / 0.45, 0.0, 1.0);
            *img.at(x, y) = std::uint8_t(std::lround(255 * (1 - t * t * (3 - 2 * t))));
        }
    return img;
}

void soft_disc(plat::Canvas& c, const plat::Texture& disc, Vec2 centre, float r, Color col, float squash = 1.0f) {
    c.draw_texture(disc, {centre.x - r, centre.y - r * squash, 2 * r, 2 * r * squash},
                   col.with_alpha(std::min(1.0f, col.a * SOFT_DISC_GAIN)));
}

// Mist drawn as soft puffs of the kit's glow image instead of hard squares; the
// puff spans twice the particle's side so it covers about as much air.
class MistParticles : public plat::Particles2D {
public:
    MistParticles(std::string name, plat::TextureRef puff) : Particles2D(std::move(name)), puff_(std::move(puff)) {}
    void draw(plat::Canvas& canvas) override {
        if (!puff_) return Particles2D::draw(canvas);
        if (particles().empty()) advance(0);  // drawn before its first frame: pre-warm now
        canvas.push_transform(canvas.transform().inverse());
        for (const Particle& p : particles()) {
            if (!p.alive) continue;
            Color col = color_of(p);
            if (col.a <= 0) continue;
            Vec2 at = position_of(p);
            canvas.draw_texture(*puff_, {at.x - p.scale, at.y - p.scale, 2 * p.scale, 2 * p.scale},
                                col.with_alpha(std::min(1.0f, col.a * 1.5f)));
        }
        canvas.pop_transform();
    }

private:
    plat::TextureRef puff_;
};

// Turns an emitter on (pre-warmed, so the air fills at once) or off (its particles live out).
void switch_emitter(plat::Particles2D& p, bool on) {
    if (on && !p.is_emitting()) {
        p.restart();
    } else if (!on && p.is_emitting()) {
        p.set_emitting(false);
    }
}

}  // namespace

double CairnelBackground::parallax_offset(double scroll, double k, double period) {
    return -plat::fmod_floor(scroll * k, period);
}

long long CairnelBackground::copy_id(double scroll, double k, double period, int i) {
    return static_cast<long long>(scroll * k / period) + i;
}

double CairnelBackground::flicker(double t, double x) {
    double ph = 0.37 * x;
    return 1 + 0.14 * std::sin(9 * t + ph) + 0.09 * std::sin(17.3 * t + 1.7 * ph) +
           0.06 * std::sin(31.7 * t + 2.3 * ph) + 0.07 * std::sin(3.1 * t + 0.6 * ph);
}

CairnelBackground::CairnelBackground(const Globals& g) : Node2D("CairnelBackground"), g_(g) {
    sky_intensity_ = g.save_data.fx_high ? 1.0f : 0.7f;
    soft_disc_ = plat::Texture::from_image(make_soft_disc_image(), {.coverage = true});

    if (auto path = g.platform.files.find_package(TORCH_LIGHT_PATH)) {
        torch_image_ = plat::Texture::load(path->string());  // a bad file reports itself
    } else {
        std::fprintf(stderr, "mirkhaven: torch light image %s not found; torches light with a drawn glow\n",
                     TORCH_LIGHT_PATH);
    }
    if (!torch_image_) torch_image_ = g.viking.glow_texture();
    for (int k = 0; k < TORCH_LIGHTS; ++k) {
        auto* l = emplace_child<plat::PointLight2D>("TorchLight" + std::to_string(k));
        l->texture = torch_image_;
        l->texture_scale = 3.4f;
        l->energy = 1.15f;
        l->color = {1.0f, 0.62f, 0.3f};
        l->shadows = k < 2;
        lights_[k] = l;
    }
    for (int k = 0; k < PILLAR_OCCLUDERS; ++k) {
        auto* o = emplace_child<plat::LightOccluder2D>("PillarOccluder" + std::to_string(k));
        o->polygon = {{-24, 110}, {24, 110}, {24, 470}, {-24, 470}};
        occluders_[k] = o;
    }

    // Drawn grouped by how the renderer draws them (lit squares, lit puffs, glowing
    // squares); the order among translucent motes makes no visible difference.
    constexpr Emitter DRAW_ORDER[EMITTERS] = {DUST, SNOW, LOW_MIST, AUTUMN_MIST, EMBERS, AUTUMN_EMBERS};
    for (Emitter e : DRAW_ORDER) {
        const EmitterDef& d = EMITTER_DEFS[e];
        const bool mist = e == LOW_MIST || e == AUTUMN_MIST;
        plat::Particles2D* p = mist ? emplace_child<MistParticles>(d.name, g.viking.glow_texture())
                                    : emplace_child<plat::Particles2D>(d.name);
        p->amount = d.count;
        p->lifetime = d.life;
        p->preprocess = d.life;
        p->position = d.centre;
        p->emission_shape = plat::Particles2D::EmissionShape::Rect;
        p->emission_extents = d.extents;
        p->direction = {-1, -0.2f};
        p->spread = d.spread;
        p->speed_min = d.speed_min;
        p->speed_max = d.speed_max;
        p->gravity = d.gravity;
        p->scale_min = d.scale_min;
        p->scale_max = d.scale_max;
        p->color = d.color;
        p->use_color_ramp = d.ramp;
        p->ramp_from = d.ramp_from;
        p->ramp_to = d.ramp_to;
        p->lit = d.lit;
        p->set_emitting(d.at_start);
        emitters_[e] = p;
    }
    for (int k = 0; k < TORCH_LIGHTS; ++k) {
        auto* p = emplace_child<plat::Particles2D>("TorchEmbers" + std::to_string(k));
        p->amount = 8;
        p->lifetime = 1.1f;
        p->preprocess = 1.1f;
        p->emission_shape = plat::Particles2D::EmissionShape::Disc;
        p->emission_radius = 6;
        p->direction = {0, -1};
        p->spread = 28;
        p->speed_min = 26;
        p->speed_max = 70;
        p->gravity = {0, -34};
        p->scale_min = 1.2f;
        p->scale_max = 2.6f;
        p->color = {1.0f, 0.55f, 0.16f, 0.85f};
        p->lit = false;
        torch_embers_[k] = p;
    }

    if (auto path = g.platform.files.find_package(SKY_SHADER_PATH)) {
        sky_.shader = plat::Shader::load(path->string());
    } else {
        std::fprintf(stderr, "mirkhaven: sky shader %s not found; the sky is drawn flat\n", SKY_SHADER_PATH);
    }
    sky_.set_param("intensity", sky_intensity_);
    sky_.set_param("blood", 0.0f);
    sky_.set_param("time", 0.0f);
    set_portrait_fill(0, 0);
}

void CairnelBackground::seed_particles(std::uint64_t seed) {
    for (auto* p : emitters_) p->seed(seed++);
    for (auto* p : torch_embers_) p->seed(seed++);
}

CairnelBackground::~CairnelBackground() = default;

void CairnelBackground::set_portrait_fill(float above, float below) {
    above_ = std::max(0.0f, above);
    below_ = std::max(0.0f, below);
    sky_rect_ = {0, -above_, 960, 230 + above_};
}

CairnelBackground::Torches CairnelBackground::torches() const {
    Torches out;
    double ox = parallax_offset(scroll, TORCHES.k, TORCHES.period);
    for (int i = TORCHES.first; i <= TORCHES.last; ++i) {
        double x = ox + i * TORCHES.period + TORCHES.period / 2;
        if (x > -60 && x < 1020) out.x[out.count++] = float(x);
    }
    return out;
}

std::vector<float> CairnelBackground::visible_torches() const {
    Torches t = torches();
    return {t.begin(), t.end()};
}

void CairnelBackground::process(double delta) {
    t_ += delta;
    winter_timer_ -= delta;
    if (winter_timer_ <= 0) {
        winter_timer_ = 2.0;
        bool yule = false;
        for (const auto& s : g_.save_data.active_seasonal_skins()) yule = yule || s.id == "yule_tide";
        switch_emitter(*emitters_[SNOW], yule);
    }
    switch_emitter(*emitters_[AUTUMN_EMBERS], halloween);
    switch_emitter(*emitters_[AUTUMN_MIST], halloween);

    double target = blood_moon ? 1.0 : 0.0;
    blend_ += (target - blend_) * std::min(2.0 * delta, 1.0);
    sky_.set_param("blood", float(blend_));
    sky_.set_param("time", float(t_));

    const Torches xs = torches();
    for (int k = 0; k < TORCH_LIGHTS; ++k) {
        plat::PointLight2D& l = *lights_[k];
        plat::Particles2D& embers = *torch_embers_[k];
        if (k >= xs.count) {
            l.hide();
            embers.set_emitting(false);
            continue;
        }
        double x = xs.x[k], fl = flicker(t_, x);
        double w = 0.5 + 0.5 * std::sin(5.3 * t_ + 1.3 * 0.37 * x);
        l.show();
        l.position = {float(x), 294};
        l.energy = float(1.05 * fl);
        l.texture_scale = float(3.3 + 0.3 * fl);
        l.color = blood_moon ? Color{1, float(0.3 + 0.14 * w), float(0.16 + 0.08 * w)}
                             : Color{1, float(0.55 + 0.15 * w), float(0.24 + 0.12 * w)};
        embers.position = {float(x), 288};
        embers.set_emitting(true);
    }

    double mid = parallax_offset(scroll, PILLARS.k, PILLARS.period);
    for (int k = 0; k < PILLAR_OCCLUDERS; ++k)
        occluders_[k]->position = {float(mid + (k - 1) * PILLARS.period + PILLARS.period / 2), 0};
}

// --- drawing --------------------------------------------------------------------------------

void CairnelBackground::draw(plat::Canvas& c) {
    draw_sky(c);
    if (below_ > 0) c.draw_rect({0, 540, 960, below_}, LOWER_BAND);
    // The back wall spans (0, 200) to the bottom, but the strata and the floor cover all of
    // it except the two gaps between the bands: only those are filled, where the mounds
    // leave them showing.
    fill_between_mounds(c, {0, BANDS[0].top + BANDS[0].height, 960, BANDS[1].top - BANDS[0].top - BANDS[0].height},
                        BACK_WALL, scroll);
    fill_between_mounds(c, {0, BANDS[1].top + BANDS[1].height, 960, BANDS[2].top - BANDS[1].top - BANDS[1].height},
                        BACK_WALL, scroll);
    draw_rock(c);
    draw_ceiling(c);
    draw_floor(c);
    draw_torches(c);
    draw_moon(c);
    draw_frame(c);
    c.set_lit(true);
}

void CairnelBackground::draw_sky(plat::Canvas& c) const {
    c.set_lit(false);
    if (sky_.shader && !sky_.shader->failed) {
        // The ceiling (y < 72) and the back wall (y >= 200) always cover the frame's part of the
        // sky, so the shader only runs where it can be seen: the gap, and the band above the
        // frame in a taller window.
        const float top = above_ > 0 ? -above_ : 72.0f;
        c.push_clip({0, top, 960, SKY_H - top});
        c.draw_shader_rect(sky_, sky_rect_, FLAT_SKY);
        c.pop_clip();
    } else {
        c.draw_rect(sky_rect_, FLAT_SKY);
    }
    c.set_lit(true);
}

// Lit rock and unlit glows alternate as little as the picture allows: copies of one
// layer never overlap each other, so all of a layer's rock is drawn before all of its
// glowing marks (each switch between lit and unlit costs the renderer a batch).
void CairnelBackground::draw_rock(plat::Canvas& c) const {
    const double t = t_;
    // Strata bands, each with faint cross runes that ride its own parallax.
    c.set_lit(true);
    // The bands, then their top edges (no edge touches another band): the opaque fills
    // stay one long run that the renderer draws unblended.
    for (const Band& band : BANDS) fill_between_mounds(c, {0, band.top, 960, band.height}, band.color, scroll);
    for (const Band& band : BANDS) c.draw_line({0, band.top}, {960, band.top}, STRATA_EDGE, 2);
    c.set_lit(false);
    for (int b = 0; b < 3; ++b) {
        const Band& band = BANDS[b];
        const Layer& L = STRATA[b];
        double ox = parallax_offset(scroll, L.k, L.period);
        for (int i = L.first; i <= L.last; ++i) {
            double bx = ox + i * L.period + L.period / 2;
            if (!(bx > -80 && bx < 1040)) continue;
            long long gi = copy_id(scroll, L.k, L.period, i);
            float cy = float(band.top + 20 + plat::mod_floor(41 * gi, (long long)(band.height - 40)));
            Color rune{0.65f, 0.12f, 0.14f, float(0.16 + 0.08 * std::sin(0.9 * t + 2.1 * double(gi)))};
            float x = float(bx);
            c.draw_line({x - 8, cy}, {x + 8, cy}, rune, 2);
            c.draw_line({x, cy - 9}, {x, cy + 9}, rune, 2);
        }
    }

    // Far mounds: half-ellipses with a faintly glowing seam.
    double ox = parallax_offset(scroll, MOUNDS.k, MOUNDS.period);
    c.set_lit(true);
    for (int i = MOUNDS.first; i <= MOUNDS.last; ++i) {
        double cx = ox + i * MOUNDS.period + MOUNDS.period / 2;
        std::array<Vec2, MOUND_POINTS> pts;
        for (int s = 0; s < MOUND_POINTS; ++s) pts[s] = mound_point(cx, s);
        c.draw_polygon(pts, MOUND);
    }
    c.set_lit(false);
    for (int i = MOUNDS.first; i <= MOUNDS.last; ++i) {
        float cx = float(ox + i * MOUNDS.period + MOUNDS.period / 2);
        c.draw_line({cx, 170}, {cx, 470}, {0.55f, 0.08f, 0.1f, float(0.16 + 0.08 * std::sin(1.3 * t + i))}, 3);
    }

    // Mid pillars with their carved, pulsing runes.
    ox = parallax_offset(scroll, PILLARS.k, PILLARS.period);
    c.set_lit(true);
    for (int i = PILLARS.first; i <= PILLARS.last; ++i) {
        float px = float(ox + i * PILLARS.period + PILLARS.period / 2);
        c.draw_rect({px - 22, 130, 44, 332}, SHAFT);
        c.draw_rect({px + 8, 130, 14, 332}, SHAFT_SHADE);
        c.draw_rect({px - 22, 130, 8, 332}, SHAFT_LIT);
        c.draw_rect({px - 30, 118, 60, 18}, CAPITAL);
        c.draw_rect({px - 30, 452, 60, 16}, CAPITAL);
    }
    c.set_lit(false);
    for (int i = PILLARS.first; i <= PILLARS.last; ++i) {
        float px = float(ox + i * PILLARS.period + PILLARS.period / 2);
        long long gi = copy_id(scroll, PILLARS.k, PILLARS.period, i);
        float ry = float(200 + plat::mod_floor(53 * gi, 180));
        Color rune{1.0f, 0.18f, 0.22f, float(0.62 + 0.3 * std::sin(2 * t + 1.7 * double(gi)))};
        c.draw_line({px - 10, ry}, {px + 10, ry}, rune, 3);
        c.draw_line({px, ry - 12}, {px, ry + 12}, rune, 3);
        c.draw_line({px - 10, ry + 34}, {px + 10, ry + 22}, rune, 3);
    }
    c.set_lit(true);
}

void CairnelBackground::draw_ceiling(plat::Canvas& c) const {
    c.set_lit(true);
    // The ceiling's band (0, 0) to y = 72 is part of the lip polygon, which is closed along
    // the top edge, so one polygon paints both.
    std::array<Vec2, 27> lip;
    std::array<Vec2, 25> edge;
    for (int j = 0; j <= 24; ++j) {
        double x = 960.0 * j / 24;
        lip[j] = {float(x), float(lip_depth(x))};
        edge[j] = {float(x), float(lip_wave(x))};
    }
    lip[25] = {960, 0};
    lip[26] = {0, 0};
    c.draw_polygon(lip, CEILING);
    c.draw_polyline(edge, CEILING_EDGE, 2);

    double ox = parallax_offset(scroll, STALACTITES.k, STALACTITES.period);
    for (int i = STALACTITES.first; i <= STALACTITES.last; ++i) {
        float sx = float(ox + i * STALACTITES.period + STALACTITES.period / 2);
        long long gi = copy_id(scroll, STALACTITES.k, STALACTITES.period, i);
        float len = float(60 + plat::mod_floor(37 * gi, 96));
        const Vec2 tri[3] = {{sx - 22, 0}, {sx + 22, 0}, {sx, len}};
        c.draw_polygon(tri, STALACTITE);
        c.draw_line({sx, 0}, {sx, len}, STALACTITE_LINE, 2);
        float wy = float(200 + plat::mod_floor(91 * gi, 240));
        if (wy > 200 && wy < 440) {
            float x0 = float(ox + i * STALACTITES.period);
            c.draw_line({x0, wy}, {x0 + 150, wy}, CRACK, 2);
        }
    }
    c.draw_rect({0, 200, 130, 340}, {0, 0, 0, 0.14f});
}

void CairnelBackground::draw_floor(plat::Canvas& c) const {
    const double t = t_;
    const Color accent = g_.viking.acc();
    c.set_lit(true);
    c.draw_rect({0, GROUND_Y, 960, 78}, FLOOR);
    c.set_lit(false);
    constexpr float GLOW_Y[4] = {468, 484, 500, 516};
    constexpr float GLOW_A[4] = {0.16f, 0.128f, 0.096f, 0.064f};
    for (int b = 0; b < 4; ++b) c.draw_line({0, GLOW_Y[b]}, {960, GLOW_Y[b]}, {1.0f, 0.52f, 0.2f, GLOW_A[b]}, 14);
    c.set_lit(true);
    c.draw_line({0, GROUND_Y}, {960, GROUND_Y}, GROUND_EDGE, 3);
    double ox = parallax_offset(scroll, JOINTS.k, JOINTS.period);
    for (int i = JOINTS.first; i <= JOINTS.last; ++i) {
        float x = float(ox + i * JOINTS.period + JOINTS.period / 2);
        c.draw_line({x, 468}, {x, 540}, JOINT, 2);
    }
    c.set_lit(false);
    ox = parallax_offset(scroll, SEAMS.k, SEAMS.period);
    Color seam = accent.with_alpha(float(0.48 + 0.26 * std::sin(1.8 * t)));
    for (int i = SEAMS.first; i <= SEAMS.last; ++i) {
        float x = float(ox + i * SEAMS.period + SEAMS.period / 2);
        c.draw_line({x, 464}, {x, 540}, seam, 3);
    }

    // Pits cut the floor with a jagged edge and glow faintly at the bottom.
    auto on_screen = [&](const Rect2& pit, double& sx0, double& sx1) {
        if (!is_pit(pit)) return false;
        sx0 = pit.position.x - scroll;
        sx1 = sx0 + pit.size.x;
        return !(sx1 < -40 || sx0 > 1000);
    };
    c.set_lit(true);
    for (const Rect2& pit : gap_worlds) {
        double sx0, sx1;
        if (!on_screen(pit, sx0, sx1)) continue;
        const double w = pit.size.x;
        const Vec2 cut[7] = {{float(sx0), 462},           {float(sx0 + 0.25 * w), 492}, {float(sx0 + 0.55 * w), 474},
                             {float(sx0 + 0.8 * w), 498}, {float(sx1), 462},            {float(sx1), 540},
                             {float(sx0), 540}};
        c.draw_polygon(cut, Color::black());
    }
    c.set_lit(false);
    for (const Rect2& pit : gap_worlds) {
        double sx0, sx1;
        if (!on_screen(pit, sx0, sx1)) continue;
        c.draw_line({float(sx0 + 10), 528}, {float(sx1 - 10), 528},
                    accent.with_alpha(float(0.3 + 0.18 * std::sin(2.4 * t + 0.05 * sx0))), 4);
    }
    c.set_lit(true);
}

void CairnelBackground::draw_torches(plat::Canvas& c) const {
    const double t = t_;
    const Torches xs = torches();
    // Brackets first, then every soft glow, then the hard flame cores and sparks: the
    // torches lie too far apart to overlap, and the floor pools lie clear of the flames,
    // so this order draws the same picture with the fewest changes of state.
    c.set_lit(true);
    for (float x : xs) {
        c.draw_line({x, 344}, {x, 306}, BRACKET, 5);
        c.draw_line({x, 344}, {x + 14, 358}, BRACKET, 4);
    }
    c.set_lit(false);
    for (float x : xs) {
        const float fl = float(flicker(t, x));
        const Vec2 flame{x, 300 - 6 * fl}, pool{x, 472};
        soft_disc(c, *soft_disc_, {x, 280}, 150 * fl, {1.0f, 0.45f, 0.12f, 0.045f});
        soft_disc(c, *soft_disc_, {x, 280}, 105 * fl, {1.0f, 0.48f, 0.14f, 0.06f});
        soft_disc(c, *soft_disc_, flame, 60 * fl, {1.0f, 0.45f, 0.12f, 0.1f});
        soft_disc(c, *soft_disc_, flame, 44 * fl, {1.0f, 0.48f, 0.13f, 0.16f});
        soft_disc(c, *soft_disc_, flame, 26 * fl, {1.0f, 0.58f, 0.18f, 0.4f});
        // The pool of light on the floor, squashed to 0.3 of its height.
        soft_disc(c, *soft_disc_, pool, 96 * fl, {1.0f, 0.5f, 0.16f, 0.1f}, 0.3f);
        soft_disc(c, *soft_disc_, pool, 62 * fl, {1.0f, 0.56f, 0.22f, 0.14f}, 0.3f);
        soft_disc(c, *soft_disc_, pool, 34 * fl, {1.0f, 0.62f, 0.28f, 0.14f}, 0.3f);
    }
    for (float xf : xs) {
        const double x = xf;
        const float fl = float(flicker(t, x));
        const Vec2 flame{xf, 300 - 6 * fl};
        c.draw_circle(flame, 14 * fl, {1.0f, 0.74f, 0.28f, 0.85f});
        c.draw_circle(flame + Vec2{0, -3}, 6 * fl, {1.0f, 0.95f, 0.75f, 1.0f});
        for (int s = 0; s < 4; ++s) {
            double h = plat::fmod_floor(t * (34 + 9 * s) + x + 61 * s, 120);
            Vec2 p{float(x + std::sin(3 * t + 2.1 * s) * (6 + 0.25 * h)), float(290 - h)};
            c.draw_circle(p, 1.8f, {1.0f, 0.55f, 0.16f, float(0.7 * plat::clamp(1 - h / 120, 0.0, 1.0))});
        }
    }
    c.set_lit(true);
}

void CairnelBackground::draw_moon(plat::Canvas& c) const {
    if (!blood_moon) return;
    const double t = t_;
    const float p = float(0.85 + 0.15 * std::sin(1.3 * t));
    float g = 1, y = 110;
    Color tint{0.82f, 0.12f, 0.14f};
    c.set_lit(false);
    if (halloween) {
        g = 1.45f;
        y = 150;
        tint = {0.9f, 0.08f, 0.1f};
        c.draw_rect({0, 0, 960, 540}, {0.55f, 0.06f, 0.08f, float(0.05 + 0.02 * std::sin(1.3 * t))});
    }
    soft_disc(c, *soft_disc_, {780, y}, 64 * p * g, {0.75f, 0.08f, 0.1f, 0.14f});
    soft_disc(c, *soft_disc_, {780, y}, 44 * p * g, {0.78f, 0.09f, 0.11f, 0.28f});
    c.draw_circle({780, y}, 30 * g, tint.with_alpha(0.92f));
    c.draw_circle({780 - 9, y - 7}, 22 * g, {0.62f, 0.07f, 0.09f, 0.55f});
    if (halloween) {
        for (int k = 0; k < 5; ++k) {
            float x = float(580 + 100 * k + 18 * std::sin(0.8 * t + 2 * k));
            c.draw_line({x, y + 30}, {x + 24, y + 190},
                        {0.85f, 0.12f, 0.1f, float(0.1 + 0.08 * std::sin(1.7 * t + 1.3 * k))}, 3);
        }
    }
    c.set_lit(true);
}

void CairnelBackground::draw_frame(plat::Canvas& c) const {
    c.set_lit(false);
    c.draw_rect({0, 0, 960, 54}, {0, 0, 0, 0.26f});
    c.draw_rect({0, 486, 960, 54}, {0, 0, 0, 0.2f});
    c.draw_rect({0, 0, 46, 540}, {0, 0, 0, 0.22f});
    c.draw_rect({914, 0, 46, 540}, {0, 0, 0, 0.22f});
    if (g_.save_data.fx_high) {
        const std::uint32_t f = std::uint32_t(int(t_ / 0.12));
        for (std::uint32_t n = 0; n < 64; ++n) {
            float x = float(mix_hash(73 * n + 131 * f) % 960);
            float y = float(mix_hash(149 * n + 257 * f + 7) % 540);
            c.draw_circle({x, y}, 1, {1, 1, 1, 0.045f});
        }
    }
}

}  // namespace mirk
