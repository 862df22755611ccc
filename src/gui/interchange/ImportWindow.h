#pragma once

#include "gui/shell/ChildWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QTreeWidget;

namespace vardel {

class ImageSet;

// Lists each imported contact with whether it went in, and counts them as they are read. Below the
// buttons: whether duplicates are taken too, the progress through the file with its Cancel, and the
// closing words of the import.
class ImportWindow final : public ChildWindow {
    Q_OBJECT
public:
    ImportWindow(QWidget* mainWindow, const ImageSet& images);

    QTreeWidget* list() const { return m_list; }
    QLineEdit* processedCount() const { return m_processed; }
    QToolButton* importButton() const { return m_import; }
    QToolButton* helpButton() const { return m_help; }
    QToolButton* closeButton() const { return m_close; }
    QCheckBox* importDuplicates() const { return m_importDuplicates; }
    QProgressBar* progress() const { return m_progress; }
    QToolButton* cancelButton() const { return m_cancel; }
    QLabel* summary() const { return m_summary; }
    // While an import runs: Import off, Cancel on, and the other way round after it.
    void setRunning(bool running);

private:
    QTreeWidget* m_list;
    QLineEdit* m_processed;
    QToolButton* m_import;
    QToolButton* m_help;
    QToolButton* m_close;
    QCheckBox* m_importDuplicates;
    QProgressBar* m_progress;
    QToolButton* m_cancel;
    QLabel* m_summary;
};

} // namespace vardel
