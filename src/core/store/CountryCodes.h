#pragma once

#include <array>
#include <string_view>

#include "core/store/BuiltInLists.h"

namespace vardel {

// A country of FlagNames and the ISO 3166-1 alpha-2 code that names its flag file.
struct FlagCountry {
    std::string_view name;
    std::string_view code; // lower case, as the flag files are named
};

// In FlagNames order: entry k is the flag of picture kFirstFlagImage + k.
inline constexpr std::array<FlagCountry, FlagNames.size()> kFlagCountries = [] {
    std::array<FlagCountry, FlagNames.size()> flags{};
    for (std::size_t k = 0; k < flags.size(); ++k) {
        flags[k] = {FlagNames[k], kCountries[kFlagOrder[k]].code};
    }
    return flags;
}();

// The picture number of the flag shown for a stored country text: kFirstFlagImage + k when the text
// is FlagNames[k] exactly (letter case included), otherwise the blank picture.
int flagImageNumber(std::string_view country);

// The ISO code of a FlagNames entry; empty when the text is not one.
std::string_view countryCode(std::string_view flagName);

} // namespace vardel
