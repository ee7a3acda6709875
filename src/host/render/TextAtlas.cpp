/*
 * Opens one TrueType font, rasterises its glyphs into a square single-channel bitmap when a layout
 * first needs them, and turns coloured runs into positioned quads. LayOut moves a pen through the
 * text and asks GetGlyph for each code point; GetGlyph answers from its cache or bakes the glyph
 * into pixels_ and raises revision_. Metrics are held in bake pixels, so a layout scales them by
 * height / kBakeHeight. When loading fails font_ stays null, and LayOut then returns an empty
 * layout before it touches the font.
 */
#include "host/render/TextAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <stb/stb_truetype.h>

#include "host/ui/Utf8.h"

namespace host {
namespace {

stbtt_fontinfo* Info(void* font) {
    return static_cast<stbtt_fontinfo*>(font);
}

// Empty texels after each glyph: linear filtering reads neighbouring texels, and without a gap one
// glyph's edge would pick up the next one's coverage.
constexpr int kPadding = 2;

} // namespace

const char* TextAtlas::InterfaceFontPath() {
    return BREAKBANK_FONT_PATH;
}

TextAtlas::TextAtlas(const std::string& fontPath)
    : pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {
    // C's files rather than a stream: the browser build then links no stream or locale code.
    std::FILE* in = std::fopen(fontPath.c_str(), "rb");
    if (!in) {
        error_ = "cannot read the font " + fontPath;
        return;
    }
    unsigned char chunk[16384];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        fontData_.insert(fontData_.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error, so the stream has to be asked
    // which it was before it is closed.
    const bool readWhole = !std::ferror(in);
    std::fclose(in);
    if (!readWhole) {
        fontData_.clear();
        error_ = "cannot read the font " + fontPath;
        return;
    }
    auto* info = new stbtt_fontinfo{};
    const int offset = stbtt_GetFontOffsetForIndex(fontData_.data(), 0);
    // stb_truetype keeps a pointer into fontData_ rather than a copy, so the vector must not
    // change while font_ is in use.
    if (offset < 0 || !stbtt_InitFont(info, fontData_.data(), offset)) {
        delete info;
        error_ = "not a TrueType font: " + fontPath;
        return;
    }
    font_ = info;
    // Chosen so that ascent minus descent is kBakeHeight. With 1900 and -500 font units the scale
    // is 64 / 2400, giving an ascent of about 50.7 and a descent of about -13.3 pixels.
    scale_ = stbtt_ScaleForPixelHeight(info, kBakeHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &lineGap);
    ascent_ = ascent * scale_;
    descent_ = descent * scale_;
    lineGap_ = lineGap * scale_;
}

TextAtlas::~TextAtlas() {
    delete Info(font_);
}

// The returned reference survives later insertions, because unordered_map never moves its
// elements. Blank glyphs are cached too, undrawn but with their advance.
const TextAtlas::Glyph& TextAtlas::GetGlyph(char32_t codepoint) {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) return found->second;
    Glyph g;
    stbtt_fontinfo* info = Info(font_);
    const int cp = static_cast<int>(codepoint);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(info, cp, &advance, &bearing);
    g.advance = advance * scale_;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(info, cp, scale_, scale_, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        // Shelf packing: glyphs left to right, a new shelf when the row is full.
        if (shelfX_ + w + kPadding > kSize) {
            // With shelfX_ at 990 a glyph 40 wide would need 1032 of 1024 texels, so it opens the
            // next shelf, below the tallest glyph of this one.
            shelfX_ = 1;
            shelfY_ += shelfHeight_ + kPadding;
            shelfHeight_ = 0;
        }
        // A glyph that finds no room is cached undrawn: it leaves a gap of its advance and is not
        // tried again.
        if (shelfY_ + h + kPadding <= kSize) {
            stbtt_MakeCodepointBitmap(info, &pixels_[static_cast<std::size_t>(shelfY_) * kSize + shelfX_], w,
                                      h, kSize, scale_, scale_, cp);
            // The font library's box has y down, so both ends are negated and swapped: y0 = -48,
            // y1 = 2 becomes -2..48 above the baseline.
            g.boxMin = Vector2(x0, -y1);
            g.boxMax = Vector2(x1, -y0);
            // The glyph's top row is stored first, so the quad's lower edge takes the larger v.
            g.uvMin = Vector2(shelfX_, shelfY_ + h) / float(kSize);
            g.uvMax = Vector2(shelfX_ + w, shelfY_) / float(kSize);
            g.drawn = true;
            shelfX_ += w + kPadding;
            shelfHeight_ = std::max(shelfHeight_, h);
            ++revision_;
        }
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

TextAtlas::Layout TextAtlas::LayOut(const std::vector<TextRun>& runs, float height, float align) {
    Layout layout;
    if (!ok() || height <= 0) return layout;
    const float s = height / kBakeHeight;
    const float lineHeight = (ascent_ - descent_ + lineGap_) * s;

    struct Line {
        std::size_t first = 0; // first quad of the line
        float width = 0;
    };
    std::vector<Line> lines(1);
    float penX = 0;
    // The block's top is y = 0, so the first baseline lies one ascent below it.
    float baseline = -ascent_ * s;
    char32_t previous = 0;
    for (const TextRun& run : runs) {
        for (char32_t cp : utf8::Decode(run.text)) {
            if (cp == U'\n') {
                lines.back().width = penX;
                lines.push_back({layout.quads.size(), 0});
                penX = 0;
                baseline -= lineHeight;
                // Kerning must not reach across a line break.
                previous = 0;
                continue;
            }
            if (previous)
                penX += stbtt_GetCodepointKernAdvance(Info(font_), int(previous), int(cp)) * scale_ * s;
            const Glyph& g = GetGlyph(cp);
            if (g.drawn)
                layout.quads.push_back({Vector2(penX, baseline) + g.boxMin * s,
                                        Vector2(penX, baseline) + g.boxMax * s, g.uvMin, g.uvMax, run.color});
            penX += g.advance * s;
            previous = cp;
        }
    }
    lines.back().width = penX;
    for (const Line& line : lines)
        layout.size.x = std::max(layout.size.x, line.width);
    layout.size.y = (ascent_ - descent_) * s + lineHeight * float(lines.size() - 1);
    // Each line moves within the widest one.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t end = i + 1 < lines.size() ? lines[i + 1].first : layout.quads.size();
        // Rounded to hundredths of a unit: 10.333 spare at align 0.5 gives 5.17.
        const float shift = std::round((layout.size.x - lines[i].width) * align * 100) / 100;
        for (std::size_t q = lines[i].first; q < end; ++q) {
            layout.quads[q].min.x += shift;
            layout.quads[q].max.x += shift;
        }
    }
    return layout;
}

} // namespace host
