/*
 * Converts between UTF-8 and a single-byte text in which each byte is the code point of the same
 * value, 0 to 255. Going to single bytes, larger code points are handed to a writer whose text
 * takes their place. Invalid input decodes as U+FFFD, which is above 255, so it takes that path
 * too and is counted as replaced.
 */
#include "core/store/SingleByteText.h"

namespace vardel {

namespace {

// Decodes one UTF-8 sequence at text[i]; advances i. Invalid bytes decode as U+FFFD, one byte each.
char32_t decodeOne(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + length > text.size()) {
        // Only the lead byte is skipped on an error, so the bytes after it are decoded afresh: E2
        // 82 41 gives U+FFFD twice and then "A".
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. It rejects overlong forms: C0
    // 80 decodes to 0, below 0x80.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return value;
}

} // namespace

SingleByteText toSingleByte(std::string_view utf8, const UnmappableWriter& writeUnmappable) {
    SingleByteText result;
    result.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t codePoint = decodeOne(utf8, i);
        if (codePoint <= 0xFF) {
            result.bytes.push_back(static_cast<char>(codePoint));
        } else {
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
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result.push_back(c);
        } else {
            // Two bytes are enough for values up to 0xFF: E9 becomes C3 A9.
            result.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            result.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return result;
}

} // namespace vardel
