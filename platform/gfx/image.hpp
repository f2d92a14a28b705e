#pragma once
// Image: CPU pixels, 8 bits per channel, 1 (coverage/grey) or 4 (RGBA) channels,
// rows top to bottom. Loading and PNG encoding go through stb.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace plat {

struct Image {
    int width = 0, height = 0, channels = 4;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int ch) : width(w), height(h), channels(ch), pixels(std::size_t(w) * h * ch, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * channels]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * channels]; }
    /// Pixel as a colour (a 1-channel image reads as grey with alpha 1).
    Color color_at(int x, int y) const;

    /// Decodes a PNG/JPEG/etc. file; nullopt (and one line on stderr naming it) when unreadable.
    static std::optional<Image> load(const std::string& path, int want_channels = 4);
    static std::optional<Image> decode(const std::uint8_t* data, std::size_t size, int want_channels = 4);
    /// Encodes to PNG; false when the file cannot be written.
    bool save_png(const std::string& path) const;
    /// The PNG file's bytes. `level` is the deflate effort (1..9); `filter` the row filter
    /// for every row (0..4), or -1 to try all five per row (smaller, about twice as slow).
    std::vector<std::uint8_t> encode_png(int level = 8, int filter = -1) const;
};

}  // namespace plat
