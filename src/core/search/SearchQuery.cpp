/*
 * Finds a search type's position by exact, case-sensitive comparison of its label, taking the
 * first match.
 */
#include "core/search/SearchQuery.h"

namespace vardel {

std::optional<std::size_t> SearchTypeIndex(std::string_view label) {
    for (std::size_t type = 0; type < kSearchTypes.size(); ++type) {
        if (kSearchTypes[type] == label) {
            return type;
        }
    }
    return std::nullopt;
}

} // namespace vardel
