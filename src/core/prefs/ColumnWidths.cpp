/*
 * Copies each list column's initial width, index for index, into a fresh width array.
 */
#include "core/prefs/ColumnWidths.h"

#include "core/store/ContactRecord.h"

namespace vardel {

ColumnWidths InitialColumnWidths() {
    ColumnWidths widths{};
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = kListColumns[i].initialWidth;
    }
    return widths;
}

} // namespace vardel
