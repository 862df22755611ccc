/*
 * Runs export, QSL card and import in a started application and checks files, status line, import
 * window and log. Answers to the file requesters are laid out in fixture.prompts before a command
 * runs, so no dialog waits for a user. init() gives each test a fresh application with two
 * contacts, and cleanup() quits it unless the test has already destroyed it. Export and import go
 * on after their command returns, so tests wait on exportRunning() or importRunning(); the large
 * logs and files make that time long enough to cancel, close or quit in.
 */
#include "core/base/Reporter.h"
#include "core/contacts/LoggingAids.h"
#include "core/interchange/XmlExport.h"
#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/Database.h"
#include "gui/contacts/FormAids.h"
#include "gui/interchange/ImportWindow.h"
#include "gui/interchange/InterchangeOperations.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>

using namespace vardel;
using namespace vardel::testing;

// Export, QSL card and import through their requesters and the import window.
class InterchangeTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportThenImportAddsTheContactsAgain();
    void exportWritesOffTheWindowThreadWhatTheCoreWrites_data();
    void exportWritesOffTheWindowThreadWhatTheCoreWrites();
    void cancelledOrQuitExportLeavesTheOldFile_data();
    void cancelledOrQuitExportLeavesTheOldFile();
    void exportThatCannotWriteReportsTheFailure();
    void qslCardOfTheSelectedContact();
    void importOfAFileThatIsNotXml();
    void closingTheWindowHalfWayKeepsAndListsWhatWentIn();
    void adifImportListsDuplicatesAndSkippedRecordsAndWritesTheReport();
    void cancellingAnAdifImportKeepsNothingOfIt();
    void quittingInTheMiddleOfAnAdifImportEndsItFirst_data();
    void quittingInTheMiddleOfAnAdifImportEndsItFirst();

private:
    QString status() const { return m_fixture->app->mainWindow().statusLine()->message(); }
    // Counts in the log itself, not in the list on screen, which may lag behind it. The two
    // contacts from init() are included, and -1 means the query gave no row.
    long long contactCount() {
        Statement count = ConnectionOf(*m_fixture).query("SELECT COUNT(*) FROM vardel");
        return count.next() ? count.integer(0) : -1;
    }
    // Contacts enough for the export to take many slices, each with a long note.
    void fillLog(int contacts) {
        Database& db = ConnectionOf(*m_fixture);
        // The recursive query counts from 1 to the wanted number and turns each into a callsign,
        // G1, G2 and so on. The printf precision repeats the letter, which makes a note of 300
        // characters.
        QVERIFY(db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                           std::to_string(contacts) +
                           ") INSERT INTO vardel(callsign, name, date, time, band, note) SELECT 'G' || i, "
                           "'Ann''s', '2020-01-02', '12:34', '20 Metres', printf('%.300c', 'n') FROM n"));
        // The rows went in past the application, so it has to open the log again to take them up.
        m_fixture->app->dispatcher().run(Slot::ReopenDatabase);
    }
    // The wait keeps handling events, so the window goes on working while the export runs.
    void waitForExport() { QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->app->interchange().exportRunning(), 60000); }
    std::unique_ptr<AppFixture> m_fixture;
};

// An unreadable file gives "(missing)", so it cannot be taken for an empty one.
QByteArray readAll(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Files the export left beside its target, the target itself aside.
QStringList leftBeside(const QString& folder, const QString& target) {
    // Hidden files are listed too, since a temporary file may have a name that starts with a dot.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QFileInfo(target).fileName());
    return names;
}

// XX1AB goes in first and so becomes record 1 of the log, the number the duplicate message names
// later. The window must be active before a test starts, because Qt delivers shortcuts such as
// Ctrl+X only in an active window.
void InterchangeTest::init() {
    m_fixture = std::make_unique<AppFixture>();
    QVERIFY(m_fixture->start());
    m_fixture->app->options().formfade = 0;
    Database& db = ConnectionOf(*m_fixture);
    db.execute("INSERT INTO vardel(callsign, name, date, note) VALUES('XX1AB', 'Zo\xC3\xAB', '2012-03-13', "
               "'a & b')");
    db.execute("INSERT INTO vardel(callsign, name, date) VALUES('G4ABC', 'Fred', '2011-01-01')");
    m_fixture->app->dispatcher().run(Slot::ReopenDatabase);
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->app->mainWindow()));
}

void InterchangeTest::cleanup() {
    // A test that has already destroyed the application leaves nothing to quit.
    if (m_fixture->app) {
        QVERIFY(m_fixture->quit());
    }
    m_fixture.reset();
}

void InterchangeTest::exportThenImportAddsTheContactsAgain() {
    AppFixture& fixture = *m_fixture;
    const QString file = fixture.path("log");
    // An answer is a name and the position of the chosen filter: 0 is XML, 1 ADIF, 2 ADIF 3 and 3
    // its XML form. The name has no extension, so the export adds the one that goes with the
    // filter, and "log" becomes log.xml.
    fixture.prompts.saveAnswers = {{file, 0}};
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(fixture.prompts.asked.last(), QStringLiteral("Export file to"));
    QCOMPARE(fixture.prompts.lastProposedName, fixture.path("Temporary/Vardel(c) v5.00"));
    QCOMPARE(fixture.prompts.lastFilters,
             (QStringList{"XML (*.xml)", "ADIF (*.adif)", "ADIF 3 (*.adi)", "ADIF 3 XML (*.adx)"}));
    // The file is complete only when the export has ended, so this must come before looking at it.
    waitForExport();
    QVERIFY(QFile::exists(file + ".xml"));

    fixture.prompts.saveAnswers = {{file, 1}};
    fixture.app->dispatcher().run(Slot::ExportEntries);
    waitForExport();
    QVERIFY(QFile::exists(file + ".Adif"));
    for (const auto& [pattern, extension] : {std::pair{2, ".adi"}, std::pair{3, ".adx"}}) {
        fixture.prompts.saveAnswers = {{file, pattern}};
        fixture.app->dispatcher().run(Slot::ExportEntries);
        waitForExport();
        QFile written(file + extension);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("CREATED_TIMESTAMP"));
    }

    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_I, Qt::ControlModifier);
    ImportWindow* window = fixture.app->interchange().importWindow();
    QVERIFY(window != nullptr);
    QCOMPARE(status(), QStringLiteral("Info: Import log entries into Vardel(c) v5.00"));
    QVERIFY(!window->importButton()->toolTip().isEmpty()); // every child window gets its tooltips
    QCOMPARE(window->importButton()->text(), QStringLiteral("Import"));
    fixture.prompts.fileAnswers = {file + ".xml"};
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    // Every format it reads is offered first.
    QCOMPARE(fixture.prompts.lastFilters.value(0).left(47),
             QStringLiteral("All logbook files (*.adi *.adif *.adx *.xml *.A"));
    QTRY_VERIFY(!fixture.app->interchange().importRunning());
    QCOMPARE(window->list()->topLevelItemCount(), 2);
    QCOMPARE(window->list()->topLevelItem(0)->text(1), QStringLiteral("Imported okay"));
    QCOMPARE(window->list()->topLevelItem(0)->foreground(1).color(), QColor(13, 15, 242));
    QCOMPARE(window->processedCount()->text(), QStringLiteral("2"));
    // The XML import does not hold back contacts the log already has: two from init() and the same
    // two from the file make four.
    QCOMPARE(contactCount(), 4);
    QCOMPARE(fixture.app->contactList().rowCount(), 2); // refreshed when the window closes

    QTest::keyClick(window, Qt::Key_Escape);
    // Closing the window brings the list up to date, and the flag that asked for it must be
    // cleared again.
    QTRY_COMPARE(fixture.app->contactList().rowCount(), 4);
    QVERIFY(!fixture.app->childWindows().listNeedsRefresh);
}

void InterchangeTest::qslCardOfTheSelectedContact() {
    AppFixture& fixture = *m_fixture;
    fixture.app->contactList().selectRow(-1);
    // In Qt the current index survives a cleared selection, so both have to go before nothing
    // counts as selected.
    fixture.app->contactList().view()->selectionModel()->clearCurrentIndex();
    fixture.app->dispatcher().run(Slot::ExportQslEntry);
    QCOMPARE(status(),
             QStringLiteral("Info: No Vardel(c) v5.00record has been selected to export to a QSL card."));

    // Row 1 is the second row of the list. The card's name below shows that it holds XX1AB,
    // although that contact was inserted first.
    fixture.app->contactList().selectRow(1);
    // The answer is a folder; the export names the card itself, after the callsign.
    fixture.prompts.fileAnswers = {fixture.path("cards")};
    QVERIFY(QDir().mkpath(fixture.path("cards")));
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(fixture.prompts.asked.last(), QStringLiteral("Export QSL card to"));
    QFile card(fixture.path("cards/XX1AB.qsl"));
    QVERIFY(card.open(QIODevice::ReadOnly));
    const QByteArray text = card.readAll();
    // The card uses CR LF line ends and UTF-8, and an ampersand from the note has to be escaped to
    // keep the XML valid.
    QVERIFY(
        text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QSLCard>\r\n  <QSLItem>\r\n"));
    QVERIFY(text.contains("      Zo\xC3\xAB\r\n"));
    QVERIFY(text.contains("      a &amp; b\r\n"));
}

void InterchangeTest::importOfAFileThatIsNotXml() {
    AppFixture& fixture = *m_fixture;
    QFile junk(fixture.path("junk.xml"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    static constexpr char kJunk[] = "\x00\x01\x02 not xml";
    // The text begins with a zero byte, so its length comes from the array, less the terminator;
    // as a C string it would end at once.
    junk.write(kJunk, sizeof kJunk - 1);
    junk.close();
    fixture.app->dispatcher().run(Slot::ImportEntries);
    ImportWindow* window = fixture.app->interchange().importWindow();
    // An empty name is how the requester reports a cancel.
    fixture.prompts.fileAnswers = {QString()};
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QCOMPARE(status(),
             QStringLiteral("Info: Nothing to do, user cancelled the Vardel(c) v5.00 import process."));
    fixture.prompts.fileAnswers = {junk.fileName()};
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QCOMPARE(status(),
             QStringLiteral("Error: Could not load the Vardel(c) v5.00 XML Data file for importing."));
    QCOMPARE(contactCount(), 2);
    // After a failed load the button has to work again, so that another file can be tried without
    // reopening the window.
    QVERIFY(window->importButton()->isEnabled());
}

void InterchangeTest::adifImportListsDuplicatesAndSkippedRecordsAndWritesTheReport() {
    AppFixture& fixture = *m_fixture;
    // Named .txt: the content, not the name, makes it ADIF. XX1AB on 2012-03-13 is in the log.
    QFile file(fixture.path("moving-in.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Four records, one per case. The first repeats XX1AB of the log in lower case. The second is
    // new. The third is the second again with the band in capitals and the time with seconds,
    // 120030 against 1200, which must not make it a different contact. The last has no callsign.
    file.write("Exported by another logger\r\n<EOH>\r\n"
               "<CALL:5>xx1ab<QSO_DATE:8>20120313<EOR>\r\n"
               "<CALL:5>XX9ZZ<BAND:3>20m<MODE:3>FT8<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR>\r\n"
               "<CALL:5>XX9ZZ<BAND:3>20M<MODE:3>FT8<QSO_DATE:8>20240101<TIME_ON:6>120030<EOR>\r\n"
               "<NAME:3>Bob<EOR>\r\n");
    file.close();

    // The records name no country: with the country file read at start-up, XX9ZZ gets its entity.
    QTRY_VERIFY(fixture.app->loggingAidsReady());
    const LoggingAidsData* aids = fixture.app->formAids().data;
    // Whether XX9ZZ resolves depends on the country file of the machine, so the checks on the
    // entity follow this answer instead of assuming one.
    const bool workedOut = aids != nullptr && aids->countries && aids->countries->resolve("XX9ZZ");
    fixture.app->dispatcher().run(Slot::ImportEntries);
    ImportWindow* window = fixture.app->interchange().importWindow();
    fixture.prompts.fileAnswers = {file.fileName()};
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QTRY_VERIFY(!fixture.app->interchange().importRunning());
    QTreeWidget* list = window->list();
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("XX1AB"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Duplicate: same as record 1 of the log"));
    QCOMPARE(list->topLevelItem(0)->foreground(1).color(), QColor(248, 34, 34));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Imported okay"));
    QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("Duplicate: same as record 2 of this file"));
    QCOMPARE(list->topLevelItem(3)->text(1), QStringLiteral("Skipped: no callsign"));
    // Duplicates and skipped records count as processed too: 1 imported, 2 duplicates and 1
    // skipped make the 4.
    QCOMPARE(window->processedCount()->text(), QStringLiteral("4"));
    QCOMPARE(window->progress()->value(), window->progress()->maximum());
    const QString report = fixture.path("Temporary/adif-import-report.txt");
    QCOMPARE(window->summary()->text(),
             QStringLiteral("Read 4 records: 1 imported, 2 duplicates, 1 skipped.") +
                 (workedOut ? QStringLiteral(" Entities worked out: 1.") : QString()) + " Report: " + report);
    // The whole summary shows, and the whole title.
    QVERIFY(window->summary()->heightForWidth(window->summary()->width()) <= window->summary()->height());
    QVERIFY(window->summary()->fontMetrics().horizontalAdvance(report) < window->summary()->width());
    QVERIFY(QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) + 100 <
            window->width());
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray reportText = written.readAll();
    // The offset counts from 0 to the start of the record: 35 bytes of header, then records of 40,
    // 77 and 79 bytes, give 231. Changing the text above changes this number.
    QVERIFY2(reportText.contains("Record 4 at byte 231: no callsign\n"), reportText);
    // Two contacts from init() and the one new record.
    QCOMPARE(contactCount(), 3);
    if (workedOut) {
        Statement country = ConnectionOf(fixture).query("SELECT country FROM vardel WHERE callsign='XX9ZZ'");
        QVERIFY(country.next() && !country.text(0).empty());
    }

    // Taken anyway when asked.
    QTest::mouseClick(window->importDuplicates(), Qt::LeftButton);
    QVERIFY(window->importDuplicates()->isChecked());
    fixture.prompts.fileAnswers = {file.fileName()};
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QTRY_VERIFY(!fixture.app->interchange().importRunning());
    // Three from before, and now the three records with a callsign. The fourth is still skipped,
    // as asking for duplicates does not excuse a missing callsign.
    QCOMPARE(contactCount(), 6);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE(fixture.app->contactList().rowCount(), 6);
}

void InterchangeTest::cancellingAnAdifImportKeepsNothingOfIt() {
    AppFixture& fixture = *m_fixture;
    QFile file(fixture.path("big.adi"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray note(300, 'n');
    for (int i = 0; i < 20000; ++i) {
        // Counting from 10000 keeps each callsign at seven characters, XX10000 to XX29999, which
        // the length in the CALL tag requires.
        file.write("<CALL:7>XX" + QByteArray::number(10000 + i) + "<NOTES:300>" + note + "<EOR>\n");
    }
    file.close();
    fixture.app->dispatcher().run(Slot::ImportEntries);
    ImportWindow* window = fixture.app->interchange().importWindow();
    fixture.prompts.fileAnswers = {file.fileName()};
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QVERIFY(fixture.app->interchange().importRunning());
    QVERIFY(!window->importButton()->isEnabled());
    QTRY_VERIFY(window->progress()->value() > 0);
    // Progress has begun but not ended, so the cancel below really falls in the middle.
    QVERIFY(window->progress()->value() < window->progress()->maximum());
    // No row says a record went in before its commit.
    for (int row = 0; row < window->list()->topLevelItemCount(); ++row) {
        QVERIFY(window->list()->topLevelItem(row)->text(1) != QStringLiteral("Imported okay"));
    }
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!fixture.app->interchange().importRunning());
    QCOMPARE(window->summary()->text(), QStringLiteral("Import cancelled: nothing of this file was kept."));
    for (int row = 0; row < window->list()->topLevelItemCount(); ++row) {
        // The rows already listed stay, but must no longer suggest that their records are in the
        // log.
        QCOMPARE(window->list()->topLevelItem(row)->text(1), QStringLiteral("Not saved"));
    }
    QVERIFY(window->importButton()->isEnabled());
    // The import is kept whole or not at all, so just the two contacts of init() remain.
    QCOMPARE(contactCount(), 2);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(fixture.app->interchange().importWindow() == nullptr);
    QCOMPARE(fixture.app->contactList().rowCount(), 2);
}

void InterchangeTest::quittingInTheMiddleOfAnAdifImportEndsItFirst_data() {
    // Three ways out of the program, each of which has to end the running import before the log is
    // closed.
    QTest::addColumn<QString>("how");
    QTest::newRow("exit command") << QStringLiteral("exit");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("SIGTERM") << QStringLiteral("signal");
}

// The import ends (as its Cancel) before the log closes, and the program ends without touching a
// log or a reporter already gone.
void InterchangeTest::quittingInTheMiddleOfAnAdifImportEndsItFirst() {
    QFETCH(QString, how);
    AppFixture& fixture = *m_fixture;
    QFile file(fixture.path("big.adi"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray note(300, 'n');
    for (int i = 0; i < 20000; ++i) {
        file.write("<CALL:7>XX" + QByteArray::number(10000 + i) + "<NOTES:300>" + note + "<EOR>\n");
    }
    file.close();
    // Taken while the application exists; it is destroyed before the log is opened again.
    const std::string logPath = fixture.app->logbook().defaultPath();
    fixture.app->dispatcher().run(Slot::ImportEntries);
    ImportWindow* window = fixture.app->interchange().importWindow();
    fixture.prompts.fileAnswers = {file.fileName()};
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QTRY_VERIFY(window->progress()->value() > 0);
    QVERIFY(fixture.app->interchange().importRunning());

    if (how == QStringLiteral("exit")) {
        fixture.app->dispatcher().run(Slot::ExitVardel);
    } else if (how == QStringLiteral("close")) {
        fixture.app->mainWindow().close();
    } else {
        ::raise(SIGTERM);
    }
    // Waiting keeps events flowing, which the import and the shutdown need to come to their end.
    QTRY_VERIFY(fixture.finished->count() > 0);
    QVERIFY(!fixture.app->interchange().importRunning());
    // Destroying the application here brings out any late use of the log or reporter. It also
    // tells cleanup() that there is nothing left to quit.
    m_fixture->app.reset();

    Database log = Database::open(logPath);
    // Two contacts as before: quitting kept nothing of the file.
    QCOMPARE(log.lastRowText("SELECT COUNT(*) FROM vardel"), std::optional<std::string>("2"));
}

void InterchangeTest::exportWritesOffTheWindowThreadWhatTheCoreWrites_data() {
    QTest::addColumn<int>("pattern");
    QTest::addColumn<QString>("extension");
    QTest::newRow("XML") << 0 << ".xml";
    QTest::newRow("ADIF") << 1 << ".Adif";
}

void InterchangeTest::exportWritesOffTheWindowThreadWhatTheCoreWrites() {
    QFETCH(int, pattern);
    QFETCH(QString, extension);
    AppFixture& fixture = *m_fixture;
    fillLog(30000);
    const QString file = fixture.path("big");
    fixture.prompts.saveAnswers = {{file, pattern}};
    int turns = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&turns] { ++turns; });
    // A timer of zero milliseconds fires whenever the event loop comes round, so turns counts how
    // often the window's thread was free. An export on that thread would hold the count near zero,
    // and more than 10 is asked for below.
    ticker.start(0);
    fixture.app->dispatcher().run(Slot::ExportEntries);
    QVERIFY(fixture.app->interchange().exportRunning());
    QVERIFY(fixture.app->interchange().exportProgress()->isVisible());

    // Commands that would read or replace the log meanwhile are refused.
    const int asked = fixture.prompts.asked.size();
    fixture.app->dispatcher().run(Slot::ExportEntries);
    QCOMPARE(status(),
             QStringLiteral("Info: An export is being written; wait for it to end or cancel it first."));
    fixture.app->dispatcher().run(Slot::ReopenDatabase);
    fixture.app->dispatcher().run(Slot::ImportEntries);
    QCOMPARE(fixture.prompts.asked.size(), asked);
    QVERIFY(fixture.app->interchange().importWindow() == nullptr);

    waitForExport();
    ticker.stop();
    QVERIFY2(turns > 10, QByteArray::number(turns));
    QVERIFY(!fixture.app->interchange().exportProgress());

    SilentReporter silent;
    const QString direct = fixture.path("direct");
    // The same log is written once more by the core function on this thread, as the pattern for a
    // comparison byte by byte.
    ExportLogEntries(fixture.app->logbook(), {direct.toStdString(), pattern, {}}, silent);
    const QByteArray expected = readAll(direct + extension);
    // Checked first, since two missing files would also compare equal. The callsign is found once
    // in the XML file and twice in the ADIF file.
    QVERIFY(expected.count("G29999") == (pattern == 0 ? 1 : 2));
    QVERIFY(readAll(file + extension) == expected);
    // Other files in this folder are expected, so only names with the temporary extension count as
    // left behind.
    QCOMPARE(leftBeside(fixture.path(""), file + extension).filter(".part"), QStringList());
}

void InterchangeTest::cancelledOrQuitExportLeavesTheOldFile_data() {
    QTest::addColumn<bool>("quit");
    QTest::newRow("Cancel") << false;
    QTest::newRow("quit") << true;
}

void InterchangeTest::cancelledOrQuitExportLeavesTheOldFile() {
    QFETCH(bool, quit);
    AppFixture& fixture = *m_fixture;
    fillLog(30000);
    QVERIFY(QDir().mkpath(fixture.path("out")));
    const QString target = fixture.path("out/old.Adif");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older export\r\n");
    old.close();

    fixture.prompts.saveAnswers = {{target, 1}};
    fixture.app->dispatcher().run(Slot::ExportEntries);
    QVERIFY(fixture.app->interchange().exportRunning());
    // The temporary file is there from the start, so its removal shows.
    QCOMPARE(leftBeside(fixture.path("out"), target).size(), 1);
    if (quit) {
        // Quits with the export still running; quitting must clear up just as Cancel does.
        QVERIFY(fixture.quit());
    } else {
        QTest::mouseClick(fixture.app->interchange().exportProgress()->cancelButton(), Qt::LeftButton);
        waitForExport();
        QCOMPARE(status(), QStringLiteral("Info: User cancelled the Vardel(c) v5.00export process."));
        QVERIFY(!fixture.app->interchange().exportProgress());
    }
    // The old text survives because the export writes to a file beside the target, so breaking off
    // never touches the target itself.
    QCOMPARE(readAll(target), QByteArray("an older export\r\n"));
    QCOMPARE(leftBeside(fixture.path("out"), target), QStringList());
}

void InterchangeTest::exportThatCannotWriteReportsTheFailure() {
    AppFixture& fixture = *m_fixture;
    // The folder the file was to go in is a file: the XML file is created on the writing thread,
    // whose report reaches the status line.
    QFile notAFolder(fixture.path("notafolder"));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // A path below an ordinary file cannot be created, whatever rights the user has.
    fixture.prompts.saveAnswers = {{fixture.path("notafolder/log"), 0}};
    fixture.app->dispatcher().run(Slot::ExportEntries);
    waitForExport();
    QCOMPARE(status(), QStringLiteral("Error: Could not write the output XML file."));
    // The progress display must go after a failure too, not just after success or a cancel.
    QVERIFY(!fixture.app->interchange().exportProgress());
}

QTEST_MAIN(InterchangeTest)
#include "InterchangeTest.moc"

void InterchangeTest::closingTheWindowHalfWayKeepsAndListsWhatWentIn() {
    AppFixture& fixture = *m_fixture;
    // Several steps of the import: the window closes while the first one is being shown.
    QFile file(fixture.path("many.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Vardel>\r\n");
    const QByteArray note(200, 'n');
    for (int i = 0; i < 20000; ++i) {
        // Each item claims record 1, which the log already uses. That must not keep the contacts
        // out, as the count at the end shows.
        file.write("  <VardelItem>\r\n    <callsign>XX" + QByteArray::number(i) +
                   "</callsign>\r\n    <note>" + note +
                   "</note>\r\n    <record>1</record>\r\n  </VardelItem>\r\n");
    }
    file.write("</Vardel>\r\n");
    file.close();

    fixture.app->dispatcher().run(Slot::ImportEntries);
    ImportWindow* window = fixture.app->interchange().importWindow();
    fixture.prompts.fileAnswers = {file.fileName()};
    // Closed as soon as the first contacts are listed, while the rest of the file is unread.
    QTimer closer;
    // With the window as context, Qt drops the connection when the window is destroyed, so the
    // timer cannot call into one that is gone.
    connect(&closer, &QTimer::timeout, window, [window] {
        if (window->list()->topLevelItemCount() > 0) {
            window->close();
        }
    });
    closer.start(0);
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    QTRY_VERIFY(!fixture.app->interchange().importRunning());
    closer.stop();

    QVERIFY(fixture.app->interchange().importWindow() == nullptr);
    const long long stored = contactCount();
    // More than the two from init() shows that stored contacts stay, unlike in a cancelled ADIF
    // import. Fewer than 2 + 20000 = 20002 shows that closing the window stopped the import before
    // the end of the file.
    QVERIFY(stored > 2);
    QVERIFY2(stored < 20002, QByteArray::number(stored));
    // Closing also refreshed the list, so it shows exactly the contacts the log now holds.
    QCOMPARE(fixture.app->contactList().rowCount(), static_cast<int>(stored));
}
