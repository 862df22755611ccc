/*
 * Searches a pick list from the front, so a text listed twice would give its first position.
 */
#include "core/store/BuiltInLists.h"

#include <algorithm>

namespace vardel {

std::optional<int> findListEntry(std::span<const std::string_view> list, std::string_view text) {
    const auto it = std::find(list.begin(), list.end(), text);
    if (it == list.end()) {
        return std::nullopt;
    }
    return static_cast<int>(it - list.begin());
}

} // namespace vardel
