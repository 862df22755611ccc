#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vardel {

// The contact list's columns, in the order the list shows them.
enum class ListColumn : int {
    Callsign,
    Frequency,
    Mode,
    Readability,
    Strength,
    QslSent,
    Band,
    Radio,
    Antenna,
    Name,
    Location,
    Time,
    Date,
    Note,
    ContactType,
    Category,
    Record,
};
inline constexpr int kListColumnCount = 17;

struct ListColumnInfo {
    std::string_view header;
    int initialWidth;
};
inline constexpr std::array<ListColumnInfo, kListColumnCount> kListColumns = {{
    {"Callsign", 90},
    {"Frequency", 115},
    {"Mode", 85},
    {"R", 0},
    {"S", 25},
    {"Q", 25},
    {"Band", 0},
    {"Radio", 0},
    {"Antenna", 0},
    {"Name", 160},
    {"Location", 156},
    {"Time", 75},
    {"Date", 90},
    {"Note", 0},
    {"Contact type", 0},
    {"Category", 0},
    {"Record", 0},
}};

// The pictures of one row, as image numbers; 0 means no picture in that cell.
struct RowPictures {
    std::uint16_t category = 0; // column 0; 0 leaves the list's default picture
    std::uint16_t readability = 0;
    std::uint16_t strength = 0;
    std::uint16_t qslSent = 0;
    std::uint16_t contactType = 0; // column 9, only when the name is not empty
    std::uint16_t flag = 0;        // column 10
};

// "hh:mm" on the 24-hour clock to "hh:mm  AM" on the 12-hour clock; empty stays empty.
std::string ToShownTime(std::string_view time);

// The pictures a contact shows, from its texts as the list prepares them.
RowPictures ChooseRowPictures(std::string_view category, std::string_view readability,
                              std::string_view strength, std::string_view qslSent,
                              std::string_view contactType, std::string_view name, std::string_view country);

} // namespace vardel
