/*
 * Converts between encoded pictures and rows of 8-bit pixels, with stb doing the work in both
 * directions. Reading from a path or from memory ends in the same helper, which copies stb's
 * pixels into an Image; a failure gives nullopt and a line on stderr. Encoding to memory changes
 * settings that stb shares across the process, so such calls must not overlap with other PNG
 * writing.
 */
#include "platform/gfx/image.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>

#include "platform/gfx/texture.hpp"

namespace plat {

Color Image::color_at(int x, int y) const {
    // at() does no range check, so coordinates outside the picture are caught here and read as
    // transparent.
    if (empty() || x < 0 || y < 0 || x >= width || y >= height) return Color::transparent();
    const std::uint8_t* p = at(x, y);
    auto f = [](std::uint8_t v) { return float(v) / 255.0f; };
    switch (channels) {
        case 1: return {f(p[0]), f(p[0]), f(p[0]), 1};
        case 2: return {f(p[0]), f(p[0]), f(p[0]), f(p[1])};
        case 3: return {f(p[0]), f(p[1]), f(p[2]), 1};
        default: return {f(p[0]), f(p[1]), f(p[2]), f(p[3])};
    }
}

// Takes ownership of `data`: it is freed here after the copy, so the caller must not use it again.
static std::optional<Image> from_stb(unsigned char* data, int w, int h, int ch) {
    Image img;
    img.width = w;
    img.height = h;
    img.channels = ch;
    // The cast comes first so that the whole product is computed in size_t, not int.
    img.pixels.assign(data, data + std::size_t(w) * h * ch);
    stbi_image_free(data);
    return img;
}

std::optional<Image> Image::load(const std::string& path, int want_channels) {
    int w = 0, h = 0, n = 0;
    if (want_channels < 1 || want_channels > 4) want_channels = 4;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, want_channels);
    if (!data) {
        std::fprintf(stderr, "image: cannot load %s: %s\n", path.c_str(), stbi_failure_reason());
        return std::nullopt;
    }
    // `n` is the file's own channel count; stb has already converted the pixels to want_channels,
    // so that count is stored.
    return from_stb(data, w, h, want_channels);
}

std::optional<Image> Image::decode(const std::uint8_t* bytes, std::size_t size, int want_channels) {
    int w = 0, h = 0, n = 0;
    if (want_channels < 1 || want_channels > 4) want_channels = 4;
    // stb takes the length as an int, so the upper bound keeps the cast below exact.
    if (!bytes || size == 0 || size > std::size_t(INT32_MAX)) {
        std::fprintf(stderr, "image: cannot decode an empty buffer\n");
        return std::nullopt;
    }
    unsigned char* data = stbi_load_from_memory(bytes, int(size), &w, &h, &n, want_channels);
    if (!data) {
        std::fprintf(stderr, "image: cannot decode %zu bytes: %s\n", size, stbi_failure_reason());
        return std::nullopt;
    }
    return from_stb(data, w, h, want_channels);
}

bool Image::save_png(const std::string& path) const {
    if (empty() || channels < 1 || channels > 4) return false;
    return stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels) != 0;
}

std::vector<std::uint8_t> Image::encode_png(int level, int filter) const {
    std::vector<std::uint8_t> out;
    if (empty() || channels < 1 || channels > 4) return out;
    // stb keeps these as process-wide settings: set for this call, then put back.
    const int old_level = stbi_write_png_compression_level, old_filter = stbi_write_force_png_filter;
    stbi_write_png_compression_level = level;
    stbi_write_force_png_filter = filter;
    // Output is appended piece by piece; `out` travels through ctx because a plain function
    // pointer cannot capture.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            auto* b = static_cast<std::uint8_t*>(data);
            v->insert(v->end(), b, b + size);
        },
        &out, width, height, channels, pixels.data(), width * channels);
    stbi_write_png_compression_level = old_level;
    stbi_write_force_png_filter = old_filter;
    return out;
}

std::shared_ptr<Texture> Texture::load(const std::string& path, TextureOptions opts) {
    auto img = Image::load(path, 4);
    if (!img) return nullptr;
    return from_image(std::move(*img), opts);
}

}  // namespace plat
