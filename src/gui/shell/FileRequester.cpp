#include "gui/shell/FileRequester.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace vardel {

FileRequester::FileRequester(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode)
    : QFileDialog(parent, title) {
    setAcceptMode(mode);
    setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
}

void FileRequester::accept() {
    // The name field exists only in Qt's own picker; a desktop's picker reads names itself.
    const auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = nameField != nullptr ? nameField->text() : QString();
    if (!typed.contains(u'"')) {
        QFileDialog::accept();
        if (result() == QDialog::Accepted && !selectedFiles().isEmpty()) {
            m_chosen = selectedFiles().constFirst();
        }
        return;
    }
    const QString whole = QDir::cleanPath(directory().absoluteFilePath(typed));
    if (fileMode() == QFileDialog::ExistingFile && !QFileInfo::exists(whole)) {
        return;
    }
    m_chosen = whole;
    // The file dialog's own accept would take the typed name over again; the check is done above.
    QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
}

} // namespace vardel
