#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vardel {

class Database;
class Reporter;

struct OperatorIdentity {
    std::string callsign;
    std::string location;
};

// The operator's own callsign and location from the userdata row; nullopt (reported) when
// the row cannot be read.
std::optional<OperatorIdentity> FetchInfobar(Database& db, Reporter& reporter);

// Store the text exactly as typed, reporting the outcome under "CheckEnterKey"; a failure
// reports the database's own error and returns false.
bool SaveOperatorCallsign(Database& db, std::string_view callsign, Reporter& reporter);
bool SaveOperatorLocation(Database& db, std::string_view location, Reporter& reporter);

} // namespace vardel
