/*
 * Finds the page for a help topic and shows it in a single viewer, which is created on first use
 * and kept for later pages. The about window takes another path: the child window state must first
 * allow it, and then the host opens it.
 */
#include "gui/help/HelpOperations.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/shell/ChildWindowRule.h"
#include "gui/help/AboutWindow.h"
#include "gui/help/HelpViewer.h"
#include "gui/shell/ChildWindowHost.h"

namespace vardel {

HelpOperations::HelpOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

HelpOperations::~HelpOperations() {
    // If the main window, the viewer's parent, was destroyed first, the QPointer is already null
    // and delete does nothing.
    delete m_viewer;
}

void HelpOperations::showHelpPage(HelpTopic topic) {
    const std::optional<std::string_view> page = HelpPageFor(topic, m_context.childWindows.name);
    if (page) {
        showPage(*page);
    }
}

void HelpOperations::showPage(std::string_view page) {
    if (!m_viewer) {
        m_viewer = new HelpViewer(m_context.mainWindow);
    }
    m_viewer->showAddress(QString::fromStdString(HelpAddress(m_context.helpFile, page)));
}

void HelpOperations::aboutVardel() {
    // Asked before the window is built, so a refusal leaves nothing behind.
    if (!m_context.childWindows.mayOpen(m_context.reporter, "AboutVardel", RefusalWording::Generic)) {
        return;
    }
    auto* window = new AboutWindow(m_context.mainWindow, m_context.images);
    m_context.host.open(window, "", 10);
    m_context.reporter.info("AboutVardel", "About " VARDEL_TITLE);
}

} // namespace vardel
