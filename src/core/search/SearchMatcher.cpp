/*
 * Decides in memory whether a column value satisfies a search. compile looks up the rule at the
 * type label's index in kSearchTypes, so kTypeRules must keep that order, and stores either the
 * text to compare or a LIKE pattern. For a plain pattern formOf also picks a simpler test, whose
 * literal is folded to lower case once, so that matches can often skip the wildcard matcher.
 */
#include "core/search/SearchMatcher.h"

#include "core/search/SearchQuery.h"

#include <array>

namespace vardel {

namespace {

struct TypeRule {
    SearchMatcher::Operator op;
    bool wildcardBefore; // "%" before the text
    bool wildcardAfter;  // "%" after it
};

// In the order of kSearchTypes; "Starts with" and "Ends with" put their wildcard where the
// search's statement puts it.
constexpr std::array<TypeRule, kSearchTypes.size()> kTypeRules = {{
    {SearchMatcher::Operator::Like, true, true},
    {SearchMatcher::Operator::Equal, false, false},
    {SearchMatcher::Operator::NotEqual, false, false},
    {SearchMatcher::Operator::Greater, false, false},
    {SearchMatcher::Operator::GreaterOrEqual, false, false},
    {SearchMatcher::Operator::Less, false, false},
    {SearchMatcher::Operator::LessOrEqual, false, false},
    {SearchMatcher::Operator::Like, true, false},
    {SearchMatcher::Operator::Like, false, true},
}};

// Sorts a pattern by its outer "%" runs and leaves what lies between them in literal: "%ab%" gives
// Contains with "ab", "%%" gives Every, and an empty pattern gives Exact with an empty literal.
// The literal is a view into pattern.
SearchMatcher::Form formOf(std::string_view pattern, std::string_view& literal) {
    std::size_t lead = 0;
    while (lead < pattern.size() && pattern[lead] == '%') {
        ++lead;
    }
    if (lead == pattern.size()) {
        literal = {};
        return lead > 0 ? SearchMatcher::Form::Every : SearchMatcher::Form::Exact;
    }
    std::size_t trail = 0;
    // Needs no bounds check, since the early return above left a character other than "%" to stop
    // at.
    while (pattern[pattern.size() - 1 - trail] == '%') {
        ++trail;
    }
    literal = pattern.substr(lead, pattern.size() - lead - trail);
    if (literal.find_first_of("%_") != std::string_view::npos) {
        return SearchMatcher::Form::General;
    }
    if (lead > 0) {
        return trail > 0 ? SearchMatcher::Form::Contains : SearchMatcher::Form::EndsWith;
    }
    return trail > 0 ? SearchMatcher::Form::Begins : SearchMatcher::Form::Exact;
}

} // namespace

std::optional<SearchMatcher> SearchMatcher::compile(std::string_view typeLabel, std::string_view searchText) {
    const std::optional<std::size_t> type = SearchTypeIndex(typeLabel);
    if (!type) {
        return std::nullopt;
    }
    const TypeRule& rule = kTypeRules[*type];
    SearchMatcher matcher;
    matcher.m_op = rule.op;
    if (rule.op != Operator::Like) {
        matcher.m_text = std::string(searchText);
        return matcher;
    }

    std::string pattern = std::string(rule.wildcardBefore ? "%" : "") + std::string(searchText) +
                          (rule.wildcardAfter ? "%" : "");
    // Counted before the cut at NUL: for "Sounds like", the text "ab", NUL, "c" counts six bytes,
    // yet the pattern kept is "%ab", which loses its closing wildcard and becomes EndsWith.
    matcher.m_patternBytes = pattern.size();
    matcher.m_narrowsAsTextGrows = rule.wildcardAfter;
    // LIKE reads its pattern as a C string.
    if (const std::size_t nul = pattern.find('\0'); nul != std::string::npos) {
        pattern.resize(nul);
    }
    matcher.m_text = std::move(pattern);
    matcher.m_patternIsPlain = IsPlainText(matcher.m_text);
    if (!matcher.m_patternIsPlain) {
        return matcher;
    }
    std::string_view literal;
    matcher.m_form = formOf(matcher.m_text, literal);
    matcher.m_literal = LowerAscii(literal);
    return matcher;
}

bool SearchMatcher::matches(std::string_view value, bool valueIsPlain) const {
    switch (m_op) {
    case Operator::Equal:
        return value == m_text;
    case Operator::NotEqual:
        return value != m_text;
    case Operator::Greater:
        return CompareBytes(value, m_text) > 0;
    case Operator::GreaterOrEqual:
        return CompareBytes(value, m_text) >= 0;
    case Operator::Less:
        return CompareBytes(value, m_text) < 0;
    case Operator::LessOrEqual:
        return CompareBytes(value, m_text) <= 0;
    case Operator::Like:
        break;
    }
    // The simple forms hold only when pattern and value are both plain; m_form is still General
    // for a pattern that is not.
    if (!m_patternIsPlain || !valueIsPlain) {
        return LikeMatches(m_text, value);
    }
    switch (m_form) {
    case Form::Every:
        return true;
    case Form::Contains:
        return ContainsFolded(value, m_literal);
    case Form::EndsWith:
        // The size test comes first because the unsigned subtraction would wrap for a value
        // shorter than the literal.
        return value.size() >= m_literal.size() &&
               EqualFolded(value.substr(value.size() - m_literal.size()), m_literal);
    case Form::Begins:
        return value.size() >= m_literal.size() && EqualFolded(value.substr(0, m_literal.size()), m_literal);
    case Form::Exact:
        return EqualFolded(value, m_literal);
    case Form::General:
        break;
    }
    return LikePlainMatches(m_text, value);
}

} // namespace vardel
