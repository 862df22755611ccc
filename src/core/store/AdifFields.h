#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/store/ContactRecord.h"
#include "core/store/ContactStore.h"

namespace vardel {

// The ADIF fields the seventeen columns of a contact stand for, as an export for other programs
// writes them. A contact may keep a field of one of these names too: that is what the imported
// file said where the column holds a converted value (band "20 Metres" for "20M", "599" split
// into readability and strength, a time with seconds), and it is written in place of the
// column's rendering until the user edits the column. A kept empty value means the file had no
// such field, and none is written.
enum class ColumnAdif {
    Call,
    QsoDate,
    TimeOn,
    Freq,
    Band,
    Mode,
    Submode,
    RstRcvd,
    QslSent,
    Name,
    Qth,
    Country,
    MyRig,
    MyAntenna,
    Notes,
    ContactType,
    Category,
};
inline constexpr std::size_t kColumnAdifCount = 17;
inline constexpr std::array<std::string_view, kColumnAdifCount> kColumnAdifNames = {"CALL",
                                                                                    "QSO_DATE",
                                                                                    "TIME_ON",
                                                                                    "FREQ",
                                                                                    "BAND",
                                                                                    "MODE",
                                                                                    "SUBMODE",
                                                                                    "RST_RCVD",
                                                                                    "QSL_SENT",
                                                                                    "NAME",
                                                                                    "QTH",
                                                                                    "COUNTRY",
                                                                                    "MY_RIG",
                                                                                    "MY_ANTENNA",
                                                                                    "NOTES",
                                                                                    "APP_VARDEL_CONTACTTYPE",
                                                                                    "APP_VARDEL_CATEGORY"};

using ColumnTexts = std::array<std::string_view, kContactTextCount>;
using ColumnAdifValues = std::array<std::string, kColumnAdifCount>;

// The values the columns give those fields (empty: not written). Dates and times that are not
// ADIF's (an imported "25:00") give none; the mode is split by ADIF's enumeration (FT4 is MODE
// MFSK and SUBMODE FT4); the report is readability and strength together; notes break their lines
// with CR LF; the contact type and category only when they differ from the form's presets.
void AdifFromColumns(const ColumnTexts& texts, ColumnAdifValues& values);
ColumnTexts ColumnTextsOf(const ContactRecord& contact);
ColumnTexts ColumnTextsOf(const ContactStore& store, ContactStore::Slot slot);

// ADIF's MODE and SUBMODE for a mode as the pick list writes it ("USB" is SSB and USB).
std::pair<std::string_view, std::string_view> AdifModeOf(std::string_view mode);

// ADIF's rule for a field name: letters, digits and underscores, at least one of them. Both
// readers check every name with it, so it stays inline.
constexpr bool IsAdifNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
constexpr bool IsAdifFieldName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!IsAdifNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

// The kept fields an edit of the column makes stale: what the file said about the value the
// column held (the fields above, and the ones the import read into that column).
std::span<const std::string_view> KeptFieldsBehind(ContactField field);

// The value of the ADIF field `name` (upper-case) for a contact held in memory: what it keeps of
// that name, else what its columns give; nullopt when it has none.
std::optional<std::string> AdifFieldValue(const ContactStore& store, ContactStore::Slot slot,
                                          std::string_view name);

} // namespace vardel
