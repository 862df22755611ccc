/*
 * Runs exports and imports in short slices on the window thread, so the window keeps answering. An
 * export reads contacts in exportSlice while a thread of its own writes them, and the thread's end
 * leads to finishExport; an import steps through its file in importSlice until finishImport hands
 * the run back to the logbook. A non-null m_exportRun or m_importRun means that job is under way,
 * and each kind refuses to start while the other runs. Slices come from timers, so each one first
 * checks that its run is still there.
 */
#include "gui/interchange/InterchangeOperations.h"

#include "core/interchange/AdifExport.h"

#include "core/interchange/ExportRun.h"
#include "gui/interchange/ExportProgress.h"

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
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace vardel {

namespace {

// "XML (*.xml)|*.xml|ADIF (*.adif)|*.adif" as the file requester's filters: every other part.
QStringList requesterFilters(std::string_view patterns) {
    // Labels and patterns alternate, so the example splits into four parts and parts 0 and 2 are
    // kept. Qt reads the pattern from the brackets in the label.
    const QStringList parts = toQString(patterns).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        filters.append(parts[i]);
    }
    return filters;
}

} // namespace

// The context mostly holds references, so the objects behind them must outlive this one.
InterchangeOperations::InterchangeOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

InterchangeOperations::~InterchangeOperations() {
    // The program stops an export before the log closes; this only keeps a thread from outliving
    // its object.
    if (m_exportWriter != nullptr) {
        // The writer uses the run through a plain pointer, so the order is cancel, wait, delete.
        // The run itself is freed only after this body, and a QThread must not be deleted while it
        // still runs.
        m_exportRun->cancel();
        m_exportWriter->wait();
        delete m_exportWriter;
    }
    // Rows not yet handed to the tree have no parent, so nothing else would delete them.
    qDeleteAll(m_pendingRows);
}

void InterchangeOperations::exportLogEntries() {
    if (refuseWhileExporting(kExportModule)) {
        return;
    }
    // An import writes to the log through this connection; the export would read its half.
    if (m_importRun) {
        m_context.reporter.info(kExportModule, kExportDuringImport);
        return;
    }
    const Prompts::SaveChoice choice =
        m_context.prompts.saveFile(m_context.mainWindow, toQString(kExportRequesterTitle),
                                   QString::fromStdString(m_context.locations.exportBaseName),
                                   requesterFilters(kExportPatterns), kExportPatternXml);
    // Date and time in one fixed-width text: 7 March 2024, 14:05:09 UTC gives "20240307 140509".
    const std::string createdUtc =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd HHmmss")).toStdString();
    m_exportRun =
        ExportRun::start(m_context.logbook, {choice.fileName.toStdString(), choice.filterIndex, createdUtc},
                         m_context.reporter);
    if (!m_exportRun) {
        return;
    }
    // Kept for finishExport, which runs long after the choice is gone and needs the format to
    // decide on the note about local times.
    m_exportPattern = choice.filterIndex;
    m_exportTotal = static_cast<long long>(m_context.logbook.contacts().size());
    // write runs on the new thread while exportSlice calls read on the same run from the window
    // thread. The run is captured as a plain pointer, so it may be reset only once the thread has
    // ended.
    m_exportWriter = QThread::create([run = m_exportRun.get()] { run->write(); });
    // Connected before the start, so that even a very short run cannot end unnoticed. The signal
    // comes from the writer's thread and is queued to this object's thread, where finishExport may
    // touch the windows.
    connect(m_exportWriter, &QThread::finished, this, &InterchangeOperations::finishExport);
    m_exportWriter->start();

    auto* progress =
        new ExportProgress(m_context.mainWindow, QString::fromStdString(m_exportRun->fileName()));
    m_exportProgress = progress;
    connect(progress, &QDialog::rejected, this, &InterchangeOperations::cancelExport);
    progress->show();
    // The first slice waits for the event loop, so this method returns before any contact is read.
    QTimer::singleShot(0, this, &InterchangeOperations::exportSlice);
}

bool InterchangeOperations::refuseWhileExporting(std::string_view module) {
    if (!m_exportRun) {
        return false;
    }
    m_context.reporter.info(module, kExportUnderWay);
    if (m_exportProgress) {
        m_exportProgress->raise();
    }
    return true;
}

// Only asks the run to stop. m_exportRun stays set, and a new export or import refused, until the
// writer has ended and finishExport has cleared up.
void InterchangeOperations::cancelExport() {
    if (m_exportRun) {
        m_exportRun->cancel();
    }
}

void InterchangeOperations::stopExport() {
    if (!m_exportRun) {
        return;
    }
    m_exportRun->cancel();
    m_exportWriter->wait();
    // Called directly, because the queued finished signal would come only with a later turn of the
    // event loop. When it does arrive, finishExport's checks turn it away.
    finishExport();
}

void InterchangeOperations::exportSlice() {
    if (!m_exportRun) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    // Reading pauses when the writer has enough waiting, which also limits how much is held in
    // memory. The clock is looked at between reads of up to 500 contacts, so a slice can run
    // somewhat over its 10 ms.
    while (more && !m_exportRun->enoughWaiting() && clock.elapsed() < kExportSliceMs) {
        more = m_exportRun->read(kExportSliceContacts);
    }
    // The bar follows what is written, not what is read: 2,500 of 10,000 contacts give 250 of
    // 1000. An empty log is left out, as the division would be by zero.
    if (m_exportProgress && m_exportTotal > 0) {
        m_exportProgress->progress()->setValue(static_cast<int>(
            std::min<long long>(1000, m_exportRun->contactsWritten() * 1000 / m_exportTotal)));
    }
    // After the last read no further timer is set; the end then comes from the writer's finished
    // signal.
    if (more) {
        // A timer rather than a call posted at once: posted calls go before the timers and input
        // of the loop's turn, so a chain of them would keep the window from answering. While the
        // writer has enough to do the window thread leaves it the processor.
        QTimer::singleShot(m_exportRun->enoughWaiting() ? 5 : 1, Qt::PreciseTimer, this,
                           &InterchangeOperations::exportSlice);
    }
}

// Reached from the finished signal and from stopExport, so it must bear a second call: the first
// one clears both the run and the writer.
void InterchangeOperations::finishExport() {
    if (!m_exportRun || m_exportWriter == nullptr || !m_exportWriter->isFinished()) {
        return;
    }
    // A thread can still be winding down when it counts as finished; wait sees it out before the
    // delete.
    m_exportWriter->wait();
    delete m_exportWriter;
    m_exportWriter = nullptr;
    // The result is taken before the run is released, since the note on local times below needs
    // it.
    const ExportResult result = m_exportRun->finish(m_context.reporter);
    m_exportRun.reset();
    if (m_exportPattern == kExportPatternAdif || m_exportPattern == kExportPatternAdif3 ||
        m_exportPattern == kExportPatternAdx) {
        ReportLocalTimesInAdif(result, m_context.timesInUtc(), m_context.reporter);
    }
    if (m_exportProgress) {
        m_exportProgress->deleteLater();
    }
}

void InterchangeOperations::exportQslCard() {
    std::optional<QslCardSelection> selection;
    const int row = m_context.list.selectedRow();
    if (row >= 0) {
        const ContactRows& rows = m_context.list.model().rows();
        // Without a selected row the selection stays empty and ExportQslCard has to deal with
        // that.
        selection =
            QslCardSelection{rows.text(row, ListColumn::Record), rows.text(row, ListColumn::Callsign)};
    }
    ExportQslCard(
        m_context.logbook, selection,
        [this] {
            // The folder is asked for through a callback, so the requester appears only when
            // ExportQslCard calls for it.
            QString folder =
                m_context.prompts.chooseFolder(m_context.mainWindow, toQString(kQslCardFolderTitle), {});
            // A chosen folder is returned with a closing slash, "/home/cards" as "/home/cards/".
            // An empty choice stays empty; a slash added to it would name the root.
            if (!folder.isEmpty() && !folder.endsWith(u'/')) {
                folder += u'/';
            }
            return folder.toStdString();
        },
        m_context.reporter);
}

void InterchangeOperations::importLogEntries() {
    if (refuseWhileExporting(kImportLogEntriesModule)) {
        return;
    }
    if (!importLogEntriesMayOpen(m_context.childWindows, m_context.reporter)) {
        return;
    }
    auto* window = new ImportWindow(m_context.mainWindow, m_context.images);
    m_importWindow = window;
    m_context.host.adopt(window, kImportWindowName);
    importWindowOpened(m_context.childWindows, m_context.reporter);
    // The window only offers its buttons; their work is tied to this object here, and the
    // connections go when the window is deleted.
    connect(window->importButton(), &QToolButton::clicked, this, &InterchangeOperations::runImportJob);
    connect(window->cancelButton(), &QToolButton::clicked, this, &InterchangeOperations::cancelImport);
    connect(window->helpButton(), &QToolButton::clicked, this, [this] { m_context.showHelp(); });
    m_context.host.show(window, 10);
    window->activateWindow();
    window->importButton()->setFocus();
}

void InterchangeOperations::runImportJob() {
    // A second click during a run is ignored, so there is one import at a time.
    if (!m_importWindow || m_importRun || refuseWhileExporting(kImportLogEntriesModule)) {
        return;
    }
    const QString chosen = m_context.prompts.openFile(
        m_importWindow, toQString(kImportRequesterTitle),
        QString::fromStdString(m_context.locations.exportBaseName), requesterFilters(kImportPatterns));
    ImportOptions options{m_importWindow->importDuplicates()->isChecked(),
                          m_context.locations.temporaryFolder};
    // Both the function and the index it returns may be null; the import then goes without
    // countries.
    options.countries = m_context.countries ? m_context.countries() : nullptr;
    ImportStart start = m_context.logbook.startImport(chosen.toStdString(), options);
    // Leaves before anything is cleared, so the list and summary of an earlier import stay when no
    // new one starts.
    if (start.outcome != ImportOutcome::Imported) {
        return;
    }
    m_importRun = std::move(start.run);
    m_importWindow->list()->clear();
    // An invalid timer makes importSlice show its first rows at once instead of after half a
    // second.
    m_listFilled.invalidate();
    m_importWindow->summary()->clear();
    m_importWindow->progress()->setValue(0);
    m_importWindow->setRunning(true);
    QTimer::singleShot(0, this, &InterchangeOperations::importSlice);
}

// The run stays in m_importRun after this; it is handed back in finishImport or stopImport.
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
    // A timer set before stopImport can still fire; there is then no run to step.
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
    // At most four steps or 50 ms, whichever comes first. The time is checked between steps, so
    // one long step can exceed it.
    for (int steps = 0; more && steps < kImportSliceSteps && clock.elapsed() < kImportSliceMs; ++steps) {
        more = m_context.logbook.importStep(*m_importRun);
    }
    m_context.list.followLogbook();
    for (const ImportRow& row : m_importRun->takeRows()) {
        auto* item = new QTreeWidgetItem(
            {QString::fromStdString(row.callsign), QString::fromStdString(row.statusText())});
        const ImportColour colour = row.colour();
        // Column 1 is the status; the callsign in column 0 keeps the normal colour.
        item->setForeground(1, QColor(colour.red, colour.green, colour.blue));
        m_pendingRows.append(item);
    }
    // The list lays out all its rows again for every batch it takes, so it takes them in batches
    // of a fraction of a second rather than every slice.
    if (!more || !m_listFilled.isValid() || m_listFilled.elapsed() >= kImportListFillMs) {
        // The tree takes ownership of the items, so the pending list is cleared without deleting
        // them.
        m_importWindow->list()->addTopLevelItems(m_pendingRows);
        m_pendingRows.clear();
        m_listFilled.start();
    }
    m_importWindow->processedCount()->setText(QString::number(m_importRun->processed()));
    // An empty file counts as fully read, which avoids a division by zero. Otherwise 3 MB of 12 MB
    // gives 250, and the cap keeps the value within the bar's range.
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
    // Both values are read before endImport takes the run away.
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
    // With the window still open only the flag is set; the list is searched again when the window
    // closes.
    if (changed) {
        m_context.childWindows.listNeedsRefresh = true;
    }
    m_importWindow->progress()->setValue(1000);
    m_importWindow->summary()->setText(summary);
    m_importWindow->setRunning(false);
}

} // namespace vardel
