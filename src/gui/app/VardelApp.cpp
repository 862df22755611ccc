/*
 * Builds the whole program, joins its parts and takes it down again. start() opens the log,
 * creates the window, the list and the operation objects, and gives the dispatcher a handler for
 * the command slots; from then on a button, shortcut or menu command reaches its operation through
 * that dispatcher. The parts share one Logbook, one reporter, one set of preferences and one child
 * window host by reference, so the order of creation matters. After start(), the log watcher keeps
 * the list in step with other stations. The ways to quit meet in requestQuit(), which leads to
 * shutdown() and finished().
 */
#include "gui/app/VardelApp.h"
#include "core/base/ProgramName.h"
#include "core/commands/CommandSlots.h"
#include "core/maintenance/DatabaseMaintenance.h"

#include "core/commands/MenuCommand.h"
#include "core/commands/ShortcutCode.h"
#include "core/contacts/ContactSave.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/prefs/ColumnWidths.h"
#include "core/prefs/StartQuestions.h"
#include "core/store/ImageTable.h"
#include "gui/app/EndSignals.h"
#include "gui/awards/AwardsOperations.h"
#include "gui/commands/CommandCenter.h"
#include "gui/commands/ProgramMenus.h"
#include "gui/commands/ShortcutRouter.h"
#include "gui/confirm/ConfirmOperations.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/ListOperations.h"
#include "gui/contacts/MultiAddOperations.h"
#include "gui/help/HelpOperations.h"
#include "gui/help/TooltipRegistry.h"
#include "gui/interchange/InterchangeOperations.h"
#include "gui/links/LinkOperations.h"
#include "gui/maintenance/MaintenanceOperations.h"
#include "gui/printing/PrintOperations.h"
#include "gui/radio/RadioOperations.h"
#include "gui/radio/RadioWindow.h"
#include "gui/search/SearchControls.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/LogWatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "gui/store/ImageSet.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <clocale>

namespace vardel {

// C++ initialises members in the order the class declares them, whatever the order written here.
// m_locations must therefore be declared before m_runLog, which takes its file name from it.
VardelApp::VardelApp(const std::string& startFolder, Prompts& prompts, const Clock& clock)
    : m_prompts(prompts), m_clock(clock), m_locations(computeFileLocations(startFolder)),
      m_runLog(m_locations.runLogFile, clock), m_reporter(&m_runLog, [this](const StatusFieldTexts& texts) {
          // The reporter exists from construction on, but the main window is made in start(). A
          // report before that has no status line to go to, and this callback drops its texts.
          // Message and count are separate: a report carrying just a count leaves the shown
          // message as it is.
          if (!m_mainWindow) {
              return;
          }
          if (texts.message) {
              m_mainWindow->statusLine()->setMessage(toQString(*texts.message));
          }
          if (texts.count) {
              m_mainWindow->statusLine()->setCount(toQString(*texts.count));
          }
      }) {
    // The toolkit sets the user's locale for C functions too. Numbers in the core and in the
    // radio library are read and written with a decimal point, and the radio library saves and
    // restores LC_NUMERIC on its own thread, which reads freed memory unless the name is the
    // built-in "C".
    std::setlocale(LC_NUMERIC, "C");
}

VardelApp::~VardelApp() {
    // The operation objects are deleted with this QObject's children, after the Logbook and the
    // reporter: a job still running must end while both are there.
    if (m_interchange != nullptr) {
        m_interchange->stopImport();
        m_interchange->stopExport();
    }
    // The null checks in this destructor cover a run in which start() was not called or stopped
    // early.
    if (m_aidsReader != nullptr) {
        // The reading thread is a child of this object, and Qt aborts the program when a QThread
        // is destroyed while it runs. So the destructor blocks until the country file and callsign
        // list have been read.
        m_aidsReader->wait();
    }
    if (m_shortcuts) {
        qApp->removeEventFilter(m_shortcuts.get());
    }
}

// Returns false when the command centre cannot start; the main window has not been shown by then.
// The steps depend on one another: options, preferences and column widths come out of the open
// log, and the operation objects take references to the list, the host and the router, which must
// exist first.
bool VardelApp::start() {
    createProgramFolders(m_locations);

    m_images = std::make_unique<ImageSet>();
    m_mainWindow = std::make_unique<MainWindow>();
    m_contactList = new ContactList(m_mainWindow->contactList(), m_images.get(), m_logbook, m_reporter, this);
    m_search = new SearchControls(m_mainWindow->searchFieldCombo(), m_mainWindow->searchTypeCombo(),
                                  m_mainWindow->searchText(), *m_contactList, m_logbook, this);
    connect(m_contactList, &ContactList::searchAgain, this, [this] { m_search->searchContacts(); });

    startReadingLoggingAids();
    openDefaultDatabase();
    m_logbook.readOptions(m_options);
    readPreferences();
    // The list's present widths go in as starting values, so a column that the log does not set
    // keeps the width it has.
    ColumnWidths widths = m_contactList->columnWidths();
    m_logbook.readColumnWidths(widths);
    m_contactList->setColumnWidths(widths);

    connectMainWindow();
    // Comes before the child window host and the command centre: the host's callbacks use
    // m_shortcuts, and the command centre takes a reference to the object behind it.
    createShortcutRouter();
    m_childWindowHost = new ChildWindowHost(
        m_mainWindow.get(), m_childWindows, m_options,
        {.addEscapeKey =
             [this](ChildWindow* window, int command) {
                 m_shortcuts->registerShortcut(window, ShortcutCode::kEscape, command);
             },
         .removeKeys = [this](ChildWindow* window) { m_shortcuts->removeShortcuts(window); },
         .focusListRow =
             [this](int row) {
                 m_contactList->view()->setFocus();
                 m_contactList->selectRow(row);
             },
         .searchAgain = [this] { m_search->searchContacts(); }},
        this);
    for (const EscapeCommand& escape : kEscapeCommands) {
        // The window id is copied into the lambda, because the loop variable is gone by the time
        // the handler runs.
        m_dispatcher.setCloseWindowHandler(
            escape.window, [this, window = escape.window] { m_childWindowHost->closeById(window); });
    }
    m_contactEditing = new ContactEditing({.mainWindow = m_mainWindow.get(),
                                           .operatorCallsign = m_mainWindow->operatorCallsign(),
                                           .logbook = m_logbook,
                                           .reporter = m_reporter,
                                           .prompts = m_prompts,
                                           .childWindows = m_childWindows,
                                           .host = *m_childWindowHost,
                                           .list = *m_contactList,
                                           .options = m_options,
                                           .images = *m_images,
                                           .clock = m_logClock,
                                           .aids = m_formAids,
                                           .operatorLocation = m_mainWindow->operatorLocation(),
                                           .preferences = m_preferences},
                                          this);
    // Contact editing must exist before createOperations() and createRadio(), since both connect
    // to its signals.
    m_contactEditing->registerCommands(m_dispatcher);
    createOperations();
    createRadio();
    m_commands =
        new CommandCenter({.mainWindow = *m_mainWindow,
                           .logbook = m_logbook,
                           .reporter = m_reporter,
                           .prompts = m_prompts,
                           .options = m_options,
                           .preferences = m_preferences,
                           .dispatcher = m_dispatcher,
                           .shortcuts = *m_shortcuts,
                           .list = *m_contactList,
                           .childWindows = m_childWindows,
                           .host = *m_childWindowHost,
                           .images = *m_images,
                           .clock = m_logClock,
                           .showShortcutsHelp = [this] { m_help->showHelpPage(HelpTopic::Shortcuts); }},
                          this);
    if (!m_commands->start()) {
        return false;
    }
    m_commands->addStartQuestionsMenuItem(m_mainWindow->menuBar());
    // The callback goes through tooltips(), which reads m_commands, so it is set after the command
    // centre has been created.
    m_childWindowHost->setOnAdopt([this](ChildWindow* window) { tooltips().applyTooltips(window); });
    showImages();

    // Opening a server log can lead back into refreshFromDatabase(), which uses the menus, the
    // list and the search. For that reason it waits until they are there, and it comes before the
    // first search so that the list is filled from the log that is finally open.
    m_maintenance->openServerAtStart();
    m_search->fill(m_options);
    m_contactList->contactsReread();
    m_search->searchContacts();
    // Needs the search just done: it picks its row, and decides between summary and greeting, by
    // the number of rows in the list.
    showStartState();
    // The watcher calls followOtherStations() and gets back the socket to watch. It is created
    // last, so a poll finds the search and the list ready.
    m_logWatcher = new LogWatcher([this] { return followOtherStations(); }, kOtherStationsPollMs, this);
    m_logWatcher->watch(m_logbook.changeSocket());
    return true;
}

// Polls the log for changes made elsewhere and passes them on to the window. A changed contact or
// a changed waiting list runs the search again, so the rows shown match the log. The return value
// is the socket to watch from now on; it is read after the poll, because polling may have replaced
// the connection.
int VardelApp::followOtherStations() {
    const Logbook::StationNews news = m_logbook.pollOtherStations();
    if (news.contactsChanged || news.waitingChanged) {
        m_search->searchContacts();
    }
    if (news.linkNews) {
        m_reporter.info(kServerLogModule, *news.linkNews);
    }
    if (news.waitingChanged) {
        // The count is taken after the poll, so it tells what is still waiting now. With 0 left
        // the user reads that everything arrived; with 3 left the text comes from
        // WaitingForServerText(3).
        const std::size_t waiting = m_logbook.waitingContacts().size();
        m_reporter.info(kServerLogModule, waiting == 0
                                              ? std::string("Every waiting contact reached the server.")
                                              : WaitingForServerText(waiting));
    }
    return m_logbook.changeSocket();
}

void VardelApp::showImages() {
    QApplication::setWindowIcon(m_images->icon(kProgramIconImage));
    m_mainWindow->statusLine()->setFieldPixmap(0, m_images->pixmap(50));
    m_mainWindow->statusLine()->setFieldPixmap(2, m_images->pixmap(51));
    for (const MainWindow::CommandButton& entry : MainWindow::kCommandButtons) {
        QToolButton* button = m_mainWindow->button(entry.slot);
        button->setIcon(m_images->icon(entry.image));
        // The button's text is removed as well as hidden by the style, so the image is all that is
        // left on it.
        button->setText(QString());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

// Must be called before start(): the reading thread gets its own copies of both names when it is
// created, and a later call does not change what it reads.
void VardelApp::setLoggingAidsFiles(std::string countryFile, std::string callsignList) {
    m_countryFile = std::move(countryFile);
    m_callsignList = std::move(callsignList);
}

// The country file takes a moment to read and index, so it is read off the window thread while
// the log opens; the forms' aids start using it as soon as it is there.
void VardelApp::startReadingLoggingAids() {
    // The worker and the finished handler share this holder. The worker fills it and touches no
    // member of this object; the handler empties it after the worker's function has returned, so
    // no lock is needed.
    auto read = std::make_shared<std::unique_ptr<LoggingAidsData>>();
    m_aidsReader = QThread::create([read, countryFile = m_countryFile, callsignList = m_callsignList] {
        *read = std::make_unique<LoggingAidsData>(LoadLoggingAidsData(countryFile, callsignList));
    });
    m_aidsReader->setParent(this);
    // With this object as the receiver, the handler runs on the window thread. The members it sets
    // are therefore not changed while a form on that thread is reading them.
    connect(m_aidsReader, &QThread::finished, this, [this, read] {
        m_aidsData = std::move(*read);
        // A plain pointer into the object that m_aidsData owns, so the two must be changed
        // together.
        m_formAids.data = m_aidsData.get();
        m_aidsReady = true;
        // Without a country index the rest of the data is still put to use; the user is told why
        // country lookup is off.
        if (!m_aidsData->countries) {
            m_reporter.info("LoggingAids", CountryLookupOffMessage(m_aidsData->countryProblem));
        }
    });
    m_aidsReader->start(QThread::LowPriority);
}

void VardelApp::readPreferences() {
    // Starts from the defaults, so that a value missing in a newly opened database does not keep
    // the setting of the one before it. After a failed read the program goes on with what
    // m_preferences then holds.
    m_preferences = Preferences();
    if (const PreferenceError failed = m_logbook.loadPreferences(m_preferences)) {
        m_reporter.error("ReadPreferences", "Could not read the preferences from the database: " + *failed);
    }
}

// Brings the window in line with the log after maintenance has opened another one or changed it.
// The preferences are read first, because the menu tick and the later steps should reflect the new
// log.
void VardelApp::refreshFromDatabase() {
    // During start() the watcher does not exist yet; start() then hands it the current socket
    // itself.
    if (m_logWatcher != nullptr) {
        m_logWatcher->watch(m_logbook.changeSocket());
    }
    readPreferences();
    m_commands->menus().setOptionChecked(Slot::LogTimesInUtc, m_preferences.flag(Preference::LogTimesInUtc));
    m_commands->fetchInfobar();
    m_contactList->contactsReread();
    m_search->searchContacts();
}

// Creates the operation objects and ties command slots to them. The handlers capture this object
// and look up the member when the command runs, not when the handler is set. That is why the
// database commands below can name m_interchange although it is created further down.
void VardelApp::createOperations() {
    m_help = new HelpOperations({.helpFile = m_locations.helpFile,
                                 .images = *m_images,
                                 .reporter = m_reporter,
                                 .childWindows = m_childWindows,
                                 .host = *m_childWindowHost,
                                 .mainWindow = m_mainWindow.get()},
                                this);
    m_dispatcher.setSlotHandler(Slot::HelpWanted, [this] { m_help->showHelpPage(HelpTopic::Welcome); });
    m_dispatcher.setSlotHandler(Slot::AboutVardel, [this] { m_help->aboutVardel(); });
    // The form asks for a help page by name, so contact editing needs no reference to the help
    // object.
    connect(m_contactEditing, &ContactEditing::helpPageRequested, this,
            [this](const QString& page) { m_help->showPage(page.toStdString()); });

    m_maintenance =
        new MaintenanceOperations({.logbook = m_logbook,
                                   .locations = m_locations,
                                   .clock = m_clock,
                                   .reporter = m_reporter,
                                   .prompts = m_prompts,
                                   .childWindows = m_childWindows,
                                   .parentWindow = m_mainWindow.get(),
                                   .refreshFromDatabase = [this] { refreshFromDatabase(); },
                                   .raiseOpenWindow =
                                       [this] {
                                           if (ChildWindow* open = m_childWindowHost->openWindow()) {
                                               open->raise();
                                               open->activateWindow();
                                           }
                                       }},
                                  this);
    m_dispatcher.setSlotHandler(Slot::BackupDatabase, [this] { m_maintenance->backupDatabase(); });
    // An export reads the log it was started on until its end.
    m_dispatcher.setSlotHandler(Slot::OpenDatabase, [this] {
        // A true result means an export is running and the command is dropped. The name passed
        // along is the one of the refused command.
        if (!m_interchange->refuseWhileExporting(kOpenOtherDatabaseModule)) {
            m_maintenance->openOtherDatabase();
        }
    });
    m_dispatcher.setSlotHandler(Slot::ReopenDatabase, [this] {
        if (!m_interchange->refuseWhileExporting(commandSlot(Slot::ReopenDatabase).operation)) {
            m_maintenance->reopenDefaultDatabase();
        }
    });
    m_dispatcher.setSlotHandler(Slot::CopyLog, [this] {
        if (!m_interchange->refuseWhileExporting(commandSlot(Slot::CopyLog).operation)) {
            m_maintenance->copyLog();
        }
    });

    m_printing = new PrintOperations({.logbook = m_logbook,
                                      .list = *m_contactList,
                                      .images = *m_images,
                                      .reporter = m_reporter,
                                      .childWindows = m_childWindows,
                                      .host = *m_childWindowHost,
                                      .mainWindow = m_mainWindow.get(),
                                      .printFile = m_locations.printFile,
                                      .showHelp = [this] { m_help->showHelpPage(HelpTopic::Print); }},
                                     this);
    m_dispatcher.setSlotHandler(Slot::PrintEntries, [this] { m_printing->printEntries(); });

    m_listOperations = new ListOperations({.logbook = m_logbook,
                                           .list = *m_contactList,
                                           .reporter = m_reporter,
                                           .childWindows = m_childWindows,
                                           .host = *m_childWindowHost,
                                           .mainWindow = m_mainWindow.get()},
                                          this);
    m_dispatcher.setSlotHandler(Slot::DeleteEntry, [this] { m_listOperations->deleteLogEntry(); });
    m_dispatcher.setSlotHandler(Slot::CopyEntries, [this] { m_listOperations->copyLogEntry(); });
    m_dispatcher.setSlotHandler(Slot::QuickInfo, [this] { m_listOperations->showQuickInfo(); });

    m_multiAdd = new MultiAddOperations({.logbook = m_logbook,
                                         .list = *m_contactList,
                                         .images = *m_images,
                                         .reporter = m_reporter,
                                         .prompts = m_prompts,
                                         .options = m_options,
                                         .preferences = m_preferences,
                                         .logClock = m_logClock,
                                         .childWindows = m_childWindows,
                                         .host = *m_childWindowHost,
                                         .mainWindow = m_mainWindow.get(),
                                         .showHelp = [this] { m_help->showHelpPage(HelpTopic::MultiAdd); }},
                                        this);
    m_dispatcher.setSlotHandler(Slot::AddManyEntries, [this] { m_multiAdd->addManyEntries(); });

    m_interchange = new InterchangeOperations(
        {.logbook = m_logbook,
         .list = *m_contactList,
         .images = *m_images,
         .locations = m_locations,
         .reporter = m_reporter,
         .prompts = m_prompts,
         .childWindows = m_childWindows,
         .host = *m_childWindowHost,
         .mainWindow = m_mainWindow.get(),
         .showHelp = [this] { m_help->showHelpPage(HelpTopic::Import); },
         .timesInUtc = [this] { return m_preferences.flag(Preference::LogTimesInUtc); },
         .countries = [this]() -> const CountryIndex* {
             // Asked anew at each call, since the country index arrives from the reading thread
             // some time after this object is made. Until then, or when the country file could not
             // be used, the answer is null and the import has to do without it.
             return m_formAids.data != nullptr ? m_formAids.data->countries.get() : nullptr;
         }},
        this);
    m_dispatcher.setSlotHandler(Slot::ExportEntries, [this] { m_interchange->exportLogEntries(); });
    m_dispatcher.setSlotHandler(Slot::ExportQslEntry, [this] { m_interchange->exportQslCard(); });
    m_dispatcher.setSlotHandler(Slot::ImportEntries, [this] { m_interchange->importLogEntries(); });

    m_confirm =
        new ConfirmOperations({.mainWindow = m_mainWindow.get(),
                               .logbook = m_logbook,
                               .preferences = m_preferences,
                               .reporter = m_reporter,
                               .prompts = m_prompts,
                               .clock = m_clock,
                               .exportBaseName = m_locations.exportBaseName,
                               .openImport = [this] { m_interchange->importLogEntries(); },
                               .showHelp = [this] { m_help->showHelpPage(HelpTopic::Confirmations); }},
                              this);
    m_dispatcher.setSlotHandler(Slot::ImportConfirmations, [this] { m_confirm->importConfirmations(); });
    m_dispatcher.setSlotHandler(Slot::ExportForLotw, [this] { m_confirm->showLotwExportWindow(); });
}

// Creates the radio, the program links and the awards. It must follow createOperations(), because
// it connects to m_multiAdd and its help callbacks use m_help.
void VardelApp::createRadio() {
    const PreferenceError unread = m_logbook.loadPreferences(m_preferences);
    if (unread) {
        m_reporter.error("ReadPreferences", *unread);
    }
    m_radio = new RadioOperations({.mainWindow = m_mainWindow.get(),
                                   .radioLine = m_mainWindow->radioLine(),
                                   .logbook = m_logbook,
                                   .preferences = m_preferences,
                                   .reporter = m_reporter,
                                   .childWindows = m_childWindows,
                                   .host = *m_childWindowHost,
                                   .showHelp = [this] { m_help->showHelpPage(HelpTopic::Radio); }},
                                  {}, this);
    m_radio->start();
    connect(m_contactEditing, &ContactEditing::formOpened, m_radio, [this](ContactForm* form, FormMode mode) {
        // Presets go into forms for new contacts alone; a form opened in another mode keeps the
        // values of its contact.
        if (mode == FormMode::Add) {
            m_radio->presetForm(form);
        }
    });
    // In the add-many window the radio fills the first line through the window's editor.
    connect(m_multiAdd, &MultiAddOperations::windowOpened, m_radio,
            [this](MultiAddWindow* window) { m_radio->presetFirstLine(window->editor()); });
    m_dispatcher.setSlotHandler(Slot::RadioWindow, [this] { m_radio->showRadioWindow(); });

    m_links = new LinkOperations({.mainWindow = m_mainWindow.get(),
                                  .programLine = m_mainWindow->programLine(),
                                  .logbook = m_logbook,
                                  .list = *m_contactList,
                                  .preferences = m_preferences,
                                  .reporter = m_reporter,
                                  .runLog = m_runLog,
                                  .childWindows = m_childWindows,
                                  .host = *m_childWindowHost,
                                  .aids = m_formAids,
                                  .clock = m_clock,
                                  .temporaryFolder = m_locations.temporaryFolder,
                                  .showHelp = [this] { m_help->showHelpPage(HelpTopic::Listener); }},
                                 this);
    m_links->start();
    // Both the radio and the links listen to formOpened. Qt calls slots in the order they were
    // connected, so the radio presets a new form before the links do.
    connect(m_contactEditing, &ContactEditing::formOpened, m_links, [this](ContactForm* form, FormMode mode) {
        if (mode == FormMode::Add) {
            m_links->presetForm(form);
        }
    });
    m_dispatcher.setSlotHandler(Slot::ListenerWindow, [this] { m_links->showListenerWindow(); });

    m_awards = new AwardsOperations(
        {.mainWindow = m_mainWindow.get(),
         .logbook = m_logbook,
         .list = *m_contactList,
         .reporter = m_reporter,
         .prompts = m_prompts,
         .countries = [this]() -> const CountryIndex* {
             // Null until the reading thread has delivered its data, so the index is fetched when
             // it is needed and not stored.
             return m_aidsData ? m_aidsData->countries.get() : nullptr;
         },
         .showAwardsHelp = [this] { m_help->showHelpPage(HelpTopic::Awards); },
         .showStatisticsHelp = [this] { m_help->showHelpPage(HelpTopic::Statistics); },
         .showMapHelp = [this] { m_help->showHelpPage(HelpTopic::Map); },
         .operatorLocator = [this] { return m_mainWindow->operatorLocation()->text().toStdString(); },
         .coastlineFile = m_coastlineFile},
        this);
    m_dispatcher.setSlotHandler(Slot::AwardsWindow, [this] { m_awards->showAwardsWindow(); });
    m_dispatcher.setSlotHandler(Slot::StatisticsWindow, [this] { m_awards->showStatisticsWindow(); });
    m_dispatcher.setSlotHandler(Slot::MapWindow, [this] { m_awards->showMapWindow(); });
}

// A failure is shown in a message box but does not stop the start. The program then comes up
// without an open log, and later steps such as the start questions have to check isOpen().
void VardelApp::openDefaultDatabase() {
    if (const std::optional<Requester> failure = m_logbook.openDefault(m_locations.databaseFile)) {
        m_prompts.message(m_mainWindow.get(), toQString(failure->title), toQString(failure->text),
                          Prompts::Icon::Critical);
    }
}

// Closing the window, the exit command and an end signal from the system all go to requestQuit(),
// so they end the program by the same steps.
void VardelApp::connectMainWindow() {
    connect(m_mainWindow.get(), &MainWindow::commandButtonPressed, this,
            [this](Slot slot) { m_dispatcher.run(slot); });
    connect(m_mainWindow.get(), &MainWindow::closeRequested, this, &VardelApp::requestQuit);
    m_dispatcher.setSlotHandler(Slot::ExitVardel, [this] { requestQuit(); });
    connect(new EndSignals(this), &EndSignals::endRequested, this, &VardelApp::requestQuit);
    m_dispatcher.setSlotHandler(Slot::TagEntries, [this] { m_contactList->tagAllRows(); });
    m_dispatcher.setSlotHandler(Slot::ExpandColumns, [this] { m_contactList->expandAllColumns(); });
    // A double click runs the edit command through the dispatcher, so it takes the same path as
    // the button.
    connect(m_contactList, &ContactList::rowDoubleClicked, this,
            [this] { m_dispatcher.run(Slot::EditEntry); });
    // Answers for slots without a handler, so the user gets a message instead of a command that
    // does nothing.
    m_dispatcher.setMissingHandler([this](Slot slot) {
        m_reporter.info(commandSlot(slot).operation,
                        "This command is not available in this version of Vardel yet.");
    });
}

void VardelApp::createShortcutRouter() {
    m_shortcuts = std::make_unique<ShortcutRouter>([this](int command) { m_dispatcher.dispatch(command); });
    // Installed on the application object, the filter sees key events before the widget they are
    // meant for, whichever window has the focus.
    qApp->installEventFilter(m_shortcuts.get());
}

// Usable once start() has created the command centre; before that m_commands points to nothing.
TooltipRegistry& VardelApp::tooltips() {
    return m_commands->tooltips();
}

void VardelApp::showStartState() {
    if (m_contactList->rowCount() > 0) {
        // Rows count from 0, so in a list of 200 contacts the newest selected row is 199, the
        // bottom one.
        const int last = m_contactList->rowCount() - 1;
        m_contactList->view()->setFocus(Qt::OtherFocusReason);
        m_contactList->selectRow(last);
        m_contactList->showSummary(last);
    } else {
        m_reporter.info("VardelStart", VARDEL_NAME "  " VARDEL_VERSION " is ready to work.");
        m_reporter.recordCount("VardelStart", 0);
    }
    m_mainWindow->activateWindow();
    m_mainWindow->show();
    // Comes after the list took the focus above, so the user can type a search at once while the
    // last row stays selected.
    m_mainWindow->searchText()->setFocus(Qt::OtherFocusReason);
    // isOpen() is tested first, so the contacts are not counted in a log that failed to open. The
    // questions come after show(), which puts them over a visible main window.
    if (m_logbook.isOpen() && ShouldAskStartQuestions(m_preferences, m_logbook.contacts().order().size())) {
        m_commands->askStartQuestions(true);
    }
}

// Starts the end of the program and returns at once; the closing itself happens in shutdown() from
// the event loop.
void VardelApp::requestQuit() {
    // A second request, such as a logout signal after the exit command, is ignored. The flag is
    // not reset here, so shutdown() is scheduled once.
    if (m_quitRequested) {
        return;
    }
    m_quitRequested = true;
    // An add-many job waiting in a message learns of the end before the message goes, so it
    // writes no further line.
    m_multiAdd->stopJob();
    // A requester open at a logout (the start questions, a message) would keep its own event loop
    // running and the program with it; it is cancelled so the end can go on.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
    }
    // The operation that asked to quit finishes first.
    QTimer::singleShot(0, this, &VardelApp::shutdown);
}

// Ends the program in a fixed order: jobs first, then what must be stored, then the windows, then
// the log. It can run twice, when an add-many job has to finish first, so the steps before that
// check must bear repeating.
void VardelApp::shutdown() {
    // Jobs that write to the log end before it closes.
    m_interchange->stopImport();
    m_interchange->stopExport();
    // An add-many job waiting in its "New record" message would write its next line after the log
    // closed: it stops first, and the end follows once it has.
    if (m_multiAdd->jobRunning()) {
        // Connected before stopJob(), so the signal is not missed if the job ends within that
        // call. The queued connection lets the job's own code return before shutdown() runs again,
        // and the single-shot flag removes the connection after one use.
        connect(m_multiAdd, &MultiAddOperations::jobEnded, this, &VardelApp::shutdown,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        m_multiAdd->stopJob();
        return;
    }
    m_radio->apply({});
    m_links->finish();
    // The search and the column widths are stored in the log, so both must be saved while it is
    // still open.
    m_search->saveRememberedSearch();
    m_logbook.saveColumnWidths(m_contactList->columnWidths());
    if (ChildWindow* child = m_childWindowHost->openWindow()) {
        // allowClose() goes before close() here and for the main window below, so that the window
        // accepts being closed.
        child->allowClose();
        child->close();
    }
    m_childWindowHost->fadeOutMainWindow();
    m_mainWindow->allowClose();
    m_mainWindow->close();
    // Closed after the windows, so that work done while a child window closes still finds the log
    // open.
    m_logbook.close();
    // Sent last, when the log is closed and the windows have been told to close, so a listener may
    // end the event loop.
    emit finished();
}

} // namespace vardel
