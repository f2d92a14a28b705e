#pragma once
// GlRenderer: the OpenGL ES 3.0 backend. Needs a current ES 3.0 context (the
// host makes one). Commands are tessellated on the CPU and streamed in few
// draw calls (one vertex format; a batch breaks only on a texture, shader,
// blend or clip change). A lit layer first gathers its lights into a
// low-resolution light target (each light a polygon over its own reach, with a
// polar shadow map built from the layer's occluders, shading normal-mapped
// sprites through a normal target of the same resolution); then its items are
// drawn straight into the frame under its tint, the lit ones multiplying in the
// light where they are drawn. See docs/ARCHITECTURE.md, "Rendering".
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/renderer.hpp"

namespace plat {

struct GlRendererOptions {
    /// The lit-sprite light shader; when missing, a built-in one lights without normal maps.
    std::string sprite_shader_path = std::string(MK_SOURCE_DIR) + "/shaders/sprite_normal.glsl";
    /// Samples per pixel at most for 3D views on a software rasteriser (llvmpipe, softpipe,
    /// SwiftShader), where multisampling costs about as much again per sample: none by default.
    int software_view_samples = 1;
};

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(GlRendererOptions options = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// False when the built-in programs could not be made (no usable ES 3.0 context).
    bool ok() const;
    void render(const FrameRecording& frame, const ViewportFit& fit) override;
    std::optional<Image> render_to_image(const FrameRecording& frame, int width, int height) override;
    std::optional<Image> capture() override;
    void keep_frames(bool on) override;
    RenderStats stats() const override;
    const char* name() const override { return "gl"; }
    /// Pins the time shaders see (u_time), for reproducible images; nullopt follows the clock.
    void set_shader_time(std::optional<double> seconds);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
