#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vardel {

// One UTF-8 sequence. An invalid one (a stray byte, a cut-off, over-long or surrogate
// sequence) is taken as its first byte alone: length 1, valid false, the byte as code point.
struct Utf8Sequence {
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

Utf8Sequence decodeUtf8At(std::string_view text, std::size_t i);
void appendUtf8(std::string& out, char32_t codePoint);

bool isValidUtf8(std::string_view text);

// The text as valid UTF-8: a byte that does not start or continue a UTF-8 sequence is read
// as the Latin-1 character of that value, which is what a database written by a single-byte
// program holds. Returns `text` itself when it is valid already; else the repaired copy in
// `scratch`.
std::string_view asValidUtf8(std::string_view text, std::string& scratch);

} // namespace vardel
