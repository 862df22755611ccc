#include "gui/maintenance/MaintenanceOperations.h"

#include "core/base/Clock.h"
#include "core/base/Reporter.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/maintenance/OpenOtherDatabase.h"
#include "core/shell/ChildWindowRule.h"
#include "core/shell/FileLocations.h"
#include "core/store/Schema.h"
#include "gui/shell/Prompts.h"

namespace vardel {

MaintenanceOperations::MaintenanceOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void MaintenanceOperations::backupDatabase() {
    BackupDatabase(m_context.locations.databaseFile, m_context.clock.now(), m_context.reporter);
}

void MaintenanceOperations::openOtherDatabase() {
    if (!m_context.childWindows.mayOpen(m_context.reporter, kOpenOtherDatabaseModule,
                                        RefusalWording::NamesOpenWindow)) {
        return;
    }
    const QString chosen = m_context.prompts.openFile(
        m_context.parentWindow, QStringLiteral("Open Database"), QStringLiteral("Vardel(c) v5.00v5.00"),
        {QStringLiteral("Vardel(c) v5.00v5.00 database (*.zep *.Zep *.ZEP)")});
    if (chosen.isEmpty()) {
        m_context.reporter.info(kOpenOtherDatabaseModule,
                                "Nothing to do, user cancelled the database opening process.");
        return;
    }
    const bool opened = OpenOtherDatabase(
        m_context.database, chosen.toStdString(), m_context.reporter, [this](const Requester& wrong) {
            m_context.prompts.message(m_context.parentWindow, QString::fromStdString(wrong.title),
                                      QString::fromStdString(wrong.text), Prompts::Icon::Warning);
        });
    if (!opened) {
        // Never left without a database: the default one takes over again.
        reopenDefaultDatabase();
        return;
    }
    m_context.refreshFromDatabase();
}

void MaintenanceOperations::reopenDefaultDatabase() {
    m_context.openDefaultDatabase();
    m_context.refreshFromDatabase();
}

} // namespace vardel
