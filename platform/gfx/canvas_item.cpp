/*
 * Answers what an item inherits by walking up the parent chain on each call, with nothing cached.
 * The nearest CanvasLayer ends the walk, and nodes that are neither items nor layers are passed
 * over.
 */
#include "platform/gfx/canvas_item.hpp"

namespace plat {

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (auto* ci = dynamic_cast<const CanvasItem*>(n); ci && !ci->visible) return false;
        // The layer's own flag settles it; nodes above the layer are not consulted.
        if (auto* cl = dynamic_cast<const CanvasLayer*>(n)) return cl->visible;
    }
    return true;
}

Transform2D CanvasItem::global_transform() const {
    Transform2D xf = local_transform();
    for (const Node* n = parent(); n; n = n->parent()) {
        if (dynamic_cast<const CanvasLayer*>(n)) break;
        // Ancestors multiply on the left, so the item's own transform acts first.
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) xf = ci->local_transform() * xf;
    }
    return xf;
}

Color CanvasItem::inherited_modulate() const {
    Color c = self_modulate * modulate;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (dynamic_cast<const CanvasLayer*>(n)) break;
        if (auto* ci = dynamic_cast<const CanvasItem*>(n)) c = c * ci->modulate;
    }
    return c;
}

CanvasLayer* CanvasItem::layer() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* cl = dynamic_cast<CanvasLayer*>(n)) return cl;
    return nullptr;
}

}  // namespace plat
