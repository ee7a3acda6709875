// The float texts of the save file, the assets' messages and the state dump: the shortest decimal
// text that reads back as the same float, the very text std::to_chars gives (which the browser
// build's C++ library lacks, so the game cannot use it there).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/NumberText.h"

namespace {

std::string ToChars(float value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(ec, std::errc());
    return std::string(text, end);
}

float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(NumberText, ShortestFloatTextIsToCharsOnTheEdgesOfTheFloats) {
    const float table[] = {
        0.0f,
        -0.0f,
        1.0f,
        -1.0f,
        0.1f,
        0.2f,
        0.3f,
        12.5f,
        30.0f,
        100.0f,
        1e-5f,
        1e-4f,
        1e7f,
        1e8f,
        123456789.0f,
        16777216.0f,
        16777217.0f,
        0.85f,
        0.84f,
        0.525f,
        3.14159265f,
        2.0f / 3.0f,
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::epsilon(),
        std::nextafter(1.0f, 2.0f),
        std::nextafter(1.0f, 0.0f),
        FromBits(0x007FFFFF), // the largest subnormal
        FromBits(0x00800001),
        9.999999e-5f,
        1e-45f,
        3.4e38f,
        4.2949673e9f,
        2147483648.0f,
        1e21f,
        1e22f,
    };
    for (float value : table) {
        SCOPED_TRACE(ToChars(value));
        const std::string text = ShortestFloatText(value);
        EXPECT_EQ(text, ToChars(value));
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << "reads back as the same float";
    }
}

// Seeded, so a failure names its float again: every bit pattern class (subnormal, tiny, huge,
// ordinary) is met many times.
TEST(NumberText, ShortestFloatTextIsToCharsOnASweepOfRandomFloats) {
    std::mt19937 random(20250131);
    std::uniform_int_distribution<std::uint32_t> bits;
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t pattern = bits(random);
        const float value = FromBits(pattern);
        if (!std::isfinite(value)) continue;
        ++compared;
        const std::string text = ShortestFloatText(value);
        ASSERT_EQ(text, ToChars(value)) << "bits " << std::hex << pattern;
        double read = 0;
        bool outOfRange = false;
        ASSERT_TRUE(ReadDecimal(text, read, outOfRange)) << text;
        EXPECT_FALSE(outOfRange);
        EXPECT_EQ(static_cast<float>(read), value) << text;
    }
    // Also the floats a game writes most: values near 0..1000 with few digits.
    std::uniform_real_distribution<float> ordinary(-1000.0f, 1000.0f);
    for (int i = 0; i < 5000; ++i) {
        const float value = ordinary(random);
        ASSERT_EQ(ShortestFloatText(value), ToChars(value));
    }
    EXPECT_GT(compared, 19000);
}

TEST(NumberText, ReadDecimalRefusesWhatIsNoPlainDecimal) {
    const char* refused[] = {"",     "+",   "-",   ".",     "e5", "1e", "1e+",
                             "0x10", "inf", "nan", "1.2.3", " 1", "1 ", "1,5"};
    for (const char* text : refused) {
        double value = 7;
        bool outOfRange = false;
        EXPECT_FALSE(ReadDecimal(text, value, outOfRange)) << text;
    }
    double value = 0;
    bool outOfRange = false;
    EXPECT_TRUE(ReadDecimal("1e999", value, outOfRange));
    EXPECT_TRUE(outOfRange) << "beyond a double";
    ASSERT_TRUE(ReadDecimal("-2.5e-3", value, outOfRange));
    EXPECT_EQ(value, -2.5e-3);
}

} // namespace
