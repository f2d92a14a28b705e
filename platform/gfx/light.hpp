#pragma once
// 2D point lights and polygon occluders. They act on the items of a lit
// CanvasLayer: a light adds colour × energy × its light image's falloff to
// every lit item inside its reach (per pixel through normal maps on sprites
// that have one), and occluders cast shadows for lights with shadows on.
#include <vector>

#include "platform/gfx/canvas_item.hpp"

namespace plat {

class PointLight2D : public Node2D {
public:
    using Node2D::Node2D;
    TextureRef texture;          ///< the light image; its alpha/grey is the falloff
    float texture_scale = 1.0f;  ///< the image's on-screen size is its pixel size × this
    Color color = Color::white();
    float energy = 1.0f;
    bool shadows = false;
    /// Radius of reach in layer units (half the scaled image's larger side).
    float radius() const;
};

class LightOccluder2D : public Node2D {
public:
    using Node2D::Node2D;
    std::vector<Vec2> polygon;  ///< in local coordinates
    bool closed = true;
};

}  // namespace plat
