#pragma once
// The 3D pass of the GL backend: draws a Scene3D into the scene's own target
// (colour + depth, multisampled when the scene asks and the driver has it,
// resolved into a texture) for the 2D renderer to put into the frame as a
// premultiplied image. Meshes upload on first use and stay on the GPU while
// the mesh lives; the target is kept per scene and remade when the size changes.
// Over a clear background only the box around what the meshes cover on screen
// is cleared, drawn, resolved and handed back: a software rasteriser pays per
// pixel for all of these, and a small figure in a wide view covers little.
#include <memory>

#include "platform/gfx/gl/gl_api.hpp"
#include "platform/gfx/renderer.hpp"
#include "platform/gfx/scene3d.hpp"

namespace plat::gl {

class View3DPass {
public:
    /// `software_samples`: the most samples per pixel on a software rasteriser.
    explicit View3DPass(int software_samples = 1);
    ~View3DPass();
    View3DPass(const View3DPass&) = delete;
    View3DPass& operator=(const View3DPass&) = delete;

    /// What a render left in the target's colour texture (premultiplied alpha, bottom row first).
    struct Image {
        GLuint texture = 0;  ///< 0: nothing could be drawn
        int width = 0, height = 0;
        /// The part that holds the picture, in texels from the bottom-left; outside it the
        /// view is clear. Empty when nothing is in sight.
        int x = 0, y = 0, w = 0, h = 0;
    };

    /// Renders the scene at w × h device pixels into its target. Leaves the target bound and
    /// the depth, culling, scissor and blend state changed: the caller restores its own.
    Image render(const Scene3D& scene, int w, int h, RenderStats& stats);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::gl
