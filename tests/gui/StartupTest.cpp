/*
 * Runs the whole program from start to exit on the fixture's own folder and checks both what is on
 * screen and what is left on disk. The tests prepare files before start(), act through the main
 * window or a signal, and then wait for the fixture's finished signal or call quit(). Data is
 * checked after the exit, either through a fresh database connection or by destroying the program
 * object and starting again. The failure cases put something unusable where the database belongs
 * and expect the program to keep running.
 */
#include "core/prefs/ColumnWidths.h"
#include "core/storage/sqlite/Database.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <csignal>

using namespace vardel;
using namespace vardel::testing;

// Start-up, shutdown and the failure paths of the database open, driven through the real window.
class StartupTest final : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesFoldersAndShowsTheReadyState();
    void everyWayOfExitingEndsTheRun_data();
    void everyWayOfExitingEndsTheRun();
    void restartKeepsEveryRow();
    void endSignalsEndTheRunAsTheExitCommandDoes_data();
    void endSignalsEndTheRunAsTheExitCommandDoes();
    void unusableDatabaseShowsItsRequesterAndTheProgramRunsOn_data();
    void unusableDatabaseShowsItsRequesterAndTheProgramRunsOn();
    void windowShortcutsWinOverTheFocusedTextField();
};

// The folder is empty at first, so everything found here was made by the start: the folders, the
// database and the texts that stand in for a missing callsign and location.
void StartupTest::firstStartCreatesFoldersAndShowsTheReadyState() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    for (const char* folder : {"Database", "Temporary", "Help"}) {
        QVERIFY2(QDir(fixture.path(folder)).exists(), folder);
    }
    QVERIFY(QFile::exists(fixture.path("Database/Vardel(c)_v5.00.Zep")));

    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(window.isVisible());
    QCOMPARE(window.statusLine()->message(), QStringLiteral("Info: Vardel(c)  v5.00 is ready to work."));
    QCOMPARE(window.statusLine()->count(), QStringLiteral("0 Records"));
    QCOMPARE(window.operatorCallsign()->text(), QStringLiteral("ENTER CALLSIGN HERE"));
    QCOMPARE(window.operatorLocation()->text(), QStringLiteral("ENTER YOUR LOCATION HERE And PRESS ENTER"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Vardel(c) v5.00,  Tuesday 13 March 2012"));
    QVERIFY(fixture.prompts.messages.isEmpty());
    // A run without errors leaves no run log behind.
    QVERIFY(!QFile::exists(fixture.path("Temporary/Vardel(c) v5.00.Log")));
    QVERIFY(fixture.quit());
}

void StartupTest::everyWayOfExitingEndsTheRun_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Alt + X in the search box") << "alt+x";
    QTest::newRow("exit button") << "button";
    QTest::newRow("close box") << "close";
}

void StartupTest::everyWayOfExitingEndsTheRun() {
    QFETCH(QString, how);
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    // The window has to be on screen before it is sent keys or clicks.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (how == "alt+x") {
        QTest::keyClick(window.searchText(), Qt::Key_X, Qt::AltModifier);
    } else if (how == "button") {
        QTest::mouseClick(window.button(Slot::ExitVardel), Qt::LeftButton);
    } else {
        window.close();
    }
    // The end of the run is announced through the event loop, so the test waits up to five seconds
    // and fails if nothing comes.
    QVERIFY(fixture.finished->wait(5000));
    // The window can still be asked, because the run has ended but the program object lives until
    // the fixture drops it.
    QVERIFY(!window.isVisible());
}

void StartupTest::endSignalsEndTheRunAsTheExitCommandDoes_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM (shutdown)") << SIGTERM;
    QTest::newRow("SIGHUP (logout)") << SIGHUP;
}

// A logout or shutdown stores what Alt + X stores and closes the database.
void StartupTest::endSignalsEndTheRunAsTheExitCommandDoes() {
    QFETCH(int, signal);
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Typed but not stored by any command, so it can reach the database only through the work done
    // on exit.
    QTest::keyClicks(window.searchText(), QStringLiteral("XX1"));
    // Changes one width in a copy and hands the whole set back, so the other columns keep theirs.
    ColumnWidths widths = fixture.app->contactList().columnWidths();
    widths[0] = 123;
    fixture.app->contactList().setColumnWidths(widths);

    // raise() gives 0 once the signal has been delivered. The process must survive it, since the
    // orderly shutdown happens afterwards, while the event loop runs in the wait below.
    QCOMPARE(std::raise(signal), 0);
    QVERIFY(fixture.finished->wait(5000));
    QVERIFY(!window.isVisible());
    // The program's own connection must be closed before the test opens a second one to look at
    // the stored values.
    QVERIFY(!fixture.app->logbook().isOpen());

    Database stored = Database::open(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString());
    // value_or turns a missing row into an empty text, so the comparison fails with a readable
    // message.
    QCOMPARE(stored.lastRowText("SELECT lastsearch FROM settings WHERE record='1'").value_or(""),
             std::string("XX1"));
    Statement firstWidth = stored.query("SELECT * FROM columns WHERE record='1'");
    QVERIFY(firstWidth.next());
    // Column 0 is the first width, read back as the text "123".
    QCOMPARE(firstWidth.text(0), std::string("123"));

    // A write past a file-size limit fails and is reported rather than ending the program.
    struct sigaction fileSizeAction {};
    // With a null second argument sigaction only reads the current handling and changes nothing.
    // The variable's type needs the word struct because the function has the same name.
    QCOMPARE(sigaction(SIGXFSZ, nullptr, &fileSizeAction), 0);
    QVERIFY(fileSizeAction.sa_handler == SIG_IGN);
}

void StartupTest::restartKeepsEveryRow() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    // The values are bound to the placeholders, so the apostrophe in "it's" needs no escaping and
    // must come back unchanged.
    QVERIFY(ConnectionOf(fixture).execute("INSERT INTO vardel(callsign, note) VALUES(?, ?)",
                                          {std::string("XX1AB"), std::string("it's")}));
    QVERIFY(fixture.quit());
    // Without this the second start would not be a new program reading the log from disk.
    fixture.app.reset();

    QVERIFY(fixture.start());
    Statement rows = ConnectionOf(fixture).query("SELECT callsign, note, record FROM vardel");
    QVERIFY(rows.next());
    QCOMPARE(rows.text(0), std::string("XX1AB"));
    QCOMPARE(rows.text(1), std::string("it's"));
    // The insert gave no record number; the first row gets 1.
    QCOMPARE(rows.text(2), std::string("1"));
    QVERIFY(!rows.next());
    Statement settings = ConnectionOf(fixture).query("SELECT COUNT(*) FROM settings");
    QVERIFY(settings.next());
    // The second start must use the settings row it finds and not add another.
    QCOMPARE(settings.text(0), std::string("1"));
    QVERIFY(fixture.quit());
}

// The two problems show up at different stages and so have different messages: a folder cannot be
// opened as a file at all, while SQLite notices that a file is no database only when it reads it.
void StartupTest::unusableDatabaseShowsItsRequesterAndTheProgramRunsOn_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("expectedStart");
    QTest::newRow("a folder has the file's name") << "folder"
                                                  << "There was a serious problem attempting to open";
    QTest::newRow("the file is no database") << "junk"
                                             << "There was a serious problem attempting to connect";
}

void StartupTest::unusableDatabaseShowsItsRequesterAndTheProgramRunsOn() {
    QFETCH(QString, problem);
    QFETCH(QString, expectedStart);
    AppFixture fixture;
    const QString file = fixture.path("Database/Vardel(c)_v5.00.Zep");
    if (problem == "folder") {
        // mkpath creates the whole path as folders, including a last one with the database file's
        // name.
        QVERIFY(QDir().mkpath(file));
    } else {
        QVERIFY(QDir().mkpath(fixture.path("Database")));
        QFile junk(file);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 2048 bytes without an SQLite header. The QFile closes at the end of the block, so the
        // bytes are on disk before the program starts.
        junk.write(QByteArray(2048, 'j'));
    }
    // The start has to succeed even though the database cannot be used.
    QVERIFY(fixture.start());
    // One requester only: the operations that fail after it must not open more.
    QCOMPARE(fixture.prompts.messages.size(), 1);
    QCOMPARE(fixture.prompts.messages[0].title, QStringLiteral("Database open error"));
    QVERIFY(fixture.prompts.messages[0].text.startsWith(expectedStart));

    // Later database operations report their own errors, in the status line and the run log.
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(window.isVisible());
    QFile log(fixture.path("Temporary/Vardel(c) v5.00.Log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    QVERIFY(logText.contains("ReadProgramOptions, Message::           Could not read the program options"));
    QVERIFY(logText.contains("FetchInfobar, "));
    if (problem == "junk") {
        QFile junk(file);
        QVERIFY(junk.open(QIODevice::ReadOnly));
        // The file must be byte for byte what it was, so a file that is not a log is never
        // overwritten with a new one.
        QCOMPARE(junk.readAll(), QByteArray(2048, 'j'));
    }
    QVERIFY(fixture.quit());
}

// Ctrl + A means "select all" in a QLineEdit, so the key has two takers here, and the window's
// command must win even while the search box has the focus.
void StartupTest::windowShortcutsWinOverTheFocusedTextField() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    bool addRan = false;
    // The recorder takes the place of the real command, so no contact form opens.
    fixture.app->dispatcher().setSlotHandler(Slot::AddEntry, [&] { addRan = true; });
    window.searchText()->setText(QStringLiteral("abc"));
    window.searchText()->setFocus();
    QTest::keyClick(window.searchText(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(addRan);
    QCOMPARE(window.searchText()->text(), QStringLiteral("abc"));
    QVERIFY(fixture.quit());
}

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
