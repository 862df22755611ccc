/*
 * Builds a real main window afresh in each test and checks what a user can see or reach in it. The
 * geometry tests compare pixel rectangles inside the window's area, first at the built size, then
 * after growing it and after trying to shrink it. The others walk the child controls for
 * accessible names and drive the focus by keyboard and mouse. Tests that depend on layout or focus
 * first wait until the window is exposed or active, since both settle through the event loop.
 */
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace vardel;

// The main window's controls, layout on resize and focus behaviour.
class MainWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void controlsSitWhereTheyWereBuilt();
    void enlargingMovesAndWidensTheAnchoredControls();
    void cannotBeMadeSmallerThanItsBuiltSize();
    void everyControlHasAnAccessibleName();
    void focusSelectsTheWholeText();
};

void MainWindowTest::controlsSitWhereTheyWereBuilt() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.area()->size(), QSize(850, 620));
    QCOMPARE(window.contactList()->geometry(), QRect(10, 60, 830, 440));
    QCOMPARE(window.searchText()->geometry(), QRect(565, 540, 200, 25));
    QCOMPARE(window.button(Slot::ExitVardel)->geometry(), QRect(790, 520, 45, 45));
    QCOMPARE(window.operatorCallsign()->font().pointSize(), 14);
    QVERIFY(window.operatorCallsign()->font().bold());
    QCOMPARE(window.operatorCallsign()->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(window.statusLine()->fieldWidth(1), 690);
    QCOMPARE(window.statusLine()->fieldWidth(3), 120);
}

// The extra size is 100 by 80, so the area goes from 850 x 620 to 950 x 700. The contact list
// grows both ways, 830 x 440 to 930 x 520, the search text moves down 80 and widens from 200 to
// 300, and the exit button only moves, from (790, 520) to (890, 600).
void MainWindowTest::enlargingMovesAndWidensTheAnchoredControls() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize extra(100, 80);
    window.resize(window.size() + extra);
    QTRY_COMPARE(window.area()->size(), QSize(950, 700));
    QCOMPARE(window.operatorCallsign()->geometry(), QRect(10, 14, 265, 25));
    QCOMPARE(window.operatorLocation()->geometry(), QRect(275, 19, 665, 19));
    QCOMPARE(window.contactList()->geometry(), QRect(10, 60, 930, 520));
    QCOMPARE(window.button(Slot::AddEntry)->geometry(), QRect(15, 600, 45, 45));
    QCOMPARE(window.searchFieldCombo()->geometry(), QRect(265, 621, 150, 25));
    QCOMPARE(window.searchText()->geometry(), QRect(565, 620, 300, 25));
    QCOMPARE(window.button(Slot::ExitVardel)->geometry(), QRect(890, 600, 45, 45));
    // Field 1 takes all the extra width, 690 + 100 = 790, while field 3 keeps its 120.
    const int widths[] = {20, 790, 20, 120};
    for (int field = 0; field < 4; ++field) {
        QCOMPARE(window.statusLine()->fieldWidth(field), widths[field]);
    }
}

void MainWindowTest::cannotBeMadeSmallerThanItsBuiltSize() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(300, 200);
    // The expected size is also the one before the resize, so a retrying compare would pass at
    // once; the wait gives a late shrink time to show.
    QTest::qWait(20);
    QCOMPARE(window.area()->size(), QSize(850, 620));
}

void MainWindowTest::everyControlHasAnAccessibleName() {
    MainWindow window;
    const auto controls = window.area()->findChildren<QWidget*>();
    int named = 0;
    for (QWidget* control : controls) {
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QToolButton*>(control) || qobject_cast<QTableView*>(control)) {
            if (control->parentWidget() != window.area()) {
                continue; // parts of a control, such as a combo box's own field
            }
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
            ++named;
        }
    }
    // The count keeps the loop from passing when it matches nothing, and makes a control added
    // without a name check noticeable.
    QCOMPARE(named, 12);
    QCOMPARE(window.searchText()->accessibleName(), QStringLiteral("Search text"));
    QCOMPARE(window.operatorCallsign()->accessibleName(), QStringLiteral("Operator callsign"));
}

void MainWindowTest::focusSelectsTheWholeText() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.searchText()->setText(QStringLiteral("G4ABC"));
    window.searchTypeCombo()->setFocus();
    // Tab has to lead from the search type straight to the search text, so this also fixes that
    // step of the tab order.
    QTest::keyClick(window.searchTypeCombo(), Qt::Key_Tab);
    QTRY_VERIFY(window.searchText()->hasFocus());
    QCOMPARE(window.searchText()->selectedText(), QStringLiteral("G4ABC"));

    window.operatorLocation()->setText(QStringLiteral("Leeds"));
    // A click normally puts the cursor at the mouse and drops the selection, so the selection has
    // to outlast the press and release.
    QTest::mouseClick(window.operatorLocation(), Qt::LeftButton);
    QTRY_VERIFY(window.operatorLocation()->hasFocus());
    QCOMPARE(window.operatorLocation()->selectedText(), QStringLiteral("Leeds"));
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
