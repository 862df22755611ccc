#pragma once

#include "core/base/TextMatch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vardel {

// The comparison of one search type, decided in memory exactly as the search's statement has
// SQLite decide it for one non-NULL column value.
class SearchMatcher final {
public:
    enum class Operator { Like, Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual };

    // What a LIKE pattern asks of a plain value, when it is that simple; General otherwise.
    enum class Form {
        Every,    // only "%": any value, empty included
        Contains, // %text%
        EndsWith, // %text
        Begins,   // text%
        Exact,    // text, letters in either case
        General,  // "_" or "%" between other characters
    };

    // Nothing for a type label that is none of the nine.
    static std::optional<SearchMatcher> compile(std::string_view typeLabel, std::string_view searchText);

    bool matches(std::string_view value, bool valueIsPlain) const;

    Operator op() const { return m_op; }
    // The compared text, or the LIKE pattern up to its first NUL.
    const std::string& text() const { return m_text; }
    Form form() const { return m_form; }
    bool isLike() const { return m_op == Operator::Like; }
    // A LIKE with "%" after the text: a longer text can only find fewer values, as "%" + text +
    // more + "%" asks for "%" + text + "%" and more, and text + more + "%" for text + "%" and
    // more. Not so with the "%" before the text alone nor for the comparisons.
    bool narrowsAsTextGrows() const { return m_narrowsAsTextGrows; }
    // The bytes SQLite holds against its LIKE pattern length limit.
    std::size_t patternBytes() const { return m_patternBytes; }

private:
    Operator m_op = Operator::Like;
    Form m_form = Form::General;
    std::string m_text;    // the compared text, or the LIKE pattern up to its first NUL
    std::string m_literal; // the pattern's text without its "%", lower-cased, for the simple forms
    bool m_patternIsPlain = false;
    bool m_narrowsAsTextGrows = false;
    std::size_t m_patternBytes = 0;
};

} // namespace vardel
