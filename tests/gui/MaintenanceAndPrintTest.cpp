/*
 * Runs the whole program against a temporary set of files and drives printing, backup, switching
 * databases, help and the about window through their keys or the command dispatcher. Each test
 * gets a new fixture from init and must leave the program able to quit in cleanup. Prompts are
 * answered from lists filled beforehand, and what was asked is recorded for checking. Results are
 * read from the status line, the contact list, the open child window and the files on disk.
 * Contacts are written straight into the database, so the program sees them only once it reads the
 * log again.
 */
#include "core/base/Reporter.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "gui/help/AboutWindow.h"
#include "gui/help/HelpOperations.h"
#include "gui/help/HelpViewer.h"
#include "gui/printing/PrintOperations.h"
#include "gui/printing/PrintWindow.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

using namespace vardel;
using namespace vardel::testing;

namespace {

// The name holds a "<" on purpose, so that a view which takes contact text as markup would lose
// part of it. Dates are stored year first, as in 2009-07-04.
void addContact(Database& db, const char* callsign, const char* date) {
    db.execute("INSERT INTO vardel(callsign, name, date, qslsent) VALUES(?, 'A<b', ?, '1')",
               {std::string(callsign), std::string(date)});
}

QString statusMessage(AppFixture& fixture) {
    return fixture.app->mainWindow().statusLine()->message();
}

// Another operator's log with one contact; its path.
QString otherOperatorsDatabase(AppFixture& fixture) {
    const QString other = fixture.path("other.Zep");
    SilentReporter reporter;
    // The path has no file yet, so opening it has to set up the tables that the next statements
    // change. The connection is local and closes on return, before the program opens the same
    // file.
    Database db = OpenDatabase(other.toStdString(), reporter).database;
    db.execute("UPDATE userdata SET callsign='G0OTHER'");
    addContact(db, "THEIRS", "2001-01-01");
    return other;
}

} // namespace

// Printing, the database commands, help and about, run from their keys in the real program.
class MaintenanceAndPrintTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printShowsTheSelectedContactsAndItsCount();
    void printWithAnEmptyListOpensNothing();
    void backupFromItsKey();
    void openAnotherDatabaseAndComeBack();
    void reopeningTheDefaultWaitsForTheOpenWindow();
    void aWrongVersionReturnsToTheDefault();
    void aDefaultLogGoneMissingIsNotMadeAgainUnasked();
    void aboutAndHelp();

private:
    // Made anew for each test, so options, prompts and files do not carry over.
    std::unique_ptr<AppFixture> m_fixture;
};

void MaintenanceAndPrintTest::init() {
    m_fixture = std::make_unique<AppFixture>();
    QVERIFY(m_fixture->start());
    // Fading is off so that windows open and close without the effect while the tests look at
    // them.
    m_fixture->app->options().formfade = 0;
    // Shortcuts work only in an active window, so the key presses in the tests need this wait.
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->app->mainWindow()));
}

void MaintenanceAndPrintTest::cleanup() {
    // Quitting is part of every test: one that leaves the program unable to end fails here, before
    // the fixture is destroyed.
    QVERIFY(m_fixture->quit());
    m_fixture.reset();
}

void MaintenanceAndPrintTest::printShowsTheSelectedContactsAndItsCount() {
    AppFixture& fixture = *m_fixture;
    addContact(ConnectionOf(fixture), "FIRST", "2009-07-04");
    addContact(ConnectionOf(fixture), "SECOND", "2010-01-01");
    addContact(ConnectionOf(fixture), "THIRD", "2011-01-01");
    // The three contacts went in behind the list's back; reopening the default log makes the list
    // read them.
    fixture.app->dispatcher().run(Slot::ReopenDatabase);
    QCOMPARE(fixture.app->contactList().rowCount(), 3);
    fixture.app->contactList().selectRow(0);
    // Select adds to the selection instead of replacing it, so rows 0 and 2 are chosen and row 1
    // is left out. The gap tells printing the selection apart from printing everything or a range.
    fixture.app->contactList().view()->selectionModel()->select(
        fixture.app->contactList().view()->model()->index(2, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_P, Qt::ControlModifier);
    PrintWindow* window = fixture.app->printing().window();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->count()->text(), QStringLiteral("2"));
    const QString shown = window->view()->toPlainText();
    QVERIFY(shown.contains("FIRST") && shown.contains("THIRD") && !shown.contains("SECOND"));
    QVERIFY(shown.contains("A<b")); // shown as text, not taken as markup
    QVERIFY(shown.indexOf("FIRST") < shown.indexOf("THIRD"));
    // The stored 2009-07-04 is printed day first. Day and month differ, so swapping them would
    // show.
    QVERIFY(shown.contains("04/07/2009"));

    // A second print while the window is open is turned away.
    fixture.app->dispatcher().run(Slot::PrintEntries);
    QVERIFY(statusMessage(fixture).contains("window is still open, please close that one first."));
    QTest::keyClick(window, Qt::Key_Escape);
    // Closing is finished through the event loop, so the pointer is polled until it is null. The
    // open mark has to go with it, or later windows would be turned away.
    QTRY_VERIFY(fixture.app->printing().window() == nullptr);
    QVERIFY(!fixture.app->childWindows().open);
}

void MaintenanceAndPrintTest::printWithAnEmptyListOpensNothing() {
    AppFixture& fixture = *m_fixture;
    fixture.app->dispatcher().run(Slot::PrintEntries);
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: No items in the Vardel(c) v5.00 list to process."));
    // Neither a window nor the mark of an open one may be left behind by the refused print.
    QVERIFY(fixture.app->printing().window() == nullptr);
    QVERIFY(!fixture.app->childWindows().open);
}

void MaintenanceAndPrintTest::backupFromItsKey() {
    AppFixture& fixture = *m_fixture;
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_B, Qt::AltModifier);
    const QString backup = fixture.path("Database/Vardel(c)_v5.00.Zep.Tue"); // the fixed clock says Tuesday
    QVERIFY(QFile::exists(backup));
    QCOMPARE(statusMessage(fixture), QStringLiteral("Info: Database backed up to ") + backup);
}

void MaintenanceAndPrintTest::openAnotherDatabaseAndComeBack() {
    AppFixture& fixture = *m_fixture;
    const QString other = otherOperatorsDatabase(fixture);
    // An empty file name is how the file prompt reports that the user cancelled.
    fixture.prompts.fileAnswers = {QString()};
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: Nothing to do, user cancelled the database opening process."));

    fixture.prompts.fileAnswers = {other};
    fixture.app->dispatcher().run(Slot::OpenDatabase);
    QCOMPARE(fixture.prompts.asked.last(), QStringLiteral("Open Database"));
    QCOMPARE(fixture.app->mainWindow().operatorCallsign()->text(), QStringLiteral("G0OTHER"));
    QCOMPARE(fixture.app->contactList().rowCount(), 1);

    // The backup always copies the default database, not the one open.
    fixture.app->dispatcher().run(Slot::BackupDatabase);
    Database backup = Database::open(fixture.path("Database/Vardel(c)_v5.00.Zep.Tue").toStdString());
    Statement count = backup.query("SELECT COUNT(*) FROM vardel");
    QVERIFY(count.next());
    // The open log holds one contact and the default none, so a count of 0 proves which of the two
    // was copied.
    QCOMPARE(count.integer(0), 0);

    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_R, Qt::AltModifier);
    // The fresh default log still has its placeholder callsign, which shows that the other
    // operator's details are gone from the window.
    QCOMPARE(fixture.app->mainWindow().operatorCallsign()->text(), QStringLiteral("ENTER CALLSIGN HERE"));
    QCOMPARE(fixture.app->contactList().rowCount(), 0);
}

void MaintenanceAndPrintTest::reopeningTheDefaultWaitsForTheOpenWindow() {
    AppFixture& fixture = *m_fixture;
    const QString other = otherOperatorsDatabase(fixture);
    fixture.prompts.fileAnswers = {other};
    fixture.app->dispatcher().run(Slot::OpenDatabase);
    fixture.app->dispatcher().run(Slot::AddEntry);
    QWidget* form = fixture.app->childWindowHost().openWindow();
    QVERIFY(form != nullptr);
    // The form has the focus after opening, and the main window's shortcut needs its own window
    // active.
    fixture.app->mainWindow().activateWindow();

    // The form would otherwise save into the default database.
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: The [Add Log Entry] window is still open, please close that one first."));
    QCOMPARE(fixture.app->mainWindow().operatorCallsign()->text(), QStringLiteral("G0OTHER"));
    // Besides refusing, the program brings the form that is in the way to the front.
    QTRY_COMPARE(QApplication::activeWindow(), form);
}

void MaintenanceAndPrintTest::aDefaultLogGoneMissingIsNotMadeAgainUnasked() {
    AppFixture& fixture = *m_fixture;
    // The log's drive is unplugged: its file is gone while the program runs.
    const QString file = fixture.path("Database/Vardel(c)_v5.00.Zep");
    // On Unix a file can be removed while it is still open, so the program's own connection does
    // not stop this.
    QVERIFY(QFile::remove(file));
    fixture.prompts.yesNoAnswers = {false};
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(fixture.prompts.questions.size(), 1);
    QCOMPARE(fixture.prompts.questions[0].title, QStringLiteral("Database missing"));
    QVERIFY(fixture.prompts.questions[0].text.contains(file));
    // SQLite by default creates a missing file on opening, so after a "No" the program must not
    // even have tried to open it.
    QVERIFY(!QFile::exists(file));
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: The default database was not re-opened: its file is missing."));

    fixture.prompts.yesNoAnswers = {true};
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_R, Qt::AltModifier);
    // The list of questions grows over the whole test: one after the "No", two after the "Yes",
    // and still two once the file is there again.
    QCOMPARE(fixture.prompts.questions.size(), 2);
    QVERIFY(QFile::exists(file));
    QVERIFY(fixture.app->logbook().isOpen());

    // Present again, it re-opens without a question.
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(fixture.prompts.questions.size(), 2);
}

void MaintenanceAndPrintTest::aWrongVersionReturnsToTheDefault() {
    AppFixture& fixture = *m_fixture;
    const QString old = fixture.path("old.Zep");
    {
        SilentReporter reporter;
        Database db = OpenDatabase(old.toStdString(), reporter).database;
        db.execute("UPDATE version SET revision='v4.00'");
        addContact(db, "OLD", "2001-01-01");
    }
    fixture.prompts.fileAnswers = {old};
    fixture.app->dispatcher().run(Slot::OpenDatabase);
    QCOMPARE(fixture.prompts.messages.size(), 1);
    QCOMPARE(fixture.prompts.messages[0].title, QStringLiteral("Wrong database version"));
    QCOMPARE(
        statusMessage(fixture),
        QStringLiteral("Error: This is not a Vardel(c) v5.00 database, reopening the system default one."));
    // The old log's one contact must not show: the list is that of the empty default log.
    QCOMPARE(fixture.app->contactList().rowCount(), 0);

    // A file that is no database at all: the default one takes over again.
    QFile junk(fixture.path("junk.Zep"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // These bytes lack the SQLite header. SQLite reads it only on first use, so opening such a
    // file can succeed and the failure come with the first statement; the program has to cope with
    // both.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    fixture.prompts.fileAnswers = {junk.fileName()};
    fixture.app->dispatcher().run(Slot::OpenDatabase);
    QVERIFY(fixture.app->logbook().isOpen());
    // A query that returns a row proves the connection works, which being marked open alone would
    // not.
    Statement version = ConnectionOf(fixture).query("SELECT revision FROM version");
    QVERIFY(version.next());
}

void MaintenanceAndPrintTest::aboutAndHelp() {
    AppFixture& fixture = *m_fixture;
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(fixture.app->childWindows().open);
    auto* about = fixture.app->mainWindow().findChild<AboutWindow*>();
    QVERIFY(about != nullptr);
    QVERIFY(about->text()->isReadOnly());
    QVERIFY(about->text()->toPlainText().contains("station logbook"));
    QCOMPARE(statusMessage(fixture), QStringLiteral("Info: About Vardel(c) v5.00"));
    fixture.app->dispatcher().run(Slot::Shortcuts);
    // The about window is itself a child window, so asking for it a second time is refused like
    // any other.
    fixture.app->dispatcher().run(Slot::AboutVardel);
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: Another Vardel(c) v5.00 window is still open, close that one first."));
    about->close();
    QTRY_VERIFY(!fixture.app->childWindows().open);

    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_F1);
    HelpViewer* viewer = fixture.app->help().viewer();
    QVERIFY(viewer != nullptr);
    QCOMPARE(viewer->currentPage(), QStringLiteral("Welcome.html"));
    QVERIFY(viewer->browser()->toPlainText().contains("Welcome to Vardel"));
    // The name is set by hand, with no such form open. With it the contact form topic leaves the
    // viewer at the welcome page, whereas the print topic goes to a page of its own.
    fixture.app->childWindows().name = "Duplicate Log Entry";
    fixture.app->help().showHelpPage(HelpTopic::ContactForm);
    QCOMPARE(viewer->currentPage(), QStringLiteral("Welcome.html"));
    fixture.app->help().showHelpPage(HelpTopic::Print);
    QCOMPARE(viewer->currentPage(), QStringLiteral("print-records.html"));
    // The pages link to each other.
    viewer->browser()->setSource(QUrl(QStringLiteral("keyboard-shortcuts.html")));
    QVERIFY(viewer->browser()->toPlainText().contains("Alt + K"));
    QVERIFY(viewer->browser()->toPlainText().contains("Ctrl + U"));
    // Every page leads to the logging aids and the radio.
    for (const QString& page : QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")})) {
        viewer->browser()->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
        // The link targets stand only in the HTML, not in the plain text of the page.
        const QString html = viewer->browser()->toHtml();
        QVERIFY2(html.contains(QStringLiteral("logging-aids.html")) &&
                     html.contains(QStringLiteral("radio.html")),
                 qPrintable(page));
    }
    // Escape closes the help window.
    QVERIFY(viewer->isVisible());
    viewer->activateWindow();
    // The key goes to the browser inside the window, where the focus is while reading, and still
    // has to close the whole window.
    QTest::keyClick(viewer->browser(), Qt::Key_Escape);
    QTRY_VERIFY(!viewer->isVisible());
}

QTEST_MAIN(MaintenanceAndPrintTest)
#include "MaintenanceAndPrintTest.moc"
