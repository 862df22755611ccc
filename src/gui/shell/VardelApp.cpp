/*
 * Starts, wires up and ends the program around one main window and one database. start() makes the
 * folders, window, database, options, handlers and shortcuts in that order, because later steps
 * use what earlier ones made. From then on button presses and shortcuts both reach m_dispatcher,
 * while reports travel through m_reporter to the status line. Quitting passes through
 * requestQuit(), which leaves the work to shutdown() on a later turn of the event loop.
 */
#include "gui/shell/VardelApp.h"

#include "core/commands/ShortcutTable.h"
#include "core/help/TitleTexts.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/shell/MenuCommand.h"
#include "core/store/Schema.h"
#include "gui/commands/ShortcutRouter.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StatusLineWidget.h"
#include "core/commands/ShortcutCode.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace vardel {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// The reporter's callback may run before start() has built the window, in which case the texts are
// not shown. A text that is not set leaves its field as it was.
VardelApp::VardelApp(const std::string& startFolder, Prompts& prompts, const Clock& clock)
    : m_prompts(prompts), m_clock(clock), m_locations(computeFileLocations(startFolder)), m_runLog(m_locations.runLogFile, clock),
      m_reporter(&m_runLog, [this](const StatusFieldTexts& texts) {
          if (!m_mainWindow) {
              return;
          }
          if (texts.message) {
              m_mainWindow->statusLine()->setMessage(fromUtf8(*texts.message));
          }
          if (texts.count) {
              m_mainWindow->statusLine()->setCount(fromUtf8(*texts.count));
          }
      }) {}

VardelApp::~VardelApp() {
    // The router is null when start() never ran.
    if (m_shortcuts) {
        qApp->removeEventFilter(m_shortcuts.get());
    }
}

// Returns true even when the database could not be opened; that failure has been shown to the user
// by then.
bool VardelApp::start() {
    createProgramFolders(m_locations);

    m_mainWindow = std::make_unique<MainWindow>();
    // The unique_ptr owns the window, so Qt must not delete it on close as well.
    m_mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);

    openDefaultDatabase();
    ReadProgramOptions(m_database, m_options, m_reporter);

    connectMainWindow();
    registerShortcuts();

    if (const auto identity = FetchInfobar(m_database, m_reporter)) {
        m_mainWindow->operatorCallsign()->setText(fromUtf8(identity->callsign));
        m_mainWindow->operatorLocation()->setText(fromUtf8(identity->location));
    }

    showDateTitle();
    // The dated title is already set, because the clock's first tick comes only a second later.
    if (m_options.titletime == 1) {
        startTitleClock();
    }

    showStartState();
    return true;
}

void VardelApp::showDateTitle() { m_mainWindow->setWindowTitle(fromUtf8(DateOnlyTitle(m_clock.now()))); }

void VardelApp::startTitleClock() {
    // The timer is made on the first call and owned by this object; a later call only restarts it.
    if (m_titleClock == nullptr) {
        m_titleClock = new QTimer(this);
        m_titleClock->setInterval(1000);
        connect(m_titleClock, &QTimer::timeout, this, &VardelApp::titleClockTick);
    }
    m_titleClock->start();
}

void VardelApp::titleClockTick() { m_mainWindow->setWindowTitle(fromUtf8(ClockTitle(m_clock.now()))); }

void VardelApp::openDefaultDatabase() {
    OpenDatabaseResult opened = OpenDatabase(m_locations.databaseFile, m_reporter);
    if (opened.failure) {
        m_prompts.message(m_mainWindow.get(), fromUtf8(opened.failure->title), fromUtf8(opened.failure->text),
                          Prompts::Icon::Critical);
    }
    // A result that is not open is still taken over when its file is accessible; otherwise
    // m_database stays as it was.
    if (opened.database.isOpen() || opened.fileAccessible) {
        m_database = std::move(opened.database);
    }
}

void VardelApp::connectMainWindow() {
    connect(m_mainWindow.get(), &MainWindow::commandButtonPressed, this, [this](Slot slot) {
        m_dispatcher.run(slot);
    });
    connect(m_mainWindow.get(), &MainWindow::closeRequested, this, &VardelApp::requestQuit);
    m_dispatcher.setSlotHandler(Slot::ExitVardel, [this] { requestQuit(); });
    // Answers for a slot without a handler, so the user gets a status line message under that
    // slot's operation name.
    m_dispatcher.setMissingHandler([this](Slot slot) {
        m_reporter.info(commandSlot(slot).operation, "This command is not available in this version of Vardel yet.");
    });
}

void VardelApp::registerShortcuts() {
    m_shortcuts = std::make_unique<ShortcutRouter>([this](int command) { m_dispatcher.dispatch(command); });
    qApp->installEventFilter(m_shortcuts.get());
    ShortcutTable table{};
    LoadShortcutTable(m_database, table);
    QWidget* window = m_mainWindow.get();
    // Clears the window's earlier registrations before the table's shortcuts are added. The Enter
    // key is registered apart from the table, with a command of its own.
    m_shortcuts->removeShortcuts(window);
    for (const CommandSlot& slot : kCommandSlots) {
        m_shortcuts->registerShortcut(window, table[static_cast<std::size_t>(slot.slot)], slot.shortcutCommand());
    }
    m_shortcuts->registerShortcut(window, ShortcutCode::kEnter, kEnterKeyCommand);
}

void VardelApp::showStartState() {
    QTableView* list = m_mainWindow->contactList();
    // A list without a model counts as empty, so the ready message and a count of 0 appear then
    // too.
    const bool hasRows = list->model() != nullptr && list->model()->rowCount() > 0;
    if (!hasRows) {
        m_reporter.info("VardelStart", "Vardel(c)  v5.00 is ready to work.");
        m_reporter.recordCount("VardelStart", 0);
    }
    m_mainWindow->activateWindow();
    m_mainWindow->show();
    m_mainWindow->searchText()->setFocus(Qt::OtherFocusReason);
}

void VardelApp::requestQuit() {
    // The flag is never reset, so several quit requests lead to a single shutdown().
    if (m_quitRequested) {
        return;
    }
    m_quitRequested = true;
    // The operation that asked to quit finishes first.
    QTimer::singleShot(0, this, &VardelApp::shutdown);
}

void VardelApp::shutdown() {
    // Without this the close request would only ask to quit again. The window closes before the
    // database, and finished() is emitted last.
    m_mainWindow->allowClose();
    m_mainWindow->close();
    m_database.close();
    emit finished();
}

} // namespace vardel
