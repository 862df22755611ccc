#pragma once

#include "gui/shell/ChildWindow.h"

class QPlainTextEdit;
class QToolButton;

namespace vardel {

class ImageSet;

// An editor for typed contact lines, with buttons to save, load and run them.
class MultiAddWindow final : public ChildWindow {
    Q_OBJECT
public:
    MultiAddWindow(QWidget* mainWindow, const ImageSet& images);

    QPlainTextEdit* editor() const { return m_editor; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* loadButton() const { return m_load; }
    QToolButton* runButton() const { return m_run; }
    QToolButton* helpButton() const { return m_help; }
    QToolButton* closeButton() const { return m_close; }

private:
    QPlainTextEdit* m_editor;
    QToolButton* m_save;
    QToolButton* m_load;
    QToolButton* m_run;
    QToolButton* m_help;
    QToolButton* m_close;
};

} // namespace vardel
