#include "core/store/CountryCodes.h"

#include "core/store/ImageTable.h"

#include <algorithm>

namespace vardel {

// Every list row looks its flag up, so the sorted names are searched by halves.
static_assert(std::is_sorted(FlagNames.begin(), FlagNames.end()));

int flagImageNumber(std::string_view country) {
    const auto found = std::lower_bound(FlagNames.begin(), FlagNames.end(), country);
    if (found == FlagNames.end() || *found != country) {
        return kBlankImage;
    }
    return kFirstFlagImage + static_cast<int>(found - FlagNames.begin());
}

std::string_view countryCode(std::string_view flagName) {
    const std::optional<int> k = findListEntry(FlagNames, flagName);
    return k ? kFlagCountries[*k].code : std::string_view{};
}

} // namespace vardel
