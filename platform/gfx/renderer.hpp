#pragma once
// Renderer: turns a FrameRecording into pixels. Two backends implement it:
// the OpenGL ES 3.0 one (gfx/gl) and the null one (gfx/null), which draws
// nothing and only counts, for headless runs.
#include <optional>

#include "platform/gfx/frame_recording.hpp"
#include "platform/gfx/image.hpp"

namespace plat {

struct RenderStats {
    std::size_t commands = 0;    ///< recorded commands drawn
    std::size_t draw_calls = 0;  ///< backend draw calls issued
    std::size_t vertices = 0;
    std::size_t lights = 0;
    /// Pixels the draws wrote (their areas inside the clip, in every target they wrote,
    /// light targets included), with blending on and off. A software rasteriser's time
    /// follows them.
    double pixels_blended = 0, pixels_opaque = 0;
    double frame_pixels = 0;          ///< the frame's own pixels (the fitted viewport)
    std::size_t fullscreen_passes = 0;  ///< primitives that covered the whole frame
    /// Pixels written per pixel of the frame.
    double overdraw() const { return frame_pixels > 0 ? (pixels_blended + pixels_opaque) / frame_pixels : 0; }
};

/// How the logical frame sits in the window: logical units are scaled by
/// `scale` and offset by `offset` device pixels (bars left/right on wide windows).
struct ViewportFit {
    Vec2 window_px{960, 540};   ///< drawable size in device pixels
    Vec2 logical{960, 540};     ///< visible logical size: 960 wide, 540 or taller
    float scale = 1;
    Vec2 offset;

    /// Fits a 960-wide frame: wider windows keep 960 × 540 with side bars; taller
    /// windows keep the width and grow the visible height.
    static ViewportFit fit(Vec2 window_px, Vec2 design = {960, 540});
    Vec2 to_logical(Vec2 px) const { return {(px.x - offset.x) / scale, (px.y - offset.y) / scale}; }
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the frame into the window's back buffer (or the off-screen surface of a headless GL host).
    virtual void render(const FrameRecording& frame, const ViewportFit& fit) = 0;
    /// Draws the frame into a new off-screen image of the given pixel size (share cards, tests).
    virtual std::optional<Image> render_to_image(const FrameRecording& frame, int width, int height) = 0;
    /// The image last drawn by render(), read back (window capture).
    virtual std::optional<Image> capture() = 0;
    /// Keeps a copy of every frame drawn from now on, so capture() can always read the last
    /// one (it costs a copy per frame; the screenshot tour turns it on first). A capture()
    /// without it reads what the window still holds, and turns keeping on.
    virtual void keep_frames(bool /*on*/) {}
    virtual RenderStats stats() const = 0;
    /// Backend name for logs ("gl", "null").
    virtual const char* name() const = 0;
};

}  // namespace plat
