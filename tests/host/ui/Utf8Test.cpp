// UTF-8: what the renderer decodes, what a decoded save keeps and where a long value is cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/Utf8.h"

using namespace host;

namespace {

// U+FFFD, which UTF-8 encodes as EF BF BD, the bytes that fill the repaired strings below.
constexpr char32_t R = utf8::kReplacement;

// A valid start of a character that is cut short counts as one error, so E2 82 before "z" gives
// one replacement. Where the second byte is already impossible, each byte counts alone: A0 may not
// follow ED, so the surrogate gives three.
TEST(Utf8, WellFormedTextDecodesAndEveryIllFormedRunIsOneReplacement) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> decoded;
        std::string sanitized;
    } cases[] = {
        {"ascii", "ab", {U'a', U'b'}, "ab"},
        {"two, three and four bytes",
         "\xC2\xA2\xE2\x82\xAC\xF0\x9F\x92\xB0",
         {U'¢', U'€', U'\U0001F4B0'},
         "\xC2\xA2\xE2\x82\xAC\xF0\x9F\x92\xB0"},
        {"a replacement character stays one", "\xEF\xBF\xBD", {R}, "\xEF\xBF\xBD"},
        {"stray continuation bytes", "a\x80\xBFz", {U'a', R, R, U'z'}, "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"overlong slash", "\xC0\xAF", {R, R}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong three-byte", "\xE0\x80\xAF", {R, R, R}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", {R, R, R}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF",
         "\xF4\x90\x80\x80",
         {R, R, R, R},
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut short before the end", "\xE2\x82z", {R, U'z'}, "\xEF\xBF\xBDz"},
        {"cut short at the end", "a\xF0\x9F\x92", {U'a', R}, "a\xEF\xBF\xBD"},
        {"not a lead byte", "\xFF", {R}, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::Decode(c.bytes), c.decoded) << c.name;
        EXPECT_EQ(utf8::Sanitize(c.bytes), c.sanitized) << c.name;
        // Repaired text must decode to the same characters as the raw bytes, so repairing before
        // storing does not change what is displayed.
        EXPECT_EQ(utf8::Decode(utf8::Sanitize(c.bytes)), c.decoded)
            << c.name << ": repairing keeps the reading";
    }
}

TEST(Utf8, APrefixNeverEndsInsideACharacter) {
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // written together, the "c" would become part of the AC escape.
    const std::string text = "ab\xE2\x82\xAC"
                             "c"; // a, b, the euro sign (three bytes), c
    // The euro sign takes bytes 2 to 4. Limits of 3 and 4 would cut it, so the length falls back
    // to 2, and 5 is the first limit that holds it whole. A limit beyond the text gives the text's
    // length.
    struct Case {
        std::size_t maxBytes, length;
    } cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 6}, {100, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(utf8::PrefixLength(text, c.maxBytes), c.length) << "at most " << c.maxBytes;
}

} // namespace
