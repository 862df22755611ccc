#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/Clock.h"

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

} // namespace vardel
