#include "core/commands/ShortcutTable.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/commands/ShortcutCode.h"
#include "core/store/Schema.h"

namespace vardel {

namespace {

// The keyboard table's columns in slot order, as the codes are bound.
constexpr std::array<std::string_view, kKeyboardSlotCount> kKeyboardColumns = [] {
    std::array<std::string_view, kKeyboardSlotCount> columns{};
    for (const CommandSlot& slot : kCommandSlots) {
        if (slot.inKeyboardTable()) {
            columns[static_cast<std::size_t>(slot.slot)] = slot.keyboardColumn;
        }
    }
    return columns;
}();

} // namespace

void LoadShortcutTable(Database& db, ShortcutTable& table) {
    Statement row = db.query("SELECT * FROM keyboard WHERE record='1'");
    while (row.next()) {
        for (int slot = 0; slot < kKeyboardSlotCount; ++slot) {
            table[static_cast<std::size_t>(slot)] = ShortcutCode::usable(LeadingNumber(row.textView(slot)));
        }
    }
    for (const CommandSlot& slot : kCommandSlots) {
        if (slot.inKeyboardTable()) {
            continue;
        }
        // A log from before the command has no row: the command keeps its default.
        const std::optional<std::string> stored =
            db.lastRowText("SELECT value FROM preferences WHERE name=?", {LaterShortcutName(slot.slot)});
        table[static_cast<std::size_t>(slot.slot)] =
            stored && !stored->empty() ? ShortcutCode::usable(LeadingNumber(*stored)) : slot.defaultShortcut;
    }
}

std::string LaterShortcutName(Slot slot) {
    return "shortcut." + std::string(commandSlot(slot).keyboardColumn);
}

std::string KeysListStatement() {
    return RecordOneUpdate("keyboard", kKeyboardColumns);
}

std::string KeysListStatementText(const ShortcutTable& table) {
    // Keeps its own spacing and capitals: this text is compared byte for byte.
    std::string sql = "UPDATE keyboard SET   ";
    for (const CommandSlot& slot : kCommandSlots) {
        if (!slot.inKeyboardTable()) {
            continue;
        }
        if (slot.slot != Slot::BackupDatabase) {
            sql += ", ";
        }
        sql += std::string(slot.keyboardColumn) + "='" +
               std::to_string(table[static_cast<std::size_t>(slot.slot)]) + "'";
    }
    return sql + " Where record='1'";
}

bool SaveKeysList(Database& db, const ShortcutTable& table, Reporter& reporter) {
    SqlValues codes;
    for (int slot = 0; slot < kKeyboardSlotCount; ++slot) {
        codes.emplace_back(std::to_string(table[static_cast<std::size_t>(slot)]));
    }
    Transaction transaction(db);
    bool saved = transaction.active() && db.execute(KeysListStatement(), codes);
    for (const CommandSlot& slot : kCommandSlots) {
        if (saved && !slot.inKeyboardTable()) {
            saved =
                db.execute(kPreferencesUpsert, {LaterShortcutName(slot.slot),
                                                std::to_string(table[static_cast<std::size_t>(slot.slot)])});
        }
    }
    if (!saved || !transaction.commit()) {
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
