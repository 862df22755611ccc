#pragma once

#include <array>

#include "core/store/ListColumns.h"

namespace vardel {

class Database;
class Reporter;

using ColumnWidths = std::array<int, kListColumnCount>;

// The widths the list is built with, before the stored ones are read.
ColumnWidths InitialColumnWidths();

// Reads the stored widths of list columns 0 to 15; a failed read is reported and leaves the
// widths as they were. Column 16 is never stored and stays as it is.
void ReadListIconSetup(Database& db, ColumnWidths& widths, Reporter& reporter);
// Writes the widths of list columns 0 to 15 back, reporting the outcome.
bool SaveColumnWidths(Database& db, const ColumnWidths& widths, Reporter& reporter);

// Stores the search in force (field index, type index, text) for the next start.
void SaveRememberedSearch(Database& db, int fieldIndex, int typeIndex, const std::string& text);

} // namespace vardel
