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

} // namespace vardel
