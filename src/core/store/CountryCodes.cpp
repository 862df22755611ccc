#include "core/store/CountryCodes.h"

#include "core/store/ImageTable.h"

#include <unordered_map>

namespace vardel {

// Every list row looks its flag up, so the names are found through a hash table built once.
int flagImageNumber(std::string_view country) {
    static const std::unordered_map<std::string_view, int> kFlagByName = [] {
        std::unordered_map<std::string_view, int> byName;
        for (std::size_t k = 0; k < FlagNames.size(); ++k) {
            byName.emplace(FlagNames[k], kFirstFlagImage + static_cast<int>(k));
        }
        return byName;
    }();
    const auto found = kFlagByName.find(country);
    return found == kFlagByName.end() ? kBlankImage : found->second;
}

std::string_view countryCode(std::string_view flagName) {
    const std::optional<int> k = findListEntry(FlagNames, flagName);
    return k ? kFlagCountries[*k].code : std::string_view{};
}

} // namespace vardel
