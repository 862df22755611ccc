/*
 * Decodes, checks, writes and repairs UTF-8. decodeUtf8At is the strict decoder on which the rest
 * relies: the validity test scans with it up to the first bad sequence, and the repair continues
 * from that point, copying valid sequences and re-encoding each bad byte as a code point. Nothing
 * is dropped on the way, as an invalid sequence always counts as one byte.
 */
#include "core/base/Utf8.h"

namespace vardel {

// `i` must be less than the text's size; only the bytes after the first are checked against the
// end.
Utf8Sequence decodeUtf8At(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const Utf8Sequence invalid{lead, 1, false};
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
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
        return invalid;
    }
    if (i + length > text.size()) {
        return invalid;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return invalid;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest value that needs each length, indexed by that length. C0 AF decodes to 0x2F,
    // below the 0x80 for two bytes, and is refused as over-long.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return invalid;
    }
    return {value, length, true};
}

// Does not check `c`: a surrogate would be written as three bytes that decodeUtf8At refuses.
// U+00E9 gives C3 (0xC0 | 3) and A9 (0x80 | 0x29).
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

namespace {

// How many leading bytes of the text are valid UTF-8.
std::size_t validUtf8Prefix(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Sequence sequence = decodeUtf8At(text, i);
        if (!sequence.valid) {
            break;
        }
        i += sequence.length;
    }
    return i;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    return validUtf8Prefix(text) == text.size();
}

// The result views either `text` or `scratch`, so both must outlive it. `text` must not itself
// view `scratch`, which is overwritten while `text` is still being read.
std::string_view asValidUtf8(std::string_view text, std::string& scratch) {
    std::size_t i = validUtf8Prefix(text);
    if (i == text.size()) {
        return text;
    }
    scratch.assign(text.substr(0, i));
    while (i < text.size()) {
        // An invalid sequence is its first byte alone, whose code point is the byte's value.
        const Utf8Sequence sequence = decodeUtf8At(text, i);
        if (sequence.valid) {
            scratch.append(text.substr(i, sequence.length));
        } else {
            // A final byte E9, as in a Latin-1 "café", announces three bytes that are not there;
            // it is written as C3 A9.
            appendUtf8(scratch, sequence.codePoint);
        }
        i += sequence.length;
    }
    return scratch;
}

} // namespace vardel
