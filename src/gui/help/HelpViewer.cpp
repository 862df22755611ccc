/*
 * Shows built-in help pages in a text browser that fills the window. The constructor registers the
 * resources and sets the style before a page is loaded. showAddress() then reduces an address to a
 * page name, loads that page and brings the window to the front. Links followed inside the browser
 * bypass showAddress(), so the title is updated from the browser's own signal.
 */
#include "gui/help/HelpViewer.h"
#include "core/base/ProgramName.h"

#include "core/help/HelpPages.h"
#include "gui/shell/ChildWindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

void initHelpResources() {
    // The static makes the registration run once however often this is called. The function stays
    // outside the namespace because Q_INIT_RESOURCE declares an external function that would not
    // link from within one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)registered;
}

namespace vardel {

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, kChildWindowFlags | Qt::WindowMinMaxButtonsHint), m_browser(new QTextBrowser(this)) {
    initHelpResources();
    setWindowTitle(QStringLiteral(VARDEL_TITLE " help"));
    resize(720, 600);
    m_browser->setOpenLinks(true);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    // The rich-text view reads no linked style sheets, so the pages' one is made its default.
    QFile style(QStringLiteral(":/help/style.css"));
    if (style.open(QIODevice::ReadOnly)) {
        // A default style sheet affects only HTML set after it, so this must precede the first
        // setSource().
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
    }
    m_browser->setAccessibleName(QStringLiteral("Help page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        setWindowTitle(m_browser->documentTitle() + QStringLiteral(" - " VARDEL_TITLE " help"));
    });
}

void HelpViewer::showAddress(const QString& address) {
    QString page = QString::fromStdString(std::string(HelpPageOf(address.toStdString())));
    // The empty name needs its own test, since ":/help/" alone is an existing directory and would
    // pass the check.
    if (page.isEmpty() || !QFile::exists(QStringLiteral(":/help/") + page)) {
        page = QStringLiteral("Welcome.html");
    }
    m_browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
    // The viewer may be hidden after Escape or lie behind other windows, and show() alone would
    // not bring an open one forward.
    show();
    raise();
    activateWindow();
}

// Escape closes the help as it closes a dialog; the page passes on the keys it does not use.
void HelpViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString HelpViewer::currentPage() const {
    return m_browser->source().fileName();
}

} // namespace vardel
