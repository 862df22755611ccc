#include "core/maintenance/DatabaseMaintenance.h"

#include "core/base/Calendar.h"
#include "core/store/Requester.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

std::string BackupFileName(const std::string& databaseFile, const LocalDateTime& today) {
    return databaseFile + "." +
           std::string(kDayNames[static_cast<std::size_t>(today.weekday % 7)].substr(0, 3));
}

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

} // namespace vardel
