/*
 * Stacks an 80 pixel banner over a read-only text view that fills the remaining 420 pixels and
 * takes its HTML from the resources built into the program.
 */
#include "gui/help/AboutWindow.h"
#include "core/base/ProgramName.h"

#include "gui/help/HelpViewer.h"
#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QFile>
#include <QLabel>
#include <QTextEdit>

namespace vardel {

AboutWindow::AboutWindow(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::About, mainWindow, QSize(320, 500)), m_text(new QTextEdit(this)) {
    // Has to come before the file is opened below: until the resources are registered, the
    // ":/about" path does not exist.
    initHelpResources();
    setWindowTitle(QStringLiteral("About " VARDEL_TITLE));
    auto* banner = new QLabel(this);
    banner->setGeometry(0, 0, 320, 80);
    banner->setPixmap(images.pixmap(27));
    banner->setAccessibleName(QStringLiteral(VARDEL_TITLE));

    m_text->setGeometry(0, 80, 320, 420);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setFont(arial(11));
    m_text->setStyleSheet(QStringLiteral("QTextEdit { background: rgb(235, 235, 235); }"));
    m_text->setAccessibleName(QStringLiteral("About Vardel"));
    QFile about(QStringLiteral(":/about/about.html"));
    // If the text cannot be opened, the window still appears, with the banner and an empty view.
    if (about.open(QIODevice::ReadOnly)) {
        m_text->setHtml(QString::fromUtf8(about.readAll()));
    }
}

} // namespace vardel
