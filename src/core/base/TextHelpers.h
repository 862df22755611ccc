#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// Every single quote doubled, as text between quotes in SQL needs it.
std::string SqlQuote(std::string_view text);
// Every pair of adjacent single quotes made one; pairs do not overlap.
std::string SqlUnquote(std::string_view text);
// yyyy-mm-dd to dd/mm/yyyy. Only the parts are reordered: nothing is checked or padded.
std::string ToShownDate(std::string_view storedDate);
// dd/mm/yyyy to yyyy-mm-dd, the reverse of ToShownDate.
std::string ToStoredDate(std::string_view shownDate);

// Every occurrence of `what` replaced by `with`, left to right; replacements are not searched
// again.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

// The lines of a text; a line ends at CR LF, at a lone LF or at a lone CR. A text that ends with
// a break has no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);
// Every line break (CR LF, a lone LF or a lone CR) written as CR LF, as the program's files hold them.
std::string WithCrLfBreaks(std::string_view text);
// One field of a CSV line: quoted, with quotes doubled, when it holds a comma, a quote or a break.
std::string CsvField(std::string_view text);

// ASCII letters only, as SQL folds the names of tables and columns.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The leading decimal number of a text; 0 when it has none (empty or non-numeric text).
// An optional minus sign is read; values beyond 32 bits are clamped.
int LeadingNumber(std::string_view text);

} // namespace vardel
