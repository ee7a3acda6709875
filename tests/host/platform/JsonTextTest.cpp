// The bounded parse every JSON file of the game goes through.
#include <gtest/gtest.h>

#include <string>

#include "host/platform/JsonText.h"

namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonText, NestingUpToTheBoundParsesAndOneLevelMoreIsRefusedWithItsPlace) {
    std::string error;
    auto deepest = host::ParseJson(Nested(host::kMaxJsonDepth), error);
    ASSERT_TRUE(deepest) << error;

    const std::string tooDeep = "{\"a\":\n  " + Nested(host::kMaxJsonDepth) + "}";
    EXPECT_FALSE(host::ParseOrderedJson(tooDeep, error));
    // The outer object is level 1; the 64th bracket inside it is the 65th level, at column 66.
    EXPECT_EQ(error, "nested deeper than 64 arrays and objects at line 2, column 66");
}

TEST(JsonText, FiftyThousandNestedBracketsAreRefusedWithoutRecursion) {
    // Unbalanced and balanced alike: the check stops at the first bracket too deep.
    std::string error;
    EXPECT_FALSE(host::ParseJson(std::string(50000, '['), error));
    EXPECT_EQ(error.rfind("nested deeper than 64", 0), 0u) << error;
    EXPECT_FALSE(host::ParseOrderedJson(Nested(200000, '{', '}'), error));
    EXPECT_EQ(error.rfind("nested deeper than 64", 0), 0u) << error;
}

TEST(JsonText, BracketsInsideStringsDoNotCount) {
    const std::string text = "{\"k\": \"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}";
    std::string error;
    auto value = host::ParseJson(text, error);
    ASSERT_TRUE(value) << error;
    EXPECT_EQ((*value)["k"].get<std::string>().size(), 2001u);
    EXPECT_EQ(host::JsonNestingDepth(text, 64), 1);
}

TEST(JsonText, SyntaxErrorsAreOneLineWithoutTheLibrarysTag) {
    std::string error;
    EXPECT_FALSE(host::ParseJson("{\"a\": 1e999}", error));
    EXPECT_EQ(error, "number overflow parsing '1e999'");
    EXPECT_FALSE(host::ParseJson("{\n\"a\":", error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.rfind("parse error at line 2, column 5", 0), 0u) << error;
}

} // namespace
