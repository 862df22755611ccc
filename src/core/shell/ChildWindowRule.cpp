/*
 * Keeps a second child window from opening: mayOpen reports the refusal while open is set,
 * noteOpened sets it and noteClosed clears it. The rule holds only if each window that opens and
 * closes makes both calls.
 */
#include "core/shell/ChildWindowRule.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"

namespace vardel {

std::string ChildWindowState::refusal(RefusalWording wording) const {
    if (wording == RefusalWording::Generic) {
        return "Another " VARDEL_TITLE " window is still open, close that one first.";
    }
    return "The [" + name + "] window is still open, please close that one first.";
}

bool ChildWindowState::mayOpen(Reporter& reporter, std::string_view module, RefusalWording wording) const {
    if (!open) {
        return true;
    }
    reporter.info(module, refusal(wording));
    if (showOpenWindow) {
        showOpenWindow();
    }
    return false;
}

void ChildWindowState::noteOpened(std::string_view windowName) {
    open = true;
    if (!windowName.empty()) {
        name = windowName;
    }
}

int ChildWindowState::noteClosed() {
    // Copied before the reset below, which would otherwise make every close return -1.
    const int rowToSelect = selectedRow;
    open = false;
    selectedRow = -1;
    editedRecord.clear();
    return rowToSelect;
}

} // namespace vardel
