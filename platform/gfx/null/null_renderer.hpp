#pragma once
// The null backend: draws nothing, counts what it was given. Headless runs,
// unit tests and the simulation benchmarks use it.
#include "platform/gfx/renderer.hpp"

namespace plat {

class NullRenderer : public Renderer {
public:
    void render(const FrameRecording& frame, const ViewportFit& fit) override;
    std::optional<Image> render_to_image(const FrameRecording& frame, int width, int height) override;
    std::optional<Image> capture() override { return std::nullopt; }
    RenderStats stats() const override { return stats_; }
    const char* name() const override { return "null"; }
    std::size_t frames() const { return frames_; }

private:
    RenderStats stats_;
    std::size_t frames_ = 0;
};

}  // namespace plat
