/*
 * Tallies the commands and lights of the latest frame and a running frame count; asking for an
 * image does the same counting and yields no picture.
 */
#include "platform/gfx/null/null_renderer.hpp"

namespace plat {

void NullRenderer::render(const FrameRecording& frame, const ViewportFit&) {
    stats_ = {};
    stats_.commands = frame.command_count();
    for (auto* l : frame.layers) stats_.lights += l->lights.size();
    ++frames_;
}

std::optional<Image> NullRenderer::render_to_image(const FrameRecording& frame, int width, int height) {
    render(frame, ViewportFit::fit({float(width), float(height)}));
    return std::nullopt;  // nothing is drawn headless
}

}  // namespace plat
