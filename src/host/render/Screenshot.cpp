/*
 * Looks up single pixels in a top-down RGBA8 picture and encodes whole pictures as PNG files
 * through stb_image_write, handing failures back as false plus a message.
 */
#include "host/render/Screenshot.h"

#include <cstring>

#include <stb/stb_image_write.h>

namespace host {

std::uint32_t PixelImage::At(int x, int y) const {
    // The caller keeps x and y inside the picture.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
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
