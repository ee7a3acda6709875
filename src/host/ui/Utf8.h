#pragma once
// UTF-8 text: decoding to code points, repairing, and cutting without splitting a character. Bytes
// that are not well-formed UTF-8 (stray continuation bytes, overlong forms, surrogates, values above
// U+10FFFF, a sequence cut short) become U+FFFD, one for each maximal ill-formed subsequence.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

std::vector<char32_t> Decode(std::string_view text);
// The text with every ill-formed subsequence replaced by U+FFFD's three bytes.
std::string Sanitize(std::string_view text);
// The length of the longest start of `text` of at most `maxBytes` bytes that ends between characters.
std::size_t PrefixLength(std::string_view text, std::size_t maxBytes);

} // namespace host::utf8
