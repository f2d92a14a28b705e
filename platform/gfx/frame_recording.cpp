/*
 * Flattens the scene tree into per-layer draw lists that a renderer reads afterwards. Each
 * recording starts over: it empties the layer list, takes a base layer from the pool, then
 * descends depth first, handing transform, colour and lit flag down as arguments. Items append
 * commands to their layer's canvas, while lights and occluders also leave records in layer space.
 * The layer pointers handed out stay meaningful only until the next recording, which refills the
 * same pooled objects.
 */
#include "platform/gfx/frame_recording.hpp"

#include <algorithm>

namespace plat {

// Half the longer texture side after scaling: a 256x128 texture at scale 2 gives 256 * 2 * 0.5 =
// 256. The node's own transform is not included; walk() multiplies that in.
float PointLight2D::radius() const {
    if (!texture) return 0;
    float side = float(std::max(texture->width(), texture->height()));
    return side * texture_scale * 0.5f;
}

LayerRecording& FrameRecording::layer_for(const CanvasLayer* cl) {
    // The pool holds pointers, so growing it here leaves valid the target references that outer
    // walk() calls still hold.
    if (used_ == pool_.size()) pool_.push_back(std::make_unique<LayerRecording>());
    LayerRecording& l = *pool_[used_++];
    l.source = cl;
    l.layer = cl ? cl->layer : 0;
    l.transform = cl ? cl->transform : Transform2D{};
    l.tint = cl ? cl->tint : Color::white();
    l.lit = cl ? cl->lit : false;
    l.canvas.clear();
    l.lights.clear();
    l.occluder_points.clear();
    l.occluders.clear();
    layers.push_back(&l);
    return l;
}

void FrameRecording::walk(Node* n, LayerRecording& target, const Transform2D& parent_xf, Color parent_mod,
                          bool parent_lit) {
    for (std::size_t i = 0; i < n->child_count(); ++i) {
        Node* c = n->child(i);
        if (c->is_queued_for_deletion()) continue;
        if (auto* cl = dynamic_cast<CanvasLayer*>(c)) {
            if (!cl->visible || cl->offscreen) continue;
            LayerRecording& sub = layer_for(cl);
            // A nested layer starts from identity and white, inheriting nothing from its parents;
            // its own transform and tint stay in the record for the renderer to apply.
            walk(cl, sub, {}, Color::white(), true);
            continue;
        }
        auto* item = dynamic_cast<CanvasItem*>(c);
        if (!item) {
            walk(c, target, parent_xf, parent_mod, parent_lit);
            continue;
        }
        // Skips the whole subtree, not just this item.
        if (!item->visible) continue;
        Transform2D xf = parent_xf * item->local_transform();
        Color mod = parent_mod * item->modulate;
        bool lit = parent_lit && item->lit;
        if (auto* light = dynamic_cast<PointLight2D*>(item)) {
            if (light->texture && light->energy > 0) {
                LightRecord r;
                r.position = xf.apply({0, 0});
                r.color = light->color * mod;
                r.energy = light->energy;
                r.texture_scale = light->texture_scale * xf.scale_factor();
                r.radius = light->radius() * xf.scale_factor();
                // A borrowed pointer: the texture must outlive the use of this recording.
                r.texture = light->texture.get();
                r.shadows = light->shadows;
                target.lights.push_back(r);
            }
        } else if (auto* occ = dynamic_cast<LightOccluder2D*>(item)) {
            OccluderRecord r;
            r.first = std::uint32_t(target.occluder_points.size());
            for (Vec2 p : occ->polygon) target.occluder_points.push_back(xf.apply(p));
            r.count = std::uint32_t(occ->polygon.size());
            r.closed = occ->closed;
            // Points of a rejected polygon stay in the array unreferenced, which is harmless
            // because the next record takes its start from the current size.
            if (r.count >= 2) target.occluders.push_back(r);
        }
        Canvas& cv = target.canvas;
        cv.set_transform(xf);
        cv.set_modulate(mod * item->self_modulate);
        cv.set_lit(lit);
        item->draw(cv);
        walk(item, target, xf, mod, lit);
        // The children have changed the canvas state, so it is set again.
        cv.set_transform(xf);
        cv.set_modulate(mod * item->self_modulate);
        cv.set_lit(lit);
        item->draw_after_children(cv);
    }
}

void FrameRecording::record(SceneTree& tree, Vec2 size) {
    logical_size = size;
    layers.clear();
    used_ = 0;
    LayerRecording& base = layer_for(nullptr);
    walk(&tree.root(), base, {}, Color::white(), true);
    // Stability keeps tree order among equal indices: 0 (base), 5, -1, 0 becomes -1, 0 (base), 0,
    // 5.
    std::stable_sort(layers.begin(), layers.end(),
                     [](const LayerRecording* a, const LayerRecording* b) { return a->layer < b->layer; });
}

void FrameRecording::record_subtree(Node& root, Vec2 size) {
    logical_size = size;
    layers.clear();
    used_ = 0;
    LayerRecording& base = layer_for(nullptr);
    // walk() begins at a node's children, so the root has to draw itself here.
    if (auto* item = dynamic_cast<CanvasItem*>(&root)) {
        Transform2D xf = item->local_transform();
        base.canvas.set_transform(xf);
        base.canvas.set_modulate(item->modulate * item->self_modulate);
        item->draw(base.canvas);
        walk(&root, base, xf, item->modulate, true);
        base.canvas.set_transform(xf);
        item->draw_after_children(base.canvas);
    } else {
        walk(&root, base, {}, Color::white(), true);
    }
}

std::size_t FrameRecording::command_count() const {
    std::size_t n = 0;
    for (auto* l : layers) n += l->canvas.size();
    return n;
}

}  // namespace plat
