#include "core/maintenance/DatabaseMaintenance.h"

#include "core/base/Calendar.h"
#include "core/base/Database.h"
#include "core/base/OutputFile.h"
#include "core/base/Reporter.h"
#include "core/store/Schema.h"

#include <sqlite3.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

std::string BackupFileName(const std::string& databaseFile, const LocalDateTime& today) {
    return databaseFile + "." +
           std::string(kDayNames[static_cast<std::size_t>(today.weekday % 7)].substr(0, 3));
}

namespace {

// The source is opened for reading only, so a default file that was moved or deleted is a
// failed backup rather than a new empty database copied over last week's good one. An empty
// file or one without the contacts table is no log to back up either.
bool copyDatabase(const std::string& from, const std::string& to) {
    if (!IsFileOrMissing(to)) {
        return false;
    }
    Database source = Database::openReadOnly(from);
    if (!source.isOpen() ||
        source.lastRowText("SELECT name FROM sqlite_master WHERE type='table' AND name='vardel'")
                .value_or("") != "vardel") {
        return false;
    }
    const std::string partial = TemporaryPathFor(to);
    ::unlink(partial.c_str());
    bool copied = false;
    {
        Database target = Database::open(partial);
        sqlite3_backup* backup =
            target.isOpen() ? sqlite3_backup_init(target.handle(), "main", source.handle(), "main") : nullptr;
        if (backup != nullptr) {
            const int stepped = sqlite3_backup_step(backup, -1);
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
        }
    }
    if (copied) {
        Database check = Database::openReadOnly(partial);
        Statement integrity = check.query("PRAGMA quick_check");
        copied = integrity.next() && integrity.text(0) == "ok";
    }
    if (!copied) {
        ::unlink(partial.c_str());
        return false;
    }
    return ReplaceWithTemporary(partial, to);
}

} // namespace

std::optional<Requester> MissingDefaultLogQuestion(const std::string& databaseFile, bool openedThisRun) {
    struct stat info {};
    if (!openedThisRun || ::stat(databaseFile.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
        return std::nullopt;
    }
    return Requester{
        "Database missing",
        "The database file " + databaseFile +
            " is missing, though it was open earlier in this run; its drive may have been removed.\n\n"
            "Create a new, empty database in its place?"};
}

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
