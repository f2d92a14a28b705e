#pragma once
// FrameRecording: one frame of the scene tree as recorded layers, ready for a
// backend. record() walks the tree; buffers are kept between frames so a
// steady frame allocates nothing.
#include <vector>

#include "platform/core/scene_tree.hpp"
#include "platform/gfx/canvas.hpp"
#include "platform/gfx/light.hpp"

namespace plat {

struct LightRecord {
    Vec2 position;  ///< layer space
    Color color;
    float energy = 1;
    float radius = 0;
    float texture_scale = 1;
    const Texture* texture = nullptr;
    bool shadows = false;
};

struct OccluderRecord {
    std::uint32_t first = 0, count = 0;  ///< into LayerRecording::occluder_points (layer space)
    bool closed = true;
};

struct LayerRecording {
    const CanvasLayer* source = nullptr;  ///< null for the default layer
    int layer = 0;
    Transform2D transform;
    Color tint = Color::white();
    bool lit = false;
    Canvas canvas;
    std::vector<LightRecord> lights;
    std::vector<Vec2> occluder_points;
    std::vector<OccluderRecord> occluders;
};

class FrameRecording {
public:
    /// Records every visible item of the tree, layer by layer.
    void record(SceneTree& tree, Vec2 logical_size);
    /// Records one subtree into a single default layer (off-screen images, tests).
    void record_subtree(Node& root, Vec2 logical_size);

    Vec2 logical_size;
    Color clear_color = Color::black();
    /// Layers in drawing order (the default layer first unless a layer index is below 0).
    std::vector<LayerRecording*> layers;
    std::size_t command_count() const;

private:
    LayerRecording& layer_for(const CanvasLayer* cl);
    void walk(Node* n, LayerRecording& target, const Transform2D& xf, Color mod, bool lit);
    std::vector<std::unique_ptr<LayerRecording>> pool_;
    std::size_t used_ = 0;
};

}  // namespace plat
