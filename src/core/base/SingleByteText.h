#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vardel {

// Files that must be single-byte (the run log, ADIF, the print page) are written through
// this one encoder: UTF-8 in, Latin-1 bytes out.
struct SingleByteText {
    std::string bytes;
    std::size_t replaced = 0; // characters one byte could not hold
};

// Called with a code point above 255 (or U+FFFD for an invalid UTF-8 byte); returns what to
// write in its place.
using UnmappableWriter = std::function<std::string(char32_t codePoint)>;

SingleByteText toSingleByte(std::string_view utf8, const UnmappableWriter& writeUnmappable);
// Characters one byte cannot hold become "?".
SingleByteText toSingleByte(std::string_view utf8);

// Latin-1 bytes back to UTF-8.
std::string singleByteToUtf8(std::string_view latin1);
// Windows-1252 bytes, what single-byte editors save, to UTF-8: Latin-1 but for 0x80-0x9F,
// which hold the euro sign, typographic quotes and dashes (the five unused bytes stay C1).
std::string windows1252ToUtf8(std::string_view bytes);

} // namespace vardel
