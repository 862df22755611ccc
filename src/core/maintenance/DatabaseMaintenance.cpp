/*
 * Names the weekday backup, decides whether a vanished default log calls for a question, and keeps
 * the remembered server connection in a small text file. The functions share no state; those for
 * the server log meet through the file whose path the caller passes.
 */
#include "core/maintenance/DatabaseMaintenance.h"

#include "core/base/Calendar.h"
#include "core/base/OutputFile.h"
#include "core/store/Requester.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

std::string BackupFileName(const std::string& databaseFile, const LocalDateTime& today) {
    // Weekday 7 wraps to index 0; a day named Monday gives the suffix ".Mon".
    return databaseFile + "." +
           std::string(kDayNames[static_cast<std::size_t>(today.weekday % 7)].substr(0, 3));
}

std::optional<Requester> MissingDefaultLogQuestion(const std::string& databaseFile, bool openedThisRun) {
    struct stat info {};
    // errno is read only after stat has failed; failures other than a missing path, such as denied
    // access, raise no question.
    if (!openedThisRun || ::stat(databaseFile.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
        return std::nullopt;
    }
    return Requester{
        "Database missing",
        "The database file " + databaseFile +
            " is missing, though it was open earlier in this run; its drive may have been removed.\n\n"
            "Create a new, empty database in its place?"};
}

std::optional<std::string> RememberedServerLog(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string connectionText = text.str();
    // Drops the newline RememberServerLog appends; a file of blanks counts as nothing remembered.
    while (!connectionText.empty() && std::isspace(static_cast<unsigned char>(connectionText.back())) != 0) {
        connectionText.pop_back();
    }
    if (connectionText.empty()) {
        return std::nullopt;
    }
    return connectionText;
}

bool RememberServerLog(const std::string& file, std::string_view connectionText) {
    return WriteWholeFile(file, std::string(connectionText) + "\n");
}

bool ForgetServerLog(const std::string& file) {
    // A file already gone counts as forgotten.
    return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

} // namespace vardel
