#pragma once

#include <QWidget>

#include "core/shell/ChildWindowRule.h"

namespace vardel {

// A non-modal dialog of the main window: the window manager keeps it above the main window
// (transient for it), so a click on the list never hides it.
inline constexpr Qt::WindowFlags kChildWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                     Qt::WindowSystemMenuHint;

// The base of the seven child windows: a window of its own owned by the main window, built
// hidden at a fixed inner size and centred, destroyed when it closes. Its close box asks to be
// closed the program's way (fading, selecting the list row again) instead of closing at once.
class ChildWindow : public QWidget {
    Q_OBJECT
public:
    ChildWindow(WindowId id, QWidget* mainWindow, QSize innerSize);

    WindowId id() const { return m_id; }
    // Lets the next close through; until then a close request only emits closeRequested().
    void allowClose() { m_closeAllowed = true; }

signals:
    void closeRequested(vardel::WindowId id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WindowId m_id;
    bool m_closeAllowed = false;
};

} // namespace vardel
