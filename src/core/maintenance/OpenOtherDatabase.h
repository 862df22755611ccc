#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vardel {

class Database;
class Reporter;
struct Requester;

inline constexpr std::string_view kOpenOtherDatabaseModule = "OpenOtherDatabase";

// Closes db and opens the chosen file in its place when it is an existing Vardel v5.00 database.
// False when it is not (reported; a file of another version is first shown through warn): db is
// then closed or holds the foreign file, and the caller opens the default database again.
bool OpenOtherDatabase(Database& db, const std::string& file, Reporter& reporter,
                       const std::function<void(const Requester&)>& warn);

} // namespace vardel
