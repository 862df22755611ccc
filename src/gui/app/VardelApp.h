#pragma once

#include <QObject>

#include <memory>

#include "core/awards/WorldMap.h"
#include "core/contacts/LoggingAids.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/LogTimeClock.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/ProgramOptions.h"
#include "core/shell/ChildWindowRule.h"
#include "core/shell/FileLocations.h"
#include "core/shell/RunLog.h"
#include "core/shell/StatusLine.h"
#include "gui/contacts/FormAids.h"
#include "gui/shell/CommandDispatcher.h"

class QThread;

namespace vardel {

class Clock;
class MainWindow;
class Prompts;
class ShortcutRouter;
class ContactList;
class ImageSet;
class SearchControls;
class ChildWindowHost;
class HelpOperations;
class ListOperations;
class InterchangeOperations;
class MultiAddOperations;
class MaintenanceOperations;
class PrintOperations;
class ContactEditing;
class CommandCenter;
class TooltipRegistry;
class RadioOperations;
class LinkOperations;
class AwardsOperations;
class ConfirmOperations;
class LogWatcher;
} // namespace vardel
namespace vardel {

// The application object: it owns the program's state for the whole run, brings the
// subsystems up in order, hands each window what it needs and shuts everything down.
class VardelApp final : public QObject {
    Q_OBJECT
public:
    VardelApp(const std::string& startFolder, Prompts& prompts, const Clock& clock);
    ~VardelApp() override;

    // Start-up up to the event loop; false when the main window could not be built.
    bool start();
    // Ends the run after the current operation: stores the remembered state, closes the
    // main window and emits finished().
    void requestQuit();

    MainWindow& mainWindow() { return *m_mainWindow; }
    Logbook& logbook() { return m_logbook; }
    Reporter& reporter() { return m_reporter; }
    CommandDispatcher& dispatcher() { return m_dispatcher; }
    ShortcutRouter& shortcuts() { return *m_shortcuts; }
    ContactList& contactList() { return *m_contactList; }
    SearchControls& search() { return *m_search; }
    ChildWindowHost& childWindowHost() { return *m_childWindowHost; }
    ContactEditing& contactEditing() { return *m_contactEditing; }
    CommandCenter& commands() { return *m_commands; }
    // Child windows give their controls their tooltips here while they open.
    TooltipRegistry& tooltips();
    Prompts& prompts() { return m_prompts; }
    HelpOperations& help() { return *m_help; }
    PrintOperations& printing() { return *m_printing; }
    ListOperations& listOperations() { return *m_listOperations; }
    MultiAddOperations& multiAdd() { return *m_multiAdd; }
    InterchangeOperations& interchange() { return *m_interchange; }
    const ImageSet& images() const { return *m_images; }
    ChildWindowState& childWindows() { return m_childWindows; }
    ProgramOptions& options() { return m_options; }
    RadioOperations& radio() { return *m_radio; }
    LinkOperations& links() { return *m_links; }
    AwardsOperations& awards() { return *m_awards; }
    ConfirmOperations& confirmations() { return *m_confirm; }
    Preferences& preferences() { return m_preferences; }
    // The country file and callsign list the form's aids read at start-up, in place of the
    // hamradio-files package's; set before start().
    void setLoggingAidsFiles(std::string countryFile, std::string callsignList);
    // The coastline file the world map draws, in place of the gnuplot-doc package's; before start().
    void setCoastlineFile(std::string file) { m_coastlineFile = std::move(file); }
    // True once the files have been read (or found missing) off the window thread.
    bool loggingAidsReady() const { return m_aidsReady; }
    const FormAidsShared& formAids() const { return m_formAids; }

signals:
    void finished();

private:
    void openDefaultDatabase();
    void refreshFromDatabase();
    void createOperations();
    void connectMainWindow();
    void showImages();
    void createShortcutRouter();
    void createRadio();
    void showStartState();
    void shutdown();
    void startReadingLoggingAids();
    void readPreferences();
    // Shows what other stations of a shared log wrote; the socket to watch from then on.
    int followOtherStations();
    // How often a shared log is asked for news the server did not announce, and a lost one tried again.
    static constexpr int kOtherStationsPollMs = 1000;

    Prompts& m_prompts;
    const Clock& m_clock;
    FileLocations m_locations;
    RunLog m_runLog;
    StatusReporter m_reporter;
    // Declared before the windows, so the contacts they show outlive them.
    Logbook m_logbook{m_reporter};
    std::unique_ptr<ImageSet> m_images;
    std::unique_ptr<MainWindow> m_mainWindow;
    ContactList* m_contactList = nullptr;
    SearchControls* m_search = nullptr;
    ChildWindowHost* m_childWindowHost = nullptr;
    HelpOperations* m_help = nullptr;
    MaintenanceOperations* m_maintenance = nullptr;
    PrintOperations* m_printing = nullptr;
    ListOperations* m_listOperations = nullptr;
    MultiAddOperations* m_multiAdd = nullptr;
    InterchangeOperations* m_interchange = nullptr;
    ContactEditing* m_contactEditing = nullptr;
    CommandCenter* m_commands = nullptr;
    RadioOperations* m_radio = nullptr;
    LinkOperations* m_links = nullptr;
    AwardsOperations* m_awards = nullptr;
    ConfirmOperations* m_confirm = nullptr;
    ProgramOptions m_options;
    Preferences m_preferences;
    LogTimeClock m_logClock{m_clock, m_preferences};
    std::string m_countryFile{kCountryFilePath};
    std::string m_callsignList{kMasterCallsPath};
    std::string m_coastlineFile{kCoastlineFilePath};
    std::unique_ptr<LoggingAidsData> m_aidsData;
    QThread* m_aidsReader = nullptr;
    LogWatcher* m_logWatcher = nullptr;
    bool m_aidsReady = false;
    FormAidsShared m_formAids;
    ChildWindowState m_childWindows;
    CommandDispatcher m_dispatcher;
    std::unique_ptr<ShortcutRouter> m_shortcuts;
    bool m_quitRequested = false;
};

} // namespace vardel
