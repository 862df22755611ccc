/*
 * Carries out the user's choice of which log is open, and makes backups and copies of it. Opening
 * runs in a fixed order: refuse while another window forbids it, ask, open through the Logbook,
 * bring the remembered server text up to date, then refresh the windows. That text, kept in
 * locations.serverLogFile, links one run to the next: openServerLog writes it, opening a file or
 * the default log removes it, and openServerAtStart reads it.
 */
#include "gui/maintenance/MaintenanceOperations.h"
#include "core/base/ProgramName.h"

#include "core/base/Clock.h"
#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"
#include "core/logbook/Logbook.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/shell/ChildWindowRule.h"
#include "core/shell/FileLocations.h"
#include "core/storage/postgres/ServerAddress.h"
#include "core/storage/sqlite/Schema.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"

namespace vardel {

MaintenanceOperations::MaintenanceOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void MaintenanceOperations::backupDatabase() {
    m_context.logbook.backup(m_context.clock.now());
}

// Shared by opening and copying. Refused means an open window stands in the way, and both callers
// then stop without a further message; a cancelled choice is a different kind, which they report
// as cancelled.
LogChoice MaintenanceOperations::chooseLog(std::string_view module, LogChoice::Purpose purpose) {
    // A form or an import open on this log would go on writing into the wrong one, or write
    // while it is read for a copy.
    if (!m_context.childWindows.mayOpen(m_context.reporter, module, RefusalWording::NamesOpenWindow)) {
        m_context.raiseOpenWindow();
        return {LogChoice::Kind::Refused, {}};
    }
    ServerLogFields proposed;
    // Offers the remembered server again, or an empty text when none is remembered.
    proposed.connectionText = RememberedServerLog(m_context.locations.serverLogFile).value_or("");
    return m_context.prompts.askLogToOpen(m_context.parentWindow, purpose, proposed);
}

void MaintenanceOperations::openOtherDatabase() {
    const LogChoice choice = chooseLog(kOpenOtherDatabaseModule, LogChoice::Purpose::Open);
    if (choice.kind == LogChoice::Kind::Refused) {
        return;
    }
    if (choice.kind == LogChoice::Kind::Server) {
        openServerLog(choice.server);
        return;
    }
    // A choice that is neither server nor file gives an empty name, so leaving the first window
    // and leaving the file dialog end in the same message below.
    const QString chosen =
        choice.kind == LogChoice::Kind::File
            ? m_context.prompts.openFile(
                  m_context.parentWindow, QStringLiteral("Open Database"),
                  QStringLiteral(VARDEL_TITLE VARDEL_VERSION),
                  {QStringLiteral(VARDEL_TITLE VARDEL_VERSION " database (*.zep *.Zep *.ZEP)")})
            : QString();
    if (chosen.isEmpty()) {
        m_context.reporter.info(kOpenOtherDatabaseModule,
                                "Nothing to do, user cancelled the database opening process.");
        return;
    }
    const Logbook::OpenOther opened =
        m_context.logbook.openOther(chosen.toStdString(), [this](const Requester& wrong) { warn(wrong); });
    // A failure is shown but does not end the method: the server log is still forgotten and the
    // windows are still refreshed.
    if (opened.defaultFailure) {
        showOpenFailure(*opened.defaultFailure);
    }
    // If the text stayed, openServerAtStart would find it and go back to the server log instead of
    // respecting this choice.
    forgetServerLog();
    m_context.refreshFromDatabase();
}

// Each early return comes before the remembered text is touched, so an address that is refused or
// does not open never replaces the one remembered before. The refresh is done here because
// openOtherDatabase returns straight after this call.
void MaintenanceOperations::openServerLog(const ServerLogFields& fields) {
    const ServerAddress address = ServerConnectionText(fields);
    if (!address.error.empty()) {
        m_context.reporter.error(kOpenOtherDatabaseModule, address.error);
        m_context.prompts.message(m_context.parentWindow, toQString(kOpenLogTitle), toQString(address.error),
                                  Prompts::Icon::Warning);
        return;
    }
    if (!openRememberedOrChosenServer(address.connectionText)) {
        return;
    }
    // Failing to remember is only reported: the server log is already open, so the refresh must
    // still follow.
    if (!RememberServerLog(m_context.locations.serverLogFile, address.connectionText)) {
        m_context.reporter.error(kServerLogModule, "The server log is open, but could not be remembered in " +
                                                       m_context.locations.serverLogFile +
                                                       "; the next start opens the default log.");
    }
    m_context.refreshFromDatabase();
}

// Returns false when nothing is remembered, when the text is refused or when the server does not
// open, which leaves the caller to open another log. The remembered text is kept in all three
// cases, so the next start tries it again. It does not refresh the windows itself.
bool MaintenanceOperations::openServerAtStart() {
    const std::optional<std::string> remembered = RememberedServerLog(m_context.locations.serverLogFile);
    if (!remembered) {
        return false;
    }
    // A text edited by hand is held to the same rules as one typed in the window: no password.
    ServerLogFields fields;
    fields.connectionText = *remembered;
    const ServerAddress address = ServerConnectionText(fields);
    if (!address.error.empty()) {
        m_context.reporter.error(kServerLogModule, m_context.locations.serverLogFile + ": " + address.error);
        return false;
    }
    return openRememberedOrChosenServer(address.connectionText);
}

// The opening step common to the window's choice and the start. The text goes whole into the
// reporter's line below, so both callers first pass it through ServerConnectionText. Remembering
// and refreshing are left to the caller.
bool MaintenanceOperations::openRememberedOrChosenServer(const std::string& connectionText) {
    const bool opened = m_context.logbook.openServer(connectionText, m_context.locations.databaseFolder,
                                                     [this](const Requester& wrong) { warn(wrong); });
    if (opened) {
        m_context.reporter.info(kServerLogModule,
                                "The server log " + connectionText +
                                    " is open; contacts logged at every station appear here.");
    }
    return opened;
}

void MaintenanceOperations::forgetServerLog() {
    if (!ForgetServerLog(m_context.locations.serverLogFile)) {
        m_context.reporter.error(kServerLogModule, "Could not remove " + m_context.locations.serverLogFile +
                                                       "; the next start opens the server log again.");
    }
}

// Handed to openOther and openServer as their callback, so it can run while they are still at work
// and must not start another opening.
void MaintenanceOperations::warn(const Requester& wrong) {
    m_context.prompts.message(m_context.parentWindow, toQString(wrong.title), toQString(wrong.text),
                              Prompts::Icon::Warning);
}

void MaintenanceOperations::reopenDefaultDatabase() {
    // A window open on this database would go on writing into another one.
    if (!m_context.childWindows.mayOpen(m_context.reporter, commandSlot(Slot::ReopenDatabase).operation,
                                        RefusalWording::NamesOpenWindow)) {
        m_context.raiseOpenWindow();
        return;
    }
    // An empty result means there is nothing to ask, and the reopening goes ahead. Answering no
    // returns before the open log or the remembered text has changed.
    const std::optional<Requester> missing =
        MissingDefaultLogQuestion(m_context.logbook.defaultPath(), m_context.logbook.defaultOpenedThisRun());
    if (missing && !m_context.prompts.askYesNo(m_context.parentWindow, QString::fromStdString(missing->title),
                                               QString::fromStdString(missing->text))) {
        m_context.reporter.info(commandSlot(Slot::ReopenDatabase).operation, kNotReopened);
        return;
    }
    // Here a returned value means failure and an empty one success. Either way the steps after it
    // run.
    if (const std::optional<Requester> failure = m_context.logbook.reopenDefault()) {
        showOpenFailure(*failure);
    }
    forgetServerLog();
    m_context.refreshFromDatabase();
}

// Unlike opening, a copy leaves the remembered server text alone and needs no refresh. location
// holds either a server's connection text or a file path, and the flag given to copyTo tells
// which.
void MaintenanceOperations::copyLog() {
    const std::string_view module = commandSlot(Slot::CopyLog).operation;
    const LogChoice choice = chooseLog(module, LogChoice::Purpose::CopyTo);
    if (choice.kind == LogChoice::Kind::Refused) {
        return;
    }
    std::string location;
    if (choice.kind == LogChoice::Kind::Server) {
        const ServerAddress address = ServerConnectionText(choice.server);
        if (!address.error.empty()) {
            m_context.reporter.error(module, address.error);
            m_context.prompts.message(m_context.parentWindow, toQString(kCopyLogTitle),
                                      toQString(address.error), Prompts::Icon::Warning);
            return;
        }
        location = address.connectionText;
    } else if (choice.kind == LogChoice::Kind::File) {
        // The folder and name are joined as they stand, so databaseFolder must end with its
        // separator: "/logs/" gives "/logs/Copy.Zep", but "/logs" would give "/logsCopy.Zep".
        location =
            m_context.prompts
                .saveFile(m_context.parentWindow, toQString(kCopyLogTitle),
                          toQString(m_context.locations.databaseFolder + "Copy.Zep"),
                          {QStringLiteral(VARDEL_TITLE VARDEL_VERSION " database (*.zep *.Zep *.ZEP)")}, 0)
                .fileName.toStdString();
    }
    // Still empty when no kind of log was chosen or the file dialog gave no name.
    if (location.empty()) {
        m_context.reporter.info(module, "Nothing to do, user cancelled the copy.");
        return;
    }
    const CopyResult copied = m_context.logbook.copyTo(location, choice.kind == LogChoice::Kind::Server,
                                                       m_context.locations.databaseFolder);
    // The report is shown either way; counts that disagree only turn the icon into a warning.
    m_context.prompts.message(m_context.parentWindow, toQString(kCopyLogTitle), toQString(CopyReport(copied)),
                              copied.countsAgree() ? Prompts::Icon::Information : Prompts::Icon::Warning);
}

// Used for the failures that openOther and reopenDefault return, with a graver icon than the one
// warn shows.
void MaintenanceOperations::showOpenFailure(const Requester& failure) {
    m_context.prompts.message(m_context.parentWindow, QString::fromStdString(failure.title),
                              QString::fromStdString(failure.text), Prompts::Icon::Critical);
}

} // namespace vardel
