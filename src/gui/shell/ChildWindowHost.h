#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <string_view>

#include "core/shell/ChildWindowRule.h"

namespace vardel {

class ChildWindow;
struct ProgramOptions;

// Shows and closes the child windows: fading in and out when the option is on, the one
// child window at a time, and handing the list back its row and a fresh search on close.
class ChildWindowHost final : public QObject {
    Q_OBJECT
public:
    using Refresh = std::function<void()>;

    // What the host asks of the main window's other parts, so it needs none of their types.
    struct Hooks {
        // The window's Escape key runs this command while it is open...
        std::function<void(ChildWindow*, int escapeCommand)> addEscapeKey;
        // ...and its keys go when it closes.
        std::function<void(ChildWindow*)> removeKeys;
        // The list takes the focus back and selects the row the window was opened on.
        std::function<void(int row)> focusListRow;
        Refresh searchAgain;
    };

    ChildWindowHost(QWidget* mainWindow, ChildWindowState& state, const ProgramOptions& options, Hooks hooks,
                    QObject* parent = nullptr);
    ~ChildWindowHost() override;

    // Takes a newly built child window under its care: Escape and the close box close it,
    // whatever every child window gets at its opening (its tooltips) is given to it, and it counts
    // as the open child window, under windowName (an empty name keeps the last one).
    void adopt(ChildWindow* window, std::string_view windowName);
    // adopt() and show() for a window that needs nothing else in between.
    void open(ChildWindow* window, std::string_view windowName, int step);
    void setOnAdopt(std::function<void(ChildWindow*)> onAdopt) { m_onAdopt = std::move(onAdopt); }
    // Shows a window built hidden; step is the opacity added every 10 ms while fading in.
    void show(ChildWindow* window, int step);
    // Closes a child window the program's way; step is the opacity taken off every 10 ms.
    void close(ChildWindow* window, int step = 8);
    void closeById(WindowId id);
    // Fades the main window out at shutdown when fading is on.
    void fadeOutMainWindow();
    ChildWindow* openWindow() const { return m_open; }
    // Raises the open child window and gives it the focus.
    void raiseOpenWindow();
    // The fresh search a window's closing gives, for a log that changed after its window closed.
    void searchAgain() { m_hooks.searchAgain(); }

private:
    void fadeOut(QWidget* window, int step);

    QWidget* m_mainWindow;
    ChildWindowState& m_state;
    const ProgramOptions& m_options;
    Hooks m_hooks;
    std::function<void(ChildWindow*)> m_onAdopt;
    QPointer<ChildWindow> m_open;
};

} // namespace vardel
