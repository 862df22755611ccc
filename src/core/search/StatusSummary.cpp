/*
 * Builds the status line by reading five columns of one row and joining those that hold text, each
 * with its label. The record number is put in front only at the end, once something has been
 * found.
 */
#include "core/search/StatusSummary.h"

#include "core/store/ContactRows.h"

namespace vardel {

std::string StatusBarSummary(const ContactRows& rows, int row) {
    if (row < 0 || row >= rows.rowCount()) {
        return std::string(kNothingSelected);
    }
    struct Item {
        std::string_view label;
        ListColumn column;
        std::string_view separator;
    };
    static constexpr Item kItems[] = {{"CallSign: ", ListColumn::Callsign, ", "},
                                      {"Name: ", ListColumn::Name, ", "},
                                      {"Location: ", ListColumn::Location, ", "},
                                      {"Time: ", ListColumn::Time, ", "},
                                      {"Date: ", ListColumn::Date, ""}};
    std::string summary;
    for (const Item& item : kItems) {
        const std::string value = rows.text(row, item.column);
        if (!value.empty()) {
            summary.append(item.label).append(value).append(item.separator);
        }
    }
    // A row whose five columns are all empty gives an empty string, without even its record
    // number.
    if (summary.empty()) {
        return summary;
    }
    return "Record: " + rows.text(row, ListColumn::Record) + ", " + summary;
}

} // namespace vardel
