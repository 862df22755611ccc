/*
 * Brings confirmations from an ADIF file into the log, and sends contacts LoTW has not had yet by
 * exporting them and running tqsl. The upload outlives the call that starts it: exportAndUpload
 * returns once tqsl is launched, and its end, failure to start or time-out comes back by signal to
 * finishUpload, which marks the contacts sent and resets the state. A non-null m_tqsl means an
 * upload is under way and blocks a second one. The window may be gone by then, so later steps test
 * m_window.
 */
#include "gui/confirm/ConfirmOperations.h"

#include "core/base/Clock.h"
#include "core/base/Reporter.h"
#include "core/confirm/ConfirmationMatch.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/Preferences.h"
#include "gui/confirm/LotwExportWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace vardel {

namespace {

const QString kImportTitle = QStringLiteral("Import LoTW/eQSL confirmations");
const QString kLackingTitle = QStringLiteral("Confirmations the log lacks");

// Year 2024, month 3, day 7 gives "20240307"; the zero padding keeps each part at its fixed width.
QString yyyymmdd(const LocalDateTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", t.year, t.month, t.day);
    return QString::fromLatin1(text);
}

} // namespace

ConfirmOperations::ConfirmOperations(Needs needs, QObject* parent)
    : QObject(parent), m_needs(std::move(needs)), m_deadline(new QTimer(this)) {
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_tqsl != nullptr) {
            // Set before the kill, because a killed process ends as a crash and tqslEnded tells
            // the two apart by this flag.
            m_timedOut = true;
            m_tqsl->kill();
        }
    });
}

ConfirmOperations::~ConfirmOperations() {
    if (m_tqsl != nullptr) {
        // Disconnected first, since waiting can deliver the finished signal, which must not reach
        // an object being destroyed. The upload's contacts are not marked sent on this way out.
        m_tqsl->disconnect(this);
        m_tqsl->kill();
        m_tqsl->waitForFinished(1000);
    }
}

LotwExportWindow* ConfirmOperations::lotwExportWindow() const {
    return m_window;
}

std::string ConfirmOperations::today() const {
    // Dates of ADIF's QSL fields are UTC dates.
    return yyyymmdd(m_needs.clock.utcNow()).toStdString();
}

void ConfirmOperations::importConfirmations() {
    const QString chosen = m_needs.prompts.openFile(
        m_needs.mainWindow, kImportTitle, QString::fromStdString(m_needs.exportBaseName),
        {QStringLiteral("ADIF (*.adi *.ADI *.adif *.ADIF)"), QStringLiteral("All files (*)")});
    if (chosen.isEmpty()) {
        return;
    }
    Logbook& logbook = m_needs.logbook;
    // Comes before contacts() is read, here as in showUnsent and exportAndUpload; a new reader
    // should keep that order.
    logbook.takeInOtherWrites();
    const ConfirmationImport result = ImportConfirmations(
        logbook.contacts(), chosen.toStdString(), today(),
        [&logbook](std::span<const KeptFieldChange> changes) {
            // The returned text is the write's error, with an empty string for success.
            const Logbook::KeptFieldsWritten written = logbook.setKeptFields(changes);
            switch (written.outcome) {
            case Logbook::KeptFieldsWritten::Outcome::Written:
                return std::string();
            case Logbook::KeptFieldsWritten::Outcome::Busy:
                return std::string("an import is under way or no log is open; try again when it has ended");
            case Logbook::KeptFieldsWritten::Outcome::Failed:
                break;
            }
            // The fallback text keeps a failure without an error text from returning the empty
            // string that stands for success.
            return written.error.empty() ? std::string("the database refused the write") : written.error;
        });
    // The outcome goes to the status line like every operation's; only the offer is a question.
    if (result.outcome == ConfirmationImport::Outcome::Done) {
        m_needs.reporter.info(kConfirmModule, result.message);
    } else {
        m_needs.reporter.error(kConfirmModule, result.message);
    }
    // Without a file name the question is not asked. openImport takes no argument, so the
    // question's text is what tells the user which file to import. arg works on the last literal
    // alone, so a %1 inside result.message stays as it is.
    if (!result.notInLogFile.empty() &&
        m_needs.prompts.askYesNo(m_needs.mainWindow, kLackingTitle,
                                 toQString(result.message) +
                                     QStringLiteral("\n\nOpen the import window to import %1?")
                                         .arg(toQString(result.notInLogFile)))) {
        m_needs.openImport();
    }
}

void ConfirmOperations::showLotwExportWindow() {
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    auto* window = new LotwExportWindow(m_needs.mainWindow);
    m_window = window;
    window->location()->setText(toQString(m_needs.preferences.text(Preference::LotwStationLocation)));
    // An upload started from an earlier window may still be running when this one opens.
    window->setRunning(m_tqsl != nullptr);
    connect(window->exportButton(), &QPushButton::clicked, this, &ConfirmOperations::exportAndUpload);
    connect(window->helpButton(), &QPushButton::clicked, this, [this] { m_needs.showHelp(); });
    showUnsent();
    window->show();
    window->activateWindow();
    window->location()->setFocus();
}

void ConfirmOperations::showUnsent() {
    if (!m_window) {
        return;
    }
    m_needs.logbook.takeInOtherWrites();
    const std::size_t unsent = RecordsNotSentToLotw(m_needs.logbook.contacts()).size();
    m_window->summary()->setText(
        unsent == 1
            ? QStringLiteral("1 contact not yet sent to LoTW.")
            : QStringLiteral("%1 contacts not yet sent to LoTW.").arg(static_cast<qulonglong>(unsent)));
}

void ConfirmOperations::exportAndUpload() {
    if (!m_window || m_tqsl != nullptr) {
        return;
    }
    const std::string location = m_window->location()->text().trimmed().toStdString();
    if (location.empty()) {
        m_window->addMessage(QStringLiteral("Type the station location as tqsl knows it (tqsl's Station "
                                            "Locations) first."));
        return;
    }
    Logbook& logbook = m_needs.logbook;
    if (location != m_needs.preferences.text(Preference::LotwStationLocation)) {
        const PreferenceSetting remembered{Preference::LotwStationLocation, location};
        // A location that cannot be remembered is reported, but the export goes on with it.
        if (const PreferenceError error =
                logbook.storePreferences(m_needs.preferences, std::span(&remembered, 1))) {
            m_needs.reporter.error(kLotwExportModule,
                                   "The station location could not be remembered: " + *error);
        }
    }
    logbook.takeInOtherWrites();
    std::vector<std::int64_t> records = RecordsNotSentToLotw(logbook.contacts());
    if (records.empty()) {
        m_window->addMessage(
            QStringLiteral("Every contact has been sent to LoTW already; nothing to export."));
        return;
    }
    const Prompts::SaveChoice choice =
        m_needs.prompts.saveFile(m_window, QStringLiteral("Export for LoTW to"),
                                 QString::fromStdString(m_needs.exportBaseName) + QStringLiteral("-LoTW.adi"),
                                 {QStringLiteral("ADIF 3 (*.adi)")}, 0);
    if (choice.fileName.isEmpty()) {
        return;
    }
    const LocalDateTime utc = m_needs.clock.utcNow();
    // The text has the form "20240307 090503", 15 characters and the closing null.
    char created[24];
    std::snprintf(created, sizeof created, "%04d%02d%02d %02d%02d%02d", utc.year, utc.month, utc.day,
                  utc.hour, utc.minute, utc.second);
    const ExportResult exported =
        ExportForLotw(logbook, records, choice.fileName.toStdString(), created, m_needs.reporter);
    // Without a written file tqsl is not started and no contact is marked.
    if (exported.outcome != ExportOutcome::Written) {
        m_window->addMessage(QStringLiteral("The file %1 could not be written; nothing was sent.")
                                 .arg(toQString(exported.fileName)));
        return;
    }
    const QString program = QStandardPaths::findExecutable(toQString(kTqslProgram));
    // The exported file stays on disk for the user to sign and upload by hand, and its contacts
    // still count as unsent.
    if (program.isEmpty()) {
        const std::string message = TqslMissingMessage(exported.fileName, records.size());
        m_needs.reporter.info(kLotwExportModule, message);
        m_window->addMessage(toQString(message));
        return;
    }
    // The arguments go to the process as a list, without a shell, so spaces in the location or
    // file name need no quoting.
    QStringList arguments;
    for (const std::string& argument : TqslArguments(location, exported.fileName)) {
        arguments.append(toQString(argument));
    }
    m_window->addMessage(QStringLiteral("%1 written; tqsl signs and uploads it with the station location "
                                        "\"%2\"...")
                             .arg(toQString(exported.fileName), toQString(location)));
    // finishUpload marks exactly these exported records, so a contact logged during the upload
    // stays unsent. The move has to follow the last use of records.
    m_uploading = std::move(records);
    m_timedOut = false;
    m_tqsl = new QProcess(this);
    // Error output arrives together with normal output, so the one readyRead handler shows both.
    m_tqsl->setProcessChannelMode(QProcess::MergedChannels);
    // If tqsl reads its input it meets the end of file at once instead of waiting for an answer.
    m_tqsl->setStandardInputFile(QProcess::nullDevice());
    connect(m_tqsl, &QProcess::readyRead, this, [this] {
        const QString text = QString::fromLocal8Bit(m_tqsl->readAll()).trimmed();
        if (m_window && !text.isEmpty()) {
            m_window->addMessage(text);
        }
    });
    connect(m_tqsl, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        tqslEnded(exitCode, status == QProcess::CrashExit);
    });
    // A process that fails to start never emits finished, so the upload has to be ended here.
    // Other errors are left alone; a crash, for one, is followed by finished and handled in
    // tqslEnded.
    connect(m_tqsl, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            finishUpload(TqslFailed("could not be started (" + m_tqsl->errorString().toStdString() + ")"));
        }
    });
    if (m_window) {
        m_window->setRunning(true);
    }
    // The timer runs before the process starts, so that finishUpload can stop it should the start
    // fail at once. For the same reason nothing after start may use m_tqsl.
    m_deadline->start(m_timeoutMs);
    m_tqsl->start(program, arguments);
}

void ConfirmOperations::tqslEnded(int exitCode, bool crashed) {
    if (m_tqsl == nullptr) {
        return;
    }
    // Picks up output that came after the last readyRead, before finishUpload lets go of the
    // process.
    const QString rest = QString::fromLocal8Bit(m_tqsl->readAll()).trimmed();
    if (m_window && !rest.isEmpty()) {
        m_window->addMessage(rest);
    }
    // Tested before the crash, as a process killed at the deadline reports a crash too.
    if (m_timedOut) {
        finishUpload(TqslTimedOut(m_timeoutMs));
    } else if (crashed) {
        finishUpload(TqslFailed("stopped unexpectedly"));
    } else {
        finishUpload(TqslExitVerdict(exitCode, m_uploading.size()));
    }
}

void ConfirmOperations::finishUpload(const TqslVerdict& verdict) {
    m_deadline->stop();
    if (m_tqsl != nullptr) {
        m_tqsl->disconnect(this);
        // This runs inside a signal of the process itself, so it must not be deleted on the spot.
        m_tqsl->deleteLater();
        m_tqsl = nullptr;
    }
    std::string message = verdict.message;
    if (verdict.markSent) {
        const Logbook::KeptFieldsWritten written =
            m_needs.logbook.setKeptFields(SentToLotwChanges(m_uploading, today()));
        // The upload itself went through, so a failed marking only adds to the message, which is
        // still reported as information. The contacts stay unsent in the log and come up again in
        // the next export.
        if (written.outcome != Logbook::KeptFieldsWritten::Outcome::Written) {
            message += " But the log could not mark them sent (" +
                       (written.error.empty() ? std::string("an import is under way") : written.error) +
                       "); LoTW ignores them when they are sent again.";
        }
    }
    // Cleared only now, as the marking above still needed the records.
    m_uploading.clear();
    if (verdict.markSent) {
        m_needs.reporter.info(kLotwExportModule, message);
    } else {
        m_needs.reporter.error(kLotwExportModule, message);
    }
    if (m_window) {
        m_window->addMessage(toQString(message));
        m_window->setRunning(false);
        // Counts again after the marking: with 3 unsent contacts, all uploaded and marked, the
        // summary now says 0.
        showUnsent();
    }
}

} // namespace vardel
