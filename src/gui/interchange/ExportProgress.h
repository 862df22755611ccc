#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vardel {

// The progress of a running export and its Cancel. It shows without holding up the main
// window, which stays in use while the file is written; closing it cancels as Cancel does.
class ExportProgress final : public QDialog {
    Q_OBJECT
public:
    ExportProgress(QWidget* mainWindow, const QString& fileName);

    QProgressBar* progress() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLabel* m_file;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
};

} // namespace vardel
