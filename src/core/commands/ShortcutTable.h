#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/base/ProgramName.h"
#include "core/commands/CommandSlots.h"

namespace vardel {

class Database;
class Reporter;

using ShortcutTable = std::array<std::int32_t, kSlotCount>;

// Fills the table from the keyboard row and the later slots' preferences rows; a failed read
// keeps the table as it was. A code that
// names no usable key reads as 0, so only that command loses its shortcut.
void LoadShortcutTable(Database& db, ShortcutTable& table);

// The name of the preferences row that keeps the shortcut of a slot outside the keyboard table.
std::string LaterShortcutName(Slot slot);

// The statement that writes the keyboard table's 25 codes back, with a '?' for each code.
std::string KeysListStatement();
// The statement with the codes written in, as the run log and the tests show it.
std::string KeysListStatementText(const ShortcutTable& table);
// Writes the table into the keyboard row; on failure reports the database's own error under
// "SaveKeysList" and returns false.
bool SaveKeysList(Database& db, const ShortcutTable& table, Reporter& reporter);
inline constexpr std::string_view kKeysListSaved =
    VARDEL_TITLE " keyboard shortcut changes saved, changes reloaded.";

// The slot that already holds the code; the last one in slot order when several do.
std::optional<Slot> FindShortcutOwner(const ShortcutTable& table, std::int32_t code);
// The requester text that refuses a code already held by the command of that label.
std::string DuplicateShortcutText(std::string_view label);
inline constexpr std::string_view kDuplicateShortcutTitle = "Duplicate ShortCut";

} // namespace vardel
