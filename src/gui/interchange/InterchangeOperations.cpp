#include "gui/interchange/InterchangeOperations.h"

#include "core/base/Reporter.h"
#include "core/interchange/XmlExport.h"
#include "core/interchange/XmlImport.h"
#include "core/logbook/Logbook.h"
#include "core/shell/ChildWindowRule.h"
#include "core/shell/FileLocations.h"
#include "core/store/ContactRows.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactList.h"
#include "gui/store/ContactListModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace vardel {

namespace {

// "XML (*.xml)|*.xml|ADIF (*.adif)|*.adif" as the file requester's filters: every other part.
QStringList requesterFilters(std::string_view patterns) {
    const QStringList parts = toQString(patterns).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        filters.append(parts[i]);
    }
    return filters;
}

} // namespace

InterchangeOperations::InterchangeOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void InterchangeOperations::exportLogEntries() {
    const Prompts::SaveChoice choice =
        m_context.prompts.saveFile(m_context.mainWindow, toQString(kExportRequesterTitle),
                                   QString::fromStdString(m_context.locations.exportBaseName),
                                   requesterFilters(kExportPatterns), kExportPatternXml);
    ExportLogEntries(m_context.logbook.database(), {choice.fileName.toStdString(), choice.filterIndex},
                     m_context.reporter);
}

void InterchangeOperations::exportQslCard() {
    std::optional<QslCardSelection> selection;
    const int row = m_context.list.selectedRow();
    if (row >= 0) {
        const ContactRows& rows = m_context.list.model().rows();
        selection =
            QslCardSelection{rows.text(row, ListColumn::Record), rows.text(row, ListColumn::Callsign)};
    }
    ExportQslCard(
        m_context.logbook.database(), selection,
        [this] {
            QString folder =
                m_context.prompts.chooseFolder(m_context.mainWindow, toQString(kQslCardFolderTitle), {});
            if (!folder.isEmpty() && !folder.endsWith(u'/')) {
                folder += u'/';
            }
            return folder.toStdString();
        },
        m_context.reporter);
}

void InterchangeOperations::importLogEntries() {
    if (!importLogEntriesMayOpen(m_context.childWindows, m_context.reporter)) {
        return;
    }
    auto* window = new ImportWindow(m_context.mainWindow, m_context.images);
    m_importWindow = window;
    m_context.host.adopt(window, kImportWindowName);
    importWindowOpened(m_context.childWindows, m_context.reporter);
    connect(window->importButton(), &QToolButton::clicked, this, &InterchangeOperations::runImportJob);
    connect(window->helpButton(), &QToolButton::clicked, this, [this] { m_context.showHelp(); });
    m_context.host.show(window, 10);
    window->activateWindow();
    window->importButton()->setFocus();
}

void InterchangeOperations::runImportJob() {
    if (!m_importWindow) {
        return;
    }
    const QString chosen = m_context.prompts.openFile(
        m_importWindow, toQString(kImportRequesterTitle),
        QString::fromStdString(m_context.locations.exportBaseName), requesterFilters(kImportPatterns));
    ImportJob::Start start = m_context.logbook.startImport(chosen.toStdString());
    if (start.outcome != ImportOutcome::Imported) {
        return;
    }
    ImportJob& job = *start.job;
    QTreeWidget* list = m_importWindow->list();
    list->clear();
    m_importWindow->importButton()->setEnabled(false);
    // The file is read a piece at a time, and the window is repainted between pieces, so a
    // large import shows its progress.
    bool more = true;
    while (more) {
        more = m_context.logbook.importStep(job);
        m_context.list.followLogbook();
        for (const ImportRow& row : job.takeRows()) {
            auto* item =
                new QTreeWidgetItem(list, {QString::fromStdString(row.callsign), toQString(row.status())});
            const ImportColour colour = row.colour();
            item->setForeground(1, QColor(colour.red, colour.green, colour.blue));
        }
        m_importWindow->processedCount()->setText(QString::number(job.processed()));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!m_importWindow) {
            // Closed half-way: what went in so far is stored now, after the closing's search,
            // so the list is searched again to show it.
            const bool changed = job.listNeedsRefresh();
            start.job.reset();
            if (changed) {
                m_context.host.searchAgain();
            }
            return;
        }
    }
    if (job.listNeedsRefresh()) {
        m_context.childWindows.listNeedsRefresh = true;
    }
    m_importWindow->importButton()->setEnabled(true);
}

} // namespace vardel
