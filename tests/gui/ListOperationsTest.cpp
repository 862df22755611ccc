/*
 * Runs the real application on a small database and checks delete, copy and quick information from
 * the list selection through to their results. Each test starts with three contacts freshly
 * inserted and loaded by a search, first runs its command with nothing selected, then selects rows
 * and sends the shortcut key to the search box. Results are read from the status line, the list,
 * the database, the clipboard or the quick information window.
 */
#include "gui/contacts/ListOperations.h"
#include "core/storage/sqlite/Database.h"
#include "gui/contacts/QuickInfoWindow.h"
#include "gui/search/SearchControls.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace vardel;
using namespace vardel::testing;

// Delete, copy and quick information on the list's selection, from their keys.
class ListOperationsTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deleteRemovesOnlyTheTopMostSelectedRow();
    void copyPutsOneBlockPerSelectedContactOnTheClipboard();
    void quickInfoShowsTheRowAndGivesItBack();

private:
    void select(std::initializer_list<int> rows);
    // Reads through m_fixture, so it works only between init() and cleanup().
    QString status() const { return m_fixture->app->mainWindow().statusLine()->message(); }
    std::unique_ptr<AppFixture> m_fixture;
};

void ListOperationsTest::init() {
    m_fixture = std::make_unique<AppFixture>();
    QVERIFY(m_fixture->start());
    m_fixture->app->options().formfade = 0;
    Database& db = ConnectionOf(*m_fixture);
    // The tests address these contacts as rows 0, 1 and 2 in this order. The note holds a real
    // line break, which the quick information test expects to see as a space.
    for (const char* call : {"AA1A", "BB2B", "CC3C"}) {
        db.execute("INSERT INTO vardel(callsign, readability, strength, qslsent, date, note, country) "
                   "VALUES(?, '5', '9', '1', '2010-12-25', 'a\nb', 'France')",
                   {std::string(call)});
    }
    // BB2B and CC3C keep fields an imported file gave them.
    db.execute(
        "INSERT INTO vardel_fields(record, name, value) SELECT record, 'GRIDSQUARE', 'JN18' FROM vardel "
        "WHERE callsign IN ('BB2B', 'CC3C')");
    db.execute("INSERT INTO vardel_fields(record, name, value) SELECT record, 'CQZ', '14' FROM vardel "
               "WHERE callsign IN ('BB2B', 'CC3C')");
    // The rows were written straight to the database, so a search is needed to bring them into the
    // list.
    m_fixture->app->search().searchContacts();
    // Qt delivers window shortcuts only to the active window, and the tests press theirs right
    // after this.
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->app->mainWindow()));
}

void ListOperationsTest::cleanup() {
    QVERIFY(m_fixture->quit());
    m_fixture.reset();
}

// Replaces the whole selection: it is cleared first, then each row is added across all its
// columns. An empty list therefore leaves nothing selected.
void ListOperationsTest::select(std::initializer_list<int> rows) {
    QTableView* view = m_fixture->app->contactList().view();
    view->clearSelection();
    for (const int row : rows) {
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void ListOperationsTest::deleteRemovesOnlyTheTopMostSelectedRow() {
    AppFixture& fixture = *m_fixture;
    select({});
    fixture.app->dispatcher().run(Slot::DeleteEntry);
    QCOMPARE(status(), QStringLiteral("Info: No Vardel(c) v5.00 record selected to be deleted."));

    // Row 0 is neither the first nor the last one selected, so deleting AA1A shows that position
    // in the list decides, not the order of selection.
    select({2, 0, 1});
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(fixture.app->contactList().rowCount(), 2);
    QCOMPARE(status(), QStringLiteral("Info: The selected Vardel(c) v5.00 record was successfully deleted."));
    QCOMPARE(fixture.app->mainWindow().statusLine()->count(), QStringLiteral("2 Records"));
    // Asks the database itself, since the row count above only proves that the list shrank.
    Statement left = ConnectionOf(fixture).query("SELECT group_concat(callsign) FROM vardel");
    QVERIFY(left.next());
    QCOMPARE(left.text(0), std::string("BB2B,CC3C"));

    // The remaining rows move up after a delete, so taking row 0 twice empties the list.
    select({0});
    fixture.app->dispatcher().run(Slot::DeleteEntry);
    select({0});
    fixture.app->dispatcher().run(Slot::DeleteEntry);
    QCOMPARE(fixture.app->contactList().rowCount(), 0);
    QCOMPARE(fixture.app->mainWindow().statusLine()->count(), QStringLiteral("0 Records"));
}

void ListOperationsTest::copyPutsOneBlockPerSelectedContactOnTheClipboard() {
    AppFixture& fixture = *m_fixture;
    // The clipboard outlives a single test, so a known text is placed there to show that copying
    // nothing leaves it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    select({});
    fixture.app->dispatcher().run(Slot::CopyEntries);
    QCOMPARE(status(), QStringLiteral("Info: There were no Vardel(c) v5.00 records selected to be copied."));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

    // Selected bottom row first, yet the blocks must come out in list order, AA1A before CC3C.
    select({2, 0});
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(status(), QStringLiteral("Info: 2 records have been copied to the system clipboard."));
    const QString text = QGuiApplication::clipboard()->text();
    QCOMPARE(text.count(QString(78, u'-') + "\r\n"), 2);
    QVERIFY(text.indexOf("AA1A") < text.indexOf("CC3C"));
    QVERIFY(!text.contains("BB2B"));
    // Label and padding together fill 27 characters, so the values line up: 6 + 21 for "Date: ",
    // 10 + 17 for "CallSign: ", 9 + 18 for "CQ zone: ".
    QVERIFY(text.contains("Date: " + QString(21, u' ') + "25/12/2010\r\n"));
    QCOMPARE(text.count("Grid: " + QString(21, u' ') + "JN18\r\nCQ zone: " + QString(18, u' ') + "14\r\n" +
                        QString(78, u'-')),
             1); // CC3C's, not AA1A's
    QVERIFY(text.startsWith("CallSign: " + QString(17, u' ') + "AA1A\r\n"));
}

void ListOperationsTest::quickInfoShowsTheRowAndGivesItBack() {
    AppFixture& fixture = *m_fixture;
    select({});
    fixture.app->dispatcher().run(Slot::QuickInfo);
    QCOMPARE(status(), QStringLiteral("Info: No Vardel(c) v5.00 record has been selected for quickinfo."));

    select({1});
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_Q, Qt::AltModifier);
    QuickInfoWindow* window = fixture.app->listOperations().quickInfoWindow();
    QVERIFY(window != nullptr);
    QTreeWidget* rows = window->list();
    // Rows 0 to 16 come before the imported fields, and BB2B's two fields follow as rows 17 and
    // 18.
    QCOMPARE(rows->topLevelItemCount(), 19);
    QCOMPARE(rows->topLevelItem(0)->text(1), QStringLiteral("BB2B"));
    QCOMPARE(rows->topLevelItem(3)->text(0), QStringLiteral("Readability"));
    QCOMPARE(rows->topLevelItem(3)->text(1), QStringLiteral("5"));
    QCOMPARE(rows->topLevelItem(4)->text(1), QStringLiteral("9"));
    QCOMPARE(rows->topLevelItem(5)->text(1), QStringLiteral("1"));
    QCOMPARE(rows->topLevelItem(13)->text(1), QStringLiteral("a b"));
    QCOMPARE(rows->topLevelItem(16)->text(1), QStringLiteral("2"));
    QCOMPARE(rows->topLevelItem(17)->text(0), QStringLiteral("Grid"));
    QCOMPARE(rows->topLevelItem(17)->text(1), QStringLiteral("JN18"));
    QCOMPARE(rows->topLevelItem(18)->text(0), QStringLiteral("CQ zone"));
    QCOMPARE(rows->topLevelItem(0)->foreground(0).color(), QColor(16, 33, 239));
    QCOMPARE(status(), QStringLiteral("Info: Show quick information for this Vardel(c) v5.00 entry."));

    // Moves the selection away while the window is open; otherwise the last check would pass even
    // if closing the window restored nothing.
    select({0});
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    // Retries while events are processed, because the window need not be gone as soon as the key
    // press returns. The local window pointer must not be used from here on.
    QTRY_VERIFY(fixture.app->listOperations().quickInfoWindow() == nullptr);
    QCOMPARE(fixture.app->contactList().selectedRows(), std::vector<int>{1});
}

// The test class is declared in this source file, so its moc output has to be included below for
// the program to link.
QTEST_MAIN(ListOperationsTest)
#include "ListOperationsTest.moc"
