#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vardel {

// The columns of the vardel table, in table order: position k is also the
// k-th column of the contact table.
enum class ContactField : int {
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
    Country,
    Time,
    Date,
    Note,
    ContactType,
    Category,
};

inline constexpr int kContactTextCount = 17;
inline constexpr int kContactColumnCount = 18; // the texts and the record number

inline constexpr std::array<std::string_view, kContactColumnCount> kContactColumns = {
    "callsign", "frequency", "mode",    "readability", "strength", "qslsent",
    "band",     "radio",     "antenna", "name",        "location", "country",
    "time",     "date",      "note",    "contacttype", "category", "record"};

// The columns "All Fields" searches; radio and antenna are not among them.
inline constexpr std::array<std::string_view, 15> kAllFieldsColumns = {
    "callsign", "frequency", "mode", "readability", "strength", "qslsent",     "band",    "name",
    "location", "country",   "time", "date",        "note",     "contacttype", "category"};

// Whether "All Fields" searches a column, by its position in the table.
inline constexpr std::array<bool, kContactTextCount> kInAllFields = [] {
    std::array<bool, kContactTextCount> searched{};
    for (const std::string_view column : kAllFieldsColumns) {
        for (std::size_t i = 0; i < searched.size(); ++i) {
            searched[i] = searched[i] || kContactColumns[i] == column;
        }
    }
    return searched;
}();

// One contact: seventeen texts in table order and the record number as decimal text.
struct ContactRecord {
    std::array<std::string, kContactTextCount> texts;
    std::string record;

    std::string& operator[](ContactField field) { return texts[static_cast<int>(field)]; }
    const std::string& operator[](ContactField field) const { return texts[static_cast<int>(field)]; }
    bool operator==(const ContactRecord&) const = default;
};

// Which of the seventeen texts an edit writes; the others keep what is stored.
using ChangedFields = std::array<bool, kContactTextCount>;

} // namespace vardel
