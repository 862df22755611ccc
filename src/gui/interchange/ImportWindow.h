#pragma once

#include "gui/shell/ChildWindow.h"

class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace vardel {

class ImageSet;

// Lists each imported contact with whether it went in, and counts them as they are read.
class ImportWindow final : public ChildWindow {
    Q_OBJECT
public:
    ImportWindow(QWidget* mainWindow, const ImageSet& images);

    QTreeWidget* list() const { return m_list; }
    QLineEdit* processedCount() const { return m_processed; }
    QToolButton* importButton() const { return m_import; }
    QToolButton* helpButton() const { return m_help; }
    QToolButton* closeButton() const { return m_close; }

private:
    QTreeWidget* m_list;
    QLineEdit* m_processed;
    QToolButton* m_import;
    QToolButton* m_help;
    QToolButton* m_close;
};

} // namespace vardel
