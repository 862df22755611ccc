#include "core/maintenance/OpenOtherDatabase.h"
#include "core/base/ProgramName.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/store/KeptFieldTable.h"
#include "core/store/Schema.h"

#include <filesystem>

namespace vardel {

bool OpenOtherDatabase(Database& db, const std::string& file, Reporter& reporter,
                       const std::function<void(const Requester&)>& warn) {
    db.close();
    // A file that is not there would be created empty by the open; only existing files are taken.
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        db = Database::open(file);
    }
    if (!db.isOpen()) {
        reporter.error(kOpenOtherDatabaseModule,
                       "Cannot open " + file + ", could not get a database handle.");
        return false;
    }
    const std::optional<std::string> version = ReadDatabaseVersion(db);
    if (!version) {
        reporter.error(kOpenOtherDatabaseModule,
                       "Could not retrieve database version number from foreign database.");
        return false;
    }
    if (*version != kDatabaseVersion) {
        const Requester wrong{"Wrong database version",
                              "This is not a " VARDEL_TITLE " database, reopening the system default one."};
        warn(wrong);
        reporter.error(kOpenOtherDatabaseModule, wrong.text);
        return false;
    }
    // A log written by an older version gets the table for fields kept beside the columns.
    CreateKeptFieldTable(db);
    return true;
}

} // namespace vardel
