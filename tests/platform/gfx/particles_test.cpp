/*
 * Drives particle emitters by hand with fixed time steps and checks how many particles live, where
 * they start and where they are drawn. Most tests call advance directly, so no frame loop or clock
 * is involved, and counts follow from amount, lifetime and elapsed time. Where a count falls on
 * the edge of a step, the checks allow a difference of one. Drawing is checked through the
 * commands recorded in a canvas.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/particles.hpp"

using namespace plat;

namespace {

// The tree owns the emitter, so the reference lasts only as long as the tree. The fixed seed makes
// every run draw the same random values.
Particles2D& emitter(SceneTree& tree, int amount, float lifetime) {
    auto* p = tree.root().emplace_child<Particles2D>();
    p->amount = amount;
    p->lifetime = lifetime;
    p->seed(7);
    return *p;
}

void run(Particles2D& p, double seconds, double dt = 1.0 / 60) {
    // The small margin stops rounding in the summed time from adding a step: half a second is 30
    // steps of a sixtieth.
    for (double t = 0; t < seconds - 1e-9; t += dt) p.advance(dt);
}

}  // namespace

TEST(Particles, EmitEvenlyAndLiveTheirLifetime) {
    SceneTree tree;
    Particles2D& p = emitter(tree, 20, 1.0f);
    run(p, 0.5);
    // Twenty particles over one second is one every 0.05 s, so half a second gives about ten.
    EXPECT_NEAR(double(p.alive_count()), 10, 1);
    run(p, 1.0);
    EXPECT_EQ(p.alive_count(), 20u);  // steady: one replaced as one dies
    for (auto& q : p.particles()) EXPECT_LT(q.age, 1.0f);
    const auto* storage = p.particles().data();
    run(p, 3.0);
    EXPECT_EQ(p.particles().data(), storage);  // no reallocation in steady state
    // Stopped, the live ones finish their lives and no more come.
    p.set_emitting(false);
    run(p, 0.5);
    // The ages were spread evenly over the lifetime, so half of the particles have died after half
    // of it.
    EXPECT_NEAR(double(p.alive_count()), 10, 1);
    // Brings the time since stopping to 1.05 s, just past the longest life that could remain.
    run(p, 0.55);
    EXPECT_EQ(p.alive_count(), 0u);
    // Started again, it emits again.
    p.set_emitting(true);
    run(p, 0.25);
    EXPECT_NEAR(double(p.alive_count()), 5, 1);
}

TEST(Particles, PreWarmFillsTheAirAtFrameOne) {
    SceneTree tree;
    Particles2D& p = emitter(tree, 34, 7.0f);
    // Simulating one full lifetime in advance is what it takes to reach the steady number.
    p.preprocess = 7.0f;
    p.emission_shape = Particles2D::EmissionShape::Rect;
    p.emission_extents = {520, 250};
    p.speed_min = 10;
    p.speed_max = 30;
    p.advance(1.0 / 60);
    EXPECT_GE(p.alive_count(), 33u);
    // Ages spread over the whole life, not one fresh cloud.
    float young = 7, old = 0;
    for (auto& q : p.particles())
        if (q.alive) { young = std::min(young, q.age); old = std::max(old, q.age); }
    // Births lie 7 / 34, about 0.2 s, apart, so the youngest and oldest should be well within half
    // a second of the ends.
    EXPECT_LT(young, 0.5f);
    EXPECT_GT(old, 6.5f);
    // Drawn before any frame ran, an emitter pre-warms too.
    Particles2D fresh;
    fresh.amount = 10;
    fresh.lifetime = 2;
    fresh.preprocess = 2;
    Canvas cv;
    fresh.draw(cv);
    // Each living particle is drawn as a command, and one of the ten may be at the edge of its
    // life.
    EXPECT_GE(cv.size(), 9u);
}

TEST(Particles, OneShotBurstEndsAndReportsOnce) {
    SceneTree tree;
    Particles2D& p = emitter(tree, 6, 0.45f);
    p.one_shot = true;
    p.explosiveness = 1;
    p.emission_shape = Particles2D::EmissionShape::Disc;
    p.emission_radius = 6;
    p.direction = {0, -1};
    p.spread = 60;
    p.speed_min = 120;
    p.speed_max = 260;
    p.gravity = {0, 500};
    int finished = 0;
    p.finished.connect(tree.root(), [&] { ++finished; });
    p.advance(1.0 / 60);
    EXPECT_EQ(p.alive_count(), 6u);  // all at once
    // The burst is now about 0.42 s old, still short of its 0.45 s. The next 0.1 s takes it past
    // the end.
    run(p, 0.40);
    EXPECT_EQ(p.alive_count(), 6u);
    EXPECT_EQ(finished, 0);
    run(p, 0.1);
    EXPECT_EQ(p.alive_count(), 0u);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p.is_emitting());
    run(p, 2.0);
    EXPECT_EQ(p.alive_count(), 0u);  // never again by itself
    EXPECT_EQ(finished, 1);
    // A finished burst needs an explicit restart, which makes it emit again from the first step.
    p.restart();
    p.advance(1.0 / 60);
    EXPECT_EQ(p.alive_count(), 6u);
}

TEST(Particles, SpawnShapeDirectionSpeedAndRamp) {
    struct Case { Particles2D::EmissionShape shape; Vec2 dir; float spread; };
    const Case cases[] = {
        {Particles2D::EmissionShape::Rect, {-1, -0.2f}, 30},
        {Particles2D::EmissionShape::Disc, {0, -1}, 28},
        {Particles2D::EmissionShape::Point, {1, 0}, 0},
    };
    for (const auto& c : cases) {
        Particles2D p;
        p.seed(3);
        p.amount = 200;
        p.lifetime = 1;
        p.explosiveness = 1;
        // Local coordinates keep the origins relative to the emitter, so they can be compared with
        // the shape around zero.
        p.local_coords = true;
        p.emission_shape = c.shape;
        p.emission_extents = {50, 10};
        p.emission_radius = 6;
        p.direction = c.dir;
        p.spread = c.spread;
        p.speed_min = 18;
        p.speed_max = 42;
        p.gravity = {0, 0};
        // The step is just long enough to release the whole burst, so velocities are still those
        // given at birth.
        p.advance(1e-6);
        const float base = std::atan2(c.dir.y, c.dir.x);
        for (auto& q : p.particles()) {
            ASSERT_TRUE(q.alive);
            if (c.shape == Particles2D::EmissionShape::Rect) {
                EXPECT_LE(std::fabs(q.origin.x), 50.f);
                EXPECT_LE(std::fabs(q.origin.y), 10.f);
            } else if (c.shape == Particles2D::EmissionShape::Disc) {
                EXPECT_LE(q.origin.length(), 6.f + 1e-4f);
            } else {
                EXPECT_EQ(q.origin, (Vec2{}));
            }
            float speed = q.velocity.length();
            EXPECT_GE(speed, 18.f - 1e-3f);
            EXPECT_LE(speed, 42.f + 1e-3f);
            // Brings the difference into half a turn either way. The first direction lies near
            // -169 degrees, so a particle at 170 would otherwise seem 339 degrees off instead of
            // 21.
            float off = std::remainder(std::atan2(q.velocity.y, q.velocity.x) - base, float(TAU));
            // The spread is in degrees and applies to each side of the direction, so 30 allows a
            // fan of 60.
            EXPECT_LE(std::fabs(off), c.spread * float(PI / 180) + 1e-4f);
        }
    }
    // The colour ramp runs over each life.
    Particles2D e;
    e.color = {1, 0.5f, 0.14f, 0.65f};
    e.use_color_ramp = true;
    e.ramp_from = {1, 0.6f, 0.18f, 0.7f};
    e.ramp_to = {0.7f, 0.1f, 0.06f, 0};
    e.lifetime = 3.2f;
    Particles2D::Particle young{}, old{};
    young.age = 0;
    old.age = 3.2f;
    // The ramp multiplies the base colour instead of replacing it, for alpha as well.
    EXPECT_FLOAT_EQ(e.color_of(young).a, 0.65f * 0.7f);
    EXPECT_FLOAT_EQ(e.color_of(old).a, 0);
    EXPECT_FLOAT_EQ(e.color_of(old).r, 0.7f);
}

TEST(Particles, WorldParticlesStayWhereEmittedLocalOnesFollow) {
    for (bool local : {false, true}) {
        SceneTree tree;
        auto* holder = tree.root().emplace_child<Node2D>("Holder");
        holder->position = {100, 100};
        auto* p = holder->emplace_child<Particles2D>();
        p->amount = 1;
        p->lifetime = 10;
        p->gravity = {};
        p->local_coords = local;
        p->advance(0.01);
        // The emitter moves only after the particle is born, which is what separates the two
        // modes.
        holder->position = {300, 100};
        Canvas cv;
        // The canvas carries the moved transform, so a world particle has to cancel the movement
        // to stay at x = 100, while a local one is carried along to 300.
        cv.set_transform(p->global_transform());
        p->draw(cv);
        ASSERT_EQ(cv.size(), 1u);
        const DrawCmd& cmd = cv.commands()[0];
        Vec2 at = cmd.xf.apply(cmd.rect.center());
        EXPECT_NEAR(at.x, local ? 300 : 100, 1e-3) << (local ? "local" : "world");
        EXPECT_NEAR(at.y, 100, 1e-3);
    }
}

TEST(Particles, SeededEmittersRepeat) {
    auto make = [] {
        auto p = std::make_unique<Particles2D>();
        p->seed(42);
        p->amount = 30;
        p->lifetime = 2;
        p->emission_shape = Particles2D::EmissionShape::Rect;
        p->emission_extents = {100, 100};
        p->speed_max = 50;
        return p;
    };
    auto a = make(), b = make();
    // The hundred steps take about 1.7 s, less than the lifetime of 2 s, so no slot has been used
    // twice.
    for (int i = 0; i < 100; ++i) { a->advance(1.0 / 60); b->advance(1.0 / 60); }
    for (std::size_t i = 0; i < a->particles().size(); ++i) {
        // Compared exactly, slot by slot: the same seed and steps must give identical values, not
        // merely close ones.
        EXPECT_EQ(a->particles()[i].origin, b->particles()[i].origin);
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
    }
}
