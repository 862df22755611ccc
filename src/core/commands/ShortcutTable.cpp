#include "core/commands/ShortcutTable.h"

#include "core/store/Database.h"
#include "core/store/TextHelpers.h"

namespace vardel {

void LoadShortcutTable(Database& db, ShortcutTable& table) {
    Statement row = db.query("SELECT * FROM keyboard WHERE record='1'");
    while (row.next()) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            table[static_cast<std::size_t>(slot)] = LeadingNumber(row.textView(slot));
        }
    }
}

} // namespace vardel
