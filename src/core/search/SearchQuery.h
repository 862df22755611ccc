#pragma once

#include "core/store/ContactRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

struct SearchFieldInfo {
    std::string_view label;
    std::string_view column;    // empty for "All Fields" and the kept fields
    std::string_view keptField; // the ADIF field kept beside the columns, for the entries after them
};

// The entries of the search-field box; the selected index chooses the column. The kept fields
// come after the columns, so a search remembered by its index keeps its meaning.
inline constexpr std::size_t kFirstKeptSearchField = 18;
inline constexpr std::array<SearchFieldInfo, 25> kSearchFields = {{
    {"All Fields", "", ""},
    {"CallSign", "callsign", ""},
    {"Frequency", "frequency", ""},
    {"Mode", "mode", ""},
    {"Readability", "readability", ""},
    {"Strength", "strength", ""},
    {"Qsl Sent", "qslsent", ""},
    {"Band Used", "band", ""},
    {"Radio", "radio", ""},
    {"Antenna", "antenna", ""},
    {"Name", "name", ""},
    {"Location", "location", ""},
    {"Country", "country", ""},
    {"Time", "time", ""},
    {"Date", "date", ""},
    {"Note", "note", ""},
    {"Contact type", "contacttype", ""},
    {"Category", "category", ""},
    {"Grid", "", "GRIDSQUARE"},
    {"DXCC entity", "", "DXCC"},
    {"State", "", "STATE"},
    {"IOTA", "", "IOTA"},
    {"QSL received", "", "QSL_RCVD"},
    {"LoTW received", "", "LOTW_QSL_RCVD"},
    {"Contest ID", "", "CONTEST_ID"},
}};

// The entries of the search-type box, chosen by their label text.
inline constexpr std::array<std::string_view, 9> kSearchTypes = {"Sounds like",
                                                                 "Equal to",
                                                                 "Does not equal",
                                                                 "Greater than",
                                                                 "Greater than or equal to",
                                                                 "Less than",
                                                                 "Less than or equal to",
                                                                 "Starts with",
                                                                 "Ends with"};

// The position of a type label in kSearchTypes; nothing for any other text.
std::optional<std::size_t> SearchTypeIndex(std::string_view label);

} // namespace vardel
