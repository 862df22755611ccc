/*
 * Finds the country list's entry for an entity name. The table of entities with a country of their
 * own is asked first by binary search, and the country list itself answers for the rest.
 */
#include "core/contacts/EntityCountries.h"

#include "core/store/BuiltInLists.h"

#include <algorithm>

namespace vardel {

namespace {
// The strict comparison also refuses an entity listed twice, so a wrong order or a duplicate row
// stops the build.
constexpr bool sortedByEntity() {
    for (std::size_t i = 1; i < kEntityCountries.size(); ++i) {
        if (!(kEntityCountries[i - 1].entity < kEntityCountries[i].entity)) {
            return false;
        }
    }
    return true;
}
static_assert(sortedByEntity(), "kEntityCountries is searched by halves, so it stays sorted by entity");
} // namespace

std::optional<std::string_view> CountryForEntity(std::string_view entity) {
    const auto row =
        std::lower_bound(kEntityCountries.begin(), kEntityCountries.end(), entity,
                         [](const EntityCountry& a, std::string_view b) { return a.entity < b; });
    if (row != kEntityCountries.end() && row->entity == entity) {
        return row->country;
    }
    if (const auto index = findListEntry(CountryList, entity)) {
        return CountryList[static_cast<std::size_t>(*index)];
    }
    return std::nullopt;
}

} // namespace vardel
