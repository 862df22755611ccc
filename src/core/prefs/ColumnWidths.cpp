#include "core/prefs/ColumnWidths.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/store/ContactRecord.h"
#include "core/store/Schema.h"

namespace vardel {

namespace {

// The stored columns in list order: the contact columns less country, which the list does not
// show, and the record number, whose width is never stored.
constexpr std::array<std::string_view, kListColumnCount - 1> kStoredColumns = [] {
    std::array<std::string_view, kListColumnCount - 1> columns{};
    std::size_t stored = 0;
    for (const std::string_view column : kContactColumns) {
        if (column != "country" && column != "record") {
            columns.at(stored++) = column;
        }
    }
    return columns;
}();
static_assert(kContactColumnCount - 2 == kStoredColumns.size());

} // namespace

ColumnWidths InitialColumnWidths() {
    ColumnWidths widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = kListColumns[i].initialWidth;
    }
    return widths;
}

void ReadListIconSetup(Database& db, ColumnWidths& widths, Reporter& reporter) {
    Statement row = db.query("SELECT * FROM columns WHERE record='1'");
    if (!row.ok()) {
        reporter.error("ReadListIconSetup", "Could not read the master list setup values from the database.");
        return;
    }
    while (row.next()) {
        for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
            widths[i] = LeadingNumber(row.textView(static_cast<int>(i)));
        }
    }
}

bool SaveColumnWidths(Database& db, const ColumnWidths& widths, Reporter& reporter) {
    SqlValues values;
    for (std::size_t i = 0; i < kStoredColumns.size(); ++i) {
        values.emplace_back(std::to_string(widths[i]));
    }
    if (!db.execute(RecordOneUpdate("columns", kStoredColumns), values)) {
        reporter.error("SaveColumnWidths", "Changed column widths could not be saved to the database.");
        return false;
    }
    reporter.info("SaveColumnWidths", "Changed column widths have been saved to the database.");
    return true;
}

void SaveRememberedSearch(Database& db, int fieldIndex, int typeIndex, const std::string& text) {
    db.execute(RecordOneUpdate("settings", {"lastfield", "lasttype", "lastsearch"}),
               {std::to_string(fieldIndex), std::to_string(typeIndex), text});
}

} // namespace vardel
