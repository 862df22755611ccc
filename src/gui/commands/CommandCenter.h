#pragma once

#include <QObject>

class QMenuBar;

#include <functional>
#include <memory>

#include "core/commands/CommandSlots.h"

namespace vardel {

class ChildWindowHost;
class Clock;
class CommandDispatcher;
class ContactList;
class Logbook;
class ImageSet;
class MainWindow;
class ProgramMenus;
class Preferences;
class Prompts;
class Reporter;
class ShortcutKeys;
class ShortcutRouter;
class TitleClock;
class TooltipRegistry;
class WindowSnapper;
struct ChildWindowState;
struct ProgramOptions;

// Brings up what the user steers the program with, in start-up order: window snapping, the
// main window's tooltips, the shortcuts, the menus, the operator's callsign and location and
// the title with its clock. It answers the option toggles, the shortcut editor and Enter.
class CommandCenter final : public QObject {
    Q_OBJECT
public:
    struct Context {
        MainWindow& mainWindow;
        Logbook& logbook;
        Reporter& reporter;
        Prompts& prompts;
        ProgramOptions& options;
        Preferences& preferences;
        CommandDispatcher& dispatcher;
        ShortcutRouter& shortcuts;
        ContactList& list;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        const ImageSet& images;
        const Clock& clock;
        std::function<void()> showShortcutsHelp;
    };

    explicit CommandCenter(Context context, QObject* parent = nullptr);
    ~CommandCenter() override;

    // False when the popup menu could not be made; the requester has been shown and the
    // program must end.
    bool start();

    // FetchInfobar: the operator's callsign and location from the database into the info bar.
    void fetchInfobar();
    // CheckEnterKey: saves the callsign or location, or edits the selected contact, by focus.
    void checkEnterKey();
    // The five option toggles of the settings row.
    void toggleOption(Slot slot);
    void toggleUtcTimes();
    // The questions a logger must have answered, in their window: at the first start of a new
    // log (a cancel there is noted, so they are put once) and from the Options menu.
    void askStartQuestions(bool atStart);
    void addStartQuestionsMenuItem(QMenuBar* menuBar);

    ProgramMenus& menus() { return *m_menus; }
    ShortcutKeys& shortcutKeys() { return *m_shortcutKeys; }
    TooltipRegistry& tooltips() { return *m_tooltips; }
    TitleClock& titleClock() { return *m_titleClock; }
    WindowSnapper& snapper() { return *m_snapper; }

private:
    void registerHandlers();

    Context m_context;
    std::unique_ptr<TooltipRegistry> m_tooltips;
    WindowSnapper* m_snapper;
    TitleClock* m_titleClock;
    ProgramMenus* m_menus;
    ShortcutKeys* m_shortcutKeys;
};

} // namespace vardel
