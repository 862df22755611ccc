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
    std::string_view spokenHeader; // the header's name for a screen reader
};
inline constexpr std::array<ListColumnInfo, kListColumnCount> kListColumns = {{
    {"Callsign", 90, "Callsign"},
    {"Frequency", 115, "Frequency"},
    {"Mode", 85, "Mode"},
    {"R", 0, "Readability"},
    {"S", 25, "Strength"},
    {"Q", 25, "QSL sent"},
    {"Band", 0, "Band"},
    {"Radio", 0, "Radio"},
    {"Antenna", 0, "Antenna"},
    {"Name", 160, "Name"},
    {"Location", 156, "Location"},
    {"Time", 75, "Time"},
    {"Date", 90, "Date"},
    {"Note", 0, "Note"},
    {"Contact type", 0, "Contact type"},
    {"Category", 0, "Category"},
    {"Record", 0, "Record"},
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

// What a cell's picture shows, in words, for those who cannot see it ("Strength 9", "QSL sent",
// a country's name); empty for the default and blank pictures.
std::string ListPictureMeaning(ListColumn column, int picture);

} // namespace vardel
