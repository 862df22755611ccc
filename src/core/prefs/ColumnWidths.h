#pragma once

#include <array>

#include "core/store/ContactRecord.h"
#include "core/store/ListColumns.h"

#include <string_view>

namespace vardel {

using ColumnWidths = std::array<int, kListColumnCount>;

// The stored columns in list order: the contact columns less country, which the list does not
// show, and the record number, whose width is never stored.
inline constexpr std::array<std::string_view, kListColumnCount - 1> kStoredWidthColumns = [] {
    std::array<std::string_view, kListColumnCount - 1> columns{};
    std::size_t stored = 0;
    for (const std::string_view column : kContactColumns) {
        if (column != "country" && column != "record") {
            columns.at(stored++) = column;
        }
    }
    return columns;
}();
static_assert(kContactColumnCount - 2 == kStoredWidthColumns.size());

// The widths the list is built with, before the stored ones are read.
ColumnWidths InitialColumnWidths();

} // namespace vardel
