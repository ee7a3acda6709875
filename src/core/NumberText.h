#pragma once
// Numbers as the shortest decimal text that reads back as the same float ("30", "12.5", "0.1").
// Written with printf's %g at growing precision rather than std::to_chars, which the browser
// build's C++ library has for integers only.
#include <string>

std::string ShortestFloatText(float value);
