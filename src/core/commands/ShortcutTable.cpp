#include "core/commands/ShortcutTable.h"

#include "core/commands/ShortcutCode.h"
#include "core/shell/Reporter.h"
#include "core/store/Database.h"
#include "core/store/TextHelpers.h"

namespace vardel {

namespace {

template <typename Value> std::string keysList(Value value) {
    std::string sql = "UPDATE keyboard SET   ";
    for (const CommandSlot& slot : kCommandSlots) {
        if (slot.slot != Slot::BackupDatabase) {
            sql += ", ";
        }
        sql += std::string(slot.keyboardColumn) + "=" + value(slot.slot);
    }
    return sql + " Where record='1'";
}

} // namespace

void LoadShortcutTable(Database& db, ShortcutTable& table) {
    Statement row = db.query("SELECT * FROM keyboard WHERE record='1'");
    while (row.next()) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            table[static_cast<std::size_t>(slot)] = ShortcutCode::usable(LeadingNumber(row.textView(slot)));
        }
    }
}

std::string KeysListStatement() {
    return keysList([](Slot) { return std::string("?"); });
}

std::string KeysListStatementText(const ShortcutTable& table) {
    return keysList(
        [&](Slot slot) { return "'" + std::to_string(table[static_cast<std::size_t>(slot)]) + "'"; });
}

bool SaveKeysList(Database& db, const ShortcutTable& table, Reporter& reporter) {
    SqlValues codes;
    for (const std::int32_t code : table) {
        codes.emplace_back(std::to_string(code));
    }
    if (!db.execute(KeysListStatement(), codes)) {
        reporter.error("SaveKeysList", db.lastError());
        return false;
    }
    return true;
}

std::optional<Slot> FindShortcutOwner(const ShortcutTable& table, std::int32_t code) {
    std::optional<Slot> owner;
    for (const CommandSlot& slot : kCommandSlots) {
        if (table[static_cast<std::size_t>(slot.slot)] == code) {
            owner = slot.slot;
        }
    }
    return owner;
}

std::string DuplicateShortcutText(std::string_view label) {
    return "This shortcut has already been assigned to \r\n\r\n\"" + std::string(label) +
           "\"\r\n\r\nPlease try another combination.";
}

} // namespace vardel
