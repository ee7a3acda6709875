#pragma once
// A picture of what the window shows (read back by the renderer), and writing it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// An RGBA8 picture with its rows from the top down.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the TOP left, as 0xRRGGBBAA.
    std::uint32_t At(int x, int y) const;
};

// Writes a PNG; false, with the reason in `error`, when it cannot.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);

} // namespace host
