#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A CPU-side RGBA picture: the form every generated picture takes before it becomes a texture.
/// Pixels are row-major, top row first, each 0xAABBGGRR in memory order R,G,B,A (SDL_PIXELFORMAT_RGBA32).
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    Pixmap() = default;
    Pixmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

/// Writes a Pixmap as PNG; returns false (and logs) when the file cannot be written.
bool savePng(const Pixmap& pixmap, const std::string& path);

}  // namespace engine
