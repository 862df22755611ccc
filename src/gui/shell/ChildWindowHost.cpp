#include "gui/shell/ChildWindowHost.h"

#include "core/commands/MenuCommand.h"
#include "core/commands/ShortcutCode.h"
#include "core/prefs/ProgramOptions.h"
#include "core/shell/Fading.h"
#include "gui/shell/ChildWindow.h"

#include <QTableView>
#include <QThread>

namespace vardel {

namespace {

// The fades hold the one program thread for their whole length, as nothing else may run
// while a window appears or goes.
void showOpacity(QWidget* window, int opacity) {
    window->setWindowOpacity(opacity / 255.0);
    QThread::msleep(kFadePauseMs);
}

} // namespace

ChildWindowHost::ChildWindowHost(QWidget* mainWindow, ChildWindowState& state, const ProgramOptions& options,
                                 Hooks hooks, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_state(state), m_options(options),
      m_hooks(std::move(hooks)) {
    m_state.showOpenWindow = [this] { raiseOpenWindow(); };
}

ChildWindowHost::~ChildWindowHost() {
    m_state.showOpenWindow = nullptr;
}

void ChildWindowHost::raiseOpenWindow() {
    if (m_open) {
        m_open->show();
        m_open->raise();
        m_open->activateWindow();
    }
}

void ChildWindowHost::adopt(ChildWindow* window, std::string_view windowName) {
    m_open = window;
    m_hooks.addEscapeKey(window, escapeCommandFor(window->id()));
    connect(window, &ChildWindow::closeRequested, this, [this, window] { close(window); });
    if (m_onAdopt) {
        m_onAdopt(window);
    }
    m_state.noteOpened(windowName);
}

void ChildWindowHost::open(ChildWindow* window, std::string_view windowName, int step) {
    adopt(window, windowName);
    show(window, step);
}

void ChildWindowHost::show(ChildWindow* window, int step) {
    if (m_options.formfade != 1) {
        window->show();
        return;
    }
    for (const int opacity : fadeInOpacities(step)) {
        window->setWindowOpacity(opacity / 255.0);
        if (opacity == 0) {
            window->show();
            window->raise();
            window->activateWindow();
        }
        if (opacity < 255) {
            QThread::msleep(kFadePauseMs);
        }
    }
}

void ChildWindowHost::fadeOut(QWidget* window, int step) {
    if (m_options.formfade != 1) {
        return;
    }
    for (const int opacity : fadeOutOpacities(step)) {
        showOpacity(window, opacity);
    }
    window->hide();
}

void ChildWindowHost::close(ChildWindow* window, int step) {
    if (window == nullptr) {
        return;
    }
    const int rowToSelect = m_state.noteClosed();
    fadeOut(window, step);
    m_hooks.removeKeys(window);
    window->allowClose();
    window->close();
    if (m_state.listNeedsRefresh) {
        m_state.listNeedsRefresh = false;
        m_hooks.searchAgain();
    }
    m_mainWindow->activateWindow();
    m_hooks.focusListRow(rowToSelect);
}

void ChildWindowHost::closeById(WindowId id) {
    if (m_open && m_open->id() == id) {
        close(m_open);
    }
}

void ChildWindowHost::fadeOutMainWindow() {
    fadeOut(m_mainWindow, 8);
}

} // namespace vardel
