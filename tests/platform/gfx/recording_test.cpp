/*
 * Builds small scene trees, records them into a FrameRecording and checks the draw commands,
 * layers, lights and occluders that come out. Tag nodes draw rects whose width serves as their
 * identity, so a command can be traced back to its node. The recording tests finish the tree
 * first, call record with a 960 x 540 size, then read rec.layers; one of them goes on to hand the
 * recording to a NullRenderer. The sprite test needs no tree and calls draw on a Canvas directly.
 */
#include <gtest/gtest.h>

#include "gl_fixture.hpp"  // Painter
#include "platform/gfx/light.hpp"
#include "platform/gfx/null/null_renderer.hpp"
#include "platform/gfx/sprite.hpp"

using namespace gfxtest;

namespace {

// Draws one rect at its origin, tagged by its width.
class Tag : public Node2D {
public:
    // position belongs to the base class, so it is assigned in the body and not in the initialiser
    // list.
    Tag(float tag, Vec2 at) : Node2D("Tag"), tag_(tag) { position = at; }
    void draw(Canvas& c) override { c.draw_rect({0, 0, tag_, 1}, Color::white()); }
    // The extra 100 keeps this rect apart from the one draw makes: tag 3 gives widths 3 and 103.
    void draw_after_children(Canvas& c) override {
        if (after_) c.draw_rect({0, 0, tag_ + 100, 1}, Color::white());
    }
    bool after_ = false;

private:
    float tag_;
};

// Returns the first rect of exactly this width. Comparing floats with == works because the tags
// are small whole numbers. The pointer refers to the canvas's own command, so don't keep it past
// another recording.
const DrawCmd* find_tag(const Canvas& cv, float tag) {
    for (auto& c : cv.commands())
        if (c.kind == DrawKind::Rect && c.rect.size.x == tag) return &c;
    return nullptr;
}

}  // namespace

TEST(Recording, TransformsAndModulateFlowDownTheTree) {
    SceneTree tree;
    auto* parent = tree.root().emplace_child<Tag>(1, Vec2{10, 0});
    parent->scale = {2, 2};
    parent->modulate = {1, 0.5f, 1, 1};
    parent->self_modulate = {0, 1, 1, 1};  // its own drawing only
    auto* plain = parent->emplace_child<Node>("Plain");  // transparent to drawing
    auto* child = plain->emplace_child<Tag>(2, Vec2{5, 5});
    child->self_modulate = {0.5f, 1, 1, 1};
    auto* grandchild = child->emplace_child<Tag>(3, Vec2{1, 0});
    grandchild->rotation = float(PI / 2);
    grandchild->lit = false;
    FrameRecording rec;
    rec.record(tree, {960, 540});
    ASSERT_EQ(rec.layers.size(), 1u);
    const Canvas& cv = rec.layers[0]->canvas;
    ASSERT_EQ(cv.size(), 3u);
    const DrawCmd *p = find_tag(cv, 1), *c = find_tag(cv, 2), *g = find_tag(cv, 3);
    // find_tag returns null for a missing tag, so stop here before the pointers are used.
    ASSERT_TRUE(p && c && g);
    EXPECT_EQ(p->xf.apply({0, 0}), (Vec2{10, 0}));
    EXPECT_EQ(c->xf.apply({0, 0}), (Vec2{20, 10}));   // 10 + 2·5, 2·5
    // The child's origin (20, 10) plus (1, 0) doubled by the parent's scale. The grandchild's own
    // rotation does not move its origin.
    EXPECT_EQ(g->xf.apply({0, 0}), (Vec2{22, 10}));
    // apply_vector leaves out the translation: (1, 0) turns to (0, 1), then doubles to (0, 2).
    Vec2 gx = g->xf.apply_vector({1, 0});              // rotated a quarter turn, scaled 2
    EXPECT_NEAR(gx.x, 0, 1e-5);
    EXPECT_NEAR(gx.y, 2, 1e-5);
    EXPECT_EQ(p->color, (Color{0, 0.5f, 1, 1}));       // its modulate × its self modulate
    EXPECT_EQ(c->color, (Color{0.5f, 0.5f, 1, 1}));    // the parent's modulate, not its self modulate
    // Red is back to 1 because the child's self modulate of 0.5 stops at the child.
    EXPECT_EQ(g->color, (Color{1, 0.5f, 1, 1}));
    EXPECT_TRUE(p->lit);
    EXPECT_FALSE(g->lit);
    // The item's own accessors agree with the recording.
    EXPECT_EQ(grandchild->global_transform(), g->xf);
    // These match only because the grandchild sets no self modulate of its own.
    EXPECT_EQ(grandchild->inherited_modulate(), g->color);
}

TEST(Recording, InvisibleAndQueuedSubtreesAreSkipped) {
    SceneTree tree;
    auto* hidden = tree.root().emplace_child<Tag>(1, Vec2{});
    hidden->emplace_child<Tag>(2, Vec2{});
    hidden->hide();
    auto* shown = tree.root().emplace_child<Tag>(3, Vec2{});
    shown->after_ = true;
    shown->emplace_child<Tag>(4, Vec2{});
    auto* doomed = tree.root().emplace_child<Tag>(5, Vec2{});
    doomed->queue_free();
    auto* hidden_layer = tree.root().emplace_child<CanvasLayer>("Off");
    hidden_layer->visible = false;
    hidden_layer->emplace_child<Tag>(6, Vec2{});
    FrameRecording rec;
    rec.record(tree, {960, 540});
    // The hidden CanvasLayer gets no entry at all, not an empty one.
    ASSERT_EQ(rec.layers.size(), 1u);
    const Canvas& cv = rec.layers[0]->canvas;
    ASSERT_EQ(cv.size(), 3u);
    // Tree order, and draw_after_children after the children.
    EXPECT_EQ(cv.commands()[0].rect.size.x, 3);
    EXPECT_EQ(cv.commands()[1].rect.size.x, 4);
    EXPECT_EQ(cv.commands()[2].rect.size.x, 103);
    // The new node is not hidden itself; its hidden parent makes it invisible. It is added after
    // the recording, so the counts above are unaffected.
    EXPECT_FALSE(hidden->emplace_child<Tag>(7, Vec2{})->is_visible_in_tree());
}

TEST(Recording, LayersAreOrderedByIndexThenTreeOrder) {
    SceneTree tree;
    struct L { const char* name; int index; };
    // hud and overlay share index 5, so only tree order can separate them.
    const L layers[] = {{"hud", 5}, {"sky", -1}, {"world", 0}, {"overlay", 5}};
    for (auto& l : layers) {
        auto* cl = tree.root().emplace_child<CanvasLayer>(l.name);
        cl->layer = l.index;
        cl->emplace_child<Tag>(float(l.index + 10), Vec2{});
    }
    tree.root().emplace_child<Tag>(99, Vec2{});  // the default layer, index 0
    FrameRecording rec;
    rec.record(tree, {960, 540});
    std::vector<std::string> order;
    // The default layer has no CanvasLayer behind it, so its source is null.
    for (auto* l : rec.layers) order.push_back(l->source ? l->source->name() : "default");
    EXPECT_EQ(order, (std::vector<std::string>{"sky", "default", "world", "hud", "overlay"}));
    EXPECT_EQ(rec.command_count(), 5u);
    // A second frame reuses the buffers and records the same.
    rec.record(tree, {960, 540});
    // If the second record appended to the first, both counts would be ten.
    EXPECT_EQ(rec.layers.size(), 5u);
    EXPECT_EQ(rec.command_count(), 5u);
}

TEST(Recording, LightsAndOccludersAreCollectedInLayerSpace) {
    SceneTree tree;
    auto* world = tree.root().emplace_child<CanvasLayer>("World");
    world->lit = true;
    world->transform = Transform2D::translation({0, 30});  // layer to frame: not applied to records
    auto* holder = world->emplace_child<Node2D>("Holder");
    holder->position = {100, 50};
    holder->scale = {2, 2};
    holder->modulate = {1, 0.5f, 0.5f, 1};
    auto img = Image(64, 32, 4);
    auto tex = Texture::from_image(img);
    auto* light = holder->emplace_child<PointLight2D>("Light");
    light->texture = tex;
    light->texture_scale = 1.5f;
    light->position = {10, 0};
    light->shadows = true;
    auto* dark = holder->emplace_child<PointLight2D>("Dark");  // no energy: not collected
    dark->texture = tex;
    dark->energy = 0;
    auto* occ = holder->emplace_child<LightOccluder2D>("Pillar");
    occ->position = {0, 10};
    occ->polygon = {{-1, -1}, {1, -1}, {1, 1}};
    auto* stick = holder->emplace_child<LightOccluder2D>("Stick");
    stick->polygon = {{0, 0}};  // one point casts nothing
    FrameRecording rec;
    rec.record(tree, {960, 540});
    const LayerRecording* w = nullptr;
    for (auto* l : rec.layers)
        if (l->source == world) w = l;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->lit);
    ASSERT_EQ(w->lights.size(), 1u);
    const LightRecord& lr = w->lights[0];
    // (100, 50) + 2 x (10, 0). With the layer's transform applied, y would be 80.
    EXPECT_EQ(lr.position, (Vec2{120, 50}));
    // Half the texture's 64 pixels, times the light's scale of 1.5 and the holder's 2, makes 96.
    EXPECT_FLOAT_EQ(lr.radius, 64 * 1.5f * 0.5f * 2);
    EXPECT_FLOAT_EQ(lr.texture_scale, 3);
    // The light keeps its default colour, so this is the holder's modulate alone.
    EXPECT_EQ(lr.color, (Color{1, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(lr.shadows);
    ASSERT_EQ(w->occluders.size(), 1u);
    const auto& o = w->occluders[0];
    ASSERT_EQ(o.count, 3u);
    // first is an index into the layer's shared point list. The pillar's origin is (100, 50) + 2 x
    // (0, 10) = (100, 70), and its corner (-1, -1) doubles to (-2, -2).
    EXPECT_EQ(w->occluder_points[o.first], (Vec2{98, 68}));
    EXPECT_EQ(w->occluder_points[o.first + 2], (Vec2{102, 72}));
}

TEST(Recording, NullRendererCountsWhatItIsGiven) {
    SceneTree tree;
    auto* world = tree.root().emplace_child<CanvasLayer>("World");
    auto* light = world->emplace_child<PointLight2D>("Light");
    light->texture = Texture::from_image(Image(8, 8, 4));
    for (int i = 0; i < 7; ++i) world->emplace_child<Tag>(float(i + 1), Vec2{});
    FrameRecording rec;
    rec.record(tree, {960, 540});
    NullRenderer null;
    null.render(rec, ViewportFit::fit({960, 540}));
    // Seven rects; the light is counted on its own and adds no command.
    EXPECT_EQ(null.stats().commands, 7u);
    EXPECT_EQ(null.stats().lights, 1u);
    EXPECT_EQ(null.stats().draw_calls, 0u);
    EXPECT_EQ(null.frames(), 1u);
    EXPECT_FALSE(null.render_to_image(rec, 100, 100));
}

TEST(Sprite, FramesRegionsFlipsAndTheMaterialsNormalMap) {
    auto tex = Texture::from_image(Image(128, 64, 4));
    auto normals = Texture::from_image(Image(128, 64, 4));
    struct Case {
        const char* what;
        bool centered, region, flip_h;
        int hframes, vframes, frame;
        Vec2 offset;
        Rect2 want_rect, want_uv;
    };
    // Rects are in pixels, uvs in fractions of the 128 x 64 texture. Frame 5 of a 4 x 2 sheet is
    // column 1, row 1, so its 32 x 32 cell starts at uv (0.25, 0.5). A flip starts at u = 1 with
    // width -1. Frame 9 of 2 becomes frame 1.
    const Case cases[] = {
        {"whole, centred", true, false, false, 1, 1, 0, {}, {-64, -32, 128, 64}, {0, 0, 1, 1}},
        {"top-left, offset", false, false, false, 1, 1, 0, {5, -3}, {5, -3, 128, 64}, {0, 0, 1, 1}},
        {"sheet 4x2, frame 5", true, false, false, 4, 2, 5, {}, {-16, -16, 32, 32}, {0.25f, 0.5f, 0.25f, 0.5f}},
        {"flipped", true, false, true, 1, 1, 0, {}, {-64, -32, 128, 64}, {1, 0, -1, 1}},
        {"region", false, true, false, 1, 1, 0, {}, {0, 0, 32, 16}, {0.5f, 0.25f, 0.25f, 0.25f}},
        {"frame out of range clamps", true, false, false, 2, 1, 9, {}, {-32, -32, 64, 64}, {0.5f, 0, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        Sprite2D s;
        s.texture = tex;
        s.centered = c.centered;
        s.region_enabled = c.region;
        // Set in every case, but it counts only when region_enabled is true; the others must
        // ignore it.
        s.region = {64, 16, 32, 16};
        s.flip_h = c.flip_h;
        s.hframes = c.hframes;
        s.vframes = c.vframes;
        s.frame = c.frame;
        s.offset = c.offset;
        Canvas cv;
        s.draw(cv);
        ASSERT_EQ(cv.size(), 1u) << c.what;
        const DrawCmd& cmd = cv.commands()[0];
        EXPECT_EQ(cmd.rect, c.want_rect) << c.what;
        EXPECT_EQ(cmd.uv, c.want_uv) << c.what;
        EXPECT_EQ(cmd.normal_map, nullptr) << c.what;
    }
    Sprite2D lit;
    lit.texture = tex;
    lit.material = std::make_shared<ShaderMaterial>();
    lit.material->set_param("normal_tex", normals);
    Canvas cv;
    lit.draw(cv);
    ASSERT_EQ(cv.size(), 1u);
    EXPECT_EQ(cv.commands()[0].normal_map, normals.get());
    Sprite2D empty;
    empty.draw(cv);
    // The one command is still the lit sprite's, since cv is reused.
    EXPECT_EQ(cv.size(), 1u);  // no texture, nothing drawn
}
