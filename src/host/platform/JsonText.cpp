/*
 * Parses and writes JSON under limits on nesting and length. Parsing first scans the raw text for
 * brackets nested too deeply, and only text that passes reaches nlohmann's parser, whose
 * exceptions become one-line messages. Writing short text walks the value itself and gives up once
 * the output passes its limit. Both directions share kMaxJsonDepth.
 */
#include "host/platform/JsonText.h"

#include <algorithm>

namespace host {
namespace {

// "line L, column C" of byte `at` (columns count bytes from 1, as nlohmann's do).
std::string Position(std::string_view text, std::size_t at) {
    // For "{\n  [" and `at` 4, one newline precedes the bracket, so the line is 2; that newline is
    // at offset 1, so the column is 4 - 1 = 3.
    const std::string_view before = text.substr(0, at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

template <typename Json> std::optional<Json> Parse(std::string_view text, std::string& error) {
    std::size_t at = 0;
    // Must come before the parse: a value nested too deeply is then never built, so nothing later
    // recurses through it.
    if (JsonNestingDepth(text, kMaxJsonDepth, &at) > kMaxJsonDepth) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects at " +
                Position(text, at);
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = JsonErrorText(e);
        return std::nullopt;
    }
}

// Appends `value` to `out`; false once `out` is longer than `maxChars`.
bool AppendShort(const nlohmann::json& value, std::size_t maxChars, int depth, std::string& out) {
    if (value.is_array() || value.is_object()) {
        // The outermost container has depth 0, so depths 0 to 63 give the same 64 levels that
        // Parse accepts.
        if (depth >= kMaxJsonDepth) return false;
        const bool array = value.is_array();
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            // Only objects have keys; nlohmann's key() throws on an array's iterator. Wrapping the
            // key in a json value gets it quoted and escaped.
            if (!array)
                out +=
                    nlohmann::json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                    ':';
            if (out.size() > maxChars || !AppendShort(*it, maxChars, depth + 1, out)) return false;
        }
        out += array ? ']' : '}';
    } else if (value.is_string() && value.get_ref<const std::string&>().size() > maxChars) {
        // Refused on its raw size, before dump makes an escaped copy of a huge string.
        return false;
    } else {
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Counts the closing bracket too: with maxChars 5, [1,22] reaches 5 characters after 22 and
    // fails here at 6.
    return out.size() <= maxChars;
}

} // namespace

std::optional<std::string> ShortJsonText(const nlohmann::json& value, std::size_t maxChars) {
    std::string out;
    if (!AppendShort(value, maxChars, 0, out)) return std::nullopt;
    return out;
}

int JsonNestingDepth(std::string_view text, int limit, std::size_t* at) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 1, "[[" stops at the second bracket: `at` becomes 1 and the result is 2.
            if (++depth > limit) {
                if (at) *at = i;
                return limit + 1;
            }
            deepest = std::max(deepest, depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Bracket kinds aren't matched, and a closing bracket at depth 0 is ignored, so the
            // depth can't go negative.
            --depth;
        }
    }
    return deepest;
}

std::string JsonErrorText(const nlohmann::json::exception& e) {
    std::string text = e.what();
    if (!text.empty() && text.front() == '[') {
        // Cuts through the first "] ", which closes the tag; a message without it is kept whole.
        const auto end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error) {
    return Parse<nlohmann::json>(text, error);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string& error) {
    return Parse<nlohmann::ordered_json>(text, error);
}

} // namespace host
