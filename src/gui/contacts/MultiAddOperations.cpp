/*
 * Runs the window in which many contacts are entered as lines of text, and stores them in one job.
 * addManyEntries() opens the window and connects its buttons; the others save the lines to a file,
 * load them from one, or pass them to the logbook. During a job the logbook calls back for each
 * contact added and asks whether to go on. stopJob() answers that question through a shared flag,
 * which it can set while a confirmation message is waiting.
 */
#include "gui/contacts/MultiAddOperations.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/MultiAdd.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/ProgramOptions.h"
#include "core/shell/ChildWindowRule.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactList.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>

namespace vardel {

namespace {

const QStringList kListFilter = {QStringLiteral("Text file (*.txt)")};

// Gives one entry per text block, blank lines included, so an index into the result is also the
// line's position in the editor. An empty document still has one block and yields one empty
// string, which is why the job tests for an empty document separately.
std::vector<std::string> editorLines(const QPlainTextEdit* editor) {
    std::vector<std::string> lines;
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        lines.push_back(block.text().toStdString());
    }
    return lines;
}

} // namespace

MultiAddOperations::MultiAddOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void MultiAddOperations::addManyEntries() {
    if (!m_context.childWindows.mayOpen(m_context.reporter, "AddManyEntries",
                                        RefusalWording::NamesOpenWindow)) {
        return;
    }
    auto* window = new MultiAddWindow(m_context.mainWindow, m_context.images);
    m_window = window;
    connect(window->saveButton(), &QToolButton::clicked, this, &MultiAddOperations::askSaveMultiAddFile);
    connect(window->loadButton(), &QToolButton::clicked, this, &MultiAddOperations::loadMultiAddList);
    connect(window->runButton(), &QToolButton::clicked, this, &MultiAddOperations::runMultiAddJob);
    connect(window->helpButton(), &QToolButton::clicked, this, [this] { m_context.showHelp(); });
    // Receivers get the window with its buttons connected but before the host opens it.
    emit windowOpened(window);
    m_context.host.open(window, "Add multiple records", 10);
    m_context.reporter.info("AddManyEntries", "Add multiple entries to " VARDEL_TITLE);
    window->activateWindow();
    // Focus is set last, so that typing goes straight into the editor.
    window->editor()->setFocus();
}

void MultiAddOperations::askSaveMultiAddFile() {
    if (!m_window) {
        return;
    }
    const Prompts::SaveChoice choice = m_context.prompts.saveFile(
        m_window, QStringLiteral("Save file to"), toQString(kMultiAddFileName), kListFilter, 0);
    if (choice.fileName.isEmpty()) {
        m_context.reporter.info("SaveMultiAddList", "Nothing to save, user cancelled the process.");
        return;
    }
    // The name actually written is worked out first, because the test for an existing file must
    // look at that name and not at the one picked in the prompt.
    const std::string file = MultiAddFileName(choice.fileName.toStdString());
    // The question is asked only when the file exists; a new file is written without it.
    if (QFileInfo::exists(QString::fromStdString(file)) &&
        !m_context.prompts.askYesNo(m_window, QStringLiteral("File exists!"),
                                    QStringLiteral("Are you sure that you wish to overwrite this file?"))) {
        return;
    }
    if (!WriteMultiAddFile(file, editorLines(m_window->editor()))) {
        m_context.reporter.error("SaveMultiAddList",
                                 "The save file could not be created, disk or permission error.");
        return;
    }
    m_context.reporter.info("SaveMultiAddList", file + " created.");
}

void MultiAddOperations::loadMultiAddList() {
    if (!m_window) {
        return;
    }
    const QString chosen = m_context.prompts.openFile(m_window, QStringLiteral("Open file from"),
                                                      toQString(kMultiAddFileName), kListFilter);
    if (chosen.isEmpty()) {
        m_context.reporter.info("LoadMultiAddList", "Nothing to load, user cancelled the process.");
        return;
    }
    const std::optional<std::vector<std::string>> lines = ReadMultiAddFile(chosen.toStdString());
    if (!lines) {
        m_context.reporter.error("LoadMultiAddList",
                                 "The save file could not be created, disk or permission error.");
        return;
    }
    QStringList text;
    for (const std::string& line : *lines) {
        text.append(toQString(line));
    }
    // Replaces everything in the editor, including lines not yet stored, and clears its undo
    // history. Joining with line breaks gives one block per line, the reverse of editorLines().
    m_window->editor()->setPlainText(text.join(u'\n'));
}

void MultiAddOperations::runMultiAddJob() {
    if (!m_window) {
        return;
    }
    if (m_window->editor()->document()->isEmpty()) {
        m_context.reporter.info("RunMultiAddJob", "There are no lines to be processed, nothing to do.");
        return;
    }
    // With the save message on, each contact is committed before its message, as the user
    // confirms each one anyway; otherwise the logbook commits in batches. Either way a contact is
    // listed and announced only once it is in the file.
    const bool announceEach = m_context.options.messagesave == 1;
    // A copy taken before the job starts. The line numbers that come back in the outcome index
    // this copy, whatever happens to the editor while messages are open.
    const std::vector<std::string> lines = editorLines(m_window->editor());
    // The operator who asked for it gets the time and date with every new contact, here the
    // moment the job started.
    const std::optional<LocalDateTime> startedAt =
        m_context.preferences.flag(Preference::NewContactsTimeAndDate)
            ? std::optional<LocalDateTime>(m_context.logClock.now())
            : std::nullopt;
    m_jobRunning = true;
    // Cleared for each job, or a stop from an earlier one would end this one at once.
    m_stopRequested = false;
    const MultiAddOutcome outcome = m_context.logbook.addMany(
        lines, announceEach,
        [this, announceEach](const ContactRecord& added) {
            // Listed before the message is shown, so the new contact is already visible while the
            // user reads the confirmation.
            m_context.list.appendContact(added);
            // The window is tested again for each contact, as it may have been closed while an
            // earlier message was open. After a stop, no further message appears.
            if (announceEach && m_window && !m_stopRequested) {
                const Requester confirmation =
                    NewRecordConfirmation(added.record, added[ContactField::Callsign]);
                m_context.prompts.message(m_window, QString::fromStdString(confirmation.title),
                                          QString::fromStdString(confirmation.text),
                                          Prompts::Icon::Information);
            }
        },
        [this] { return !m_stopRequested; }, startedAt);
    m_jobRunning = false;
    // The lines that went in leave the editor, so running the job again stores only the rest.
    if ((outcome.commitFailed || outcome.stopped) && !outcome.added.empty() && m_window) {
        QStringList rest;
        for (const std::size_t line : outcome.unsavedLines) {
            rest.append(toQString(lines[line]));
        }
        m_window->editor()->setPlainText(rest.join(u'\n'));
    }
    // Reported after a stopped or failed job too, since some contacts may have been added.
    m_context.reporter.recordCount("RunMultiAddJob", m_context.list.rowCount());
    // Sent last, when the running flag is cleared and the editor holds its final text.
    emit jobEnded();
}

// Does nothing outside a job, so a dialog that has nothing to do with one is not closed.
void MultiAddOperations::stopJob() {
    if (!m_jobRunning) {
        return;
    }
    // Must be set before the dialog is closed, because the job continues as soon as the message
    // returns and then reads the flag.
    m_stopRequested = true;
    // The job waits in the message's own event loop; closing it lets the job see the stop.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
    }
}

} // namespace vardel
