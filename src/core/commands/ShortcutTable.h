#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/ProgramName.h"
#include "core/commands/CommandSlots.h"

namespace vardel {

using ShortcutTable = std::array<std::int32_t, kSlotCount>;

// The name of the preferences row that keeps the shortcut of a slot outside the keyboard table.
std::string LaterShortcutName(Slot slot);

inline constexpr std::string_view kKeysListSaved =
    VARDEL_TITLE " keyboard shortcut changes saved, changes reloaded.";

// The slot that already holds the code; the last one in slot order when several do.
std::optional<Slot> FindShortcutOwner(const ShortcutTable& table, std::int32_t code);
// The requester text that refuses a code already held by the command of that label.
std::string DuplicateShortcutText(std::string_view label);
inline constexpr std::string_view kDuplicateShortcutTitle = "Duplicate ShortCut";

} // namespace vardel
