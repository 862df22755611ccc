/*
 * Configures a caller's file dialog for saving, without showing it.
 */
#include "gui/shell/Prompts.h"

#include <QFileDialog>

namespace vardel {

void PrepareSaveDialog(QFileDialog& dialog, const QString& proposedName, const QStringList& filters,
                       int selectedFilter) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    // An index outside the list, such as -1, leaves the dialog's own choice of filter.
    if (selectedFilter >= 0 && selectedFilter < filters.size()) {
        dialog.selectNameFilter(filters.at(selectedFilter));
    }
    dialog.selectFile(proposedName);
}

} // namespace vardel
