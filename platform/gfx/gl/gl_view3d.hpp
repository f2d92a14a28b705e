#pragma once
// The 3D pass of the GL backend: draws a Scene3D into the scene's own target
// (colour + depth, multisampled when the scene asks and the driver has it,
// resolved into a texture) for the 2D renderer to put into the frame as a
// premultiplied image. Meshes upload on first use and stay on the GPU while
// the mesh lives; the target is kept per scene and remade when the size changes.
#include <memory>

#include "platform/gfx/gl/gl_api.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/gfx/scene3d.hpp"

namespace plat::gl {

class View3DPass {
public:
    View3DPass();
    ~View3DPass();
    View3DPass(const View3DPass&) = delete;
    View3DPass& operator=(const View3DPass&) = delete;

    /// Renders the scene at w × h device pixels into its target. Gives the colour texture
    /// (premultiplied alpha, bottom row first), or 0 when nothing could be drawn. Leaves the
    /// target bound and depth, culling and the blend state changed: the caller restores its own.
    GLuint render(const Scene3D& scene, int w, int h, RenderStats& stats);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::gl
