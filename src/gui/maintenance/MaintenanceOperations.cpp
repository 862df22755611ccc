#include "gui/maintenance/MaintenanceOperations.h"
#include "core/base/ProgramName.h"

#include "core/base/Clock.h"
#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"
#include "core/logbook/Logbook.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/shell/ChildWindowRule.h"
#include "core/shell/FileLocations.h"
#include "core/storage/sqlite/Schema.h"
#include "gui/shell/Prompts.h"

namespace vardel {

MaintenanceOperations::MaintenanceOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void MaintenanceOperations::backupDatabase() {
    m_context.logbook.backup(m_context.clock.now());
}

void MaintenanceOperations::openOtherDatabase() {
    if (!m_context.childWindows.mayOpen(m_context.reporter, kOpenOtherDatabaseModule,
                                        RefusalWording::NamesOpenWindow)) {
        m_context.raiseOpenWindow();
        return;
    }
    const QString chosen = m_context.prompts.openFile(
        m_context.parentWindow, QStringLiteral("Open Database"), QStringLiteral(VARDEL_TITLE VARDEL_VERSION),
        {QStringLiteral(VARDEL_TITLE VARDEL_VERSION " database (*.zep *.Zep *.ZEP)")});
    if (chosen.isEmpty()) {
        m_context.reporter.info(kOpenOtherDatabaseModule,
                                "Nothing to do, user cancelled the database opening process.");
        return;
    }
    const Logbook::OpenOther opened =
        m_context.logbook.openOther(chosen.toStdString(), [this](const Requester& wrong) {
            m_context.prompts.message(m_context.parentWindow, QString::fromStdString(wrong.title),
                                      QString::fromStdString(wrong.text), Prompts::Icon::Warning);
        });
    if (opened.defaultFailure) {
        showOpenFailure(*opened.defaultFailure);
    }
    m_context.refreshFromDatabase();
}

void MaintenanceOperations::reopenDefaultDatabase() {
    // A window open on this database would go on writing into another one.
    if (!m_context.childWindows.mayOpen(m_context.reporter, commandSlot(Slot::ReopenDatabase).operation,
                                        RefusalWording::NamesOpenWindow)) {
        m_context.raiseOpenWindow();
        return;
    }
    const std::optional<Requester> missing =
        MissingDefaultLogQuestion(m_context.logbook.defaultPath(), m_context.logbook.defaultOpenedThisRun());
    if (missing && !m_context.prompts.askYesNo(m_context.parentWindow, QString::fromStdString(missing->title),
                                               QString::fromStdString(missing->text))) {
        m_context.reporter.info(commandSlot(Slot::ReopenDatabase).operation, kNotReopened);
        return;
    }
    if (const std::optional<Requester> failure = m_context.logbook.reopenDefault()) {
        showOpenFailure(*failure);
    }
    m_context.refreshFromDatabase();
}

void MaintenanceOperations::showOpenFailure(const Requester& failure) {
    m_context.prompts.message(m_context.parentWindow, QString::fromStdString(failure.title),
                              QString::fromStdString(failure.text), Prompts::Icon::Critical);
}

} // namespace vardel
