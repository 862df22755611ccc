#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vardel {

class Reporter;

// The window numbers of the program; the main window is 1, the child windows 2 and up.
enum class WindowId : int {
    Main = 1,
    About = 2,
    ContactForm = 3,
    Import = 4,
    MultiAdd = 5,
    Print = 6,
    ShortcutEditor = 7,
    QuickInfo = 8,
    Radio = 9,
    Listener = 10,
    Awards = 11,
    Statistics = 12,
    Map = 13,
    LotwExport = 14,
};

// How a command that would open a second child window is turned away.
enum class RefusalWording { Generic, NamesOpenWindow };

// At most one child window is open at a time. The state also carries what a closing child
// window hands back to the list.
struct ChildWindowState {
    bool open = false;
    std::string name; // of the child window opened last; never cleared
    int selectedRow = -1;
    bool listNeedsRefresh = false;
    std::string editedRecord;
    // Brings the open child window to the front after a refusal, so the user sees what to close.
    std::function<void()> showOpenWindow;

    std::string refusal(RefusalWording wording) const;

    // True when the command may open its window; otherwise reports the refusal as info
    // under the command's module name and shows the open window.
    bool mayOpen(Reporter& reporter, std::string_view module, RefusalWording wording) const;
    // Called once the window has been built. An empty name leaves the last one in place.
    void noteOpened(std::string_view windowName);
    // What closing a child window resets; returns the row to select again.
    int noteClosed();
};

} // namespace vardel
