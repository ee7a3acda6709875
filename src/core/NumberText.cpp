/*
 * Converts floats to short decimal text and back by trial with the C library. Writing tries
 * growing digit counts until one reads back equal, then picks between exponent and plain notation.
 * Reading checks the grammar by hand first, because strtod alone would also take hexadecimal,
 * "inf" and trailing text.
 */
#include "core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string ShortestFloatText(float value) {
    char scientific[32];
    // The fewest significant digits that read back as the same float (nine always do).
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(scientific, nullptr) == value) break;
    }
    // Needed when the loop runs out: it stops at nine digits without having printed them.
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    // The same digits without an exponent ("30" rather than "3e+01"), when that is not longer.
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    // 12.5 prints as 1.25e+01, so 3 - 1 - 1 = 1 decimal; 30 would give -1, held at 0.
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    char fixed[64];
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    if (std::strlen(fixed) <= std::strlen(scientific) && std::strtof(fixed, nullptr) == value) return fixed;
    return scientific;
}

bool ReadDecimal(std::string_view text, double& value, bool& outOfRange) {
    outOfRange = false;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    bool digits = false, point = false;
    for (; at < text.size(); ++at) {
        if (std::isdigit(static_cast<unsigned char>(text[at]))) {
            digits = true;
        } else if (text[at] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (at == exponent) return false;
    }
    if (at != text.size()) return false;
    const std::string copy(text);
    errno = 0;
    const double read = std::strtod(copy.c_str(), nullptr);
    // ERANGE can also report underflow, whose result is near zero; only overflow gives a huge
    // value. Overflow still returns true and leaves value untouched, so callers must test
    // outOfRange too.
    if (errno == ERANGE && std::abs(read) > 1.0) {
        outOfRange = true;
        return true;
    }
    value = read;
    return true;
}
