/*
 * Runs the whole program against a small contact log on disk and checks what the user sees: list
 * cells, pictures, colours, column widths, selection, status line and search results. Each test
 * builds its own AppFixture, fills the database file in the fixture's folder, and then calls
 * start(), because the rows must exist before the program reads them. From there it drives the
 * real widgets with keys and clicks, or the dispatcher with commands, and compares the outcome.
 * Since no fixture is shared, the tests don't depend on each other's data or settings. Each one
 * ends with a checked quit().
 */
#include "gui/store/ContactList.h"
#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/store/ListColumns.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactListModel.h"
#include "support/AppFixture.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Writes a log with three contacts into the fixture's folder before the program starts.
void prepareLog(AppFixture& fixture) {
    // SQLite can create a missing database file but not a missing folder, so the folder has to
    // exist before the open.
    QDir().mkpath(fixture.path("Database"));
    SilentReporter reporter;
    Database db = OpenDatabase(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString(), reporter).database;
    // The record number is not among the thirteen columns, so it follows insertion order: XX1AB
    // becomes record 1, G4ABC record 2 and MG4X record 3.
    const char* insert =
        "INSERT INTO vardel(callsign, frequency, readability, strength, qslsent, name, location, "
        "country, time, date, note, contacttype, category) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // Values are bound by position, so the texts must stand in the same order as the columns named
    // in the insert. A field without content is passed as an empty string.
    const auto row = [](std::initializer_list<const char*> texts) {
        SqlValues values;
        for (const char* text : texts) {
            values.emplace_back(std::string(text));
        }
        return values;
    };
    // The dates run 2012, 2010, 2011 in insertion order, so the list sorted by date shows G4ABC,
    // MG4X, XX1AB in rows 0, 1, 2. Row and record number therefore differ, and the tests can tell
    // them apart. The line break in this note is expected to appear as a space in the list.
    db.execute(insert, row({"XX1AB", "7.050", "5", "9", "1", "Fred", "Leeds", "Netherlands", "14:05",
                            "2012-03-13", "line one\nline two", "Competition", "Police"}));
    // The time 00:00 is midnight and must be shown as such, whereas the empty time of the next
    // contact means no time at all.
    db.execute(insert, row({"G4ABC", "14.200", "7", "", "0", "", "York", "Cote d'Ivoire", "00:00",
                            "2010-01-01", "", "DX contact", "Amateur"}));
    db.execute(insert, row({"MG4X", "3.700", "1", "1", "0", "Ann", "Paris", "France", "", "2011-06-01", "",
                            "", "Unknown"}));
}

// Reads the text through the view's own model, as the list would draw it. The enum's values serve
// directly as column positions, so reordering ListColumn changes which cell is read.
QString cell(MainWindow& window, int row, ListColumn column) {
    return window.contactList()->model()->index(row, static_cast<int>(column)).data().toString();
}

} // namespace

// The contact list and the search as the user sees them in the running program.
class ContactListTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in the order they are declared here; a new test has to be
    // declared in this section to run.
    void startShowsTheRowsInDateOrderWithPicturesAndColours();
    void everyKeystrokeRefillsAndTheTypeAloneDoesNot();
    void searchAndWidthsSurviveARestart();
    void tagAllAndExpandAllFromTheirShortcuts();
    void commandsAndTheSummaryFollowTheSelection();
    void expandAllFitsWideTextsAmongLongerNarrowOnes();
};

void ContactListTest::startShowsTheRowsInDateOrderWithPicturesAndColours() {
    AppFixture fixture;
    prepareLog(fixture);
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    // The tester watches the model for as long as it lives and turns any breach of Qt's model
    // rules into a test failure. It is declared after the fixture, so it is destroyed before the
    // program that owns the model.
    QAbstractItemModelTester tester(window.contactList()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto& model = fixture.app->contactList().model();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(cell(window, 0, ListColumn::Callsign), QStringLiteral("G4ABC"));
    QCOMPARE(cell(window, 2, ListColumn::Callsign), QStringLiteral("XX1AB"));
    // Stored 24-hour times are shown on a 12-hour clock with two spaces before the suffix: 14:05
    // becomes 02:05 PM, and 00:00 becomes 12:00 AM rather than 00:00.
    QCOMPARE(cell(window, 2, ListColumn::Time), QStringLiteral("02:05  PM"));
    QCOMPARE(cell(window, 0, ListColumn::Time), QStringLiteral("12:00  AM"));
    QCOMPARE(cell(window, 2, ListColumn::Date), QStringLiteral("13/03/2012"));
    QCOMPARE(cell(window, 2, ListColumn::Note), QStringLiteral("line one line two"));
    QCOMPARE(cell(window, 2, ListColumn::Record), QStringLiteral("1"));

    QCOMPARE(model.pictureNumber(2, 0), 324);  // Police
    QCOMPARE(model.pictureNumber(0, 0), 53);   // Amateur keeps the default picture
    QCOMPARE(model.pictureNumber(0, 3), 55);   // readability "7"
    QCOMPARE(model.pictureNumber(2, 4), 312);  // strength 9
    QCOMPARE(model.pictureNumber(2, 5), 54);   // QSL sent
    QCOMPARE(model.pictureNumber(0, 9), 0);    // no name, no contact-type picture
    QCOMPARE(model.pictureNumber(2, 9), 314);  // Competition
    QCOMPARE(model.pictureNumber(2, 10), 208); // Netherlands
    QCOMPARE(model.pictureNumber(0, 10), 55);  // the pick list's spelling has no flag
    QVERIFY(!model.index(2, 10).data(Qt::DecorationRole).value<QIcon>().isNull());
    QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(167, 48, 88));
    QCOMPARE(model.index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(8, 10, 247));
    QVERIFY(!model.index(0, 8).data(Qt::ForegroundRole).isValid());

    QCOMPARE(window.statusLine()->count(), QStringLiteral("3 Records"));
    // At start the last row, which has the newest date, is selected and summarised. It is row 2 of
    // the list but record 1 of the log.
    QCOMPARE(window.statusLine()->message(),
             QStringLiteral("Info: Record: 1, CallSign: XX1AB, Name: Fred, Location: Leeds, Time: 02:05  PM, "
                            "Date: 13/03/2012"));
    QCOMPARE(fixture.app->contactList().selectedRows(), std::vector<int>{2});
    // The keyboard starts in the search box, so typing filters the list without a click first.
    QCOMPARE(window.focusWidget(), window.searchText());
    QVERIFY(fixture.quit());
}

void ContactListTest::everyKeystrokeRefillsAndTheTypeAloneDoesNot() {
    AppFixture fixture;
    prepareLog(fixture);
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    window.searchFieldCombo()->setCurrentIndex(1); // CallSign
    window.searchTypeCombo()->setCurrentText(QStringLiteral("Starts with"));
    QCOMPARE(fixture.app->contactList().rowCount(), 3); // a new type waits for the next keystroke
    // G4ABC begins with these letters, yet no row is left: the expected counts pin this search
    // type to the end of the callsign.
    QTest::keyClicks(window.searchText(), QStringLiteral("G4"));
    QCOMPARE(fixture.app->contactList().rowCount(), 0); // nothing ends with G4
    // Without Shift this key types a small x, so the box holds "G4x". That it still finds MG4X
    // shows that the search ignores case.
    QTest::keyClick(window.searchText(), Qt::Key_X);
    QCOMPARE(fixture.app->contactList().rowCount(), 1);
    QCOMPARE(cell(window, 0, ListColumn::Callsign), QStringLiteral("MG4X"));
    QCOMPARE(window.statusLine()->count(), QStringLiteral("1 Record"));

    // The quotes must be searched for as plain text, which no callsign contains. Were they read as
    // part of the SQL condition, it would be true for every row and the count would be 3.
    window.searchText()->setText(QStringLiteral("x' OR '1'='1"));
    QCOMPARE(fixture.app->contactList().rowCount(), 0);
    QCOMPARE(window.statusLine()->count(), QStringLiteral("0 Records"));
    QVERIFY(fixture.quit());
}

void ContactListTest::searchAndWidthsSurviveARestart() {
    AppFixture fixture;
    prepareLog(fixture);
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QCOMPARE(window.contactList()->columnWidth(4), 35);
    QCOMPARE(window.contactList()->columnWidth(13), 0);
    // One hidden column is opened and one visible column is closed, so the restart has to restore
    // widths in both directions, including a width of zero.
    window.contactList()->horizontalHeader()->resizeSection(13, 120);
    window.contactList()->horizontalHeader()->resizeSection(1, 0);
    window.searchFieldCombo()->setCurrentIndex(11); // Location
    window.searchTypeCombo()->setCurrentIndex(0);
    window.searchText()->setText(QStringLiteral("e"));
    QVERIFY(fixture.quit());
    // The first program is destroyed while the fixture and its folder stay, so the second start
    // reads what the first one saved. The window reference is dangling from here on, which is why
    // a new one is taken below.
    fixture.app.reset();

    QVERIFY(fixture.start());
    MainWindow& again = fixture.app->mainWindow();
    QCOMPARE(again.searchFieldCombo()->currentText(), QStringLiteral("Location"));
    QCOMPARE(again.searchTypeCombo()->currentText(), QStringLiteral("Sounds like"));
    QCOMPARE(again.searchText()->text(), QStringLiteral("e"));
    // The restored search must also be applied, not just shown: of Leeds, York and Paris only
    // Leeds contains an e.
    QCOMPARE(fixture.app->contactList().rowCount(), 1); // Leeds
    QCOMPARE(cell(again, 0, ListColumn::Location), QStringLiteral("Leeds"));
    QCOMPARE(again.contactList()->columnWidth(13), 120);
    QCOMPARE(again.contactList()->columnWidth(1), 0);
    QCOMPARE(again.contactList()->columnWidth(16), 0);
    QVERIFY(fixture.quit());
}

void ContactListTest::tagAllAndExpandAllFromTheirShortcuts() {
    AppFixture fixture;
    prepareLog(fixture);
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    // Shortcuts and hasFocus() depend on the window being active, so the keys below would be
    // unreliable without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.searchText(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(fixture.app->contactList().selectedRows(), (std::vector<int>{0, 1, 2}));
    // Tagging all rows from the search box also moves the keyboard focus to the list.
    QVERIFY(window.contactList()->hasFocus());

    QCOMPARE(window.contactList()->columnWidth(13), 0);
    QTest::keyClick(window.contactList(), Qt::Key_F2);
    const QFontMetrics metrics(window.contactList()->font());
    QVERIFY(window.contactList()->columnWidth(13) >=
            metrics.horizontalAdvance(QStringLiteral("line one line two")));
    QVERIFY(window.contactList()->columnWidth(3) >= 16); // pictures only
    // An upper bound as well: fitting must not simply make every column very wide, and the short
    // callsigns need less than the caption's text twice over.
    QVERIFY(window.contactList()->columnWidth(0) <
            metrics.horizontalAdvance(QStringLiteral("CallsignCallsign")));
    QVERIFY(fixture.quit());
}

void ContactListTest::commandsAndTheSummaryFollowTheSelection() {
    AppFixture fixture;
    prepareLog(fixture);
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    MainWindow& window = fixture.app->mainWindow();
    QTableView* list = window.contactList();
    const QString nothing = QStringLiteral("Info: Nothing to display, no record selected.");
    // Mouse events go to the viewport, and visualRect() already answers in viewport coordinates,
    // so no mapping is needed.
    const auto rowCentre = [list](int row) {
        return list->visualRect(list->model()->index(row, 0)).center();
    };

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    // The contact in row 1 was inserted third, hence record 3. Its time is empty, and the summary
    // leaves out the whole Time part instead of showing a blank one.
    QCOMPARE(window.statusLine()->message(),
             QStringLiteral("Info: Record: 3, CallSign: MG4X, Name: Ann, Location: Paris, Date: 01/06/2011"));
    // Ctrl+click takes the row out of the selection; the current-row marker stays on it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
    QCOMPARE(list->currentIndex().row(), 1);
    QVERIFY(fixture.app->contactList().selectedRows().empty());
    QCOMPARE(window.statusLine()->message(), nothing);

    // A click below the rows clears the selection too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(2));
    const QPoint belowTheRows(5, list->viewport()->height() - 3);
    // Makes sure the point really lies under the last row; in a lower window it could hit a row,
    // and the click would select instead of clear.
    QVERIFY(!list->indexAt(belowTheRows).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, belowTheRows);
    QCOMPARE(fixture.app->contactList().selectedRow(), -1);
    QCOMPARE(window.statusLine()->message(), nothing);

    const struct {
        Slot command;
        const char* refusal;
    } commands[] = {
        {Slot::EditEntry, "No Vardel(c) v5.00 record has been selected to be edited."},
        {Slot::DuplicateEntry, "No Vardel(c) v5.00 record has been selected to be edited."},
        {Slot::QuickInfo, "No Vardel(c) v5.00 record has been selected for quickinfo."},
        {Slot::ExportQslEntry, "No Vardel(c) v5.00record has been selected to export to a QSL card."},
    };
    // With nothing selected, each command must answer in the status line only, opening no child
    // window and, as checked after the loop, asking no question.
    for (const auto& c : commands) {
        fixture.app->dispatcher().run(c.command);
        QCOMPARE(window.statusLine()->message(), QStringLiteral("Info: ") + QString::fromLatin1(c.refusal));
        QVERIFY(!fixture.app->childWindows().open);
    }
    QVERIFY(fixture.prompts.asked.isEmpty());

    // With every row tagged the summary shows the row the marker is on.
    fixture.app->dispatcher().run(Slot::TagEntries);
    QCOMPARE(fixture.app->contactList().selectedRows(), (std::vector<int>{0, 1, 2}));
    QCOMPARE(fixture.app->contactList().selectedRow(), list->currentIndex().row());
    QVERIFY(window.statusLine()->message() != nothing);
    QVERIFY(fixture.quit());
}

void ContactListTest::expandAllFitsWideTextsAmongLongerNarrowOnes() {
    AppFixture fixture;
    QDir().mkpath(fixture.path("Database"));
    {
        // The block ends the database object's life before the program starts and opens the same
        // file.
        SilentReporter reporter;
        Database db =
            OpenDatabase(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString(), reporter).database;
        // More names of many narrow two-byte letters than are measured, and one short wide name.
        for (int i = 0; i < 80; ++i) {
            db.execute("INSERT INTO vardel(callsign, name, date) VALUES(?, ?, '2012-01-01')",
                       {std::string("XX") + std::to_string(i),
                        std::string("\xC4\xB1\xC3\xAD\xC4\xBA\xC3\xAF\xC4\xB1\xC3"
                                    "\xAD\xC4\xBA\xC3\xAF")});
        }
        // Seven letters in seven bytes, against eight letters in sixteen bytes for the other
        // eighty names, so it ranks last by either length. Its later date also puts it in the last
        // row. Measuring only the longest texts or the first rows would miss it.
        db.execute("INSERT INTO vardel(callsign, name, date) VALUES('WIDE', 'WMWMWMW', '2012-01-02')");
    }
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QTest::keyClick(window.contactList(), Qt::Key_F2);
    const QFontMetrics metrics(window.contactList()->font());
    const int name = static_cast<int>(ListColumn::Name);
    // Checks the assumption behind the test: if the font drew the longer names wider, the width
    // check below would pass without proving anything.
    QVERIFY2(metrics.horizontalAdvance(QStringLiteral("WMWMWMW")) >
                 metrics.horizontalAdvance(QString::fromUtf8("\xC4\xB1\xC3\xAD\xC4\xBA\xC3\xAF\xC4\xB1\xC3"
                                                             "\xAD\xC4\xBA\xC3\xAF")),
             "the font draws the short name wider");
    // The column must hold the text and a picture beside it, so the icon width is added to the
    // text width.
    QVERIFY(window.contactList()->columnWidth(name) >=
            metrics.horizontalAdvance(QStringLiteral("WMWMWMW")) + window.contactList()->iconSize().width());
    QVERIFY(fixture.quit());
}

// Supplies main() with the application object the widgets need. The moc output is included
// afterwards because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(ContactListTest)
#include "ContactListTest.moc"
