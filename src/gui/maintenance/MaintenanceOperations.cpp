#include "gui/maintenance/MaintenanceOperations.h"

#include "core/maintenance/DatabaseMaintenance.h"
#include "core/shell/ChildWindowRule.h"
#include "core/shell/Clock.h"
#include "core/shell/FileLocations.h"
#include "core/shell/Reporter.h"
#include "core/store/Database.h"
#include "core/store/Schema.h"
#include "gui/shell/Prompts.h"

#include <QFileInfo>

namespace vardel {

namespace {
constexpr const char* kModule = "OpenOtherDatabase";
}

MaintenanceOperations::MaintenanceOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void MaintenanceOperations::backupDatabase() {
    BackupDatabase(m_context.locations.databaseFile, m_context.clock.now(), m_context.reporter);
}

void MaintenanceOperations::openOtherDatabase() {
    if (!m_context.childWindows.mayOpen(m_context.reporter, kModule, RefusalWording::NamesOpenWindow)) {
        return;
    }
    const QString chosen = m_context.prompts.openFile(
        m_context.parentWindow, QStringLiteral("Open Database"), QStringLiteral("Vardel(c) v5.00v5.00"),
        {QStringLiteral("Vardel(c) v5.00v5.00 database (*.zep *.Zep *.ZEP)")});
    if (chosen.isEmpty()) {
        m_context.reporter.info(kModule, "Nothing to do, user cancelled the database opening process.");
        return;
    }
    const std::string file = chosen.toStdString();
    m_context.database.close();
    // A file that is not there would be created empty by the open; only existing files are taken.
    if (QFileInfo(chosen).isFile()) {
        m_context.database = Database::open(file);
    }
    if (!m_context.database.isOpen()) {
        m_context.reporter.error(kModule, "Cannot open " + file + ", could not get a database handle.");
        // Never left without a database: the default one takes over again.
        m_context.openDefaultDatabase();
        m_context.refreshFromDatabase();
        return;
    }
    const std::optional<std::string> version = ReadDatabaseVersion(m_context.database);
    if (!version) {
        m_context.reporter.error(kModule,
                                 "Could not retrieve database version number from foreign database.");
        m_context.openDefaultDatabase();
        m_context.refreshFromDatabase();
        return;
    }
    if (*version != kDatabaseVersion) {
        const char* wrong = "This is not a Vardel(c) v5.00 database, reopening the system default one.";
        m_context.prompts.message(m_context.parentWindow, QStringLiteral("Wrong database version"),
                                  QString::fromUtf8(wrong), Prompts::Icon::Warning);
        m_context.reporter.error(kModule, wrong);
        m_context.openDefaultDatabase();
    }
    m_context.refreshFromDatabase();
}

void MaintenanceOperations::reopenDefaultDatabase() {
    m_context.openDefaultDatabase();
    m_context.refreshFromDatabase();
}

} // namespace vardel
