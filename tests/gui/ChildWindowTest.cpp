/*
 * Opens child windows through the host and checks what closing them does to the contact list. The
 * state they share is childWindows(): whether a window is open, its name, the row to select again
 * and whether the list must be searched anew. The tests set these notes by hand where a command
 * would, close the window and then look at both the list and the notes. Contacts are put straight
 * into the database, so the list shows them only after a search.
 */
#include "gui/shell/ChildWindow.h"
#include "core/commands/CommandSlots.h"
#include "core/storage/sqlite/Database.h"
#include "gui/help/HelpOperations.h"
#include "gui/search/SearchControls.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QWindow>

using namespace vardel;
using namespace vardel::testing;

// Showing and closing child windows: fading, Escape and the close box, and what the list gets back.
class ChildWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void closingSelectsTheNotedRowAgain_data();
    void closingSelectsTheNotedRowAgain();
    void closingAfterAnImportRunsTheSearchAgain();
    void fadedWindowsEndFullyOpaque();
    void childWindowsStayAboveTheMainWindow();
    void aRefusedCommandRaisesTheOpenWindow();

private:
    // Opens a child window the way every opener does.
    static QPointer<ChildWindow> open(AppFixture& fixture, WindowId id, const char* name, int step = 10) {
        // No test deletes the window. It goes away by itself after closing, and the QPointer turns
        // null then, which is how the tests see that it is gone.
        auto* window = new ChildWindow(id, &fixture.app->mainWindow(), QSize(300, 200));
        fixture.app->childWindowHost().open(window, name, step);
        return window;
    }
    // The day is a 0 followed by one digit, so count must stay at 9 or below for the dates to be
    // valid.
    static void addContacts(AppFixture& fixture, int count) {
        for (int i = 0; i < count; ++i) {
            ConnectionOf(fixture).execute(
                "INSERT INTO vardel(callsign, date) VALUES(?, ?)",
                {std::string("XX") + std::to_string(i), std::string("2012-01-0") + std::to_string(i + 1)});
        }
    }
};

void ChildWindowTest::closingSelectsTheNotedRowAgain_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close box") << "close";
}

void ChildWindowTest::closingSelectsTheNotedRowAgain() {
    QFETCH(QString, how);
    AppFixture fixture;
    QVERIFY(fixture.start());
    // With 0 the windows open and close without fading.
    fixture.app->options().formfade = 0;
    addContacts(fixture, 3);
    fixture.app->search().searchContacts();
    // Notes the second of the three rows, as rows count from 0; closing has to select it again.
    fixture.app->childWindows().selectedRow = 1;

    QPointer<ChildWindow> window = open(fixture, WindowId::QuickInfo, "Show quick info");
    QVERIFY(window->isVisible());
    QVERIFY(fixture.app->childWindows().open);
    if (how == "escape") {
        // Escape is sent only once the window is active, as it would be for a user.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        window->close();
    }
    // The window is destroyed later from the event loop, so the test waits for it and does not
    // check at once.
    QTRY_VERIFY(window.isNull());
    QVERIFY(!fixture.app->childWindows().open);
    // The note is used up by closing: it is back at -1 while row 1 is selected in the list. The
    // name, though, stays after the window is gone.
    QCOMPARE(fixture.app->childWindows().selectedRow, -1);
    QCOMPARE(fixture.app->contactList().selectedRows(), std::vector<int>{1});
    QCOMPARE(fixture.app->childWindows().name, std::string("Show quick info"));
    QVERIFY(fixture.quit());
}

void ChildWindowTest::closingAfterAnImportRunsTheSearchAgain() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    // The window is opened before the contacts are added, as an import adds them while its window
    // is up. The list still has no rows until closing finds the flag set and searches again.
    QPointer<ChildWindow> window = open(fixture, WindowId::Import, "Import entries");
    addContacts(fixture, 2);
    QCOMPARE(fixture.app->contactList().rowCount(), 0);
    fixture.app->childWindows().listNeedsRefresh = true;
    fixture.app->childWindowHost().close(window);
    QCOMPARE(fixture.app->contactList().rowCount(), 2);
    QVERIFY(!fixture.app->childWindows().listNeedsRefresh);
    // No row was noted this time, so nothing is selected after the search.
    QVERIFY(fixture.app->contactList().selectedRows().empty());
    QVERIFY(fixture.quit());
}

void ChildWindowTest::fadedWindowsEndFullyOpaque() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    QCOMPARE(fixture.app->options().formfade, 1);
    // Tried with two step sizes, as the fade has to land on exactly 1.0 with either.
    for (const int step : {10, 22}) {
        QPointer<ChildWindow> window = open(fixture, WindowId::Print, "", step);
        QVERIFY(window->isVisible());
        // Checked with no wait: the fade is over by the time open() returns.
        QCOMPARE(window->windowOpacity(), 1.0);
        fixture.app->childWindowHost().close(window);
        QTRY_VERIFY(window.isNull());
    }
    QVERIFY(fixture.quit());
}

void ChildWindowTest::childWindowsStayAboveTheMainWindow() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    QWindow* mainHandle = fixture.app->mainWindow().windowHandle();
    QVERIFY(mainHandle != nullptr);
    // The window manager keeps a dialog transient for its owner above it.
    QPointer<ChildWindow> window = open(fixture, WindowId::ContactForm, "Add Log Entry");
    // The window type and the owner are what keep it on top; it is not modal, so the main window
    // can still be used.
    QCOMPARE(window->windowType(), Qt::Dialog);
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowHandle()->transientParent(), mainHandle);
    fixture.app->childWindowHost().close(window);
    QTRY_VERIFY(window.isNull());

    // The help viewer is opened by its own command and not by the helper above, but has to follow
    // the same rule.
    fixture.app->dispatcher().run(Slot::HelpWanted);
    QWidget* help = fixture.app->help().viewer();
    QVERIFY(help != nullptr && help->isVisible());
    QCOMPARE(help->windowType(), Qt::Dialog);
    QCOMPARE(help->windowHandle()->transientParent(), mainHandle);
    QVERIFY(fixture.quit());
}

void ChildWindowTest::aRefusedCommandRaisesTheOpenWindow() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    QPointer<ChildWindow> window = open(fixture, WindowId::ContactForm, "Add Log Entry");
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The main window is brought to the front first. Otherwise the child window would still be
    // active and the last check would pass without anything being raised.
    fixture.app->mainWindow().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &fixture.app->mainWindow());

    // The refusal names the open window with the text it was given when it was opened.
    fixture.app->dispatcher().run(Slot::AddEntry);
    QCOMPARE(fixture.app->mainWindow().statusLine()->message(),
             QStringLiteral("Info: The [Add Log Entry] window is still open, please close that one first."));
    QTRY_COMPARE(QApplication::activeWindow(), window.data());
    QVERIFY(fixture.quit());
}

QTEST_MAIN(ChildWindowTest)
#include "ChildWindowTest.moc"
