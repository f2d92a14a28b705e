#pragma once
// Sprite2D: a texture drawn at the node, optionally lit per pixel through a
// normal map (in a lit layer). The normal map is `normal_map`, or else the
// "normal_tex" texture of `material` (the lit-sprite material of the visual kit).
#include "platform/gfx/canvas_item.hpp"
#include "platform/gfx/shader.hpp"

namespace plat {

class Sprite2D : public Node2D {
public:
    using Node2D::Node2D;

    TextureRef texture;
    TextureRef normal_map;
    ShaderMaterialRef material;
    bool centered = true;       ///< the frame's centre sits at the node (else its top-left)
    Vec2 offset;                ///< moves the drawn frame, in texture pixels
    bool flip_h = false, flip_v = false;
    bool region_enabled = false;
    Rect2 region;               ///< the part of the texture drawn, in texture pixels
    int hframes = 1, vframes = 1, frame = 0;  ///< a sheet of frames inside the region, row by row

    /// The drawn rectangle in the node's own units (empty without a texture).
    Rect2 rect() const;
    /// The normal map in use, or null.
    const Texture* normal_texture() const;
    void draw(Canvas& canvas) override;
};

}  // namespace plat
