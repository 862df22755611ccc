/*
 * Converts text between UTF-8 and single-byte encodings. Going out, the text is decoded one
 * sequence at a time; a code point up to 255 becomes that one byte, and a caller's function
 * supplies the text for the rest. Coming back, a byte is taken as a code point, directly or
 * through a small table, and appended as UTF-8.
 */
#include "core/base/SingleByteText.h"

#include "core/base/Utf8.h"

#include <array>

namespace vardel {

SingleByteText toSingleByte(std::string_view utf8, const UnmappableWriter& writeUnmappable) {
    SingleByteText result;
    result.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Sequence sequence = decodeUtf8At(utf8, i);
        // A byte that starts no valid sequence is a character nobody can name.
        const char32_t codePoint = sequence.valid ? sequence.codePoint : 0xFFFD;
        // An invalid sequence has length 1, so a cut-off E2 82 is passed to the writer twice, once
        // for each byte.
        i += sequence.length;
        if (codePoint <= 0xFF) {
            result.bytes.push_back(static_cast<char>(codePoint));
        } else {
            // The writer's text goes in as it is, whatever its length, and counts as one
            // replacement.
            result.bytes += writeUnmappable(codePoint);
            ++result.replaced;
        }
    }
    return result;
}

SingleByteText toSingleByte(std::string_view utf8) {
    return toSingleByte(utf8, [](char32_t) { return std::string("?"); });
}

std::string singleByteToUtf8(std::string_view latin1) {
    std::string result;
    result.reserve(latin1.size());
    for (const char c : latin1) {
        // Without the unsigned cast, a signed char such as 0xE9 would turn into a huge code point.
        appendUtf8(result, static_cast<unsigned char>(c));
    }
    return result;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    static constexpr std::array<char32_t, 32> kFrom0x80 = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x80 takes entry 0, U+20AC; bytes outside 0x80-0x9F are their own code points.
        appendUtf8(result, byte >= 0x80 && byte < 0xA0 ? kFrom0x80[byte - 0x80] : byte);
    }
    return result;
}

} // namespace vardel
