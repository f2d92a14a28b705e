#pragma once
// Mesh3D: triangles for the 3D view, built on the CPU from primitives. Space
// is y up; every primitive is centred on its origin and its front faces wind
// counter-clockwise seen from outside, with normals pointing out. The backend
// uploads a mesh on first use and keeps its buffers in `gpu`; a mesh does not
// change after it is built.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/gfx/texture.hpp"

namespace plat {

struct Vertex3D {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

class Mesh3D;
using Mesh3DRef = std::shared_ptr<const Mesh3D>;

class Mesh3D {
public:
    std::vector<Vertex3D> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle

    /// A box of `size`, flat faces.
    static Mesh3DRef box(glm::vec3 size);
    /// An ellipsoid `radius` wide and `height` tall (height = 2 × radius for a ball), smooth.
    static Mesh3DRef sphere(float radius, float height, int segments = 32, int rings = 16);
    /// A capped frustum along y: `top_radius` at +height/2, `bottom_radius` at −height/2,
    /// with smooth sides; a radius of 0 closes that end in a point (a cone).
    static Mesh3DRef cylinder(float top_radius, float bottom_radius, float height, int sides = 32);
    /// A cone along +y: `radius` at its base (−height/2), its point at +height/2.
    static Mesh3DRef cone(float radius, float height, int sides = 24) { return cylinder(0, radius, height, sides); }
    /// A ring about the y axis whose tube spans `inner_radius` to `outer_radius` from the axis.
    static Mesh3DRef torus(float inner_radius, float outer_radius, int rings = 48, int sides = 12);

    /// Backend side: the uploaded buffers.
    mutable std::unique_ptr<GpuResource> gpu;
};

}  // namespace plat
