#pragma once
// The rich-text colour tag of interface labels: "12.34<color=green>$</color>". A colour is a name
// ("green", "red", …, the usual web colour names) or #RRGGBB / #RRGGBBAA; tags nest. Anything that is
// not a well-formed colour tag — an unknown name, a stray </color> — stays in the text as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Color.h"

namespace host {

// A stretch of text drawn in one colour.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// The text cut into runs; text outside any tag gets `baseColor`. A tag's colour replaces the base
// colour's rgb and alpha, then is multiplied by the base alpha (a faded label fades its tags too).
// Adjacent runs of one colour are merged; empty runs are left out.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);
// The text without its colour tags.
std::string StripRichText(std::string_view text);
// A colour name or #RRGGBB[AA]; nothing when it is neither.
std::optional<Color> ParseColor(std::string_view value);

} // namespace host
