#pragma once

#include <array>
#include <cstdint>

#include "core/commands/CommandSlots.h"

namespace vardel {

class Database;

using ShortcutTable = std::array<std::int32_t, kSlotCount>;

// Fills the table from the keyboard row; a failed read keeps the table as it was.
void LoadShortcutTable(Database& db, ShortcutTable& table);

} // namespace vardel
