#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/ContactRecord.h"

namespace vardel {

// The flag picture of an entry of CountryList: the picture of that country's flag spelling.
int CountryEntryFlagImage(std::size_t entry);

// The CountryList entry of the user's locale, given the territory's two-letter code and its English
// name. The English name is tried first; the code finds the entries whose English name is spelled
// differently here ("Russian Federation", "Viet Nam"). Nothing when neither matches.
std::optional<std::string_view> CountryForLocale(std::string_view territoryCode,
                                                 std::string_view englishName);

// Upper-cases the first character of the text and every character after a space; nothing else
// changes, and only the space counts as a word break ("van-der berg" becomes "Van-der Berg").
// upperCase maps one character to its upper case, or to itself when it has none.
using UpperCaseFunction = char32_t (*)(char32_t);
std::string CapitaliseWords(std::string_view text, UpperCaseFunction upperCase);

} // namespace vardel
