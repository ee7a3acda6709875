#include "host/render/Screenshot.h"

#include <cstring>

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

namespace host {

std::uint32_t PixelImage::At(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

PixelImage ReadFramebuffer(int width, int height) {
    PixelImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL's rows run from the bottom up; pictures are stored from the top down.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image.rgba[row * y], &bottomUp[row * (height - 1 - y)], row);
    // The window's alpha is meaningless in a picture: make it opaque.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    if (image.empty()) {
        error = "nothing was drawn";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace host
