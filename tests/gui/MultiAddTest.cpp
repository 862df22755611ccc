/*
 * Types contact lines into the multiple add window of the running program and checks what ends up
 * in the log, the list, the messages and the editor. The job takes the lines from the last to the
 * first, so the bottom line gets the lowest record number. With confirmations on, a contact is
 * committed before its message appears, which is why a failure or an end of session midway leaves
 * the earlier ones saved. Other tests hold the database from a second connection to make a commit
 * fail, and save and load the lines as a text file.
 */
#include "core/logbook/Logbook.h"
#include "core/prefs/Preferences.h"
#include "core/storage/sqlite/Database.h"
#include "gui/contacts/MultiAddOperations.h"
#include "gui/contacts/MultiAddWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <csignal>
#include <optional>

using namespace vardel;
using namespace vardel::testing;

// Typed contact lines: the job, the list file and their messages, through the real window.
class MultiAddTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void goodLinesAreAddedBottomUpAndBadOnesReported();
    void contactsCarryTheJobsStartWhenTheOperatorAskedForIt();
    void eachAddedContactIsConfirmedWhenTheOptionIsOn();
    void aRefusedCommitListsAndAnnouncesNothing();
    void aPartlyFailedJobKeepsOnlyTheUnsavedLines();
    void anEndSignalInANewRecordMessageStopsTheJobFirst();
    void listFilesSaveAndLoad();
    void aLargeJobAndHostileLines();
    void theSaveRequesterLeavesTheExistingFileQuestionToTheProgram();

private:
    MultiAddWindow* open();
    // The column name becomes part of the SQL text, as a name cannot be bound like a value, so it
    // must come from the test itself. Values are returned in record order, which is the order in
    // which they were added.
    std::vector<std::string> stored(const char* column = "callsign");
    QString status() const { return m_fixture->app->mainWindow().statusLine()->message(); }
    std::unique_ptr<AppFixture> m_fixture;
};

void MultiAddTest::init() {
    m_fixture = std::make_unique<AppFixture>();
    QVERIFY(m_fixture->start());
    m_fixture->app->options().formfade = 0;
    // With this option on each added contact raises a message, so only the tests about those
    // messages switch it on.
    m_fixture->app->options().messagesave = 0;
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->app->mainWindow()));
}

void MultiAddTest::cleanup() {
    QVERIFY(m_fixture->quit());
    m_fixture.reset();
}

// Opens the window by its key, as a user does, and returns it, or null if none came up.
MultiAddWindow* MultiAddTest::open() {
    QTest::keyClick(m_fixture->app->mainWindow().searchText(), Qt::Key_M, Qt::ControlModifier);
    return m_fixture->app->multiAdd().window();
}

std::vector<std::string> MultiAddTest::stored(const char* column) {
    std::vector<std::string> values;
    Statement rows =
        ConnectionOf(*m_fixture).query(std::string("SELECT ") + column + " FROM vardel ORDER BY record");
    while (rows.next()) {
        values.push_back(rows.text(0));
    }
    return values;
}

void MultiAddTest::goodLinesAreAddedBottomUpAndBadOnesReported() {
    MultiAddWindow* window = open();
    QVERIFY(window != nullptr);
    QCOMPARE(status(), QStringLiteral("Info: Add multiple entries to Vardel(c) v5.00"));
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    QCOMPARE(status(), QStringLiteral("Info: There are no lines to be processed, nothing to do."));

    // A line needs six slashes, and what follows the sixth is the note. A has a note, O'Hara and C
    // end in the slash and have none, and B stops after five slashes and is refused. The
    // apostrophe has to reach the database as plain text.
    window->editor()->setPlainText(
        QStringLiteral("A / 7.050 / CW / Ann / Leeds / United Kingdom / big signal\n"
                       "\n"
                       "B/7.050/CW/Ann/Leeds/United Kingdom\n"
                       "O'Hara/14.2/SSB/Bob/York/Ireland/\n"
                       "C/1/2/3/4/5/"));
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    // C stands last in the editor and is stored first.
    QCOMPARE(stored(), (std::vector<std::string>{"C", "O'Hara", "A"}));
    QCOMPARE(stored("note"), (std::vector<std::string>{"", "", "big signal"}));
    QFile log(m_fixture->path("Temporary/Vardel(c) v5.00.Log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Exactly one report, for B: the empty line is passed over without one.
    QCOMPARE(log.readAll().count(
                 "RunMultiAddJob, Message::           Incorrect number of items on this line, need 6."),
             1);
    QCOMPARE(m_fixture->app->contactList().rowCount(), 3);
    QCOMPARE(m_fixture->app->mainWindow().statusLine()->count(), QStringLiteral("3 Records"));
    // Four line breaks make five lines, so a job that saved what it could leaves even the empty
    // line in place.
    QCOMPARE(window->editor()->toPlainText().count(u'\n'), 4); // the editor keeps its lines

    // The window counts as the open child window.
    m_fixture->app->dispatcher().run(Slot::QuickInfo);
    m_fixture->app->contactList().selectRow(0);
    m_fixture->app->dispatcher().run(Slot::QuickInfo);
    QCOMPARE(status(),
             QStringLiteral(
                 "Info: The [Add multiple records] window is still open, please close that one first."));
}

void MultiAddTest::contactsCarryTheJobsStartWhenTheOperatorAskedForIt() {
    MultiAddWindow* window = open();
    QVERIFY(window != nullptr);
    window->editor()->setPlainText(QStringLiteral("A/1/2/3/4/5/"));
    Preferences& preferences = m_fixture->app->preferences();
    struct Case {
        bool timeAndDate;
        bool utc;
    };
    // The fixture's clock: local 09:05 on 13 March 2012, UTC 21:05 on the 12th.
    for (const Case run : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        // Both settings are written on every pass, so no case inherits a value from the one
        // before.
        const std::array settings{FlagSetting(Preference::NewContactsTimeAndDate, run.timeAndDate),
                                  FlagSetting(Preference::LogTimesInUtc, run.utc)};
        // A result that tests as false means the settings were stored.
        QVERIFY(!m_fixture->app->logbook().storePreferences(preferences, settings));
        QTest::mouseClick(window->runButton(), Qt::LeftButton);
    }
    // One row for each run. The UTC setting alone adds nothing, so the third row stays blank in
    // both columns.
    QCOMPARE(stored("time"), (std::vector<std::string>{"21:05", "09:05", ""}));
    // The UTC clock is still on the previous day, so a date taken from local time beside a UTC
    // time would show here.
    QCOMPARE(stored("date"), (std::vector<std::string>{"2012-03-12", "2012-03-13", ""}));
}

void MultiAddTest::eachAddedContactIsConfirmedWhenTheOptionIsOn() {
    m_fixture->app->options().messagesave = 1;
    MultiAddWindow* window = open();
    window->editor()->setPlainText(QStringLiteral("A/1/2/3/4/5/\nB/1/2/3/4/5/\nbad"));
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    // B is record 1 and A record 2, from the bottom up; the bad line at the end raises no message.
    QCOMPARE(m_fixture->prompts.messages.size(), 2);
    QCOMPARE(m_fixture->prompts.messages[0].title, QStringLiteral("New record: 1"));
    QVERIFY(
        m_fixture->prompts.messages[0].text.startsWith(QStringLiteral("Added B to the database.\r\n\r\n")));
    QCOMPARE(m_fixture->prompts.messages[1].title, QStringLiteral("New record: 2"));
}

void MultiAddTest::aRefusedCommitListsAndAnnouncesNothing() {
    m_fixture->app->options().messagesave = 1;
    MultiAddWindow* window = open();
    window->editor()->setPlainText(QStringLiteral("A/1/2/3/4/5/\nB/1/2/3/4/5/"));
    {
        // Another program reading the file: the commit cannot write it.
        Database other = Database::open(m_fixture->path("Database/Vardel(c)_v5.00.Zep").toStdString());
        // BEGIN alone takes no lock in SQLite. The first row read below takes a shared one, and as
        // the statement is left unfinished it is held until the end of the block.
        QVERIFY(other.execute("BEGIN"));
        Statement reading = other.query("SELECT * FROM vardel");
        reading.next();
        QTest::mouseClick(window->runButton(), Qt::LeftButton);
    }
    // A message would have told the user of a contact that was then not stored.
    QVERIFY(m_fixture->prompts.messages.isEmpty());
    QCOMPARE(m_fixture->app->contactList().rowCount(), 0);
    QVERIFY(stored().empty());
    QVERIFY(status().startsWith(QStringLiteral("Error: None of the lines were saved")));
    // With nothing saved, the editor has to keep all its lines for another attempt.
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("A/1/2/3/4/5/\nB/1/2/3/4/5/"));

    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    QCOMPARE(m_fixture->prompts.messages.size(), 2);
    // Numbering starts at 1 again, so the refused attempt left no record behind.
    QCOMPARE(m_fixture->prompts.messages[0].title, QStringLiteral("New record: 1"));
    QCOMPARE(m_fixture->app->contactList().rowCount(), 2);
}

void MultiAddTest::aPartlyFailedJobKeepsOnlyTheUnsavedLines() {
    m_fixture->app->options().messagesave = 1;
    MultiAddWindow* window = open();
    window->editor()->setPlainText(QStringLiteral("A/1/2/3/4/5/\nbad\n\nB/1/2/3/4/5/\nC/1/2/3/4/5/"));
    // Once the first line is in, another program starts reading the file: no later commit can write.
    std::optional<Database> other;
    std::optional<Statement> reading;
    m_fixture->prompts.duringMessage = [&](QWidget*) {
        other.emplace(Database::open(m_fixture->path("Database/Vardel(c)_v5.00.Zep").toStdString()));
        QVERIFY(other->execute("BEGIN"));
        reading.emplace(other->query("SELECT * FROM vardel"));
        reading->next();
    };
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    // The statement goes before the connection it belongs to.
    reading.reset();
    other.reset();
    // C is the bottom line and is committed before its message opens the reader; B, next in turn,
    // is the first to fail.
    QCOMPARE(stored(), std::vector<std::string>{"C"});
    QVERIFY(status().startsWith(QStringLiteral("Error: 1 contacts were saved; the other lines were not")));
    // Only the saved C and the empty line are gone. The bad line stays for the user to correct,
    // and the order is still that of the typed text.
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("A/1/2/3/4/5/\nbad\nB/1/2/3/4/5/"));

    // Running it again stores the rest, and the saved line not a second time.
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    QCOMPARE(stored(), (std::vector<std::string>{"C", "B", "A"}));
}

void MultiAddTest::anEndSignalInANewRecordMessageStopsTheJobFirst() {
    m_fixture->app->options().messagesave = 1;
    MultiAddWindow* window = open();
    window->editor()->setPlainText(QStringLiteral("A/1/2/3/4/5/\nB/1/2/3/4/5/\nC/1/2/3/4/5/"));
    // The desktop ends the session while the first "New record" message waits for its OK.
    m_fixture->prompts.duringMessage = [&](QWidget*) {
        // A real message box runs its own event loop inside the job, which is where the end signal
        // has to be dealt with while the message waits.
        QMessageBox box;
        box.setText(QStringLiteral("New record"));
        // A program that never closes the message fails here instead of hanging.
        QTimer::singleShot(5000, &box, &QMessageBox::accept);
        ::raise(SIGTERM);
        box.exec();
    };
    QString toldAtEnd;
    // The status is copied at the moment the job ends, because the program goes on to shut down
    // and the window's text cannot be relied on later.
    connect(&m_fixture->app->multiAdd(), &MultiAddOperations::jobEnded, this, [&] { toldAtEnd = status(); });
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    // The program may have finished already during the click. Waiting alone would then wait for a
    // second signal that does not come, so the count is looked at first.
    QVERIFY(m_fixture->finished->count() > 0 || m_fixture->finished->wait(5000));
    // Only C was announced; B and A were never reached.
    QCOMPARE(m_fixture->prompts.messages.size(), 1);

    // The file holds what the user was told: the one contact confirmed, nothing after the end.
    Database log = Database::open(m_fixture->path("Database/Vardel(c)_v5.00.Zep").toStdString());
    Statement calls = log.query("SELECT callsign FROM vardel");
    std::vector<std::string> saved;
    while (calls.next()) {
        saved.push_back(calls.text(0));
    }
    QCOMPARE(saved, std::vector<std::string>{"C"});
    QCOMPARE(toldAtEnd,
             QStringLiteral("Info: The job was stopped: 1 contacts were saved; the other lines were not."));
}

void MultiAddTest::listFilesSaveAndLoad() {
    MultiAddWindow* window = open();
    window->editor()->setPlainText(QStringLiteral("A/1/2/3/4/5/\n\nB/1/2/3/4/5/"));
    // An empty file name stands for a cancelled save dialog.
    m_fixture->prompts.saveAnswers = {{QString()}};
    QTest::mouseClick(window->saveButton(), Qt::LeftButton);
    QCOMPARE(status(), QStringLiteral("Info: Nothing to save, user cancelled the process."));

    const QString chosen = m_fixture->path("mylist");
    // The answer is a name without an ending and the index of the chosen filter; the program adds
    // ".txt" itself.
    m_fixture->prompts.saveAnswers = {{chosen, 0}};
    QTest::mouseClick(window->saveButton(), Qt::LeftButton);
    QCOMPARE(status(), QStringLiteral("Info: ") + chosen + QStringLiteral(".txt created."));
    QFile saved(chosen + ".txt");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The empty line is left out, and each line ends in CR LF, the last one too.
    QCOMPARE(saved.readAll(), QByteArray("A/1/2/3/4/5/\r\nB/1/2/3/4/5/\r\n"));
    saved.close();

    window->editor()->setPlainText(QStringLiteral("changed"));
    m_fixture->prompts.saveAnswers = {{chosen, 0}};
    // After a "No" the file has to keep its former bytes, although the editor now holds other
    // text.
    m_fixture->prompts.yesNoAnswers = {false};
    QTest::mouseClick(window->saveButton(), Qt::LeftButton);
    QCOMPARE(m_fixture->prompts.questions.last().title, QStringLiteral("File exists!"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("A/1/2/3/4/5/\r\nB/1/2/3/4/5/\r\n"));
    saved.close();

    m_fixture->prompts.fileAnswers = {chosen + ".txt"};
    QTest::mouseClick(window->loadButton(), Qt::LeftButton);
    // Loading turns CR LF back into single line breaks and adds no empty line at the end.
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("A/1/2/3/4/5/\nB/1/2/3/4/5/"));

    m_fixture->prompts.fileAnswers = {m_fixture->path("missing.txt")};
    QTest::mouseClick(window->loadButton(), Qt::LeftButton);
    QCOMPARE(status(),
             QStringLiteral("Error: The save file could not be created, disk or permission error."));
    // A failed load must not clear what is already in the editor.
    QCOMPARE(window->editor()->toPlainText(), QStringLiteral("A/1/2/3/4/5/\nB/1/2/3/4/5/"));
}

void MultiAddTest::aLargeJobAndHostileLines() {
    MultiAddWindow* window = open();
    QStringList lines;
    for (int i = 0; i < 20000; ++i) {
        lines.append(QStringLiteral("XX%1 / 7.0 / CW / N\u00e9 / L / C /").arg(i));
    }
    // Two of these three odd lines are stored, which with the 20,000 regular ones makes 20,002.
    // They hold only slashes, only tabs, and control characters with quotes and SQL text, which
    // must stay data.
    lines.append(QStringLiteral("////////"));
    lines.append(QStringLiteral("\t/\t/\t/\t/\t/\t/\t"));
    lines.append(QString::fromUtf8("\xE2\x82\xAC/\x01\x02/'\"/%/_/;DROP TABLE vardel;--/"));
    window->editor()->setPlainText(lines.join(u'\n'));
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    const std::vector<std::string> calls = stored();
    QCOMPARE(calls.size(), std::size_t{20002});
    // The last line typed is the first stored and the first line, XX0, the last, even in a job of
    // this size. The euro sign has to come back as the same UTF-8 bytes.
    QCOMPARE(calls.front(), std::string("\xE2\x82\xAC"));
    QCOMPARE(calls.back(), std::string("XX0"));
    QCOMPARE(m_fixture->app->contactList().rowCount(), 20002);
    // The main window has to be usable again once the long job is over.
    QVERIFY(m_fixture->app->mainWindow().isEnabled());
}

void MultiAddTest::theSaveRequesterLeavesTheExistingFileQuestionToTheProgram() {
    // The program asks "File exists!" itself, and the exports replace without a question.
    QFileDialog dialog;
    const QStringList filters{QStringLiteral("Text file (*.txt)"), QStringLiteral("XML (*.xml)")};
    // The dialog is only set up, never shown. The filter index counts from 0, so 1 picks the XML
    // entry.
    PrepareSaveDialog(dialog, QStringLiteral("MultiAdd list.txt"), filters, 1);
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.selectedNameFilter(), filters.at(1));
}

QTEST_MAIN(MultiAddTest)
#include "MultiAddTest.moc"
