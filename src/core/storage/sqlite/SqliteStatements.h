#pragma once

#include "core/commands/ShortcutTable.h"
#include "core/prefs/ProgramOptions.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/ContactRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace vardel {

// A statement that writes one contact: the text with the values between quotes, as the run log
// and the tests read it, and the same statement with the values bound, which is what runs.
struct SaveStatement {
    std::string literalText;
    std::string boundText;
    SqlValues values;
};

// The seventeen texts in table column order; the date is turned into its stored form.
SaveStatement BuildInsertStatement(const ContactRecord& typed);
// The changed columns only; the date is turned into its stored form.
SaveStatement BuildUpdateStatement(const ContactRecord& typed, std::string_view editedRecord,
                                   const ChangedFields& changed);

// The statement that writes the keyboard table's 25 codes back, with a '?' for each code.
std::string KeysListStatement();
// The statement with the codes written in, as the run log and the tests show it.
std::string KeysListStatementText(const ShortcutTable& table);

// The statement that writes one option, with a '?' for its value.
std::string OptionUpdateStatement(const OptionToggle& toggle);
// The same with the value written in.
std::string OptionUpdateStatementText(const OptionToggle& toggle, int value);

// The revision of the version table's row 1; nullopt when the query cannot run. No row gives
// the empty text.
std::optional<std::string> ReadDatabaseVersion(Database& db);

// Copies the log at `from` to `to` with SQLite's online backup, so the copy is a consistent
// database even while the file is open, replacing `to` only once the copy is whole and checks
// out; false when `from` is no log or the copy failed.
bool CopyDatabase(const std::string& from, const std::string& to);

} // namespace vardel
