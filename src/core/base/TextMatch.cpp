/*
 * Decides SQL LIKE matches the way SQLite does, and compares or searches text with ASCII letters
 * folded. LikeMatches decodes characters and takes malformed input; LikePlainMatches compares
 * bytes and gives the same answer only when both its texts have passed IsPlainText. The two share
 * one backtracking scheme, so a change to the matching rules has to be made in both. The folded
 * comparisons lower only their first argument and expect the needle to have been through
 * LowerAscii already.
 */
#include "core/base/TextMatch.h"

#include "core/base/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vardel {

namespace {

using Byte = unsigned char;

bool isContinuation(Byte b) {
    return (b & 0xC0) == 0x80;
}

bool isAsciiLetter(Byte b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

Byte lowerAscii(Byte b) {
    return b >= 'A' && b <= 'Z' ? static_cast<Byte>(b + ('a' - 'A')) : b;
}

// The value bits a lead byte carries, the way SQLite's decoder takes them: beyond the four-byte
// forms it keeps reading, so 0xF8 to 0xFD still give a few bits and 0xFE, 0xFF give none.
std::uint32_t leadBits(Byte b) {
    // Called only for bytes from 0xC0 up. For C3 A9 the lead gives 3, and the continuation byte
    // then makes it 3 * 64 + 41 = 233.
    if (b < 0xE0) {
        return b & 0x1Fu;
    }
    if (b < 0xF0) {
        return b & 0x0Fu;
    }
    if (b < 0xF8) {
        return b & 0x07u;
    }
    if (b < 0xFC) {
        return b & 0x03u;
    }
    return b < 0xFE ? b & 0x01u : 0;
}

// One character as SQLite reads it: a lead byte takes every continuation byte after it, however
// many; a stray continuation byte is a character of its own; overlong forms, surrogates and
// U+FFFE/U+FFFF read as U+FFFD.
std::uint32_t readCharacter(const Byte*& at, const Byte* end) {
    // The caller must make sure that `at` is before `end`, as the first byte is read unchecked.
    std::uint32_t c = *at++;
    if (c >= 0xC0) {
        c = leadBits(static_cast<Byte>(c));
        while (at < end && isContinuation(*at)) {
            // The value is unsigned, so a long run of continuation bytes just shifts the high bits
            // out.
            c = (c << 6) + (0x3Fu & *at++);
        }
        // Keeps C0 A5 from reading as "%". Only values under 0x80 are caught as overlong: E0 83 A9
        // still reads as 233.
        if (c < 0x80 || (c & 0xFFFFF800u) == 0xD800 || (c & 0xFFFFFFFEu) == 0xFFFE) {
            c = 0xFFFD;
        }
    }
    return c;
}

bool sameCharacter(std::uint32_t patternChar, std::uint32_t valueChar) {
    if (patternChar == valueChar) {
        return true;
    }
    // Both must be ASCII before the casts to a byte; otherwise U+0141 would be cut to 0x41 and
    // match "a".
    return patternChar < 0x80 && valueChar < 0x80 &&
           lowerAscii(static_cast<Byte>(patternChar)) == lowerAscii(static_cast<Byte>(valueChar));
}

std::string_view untilNul(std::string_view text) {
    const std::size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Bytes of the character a plain text's lead byte starts.
std::size_t plainCharacterLength(Byte lead) {
    // Holds only for the first byte of a character in validated text; a continuation byte would
    // give 2.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

} // namespace

bool IsPlainText(std::string_view text) {
    const auto* at = reinterpret_cast<const Byte*>(text.data());
    const Byte* end = at + text.size();
    while (at < end) {
        const Byte b = *at;
        if (b < 0x80) {
            // LikeMatches stops at a NUL but the byte matcher does not look for one, so such a
            // text must take the character route.
            if (b == 0) {
                return false;
            }
            ++at;
            continue;
        }
        // The character route reads U+FFFE, U+FFFF and malformed sequences all as U+FFFD and finds
        // them equal, while their bytes differ. Texts holding any of these are therefore turned
        // away.
        const Utf8Sequence sequence =
            decodeUtf8At(text, static_cast<std::size_t>(at - reinterpret_cast<const Byte*>(text.data())));
        // U+FFFD to U+FFFF: the replacement character stands in for malformed bytes.
        if (!sequence.valid || (sequence.codePoint >= 0xFFFD && sequence.codePoint <= 0xFFFF)) {
            return false;
        }
        at += sequence.length;
    }
    return true;
}

// Both matchers walk the pattern once, going back only to the last "%" met, which is all a
// pattern made of "%", "_" and single characters ever needs.
bool LikeMatches(std::string_view patternText, std::string_view valueText) {
    const std::string_view patternPart = untilNul(patternText);
    const std::string_view valuePart = untilNul(valueText);
    const auto* p = reinterpret_cast<const Byte*>(patternPart.data());
    const Byte* patternEnd = p + patternPart.size();
    const auto* v = reinterpret_cast<const Byte*>(valuePart.data());
    const Byte* valueEnd = v + valuePart.size();
    const Byte* starPattern = nullptr;
    const Byte* starValue = nullptr;
    while (v < valueEnd) {
        if (p < patternEnd) {
            const Byte* nextPattern = p;
            const std::uint32_t c = readCharacter(nextPattern, patternEnd);
            // The pattern is looked at first, so a "%" in it is a wildcard even where the value
            // holds a "%" too.
            if (c == '%') {
                // Remembers the pattern just after the "%" and where its run starts in the value;
                // the run is empty at first. A later "%" overwrites both, because the earliest
                // match for the part before it leaves the most value for the rest.
                starPattern = nextPattern;
                starValue = v;
                p = nextPattern;
                continue;
            }
            const Byte* nextValue = v;
            const std::uint32_t c2 = readCharacter(nextValue, valueEnd);
            if (c == '_' || sameCharacter(c, c2)) {
                p = nextPattern;
                v = nextValue;
                continue;
            }
        }
        // With no "%" before the mismatch, nothing can take up the difference.
        if (starPattern == nullptr) {
            return false;
        }
        // Lengthens the run of the last "%" by one character and retries from there. For "%ab" on
        // "aab", the "b" fails against the second "a", the run grows to "a", and "ab" then matches
        // the rest.
        readCharacter(starValue, valueEnd);
        v = starValue;
        p = starPattern;
    }
    // The value is used up, so what remains of the pattern may only be "%": "a%" matches "a", but
    // "a_" does not.
    while (p < patternEnd) {
        if (readCharacter(p, patternEnd) != '%') {
            return false;
        }
    }
    return true;
}

bool LikePlainMatches(std::string_view patternText, std::string_view valueText) {
    const auto* p = reinterpret_cast<const Byte*>(patternText.data());
    const Byte* patternEnd = p + patternText.size();
    const auto* v = reinterpret_cast<const Byte*>(valueText.data());
    const Byte* valueEnd = v + valueText.size();
    const Byte* starPattern = nullptr;
    const Byte* starValue = nullptr;
    while (v < valueEnd) {
        if (p < patternEnd) {
            if (*p == '%') {
                starPattern = ++p;
                starValue = v;
                continue;
            }
            if (*p == '_') {
                ++p;
                // The value is at the start of a character here: multi-byte characters matched so
                // far had the same bytes on both sides, and "_" never occurs inside one.
                v += plainCharacterLength(*v);
                continue;
            }
            if (*p == *v || (isAsciiLetter(*p) && lowerAscii(*p) == lowerAscii(*v))) {
                ++p;
                ++v;
                continue;
            }
        }
        if (starPattern == nullptr) {
            return false;
        }
        // Moves by a whole character, so a retry never starts in the middle of one.
        starValue += plainCharacterLength(*starValue);
        v = starValue;
        p = starPattern;
    }
    while (p < patternEnd && *p == '%') {
        ++p;
    }
    return p == patternEnd;
}

int CompareBytes(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    // The test for zero keeps memcmp from being given the null pointer an empty view may hold.
    // Callers may rely on the sign of the result only, not its size.
    const int bytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (bytes != 0) {
        return bytes;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(lowerAscii(static_cast<Byte>(c)));
    }
    return lower;
}

// An upper-case ASCII letter in `lowerNeedle` can never match, since only `a` is folded.
bool EqualFolded(std::string_view a, std::string_view lowerNeedle) {
    if (a.size() != lowerNeedle.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(static_cast<Byte>(a[i])) != static_cast<Byte>(lowerNeedle[i])) {
            return false;
        }
    }
    return true;
}

bool ContainsFolded(std::string_view haystack, std::string_view lowerNeedle) {
    if (lowerNeedle.empty()) {
        return true;
    }
    // Also keeps the unsigned subtraction for `lastStart` from wrapping round.
    if (haystack.size() < lowerNeedle.size()) {
        return false;
    }
    const auto first = static_cast<Byte>(lowerNeedle[0]);
    const std::size_t lastStart = haystack.size() - lowerNeedle.size();
    for (std::size_t i = 0; i <= lastStart; ++i) {
        // The first byte is tested before the whole needle to pass over most positions cheaply.
        if (lowerAscii(static_cast<Byte>(haystack[i])) == first &&
            EqualFolded(haystack.substr(i, lowerNeedle.size()), lowerNeedle)) {
            return true;
        }
    }
    return false;
}

} // namespace vardel
