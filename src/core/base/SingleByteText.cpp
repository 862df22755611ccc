#include "core/base/SingleByteText.h"

#include "core/base/Utf8.h"

namespace vardel {

SingleByteText toSingleByte(std::string_view utf8, const UnmappableWriter& writeUnmappable) {
    SingleByteText result;
    result.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Sequence sequence = decodeUtf8At(utf8, i);
        // A byte that starts no valid sequence is a character nobody can name.
        const char32_t codePoint = sequence.valid ? sequence.codePoint : 0xFFFD;
        i += sequence.length;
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
        appendUtf8(result, static_cast<unsigned char>(c));
    }
    return result;
}

} // namespace vardel
