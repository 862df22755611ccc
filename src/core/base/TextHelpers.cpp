/*
 * Small text conversions for SQL literals, dates, numbers, CSV fields and line breaks. Each
 * function works on its arguments alone and keeps no state, so there is no order of calls to
 * respect. They work byte by byte and treat only ASCII characters specially, so UTF-8 text passes
 * through whole. Malformed input is not reported: it yields a best-effort result, such as 0 for a
 * text with no number.
 */
#include "core/base/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vardel {

namespace {

// Fields 1 to 3 of a text split at a separator; the third runs to the next separator or the end.
std::array<std::string_view, 3> firstThreeFields(std::string_view text, char separator) {
    // Fields that the text does not reach stay empty views.
    std::array<std::string_view, 3> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size() && start <= text.size(); ++i) {
        const std::size_t end = text.find(separator, start);
        fields[i] = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return fields;
}

std::string reorderDate(std::string_view text, char from, char to) {
    if (text.empty()) {
        return {};
    }
    // "2024-05-17" splits into 2024, 05 and 17 and comes out as "17/05/2024". With no separator at
    // all, "2024" gives "//2024"; anything after a third separator is dropped.
    const auto fields = firstThreeFields(text, from);
    std::string result;
    result.reserve(text.size());
    result.append(fields[2]).push_back(to);
    result.append(fields[1]).push_back(to);
    result.append(fields[0]);
    return result;
}

} // namespace

// Adds no surrounding quotes; the caller writes those. O'Brien becomes O''Brien.
std::string SqlQuote(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    for (const char c : text) {
        result.push_back(c);
        if (c == '\'') {
            result.push_back('\'');
        }
    }
    return result;
}

std::string SqlUnquote(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        result.push_back(text[i]);
        // Skipping the second quote of a pair keeps it from starting another pair: three quotes in
        // a row become two.
        if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
            ++i;
        }
    }
    return result;
}

std::string ToShownDate(std::string_view storedDate) {
    return reorderDate(storedDate, '-', '/');
}

std::string ToStoredDate(std::string_view shownDate) {
    return reorderDate(shownDate, '/', '-');
}

// Leading spaces are not skipped, so " 5" gives 0 while "12abc" gives 12. A plus sign is accepted
// too.
int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after every digit keeps the 64-bit value from overflowing however many digits
        // follow. The sign is applied afterwards, so the lowest result is -2147483647.
        if (value > INT32_MAX) {
            value = INT32_MAX;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// `what` must hold at least one character, since the search moves on by its length.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(what); found != std::string_view::npos;
         found = text.find(what, start)) {
        result.append(text.substr(start, found - start)).append(with);
        start = found + what.size();
    }
    result.append(text.substr(start));
    return result;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The lines are views into `text`, which must outlive them. Blank lines are kept as empty views.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is stepped over as one break; LF CR counts as two and leaves an empty line between
        // them.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

std::string CsvField(std::string_view text) {
    // Spaces at either end do not cause quoting.
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string WithCrLfBreaks(std::string_view text) {
    if (text.find_first_of("\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // Skipping the LF of a CR LF pair stops it from being written as a second break, so
            // converting a text twice changes nothing more.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            result += "\r\n";
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

} // namespace vardel
