#pragma once

#include <optional>
#include <string>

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

} // namespace vardel
