/*
 * Reads UTF-8 that may be ill-formed, without failing. Decoding and sanitizing share one step that
 * takes a character or a broken piece of one, and each broken piece becomes a single U+FFFD. That
 * step always consumes at least one byte, so both loops end.
 */
#include "host/ui/Utf8.h"

namespace host::utf8 {
namespace {

struct Sequence {
    // Bytes taken: the whole character, or the ill-formed subsequence that becomes one U+FFFD.
    std::size_t length;
    char32_t codepoint; // kReplacement when ill-formed
    bool wellFormed;
};

Sequence Next(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {1, lead, true};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // no overlong forms
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    }
    // Stray continuation bytes and leads that can't start a character are replaced one byte at a
    // time.
    if (length == 0) return {1, kReplacement, false};
    // Keeps the lead's payload bits: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. E2 82 AC
    // builds 0x2, 0x82, then 0x20AC.
    char32_t codepoint = lead & (0x7F >> length);
    std::size_t valid = 1;
    while (valid < length && at + valid < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + valid]);
        if (next < (valid == 1 ? low : 0x80) || next > (valid == 1 ? high : 0xBF)) break;
        codepoint = (codepoint << 6) | (next & 0x3F);
        ++valid;
    }
    // The byte that broke the sequence is not consumed: E2 82 41 gives one replacement of length
    // 2, then 'A'.
    if (valid != length) return {valid, kReplacement, false};
    return {valid, codepoint, true};
}

} // namespace

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Sequence s = Next(text, at);
        out.push_back(s.codepoint);
        at += s.length;
    }
    return out;
}

std::string Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Sequence s = Next(text, at);
        if (s.wellFormed)
            out.append(text.substr(at, s.length));
        else
            out += "\xEF\xBF\xBD";
        at += s.length;
    }
    return out;
}

std::size_t PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (maxBytes >= text.size()) return text.size();
    std::size_t cut = maxBytes;
    // text[cut] is the first byte left out; while it continues a character, the cut moves back to
    // that character's start. E2 82 AC with a limit of 2 gives 0.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace host::utf8
