#pragma once
// Glyphs of one TrueType font rasterised on demand into a single-channel atlas, and the layout of
// coloured text runs into textured quads. Knows nothing of GL: the renderer uploads pixels() whenever
// revision() grows.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/render/Material.h"
#include "host/scene/Transform.h"
#include "host/ui/RichText.h"

namespace host {

class TextAtlas {
public:
    static constexpr int kSize = 1024;
    // Glyphs are rasterised at this height in pixels and scaled (with mipmaps) when drawn.
    static constexpr float kBakeHeight = 64;

    // The interface's font (DejaVu Sans Bold of the system's fonts).
    static const char* InterfaceFontPath();

    // Reads the font file; ok() tells whether that worked (without a font no text is drawn).
    explicit TextAtlas(const std::string& fontPath = InterfaceFontPath());
    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    bool ok() const { return font_ != nullptr; }
    const std::string& error() const { return error_; }

    // One quad of laid-out text. Positions are in output units with y up; uvs index the atlas.
    struct Quad {
        Vector2 min, max;
        Vector2 uvMin, uvMax;
        Color color;
    };
    struct Layout {
        std::vector<Quad> quads;
        // The block spans x in [0, size.x] and y in [-size.y, 0]: its top left is the origin.
        Vector2 size{0};
    };
    // Lays out the runs (UTF-8; '\n' starts a new line) with glyphs `height` units tall, each line
    // placed in the block's width by `align` (0 left, 0.5 centre, 1 right).
    Layout LayOut(const std::vector<TextRun>& runs, float height, float align);

    // Atlas pixels, kSize × kSize, one byte of coverage each, first row at v = 0.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Grows whenever a glyph is added to the atlas.
    std::uint64_t revision() const { return revision_; }

private:
    struct Glyph {
        // Bitmap box relative to the pen on the baseline, in bake pixels, y up.
        Vector2 boxMin{0}, boxMax{0};
        Vector2 uvMin{0}, uvMax{0};
        float advance = 0;
        bool drawn = false;
    };
    const Glyph& GetGlyph(char32_t codepoint);

    std::string error_;
    std::vector<unsigned char> fontData_;
    void* font_ = nullptr; // stbtt_fontinfo
    float scale_ = 1;      // font units to bake pixels
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    std::uint64_t revision_ = 1;
};

} // namespace host
