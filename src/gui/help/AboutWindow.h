#pragma once

#include "gui/shell/ChildWindow.h"

class QTextEdit;

namespace vardel {

class ImageSet;

// The banner and a short read-only text about the program.
class AboutWindow final : public ChildWindow {
    Q_OBJECT
public:
    AboutWindow(QWidget* mainWindow, const ImageSet& images);
    QTextEdit* text() const { return m_text; }

private:
    QTextEdit* m_text;
};

} // namespace vardel
