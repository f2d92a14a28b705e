#pragma once
// Drawable nodes. A CanvasItem records itself into its layer's Canvas every
// frame (draw), in tree order; children draw over their parent and inherit
// its transform and modulate. A CanvasLayer starts a new layer: its items are
// drawn together, optionally tinted (the world tint) and lit by the point
// lights inside it. Plain Nodes are transparent to all of this.
#include "platform/core/node.hpp"
#include "platform/gfx/canvas.hpp"

namespace plat {

class CanvasLayer;

class CanvasItem : public Node {
public:
    using Node::Node;

    bool visible = true;
    Color modulate = Color::white();       ///< multiplies this item and its children
    Color self_modulate = Color::white();  ///< multiplies this item only
    /// Takes the lights of a lit layer (false: drawn unshaded, e.g. flames and glows).
    bool lit = true;

    void show() { visible = true; }
    void hide() { visible = false; }
    bool is_visible_in_tree() const;

    /// Transform from this item's space to its parent item's space.
    virtual Transform2D local_transform() const { return {}; }
    /// Transform from this item's space to its layer's space.
    Transform2D global_transform() const;
    /// The modulate this item's own drawing receives (ancestors' modulate × own).
    Color inherited_modulate() const;
    /// The layer this item draws into, or null for the default layer.
    CanvasLayer* layer() const;

    /// Records this item's own drawing, in its own coordinates.
    virtual void draw(Canvas& /*canvas*/) {}
    /// Records after the children (to close a clip, draw an overlay).
    virtual void draw_after_children(Canvas& /*canvas*/) {}
};

class Node2D : public CanvasItem {
public:
    using CanvasItem::CanvasItem;

    Vec2 position;
    float rotation = 0;  ///< radians
    Vec2 scale{1, 1};

    Transform2D local_transform() const override { return Transform2D::trs(position, rotation, scale); }
    Vec2 global_position() const { return global_transform().apply({0, 0}); }
};

class CanvasLayer : public Node {
public:
    using Node::Node;

    int layer = 0;              ///< layers draw in increasing order; equal layers in tree order
    bool visible = true;
    Transform2D transform;      ///< layer space to the logical frame
    Color tint = Color::white();///< multiplies everything in the layer (not what other layers draw)
    bool lit = false;           ///< point lights inside the layer light its items
    /// Laid out like any layer but never drawn into the frame and never given input: its
    /// content is drawn only into off-screen images (FrameRecording::record_subtree).
    bool offscreen = false;
};

}  // namespace plat
