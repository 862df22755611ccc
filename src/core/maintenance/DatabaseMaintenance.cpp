#include "core/maintenance/DatabaseMaintenance.h"

#include "core/base/Calendar.h"
#include "core/base/Database.h"
#include "core/base/Reporter.h"

#include <sqlite3.h>

#include <cstdio>

namespace vardel {

std::string BackupFileName(const std::string& databaseFile, const LocalDateTime& today) {
    return databaseFile + "." +
           std::string(kDayNames[static_cast<std::size_t>(today.weekday % 7)].substr(0, 3));
}

namespace {

bool copyDatabase(const std::string& from, const std::string& to) {
    Database source = Database::open(from);
    // The copy is made beside the backup and renamed over it, so a failed copy never spoils
    // last week's backup.
    const std::string partial = to + ".part";
    std::remove(partial.c_str());
    Database target = Database::open(partial);
    if (!source.isOpen() || !target.isOpen()) {
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (backup == nullptr) {
        return false;
    }
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    target.close();
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        std::remove(partial.c_str());
        return false;
    }
    Database check = Database::open(partial);
    Statement integrity = check.query("PRAGMA quick_check");
    const bool sound = integrity.next() && integrity.text(0) == "ok";
    integrity = Statement();
    check.close();
    if (!sound || std::rename(partial.c_str(), to.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

} // namespace

bool BackupDatabase(const std::string& databaseFile, const LocalDateTime& today, Reporter& reporter) {
    const std::string backupFile = BackupFileName(databaseFile, today);
    if (!copyDatabase(databaseFile, backupFile)) {
        reporter.error("BackupDatabase",
                       databaseFile + " could not be backed up to disk, disk or program error.");
        return false;
    }
    reporter.info("BackupDatabase", "Database backed up to " + backupFile);
    return true;
}

std::optional<std::string> ReadDatabaseVersion(Database& db) {
    Statement row = db.query("SELECT * FROM version WHERE record='1'");
    if (!row.ok()) {
        return std::nullopt;
    }
    std::string version;
    while (row.next()) {
        version = row.text(0);
    }
    if (row.failed()) {
        return std::nullopt;
    }
    return version;
}

} // namespace vardel
