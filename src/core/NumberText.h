#pragma once
// Floating-point numbers to and from decimal text without std::to_chars and std::from_chars, whose
// floating-point forms the browser build's C++ library lacks.
#include <string>
#include <string_view>

// The shortest decimal text that reads back as the same float ("30", "12.5", "0.1", "1e-05"): the
// same text as std::to_chars gives.
std::string ShortestFloatText(float value);

// The whole of `text` as a decimal number: an optional sign, digits with at most one point, an
// optional exponent; never hexadecimal, "inf" or "nan". False when it is not one; `outOfRange` tells
// a number too large for a double (it is then not read).
bool ReadDecimal(std::string_view text, double& value, bool& outOfRange);
