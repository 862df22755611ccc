#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vardel {

class LogReader;
class Reporter;

// What the callsign lookup puts into the contact form, as the controls take it.
struct LookupResult {
    std::string name;
    std::string location;
    std::string country;
    std::string category;
    bool operator==(const LookupResult&) const = default;
};

// The name, location, country and category of the earliest stored contact (lowest record number)
// whose callsign is exactly this one, letter case included. Nothing when none has it, and nothing,
// reported as an error, when the query failed.
std::optional<LookupResult> LookupCallSign(LogReader& log, std::string_view callsign, Reporter& reporter);

} // namespace vardel
