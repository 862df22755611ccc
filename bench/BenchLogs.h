#pragma once

#include <array>
#include <string>
#include <string_view>

#include "LogGenerator.h"
#include "core/search/SearchQuery.h"

namespace vardel::bench {

// The searches a user types, timed by the list and the typing benchmarks.
struct Search {
    const char* name;
    int field; // index in the search-field box
    int type;  // index in kSearchTypes, the search-type box's order
    const char* text;

    std::string_view typeLabel() const { return kSearchTypes[static_cast<std::size_t>(type)]; }
};

inline constexpr std::array<Search, 6> kSearches = {{
    {"everything", 0, 0, ""},
    {"one letter", 0, 0, "g"},
    {"callsign fragment", 1, 0, "G4"},
    {"name", 10, 0, "Fred"},
    {"callsign equal", 1, 1, "G4ABC"},
    {"date greater", 14, 3, "2020-01-01"},
}};

// The path of a synthetic log with this many contacts, generated once into the bench data
// folder (VARDEL_BENCH_DATA, or ./bench-data) and reused by later runs.
std::string benchLog(int contacts, LogVariety variety = LogVariety::Plain);

} // namespace vardel::bench
