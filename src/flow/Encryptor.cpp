/*
 * Encodes bytes as Base64 and decodes them again, giving an empty string for malformed input. Both
 * directions rest on one alphabet: encoding indexes it, and decoding uses its inverse, worked out
 * at compile time.
 */
#include "flow/Encryptor.h"

#include <array>
#include <cstdint>

#include "host/ui/Utf8.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Entries of -1 mark characters outside the alphabet, "=" among them.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::string Encryptor::EncryptBase64(std::string_view value) {
    std::string out;
    // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((value.size() + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(value.data());
    std::size_t i = 0;
    // Three bytes form 24 bits, cut into four 6-bit digits: "Man" becomes "TWFu".
    for (; i + 3 <= value.size(); i += 3) {
        uint32_t group = (uint32_t{p[i]} << 16) | (uint32_t{p[i + 1]} << 8) | p[i + 2];
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(kAlphabet[(group >> 6) & 63]);
        out.push_back(kAlphabet[group & 63]);
    }
    std::size_t rest = value.size() - i;
    // One byte left fills two digits, and two bytes fill three: "M" becomes "TQ==" and "Ma"
    // becomes "TWE=".
    if (rest > 0) {
        uint32_t group = uint32_t{p[i]} << 16;
        if (rest == 2) group |= uint32_t{p[i + 1]} << 8;
        out.push_back(kAlphabet[(group >> 18) & 63]);
        out.push_back(kAlphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Encryptor::DecryptBase64(std::string_view value) {
    std::string symbols;
    symbols.reserve(value.size());
    for (char c : value)
        if (!IsSpace(c)) symbols.push_back(c);
    if (symbols.size() % 4 != 0) return {};

    // Counts at most two signs at the end. For "TQ=A" it counts one, and the loop then rejects the
    // text because its last character is not "=".
    std::size_t padding = 0;
    if (!symbols.empty() && symbols.back() == '=') ++padding;
    if (symbols.size() >= 2 && symbols[symbols.size() - 2] == '=') ++padding;

    std::string bytes;
    bytes.reserve(symbols.size() / 4 * 3);
    for (std::size_t i = 0; i < symbols.size(); i += 4) {
        const bool last = i + 4 == symbols.size();
        // Only the final group may be padded.
        const std::size_t padded = last ? padding : 0;
        uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = symbols[i + k];
            int digit = 0;
            if (k >= 4 - padded) {
                if (c != '=') return {};
            } else {
                digit = kDecode[static_cast<unsigned char>(c)];
                if (digit < 0) return {}; // also a "=" anywhere but at the very end
            }
            group = (group << 6) | static_cast<uint32_t>(digit);
        }
        bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
        // Each padding sign drops one byte, so "TQ==" yields just "M".
        if (padded < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
        if (padded < 1) bytes.push_back(static_cast<char>(group & 0xFF));
    }
    return host::utf8::Sanitize(bytes);
}
