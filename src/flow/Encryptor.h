#pragma once
// Plain standard Base64 (A–Z a–z 0–9 + /, "=" padding, no line breaks) of UTF-8 text. No key is
// involved: it keeps the save file from being edited by accident, nothing more.
#include <string>
#include <string_view>

class Encryptor {
public:
    // The Base64 text of the bytes of `value`; "" for "".
    static std::string EncryptBase64(std::string_view value);
    // The text whose Base64 is `value`; "" when `value` is not valid Base64. Bytes that are not
    // valid UTF-8 come out as U+FFFD replacement characters. ASCII white space is skipped.
    static std::string DecryptBase64(std::string_view value);
};
