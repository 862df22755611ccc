/*
 * Holds the operator's callsign and location, with SQL quoting already undone.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vardel {

struct OperatorIdentity {
    std::string callsign;
    std::string location;
};

} // namespace vardel
