/*
 * Answers the questions of the Prompts interface with modal Qt dialogs. Methods take the parent
 * window and texts, run a dialog's own event loop until the user is done, and turn the outcome
 * into a plain value. The class keeps no state between calls. In the file, folder and
 * start-question requesters, cancelling comes back as an empty value, so callers test the result
 * and not a dialog code.
 */
#include "gui/app/DialogPrompts.h"

#include "gui/commands/StartQuestionsWindow.h"
#include "gui/maintenance/OpenLogWindow.h"
#include "gui/shell/FileRequester.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vardel {

void DialogPrompts::message(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::None:
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool DialogPrompts::askYesNo(QWidget* parent, const QString& title, const QString& text) {
    // Escape or the close button counts as No here, because No is the box's escape button.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString DialogPrompts::openFile(QWidget* parent, const QString& title, const QString& folder,
                                const QStringList& filters) {
    FileRequester dialog(parent, title, QFileDialog::AcceptOpen);
    dialog.setDirectory(folder);
    dialog.setNameFilters(filters);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenFile() : QString();
}

Prompts::SaveChoice DialogPrompts::saveFile(QWidget* parent, const QString& title,
                                            const QString& proposedName, const QStringList& filters,
                                            int selectedFilter) {
    FileRequester dialog(parent, title, QFileDialog::AcceptSave);
    PrepareSaveDialog(dialog, proposedName, filters, selectedFilter);
    // An accepted dialog without a file name is treated like a cancelled one.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenFile().isEmpty()) {
        return {};
    }
    // The filter goes back as its position in filters: the third entry gives 2, and a filter text
    // not in the list gives -1.
    return {dialog.chosenFile(), static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

QString DialogPrompts::chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

std::optional<StartAnswers> DialogPrompts::askStartQuestions(QWidget* parent, const StartAnswers& proposed) {
    StartQuestionsWindow window(parent, proposed);
    if (window.exec() != QDialog::Accepted) {
        // No value means cancelled, which differs from accepting the proposed answers unchanged.
        return std::nullopt;
    }
    return window.answers();
}

LogChoice DialogPrompts::askLogToOpen(QWidget* parent, LogChoice::Purpose purpose,
                                      const ServerLogFields& proposed) {
    OpenLogWindow window(parent, purpose, proposed);
    // The result of exec() is not needed: choice() is read however the window was closed.
    window.exec();
    return window.choice();
}

} // namespace vardel
