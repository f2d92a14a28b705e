#pragma once
// Texture: an Image the renderer can draw. The backend uploads it on first use
// (and again after edit_image()), keeping its own handle in `gpu`.
#include <memory>
#include <string>

#include "platform/gfx/image.hpp"

namespace plat {

/// Base of a backend's per-resource data (a GL texture name, a compiled program, ...).
struct GpuResource {
    virtual ~GpuResource() = default;
};

struct TextureOptions {
    bool filter = true;   ///< linear filtering (false: nearest)
    bool repeat = false;  ///< wrap coordinates (tiled drawing)
    /// A 1-channel image is coverage (white with that alpha: glyph atlases, masks)
    /// instead of grey with alpha 1.
    bool coverage = false;
};

class Texture {
public:
    explicit Texture(Image image, TextureOptions opts = {}) : image_(std::move(image)), opts_(opts) {}
    static std::shared_ptr<Texture> from_image(Image image, TextureOptions opts = {}) {
        return std::make_shared<Texture>(std::move(image), opts);
    }
    /// Loads a packaged image by absolute path; null (and one line on stderr) when missing.
    static std::shared_ptr<Texture> load(const std::string& path, TextureOptions opts = {});

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    Vec2 size() const { return {float(image_.width), float(image_.height)}; }
    const Image& image() const { return image_; }
    /// Mutable pixels; the backend re-uploads before the next draw.
    Image& edit_image() { ++version_; return image_; }
    const TextureOptions& options() const { return opts_; }
    std::uint64_t version() const { return version_; }

    // Backend side.
    mutable std::unique_ptr<GpuResource> gpu;
    mutable std::uint64_t gpu_version = 0;

private:
    Image image_;
    TextureOptions opts_;
    std::uint64_t version_ = 1;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace plat
