/*
 * Cuts label text into coloured runs in a single pass from left to right. The parser keeps a stack
 * of open colours and the start of the pending plain text, which it flushes with the current
 * colour whenever a tag opens or closes. Stripping goes through the same parser, so both agree on
 * what counts as a tag. Text that fails to parse as a tag is kept as ordinary characters.
 */
#include "host/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace host {
namespace {

struct NamedColor {
    std::string_view name;
    unsigned rgb;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

Color FromRgb(unsigned rgb, float alpha = 1) {
    // Green, 0x008000, becomes (0, 128/255, 0), about half intensity.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

// Returns -1 for a character that is not a hex digit; ParseColor rejects the whole value on it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    // The prefix must be lower case, since just the text is lowered. `at` must not exceed the
    // text's size, or the unsigned subtraction wraps.
    return text.size() - at >= prefix.size() && Lower(text.substr(at, prefix.size())) == prefix;
}

// A colour tag at `at`: its colour and length; nothing when the text there is not one.
std::optional<std::pair<Color, std::size_t>> OpenTagAt(std::string_view text, std::size_t at) {
    if (!StartsWithNoCase(text, at, kOpen)) return std::nullopt;
    std::size_t end = text.find('>', at + kOpen.size());
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view value = text.substr(at + kOpen.size(), end - at - kOpen.size());
    // One pair of matching quotes, single or double, is dropped around the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    auto color = ParseColor(value);
    if (!color) return std::nullopt;
    // The length covers the whole tag including '>': for "<color=red>" at 0, '>' is at 10 and the
    // length is 11.
    return std::make_pair(*color, end + 1 - at);
}

} // namespace

std::optional<Color> ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Six digits leave the fourth byte at 255, which is opaque; "#ff000080" sets it to 128, an
        // alpha of about 0.5.
        unsigned bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[i / 2] = static_cast<unsigned>(hi * 16 + lo);
        }
        return Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
    }
    const std::string name = Lower(value);
    for (const NamedColor& c : kNamedColors)
        if (c.name == name) return FromRgb(c.rgb);
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor) {
    std::vector<TextRun> runs;
    std::vector<Color> open;
    auto current = [&] {
        if (open.empty()) return baseColor;
        Color c = open.back();
        // Only the base alpha applies, not that of the enclosing tags: a tag of alpha 0.5 in a
        // label faded to 0.5 is drawn at 0.25.
        c.w *= baseColor.w;
        return c;
    };
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        Color c = current();
        // Nested or repeated tags of one colour extend the last run instead of starting a new one.
        if (!runs.empty() && runs.back().color == c)
            runs.back().text += piece;
        else
            runs.push_back({std::string(piece), c});
    };
    std::size_t i = 0, plainStart = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (auto tag = OpenTagAt(text, i)) {
            append(text.substr(plainStart, i - plainStart));
            open.push_back(tag->first);
            i += tag->second;
            plainStart = i;
        } else if (!open.empty() && StartsWithNoCase(text, i, kClose)) {
            append(text.substr(plainStart, i - plainStart));
            // Closing returns to the colour of the enclosing tag, or to the base colour when none
            // is left.
            open.pop_back();
            i += kClose.size();
            plainStart = i;
        } else {
            // The '<' stays part of the pending plain text, because plainStart does not move.
            ++i;
        }
    }
    // The rest is flushed with the colour still open, so an unclosed tag colours the text to its
    // end.
    append(text.substr(plainStart));
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The base colour has no effect on the result, as just the text of the runs is joined.
    for (const TextRun& run : ParseRichText(text, Color(1)))
        out += run.text;
    return out;
}

} // namespace host
