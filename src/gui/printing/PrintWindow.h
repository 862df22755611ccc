#pragma once

#include "gui/shell/ChildWindow.h"

#include <string>

class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace vardel {

class ImageSet;

// Shows the print page with its count and offers printing, a preview, help and closing.
class PrintWindow final : public ChildWindow {
    Q_OBJECT
public:
    PrintWindow(QWidget* mainWindow, const ImageSet& images);

    // The path is the file system's bytes, read as they are: the start folder's name need not be UTF-8.
    void showPage(const std::string& path, int printedCount);
    QTextBrowser* view() const { return m_view; }
    QLineEdit* count() const { return m_count; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* previewButton() const { return m_preview; }
    QToolButton* helpButton() const { return m_help; }
    QToolButton* closeButton() const { return m_close; }

private:
    QTextBrowser* m_view;
    QLineEdit* m_count;
    QToolButton* m_print;
    QToolButton* m_preview;
    QToolButton* m_help;
    QToolButton* m_close;
};

} // namespace vardel
