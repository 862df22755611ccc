#include "gui/shell/ChildWindow.h"
#include "core/base/Database.h"
#include "gui/search/SearchControls.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"

#include <QPointer>
#include <QTableView>
#include <QTest>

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

private:
    // Opens a child window the way every opener does.
    static QPointer<ChildWindow> open(AppFixture& fixture, WindowId id, const char* name, int step = 10) {
        auto* window = new ChildWindow(id, &fixture.app->mainWindow(), QSize(300, 200));
        fixture.app->childWindowHost().open(window, name, step);
        return window;
    }
    static void addContacts(AppFixture& fixture, int count) {
        for (int i = 0; i < count; ++i) {
            fixture.app->database().execute(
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
    fixture.app->options().formfade = 0;
    addContacts(fixture, 3);
    fixture.app->search().searchContacts();
    fixture.app->childWindows().selectedRow = 1;

    QPointer<ChildWindow> window = open(fixture, WindowId::QuickInfo, "Show quick info");
    QVERIFY(window->isVisible());
    QVERIFY(fixture.app->childWindows().open);
    if (how == "escape") {
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        window->close();
    }
    QTRY_VERIFY(window.isNull());
    QVERIFY(!fixture.app->childWindows().open);
    QCOMPARE(fixture.app->childWindows().selectedRow, -1);
    QCOMPARE(fixture.app->contactList().selectedRows(), std::vector<int>{1});
    QCOMPARE(fixture.app->childWindows().name, std::string("Show quick info"));
    QVERIFY(fixture.quit());
}

void ChildWindowTest::closingAfterAnImportRunsTheSearchAgain() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    QPointer<ChildWindow> window = open(fixture, WindowId::Import, "Import entries");
    addContacts(fixture, 2);
    QCOMPARE(fixture.app->contactList().rowCount(), 0);
    fixture.app->childWindows().listNeedsRefresh = true;
    fixture.app->childWindowHost().close(window);
    QCOMPARE(fixture.app->contactList().rowCount(), 2);
    QVERIFY(!fixture.app->childWindows().listNeedsRefresh);
    QVERIFY(fixture.app->contactList().selectedRows().empty());
    QVERIFY(fixture.quit());
}

void ChildWindowTest::fadedWindowsEndFullyOpaque() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    QCOMPARE(fixture.app->options().formfade, 1);
    for (const int step : {10, 22}) {
        QPointer<ChildWindow> window = open(fixture, WindowId::Print, "", step);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowOpacity(), 1.0);
        fixture.app->childWindowHost().close(window);
        QTRY_VERIFY(window.isNull());
    }
    QVERIFY(fixture.quit());
}

QTEST_MAIN(ChildWindowTest)
#include "ChildWindowTest.moc"
