#include "gui/interchange/InterchangeOperations.h"

#include "core/interchange/AdifExport.h"

#include "core/base/Reporter.h"
#include "core/interchange/ImportRun.h"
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

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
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

InterchangeOperations::~InterchangeOperations() {
    qDeleteAll(m_pendingRows);
}

void InterchangeOperations::exportLogEntries() {
    const Prompts::SaveChoice choice =
        m_context.prompts.saveFile(m_context.mainWindow, toQString(kExportRequesterTitle),
                                   QString::fromStdString(m_context.locations.exportBaseName),
                                   requesterFilters(kExportPatterns), kExportPatternXml);
    const std::string createdUtc =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd HHmmss")).toStdString();
    const ExportResult result =
        ExportLogEntries(m_context.logbook, {choice.fileName.toStdString(), choice.filterIndex, createdUtc},
                         m_context.reporter);
    if (choice.filterIndex == kExportPatternAdif || choice.filterIndex == kExportPatternAdif3 ||
        choice.filterIndex == kExportPatternAdx) {
        ReportLocalTimesInAdif(result, m_context.timesInUtc(), m_context.reporter);
    }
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
        m_context.logbook, selection,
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
    connect(window->cancelButton(), &QToolButton::clicked, this, &InterchangeOperations::cancelImport);
    connect(window->helpButton(), &QToolButton::clicked, this, [this] { m_context.showHelp(); });
    m_context.host.show(window, 10);
    window->activateWindow();
    window->importButton()->setFocus();
}

void InterchangeOperations::runImportJob() {
    if (!m_importWindow || m_importRun) {
        return;
    }
    const QString chosen = m_context.prompts.openFile(
        m_importWindow, toQString(kImportRequesterTitle),
        QString::fromStdString(m_context.locations.exportBaseName), requesterFilters(kImportPatterns));
    ImportOptions options{m_importWindow->importDuplicates()->isChecked(),
                          m_context.locations.temporaryFolder};
    options.countries = m_context.countries ? m_context.countries() : nullptr;
    ImportStart start = m_context.logbook.startImport(chosen.toStdString(), options);
    if (start.outcome != ImportOutcome::Imported) {
        return;
    }
    m_importRun = std::move(start.run);
    m_importWindow->list()->clear();
    m_listFilled.invalidate();
    m_importWindow->summary()->clear();
    m_importWindow->progress()->setValue(0);
    m_importWindow->setRunning(true);
    QTimer::singleShot(0, this, &InterchangeOperations::importSlice);
}

void InterchangeOperations::cancelImport() {
    if (m_importRun) {
        m_importRun->cancel();
    }
}

void InterchangeOperations::stopImport() {
    if (!m_importRun) {
        return;
    }
    m_importRun->cancel();
    qDeleteAll(m_pendingRows);
    m_pendingRows.clear();
    m_context.logbook.endImport(std::move(m_importRun));
}

// The file is read a slice at a time between turns of the event loop, so the window repaints,
// shows its progress and takes the Cancel while a large file goes in.
void InterchangeOperations::importSlice() {
    if (!m_importRun) {
        return;
    }
    if (!m_importWindow || !m_importWindow->isVisible()) {
        finishImport(true);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    for (int steps = 0; more && steps < kImportSliceSteps && clock.elapsed() < kImportSliceMs; ++steps) {
        more = m_context.logbook.importStep(*m_importRun);
    }
    m_context.list.followLogbook();
    for (const ImportRow& row : m_importRun->takeRows()) {
        auto* item = new QTreeWidgetItem(
            {QString::fromStdString(row.callsign), QString::fromStdString(row.statusText())});
        const ImportColour colour = row.colour();
        item->setForeground(1, QColor(colour.red, colour.green, colour.blue));
        m_pendingRows.append(item);
    }
    // The list lays out all its rows again for every batch it takes, so it takes them in batches
    // of a fraction of a second rather than every slice.
    if (!more || !m_listFilled.isValid() || m_listFilled.elapsed() >= kImportListFillMs) {
        m_importWindow->list()->addTopLevelItems(m_pendingRows);
        m_pendingRows.clear();
        m_listFilled.start();
    }
    m_importWindow->processedCount()->setText(QString::number(m_importRun->processed()));
    const std::uint64_t size = m_importRun->fileSize();
    m_importWindow->progress()->setValue(
        size == 0 ? 1000
                  : static_cast<int>(std::min<std::uint64_t>(1000, m_importRun->bytesRead() * 1000 / size)));
    if (more) {
        QTimer::singleShot(0, this, &InterchangeOperations::importSlice);
        return;
    }
    finishImport(false);
}

void InterchangeOperations::finishImport(bool windowClosed) {
    qDeleteAll(m_pendingRows);
    m_pendingRows.clear();
    const bool changed = m_importRun->listNeedsRefresh();
    const QString summary = QString::fromStdString(m_importRun->summary());
    m_context.logbook.endImport(std::move(m_importRun));
    m_context.list.followLogbook();
    if (windowClosed) {
        // Closed half-way: the closing's search came before the commit, so the list is searched again.
        if (changed) {
            m_context.host.searchAgain();
        }
        return;
    }
    if (changed) {
        m_context.childWindows.listNeedsRefresh = true;
    }
    m_importWindow->progress()->setValue(1000);
    m_importWindow->summary()->setText(summary);
    m_importWindow->setRunning(false);
}

} // namespace vardel
