#include "core/store/CountryCodes.h"

#include "core/store/ImageTable.h"

namespace vardel {

int flagImageNumber(std::string_view country) {
    const std::optional<int> k = findListEntry(FlagNames, country);
    return k ? kFirstFlagImage + *k : kBlankImage;
}

std::string_view countryCode(std::string_view flagName) {
    const std::optional<int> k = findListEntry(FlagNames, flagName);
    return k ? kFlagCountries[*k].code : std::string_view{};
}

} // namespace vardel
