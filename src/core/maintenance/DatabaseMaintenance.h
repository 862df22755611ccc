#pragma once

#include <optional>
#include <string>

#include "core/base/Clock.h"

namespace vardel {

class Database;
class Reporter;

// The default database file + "." + the first three letters of the weekday: one copy per day,
// each replaced a week later.
std::string BackupFileName(const std::string& databaseFile, const LocalDateTime& today);

// Copies the default database to today's backup with SQLite's online backup, so the copy is a
// consistent database even while the file is open, then checks that the copy opens. Reports
// the outcome under "BackupDatabase".
bool BackupDatabase(const std::string& databaseFile, const LocalDateTime& today, Reporter& reporter);

// The revision of the version table's row 1; nullopt when the query cannot run. No row gives
// the empty text.
std::optional<std::string> ReadDatabaseVersion(Database& db);

} // namespace vardel
