#include "core/NumberText.h"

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
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    // The same digits without an exponent ("30" rather than "3e+01"), when that is not longer.
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    char fixed[64];
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    if (std::strlen(fixed) <= std::strlen(scientific) && std::strtof(fixed, nullptr) == value) return fixed;
    return scientific;
}
