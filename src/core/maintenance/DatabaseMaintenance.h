#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/Clock.h"
#include "core/base/ProgramName.h"

namespace vardel {

struct Requester;

inline constexpr std::string_view kOpenOtherDatabaseModule = "OpenOtherDatabase";

// The default database file + "." + the first three letters of the weekday: one copy per day,
// each replaced a week later.
std::string BackupFileName(const std::string& databaseFile, const LocalDateTime& today);

// Re-opening the default log creates its file when it is missing. Once the log has been open in
// this run, a missing file means its drive or folder went away rather than a first start, and a
// new empty log there would hide the real one: the question to ask before creating it; nothing
// when the log may be opened as usual.
std::optional<Requester> MissingDefaultLogQuestion(const std::string& databaseFile, bool openedThisRun);
inline constexpr std::string_view kNotReopened =
    "The default database was not re-opened: its file is missing.";

inline constexpr std::string_view kOpenLogTitle = "Open another database";
inline constexpr std::string_view kCopyLogTitle = "Copy this log to";
inline constexpr std::string_view kServerPasswordHint =
    "Passwords are never kept by " VARDEL_NAME ": put yours in ~/.pgpass, in PGPASSWORD or in a "
    "service file, as for every PostgreSQL program.";
inline constexpr std::string_view kServerLogModule = "ServerLog";

// The shared log this station opens at start-up in place of the default one: its connection text
// (never a password, which the text is refused for), kept in a file beside the station's log.
// Nothing when no server log is remembered or the file cannot be read.
std::optional<std::string> RememberedServerLog(const std::string& file);
// False when the file could not be written; the station then starts with its default log.
bool RememberServerLog(const std::string& file, std::string_view connectionText);
// The next start opens the default log again; false when the file stays.
bool ForgetServerLog(const std::string& file);

} // namespace vardel
