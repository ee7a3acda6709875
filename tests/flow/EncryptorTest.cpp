#include <string>

#include <gtest/gtest.h>

#include "flow/Encryptor.h"

namespace {

struct Encoding {
    std::string text;
    std::string base64;
};

TEST(Encryptor, EncodesStandardBase64WithPaddingAndDecodesItBack) {
    const Encoding cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        // Both alphabet ends: "+" and "/".
        {"\xfb\xef\xbe", "++++"},
        {"\xff\xff\xff", "////"},
        {"{\"Level\":5}", "eyJMZXZlbCI6NX0="},
        {"5\xC2\xA2 \xE2\x86\x92 $1", "NcKiIOKGkiAkMQ=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encryptor::EncryptBase64(c.text), c.base64) << c.text;
        if (c.text == "\xfb\xef\xbe" || c.text == "\xff\xff\xff") continue; // not UTF-8 text
        EXPECT_EQ(Encryptor::DecryptBase64(c.base64), c.text) << c.base64;
    }
}

TEST(Encryptor, InvalidBase64DecodesToNothing) {
    const char* cases[] = {
        "Zm9",            // length not a multiple of four
        "Zm9v!A==",       // a character outside the alphabet
        "Zm=v",           // padding inside a group
        "Zm9vZ===",       // three padding characters
        "====",           // padding only
        "Zg==Zm9v",       // padding before the end
        "Zm9v-_==",       // the URL-safe alphabet is not the standard one
        "Zm9v\xC3\xA9==", // non-ASCII
    };
    for (const char* text : cases)
        EXPECT_EQ(Encryptor::DecryptBase64(text), "") << text;
}

TEST(Encryptor, SkipsLineBreaksAroundTheText) {
    EXPECT_EQ(Encryptor::DecryptBase64("Zm9v\n"), "foo");
    EXPECT_EQ(Encryptor::DecryptBase64("Zm9v\r\nYmFy\r\n"), "foobar");
}

TEST(Encryptor, BytesThatAreNotUtf8DecodeToReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    struct Decoding {
        std::string bytes;
        std::string text;
    };
    const Decoding cases[] = {
        {"a\xff"
         "b",
         "a" + kReplacement + "b"},
        // A character cut short at the end: one replacement for the whole cut sequence.
        {"ok\xE2\x82", "ok" + kReplacement},
        // An overlong "/" is two bytes that are each invalid.
        {"\xC0\xAF", kReplacement + kReplacement},
        // An encoded surrogate is invalid byte by byte after its lead byte.
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        // A stray continuation byte between valid characters.
        {"\xC2\xA2\x80\xC2\xA2", "\xC2\xA2" + kReplacement + "\xC2\xA2"},
        // The highest code point is valid, one above it is not.
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encryptor::DecryptBase64(Encryptor::EncryptBase64(c.bytes)), c.text) << c.bytes;
}

} // namespace
