#pragma once
// Parsing the game's JSON files (data assets, preferences, the save record) with a bound on how
// deeply arrays and objects nest. The parser itself keeps its own stack, but copying, comparing and
// writing a value recurse once per level, so a file of 50,000 nested brackets would overflow the
// stack long after it was read. No file the game reads or writes nests anywhere near the bound.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {

// Arrays and objects nested deeper than this are refused.
constexpr int kMaxJsonDepth = 64;

// The value of `text`, or nothing with the reason in `error`: nlohmann's message without its
// "[json.exception.…] " tag and on one line, or "nested deeper than 64 arrays and objects at line
// L, column C". Numbers beyond a double ("1e999") are errors too.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error);
std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string& error);

// The deepest nesting of arrays and objects in `text`, counting only brackets outside strings;
// stops at the first bracket deeper than `limit` and returns limit + 1, with `at` set to its
// offset. Says nothing of whether the rest is valid JSON.
int JsonNestingDepth(std::string_view text, int limit, std::size_t* at = nullptr);

// The compact text of `value` when it takes at most `maxChars` characters, else nothing; stops
// writing as soon as the text is too long (or nested deeper than kMaxJsonDepth), so a huge or
// deeply nested value costs no more than the bound. Text that is not UTF-8 is replaced.
std::optional<std::string> ShortJsonText(const nlohmann::json& value, std::size_t maxChars);

// A parser's or serialiser's message without nlohmann's tag, on one line.
std::string JsonErrorText(const nlohmann::json::exception& e);

} // namespace host
