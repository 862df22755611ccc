/*
 * Checks the menu bar, the popup menu and the default shortcuts as three ways to the same
 * commands. One test compares item texts, order, icons and check marks in a new log. Another
 * replaces the handler of each command with a recorder and triggers it from the bar, the popup and
 * the keyboard in turn. The last opens the popup with a right click on the list and picks an item
 * with the mouse. Each test starts its own program and checks that it quits.
 */
#include "core/commands/CommandSlots.h"
#include "gui/commands/CommandCenter.h"
#include "gui/commands/KeyMapping.h"
#include "gui/commands/ProgramMenus.h"
#include "gui/search/SearchControls.h"
#include "gui/shell/MainWindow.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Turns a menu into a list in which a separator reads "-", so one comparison covers texts, order
// and grouping. Shortcuts shown in an item are part of its text, after a tab.
QStringList actionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Finds a top-level menu by its exact title and gives null when the bar has none.
QMenu* menuTitled(MainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions()) {
        if (action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

} // namespace

// The menu bar, the list's popup menu and the default shortcuts, in the running program.
class MenusTest final : public QObject {
    Q_OBJECT
private slots:
    void menusShowTheirItemsInOrder();
    void everyItemAndEveryDefaultShortcutRunsItsCommand();
    void rightClickOpensThePopupWithTheOptionsCheckMarks();
};

void MenusTest::menusShowTheirItemsInOrder() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QCOMPARE(window.area()->size(), QSize(850, 620));
    QCOMPARE(actionTexts(window.menuBar()->actions()),
             (QStringList{"Files", "Data", "Utilities", "Options", "Help", "QuickInfo"}));

    QMenu* files = menuTitled(window, QStringLiteral("Files"));
    QVERIFY(files);
    QCOMPARE(actionTexts(files->actions()),
             (QStringList{"Backup the Vardel(c) v5.00 database.\tAlt + B",
                          "Open someone else's Vardel(c) v5.00 database.\tAlt + O",
                          "Re-open the default Vardel(c) v5.00 database.\tAlt + R",
                          "Copy this log to a log file or a server log...\tCtrl + Y", "-",
                          "Exit Vardel(c) v5.00\tAlt + X"}));
    for (QAction* action : files->actions()) {
        // Separators carry no icon and are exempt.
        QVERIFY(action->isSeparator() || !action->icon().isNull());
    }
    const QStringList data = actionTexts(menuTitled(window, QStringLiteral("Data"))->actions());
    // Fourteen commands and one separator, which stands at index 12 before the tag and print
    // items.
    QCOMPARE(data.size(), 15);
    QCOMPARE(data[0], QStringLiteral("Add a new Vardel(c) v5.00 log entry.\tCtrl + A"));
    QCOMPARE(data.mid(10, 2),
             (QStringList{"Import LoTW/eQSL confirmations...\tCtrl + K", "Export for LoTW...\tCtrl + O"}));
    QCOMPARE(data.mid(12), (QStringList{"-", "Tag all Vardel(c) v5.00 log entries.\tCtrl + T",
                                        "Print Vardel(c) v5.00 log entries.\tCtrl + P"}));
    QCOMPARE(
        actionTexts(menuTitled(window, QStringLiteral("Utilities"))->actions()),
        (QStringList{"Expand all columns to full size.\tF2", "-",
                     "Awards: entities, zones, states, prefixes, grids...\tCtrl + W",
                     "Statistics of the log...\tCtrl + G", "World map of the entities worked...\tCtrl + J"}));

    // The options show no image, only their check marks; the five original ones no shortcut either.
    // After them, apart, the commands that open the Radio and the FT8 programs' windows, and the
    // start questions.
    QList<QAction*> options = menuTitled(window, QStringLiteral("Options"))->actions();
    QCOMPARE(actionTexts(options),
             (QStringList{
                 "Form fading on or off.", "Save entry messages on or off.", "Snap to screen on or off.",
                 "Titlebar clock on or off.", "Tooltips on or off.", "Log times in UTC on or off.\tCtrl + U",
                 "-", "Radio: read frequency and mode...\tCtrl + R",
                 "FT8 programs: log their contacts...\tCtrl + L", "Your callsign, locator and times..."}));
    // Drops the separator and the three window commands after it, 10 - 4 = 6, leaving only the
    // options that can be checked. UTC times is then the last one, which the loop below relies on.
    options.resize(options.size() - 4);
    // A new log has the five settings on and UTC times off.
    for (const QAction* option : options) {
        QVERIFY(option->isCheckable() && option->icon().isNull());
        // True for the first five and false for the last, since only UTC times starts switched
        // off.
        QCOMPARE(option->isChecked(), option != options.back());
    }
    QCOMPARE(actionTexts(menuTitled(window, QStringLiteral("Help"))->actions()),
             (QStringList{"About Vardel(c) v5.00\tAlt + A", "Show Vardel(c) v5.00 help.\tF1",
                          "Change Vardel(c) v5.00 keyboard shortcuts.\tAlt + K"}));

    // The popup holds every command; its options show their shortcuts but no image.
    const QStringList popup = actionTexts(fixture.app->commands().menus().popupMenu()->actions());
    // 44 entries less 10 separators makes 34 commands. The indexes below count separators too.
    QCOMPARE(popup.size(), 44);
    QCOMPARE(popup.count(QStringLiteral("-")), 10);
    // The same option stands in the menu bar without its F3; only the popup shows it.
    QCOMPARE(popup[29], QStringLiteral("Form fading on or off.\tF3"));
    QCOMPARE(popup.last(), QStringLiteral("Quick Vardel(c) v5.00 log record info.\tAlt + Q"));
    QAction* fadeItem = fixture.app->commands().menus().popupItem(Slot::FormFade);
    QVERIFY(fadeItem->isChecked() && fadeItem->icon().isNull());
    QVERIFY(!fixture.app->commands().menus().popupItem(Slot::QuickInfo)->icon().isNull());
    QVERIFY(fixture.quit());
}

void MenusTest::everyItemAndEveryDefaultShortcutRunsItsCommand() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    std::vector<Slot> ran;
    for (const CommandSlot& slot : kCommandSlots) {
        // The real handlers would open windows or end the program, so each is replaced by one that
        // only notes its command. The slot is captured by value, so every handler reports its own.
        fixture.app->dispatcher().setSlotHandler(slot.slot, [&ran, s = slot.slot] { ran.push_back(s); });
    }
    ProgramMenus& menus = fixture.app->commands().menus();
    for (const CommandSlot& slot : kCommandSlots) {
        ran.clear();
        menus.menuBarItem(slot.slot)->trigger();
        menus.popupItem(slot.slot)->trigger();
        // Pressed while the search box has the focus: the window's shortcuts come first.
        window.searchText()->setFocus();
        // The table holds the shortcut as one code, which is split here into the key and its
        // modifiers for the simulated press.
        const QKeyCombination keys = keyCombinationForCode(slot.defaultShortcut);
        QTest::keyClick(window.searchText(), keys.key(), keys.keyboardModifiers());
        // One entry each for the bar, the popup and the key. A command that did not run, ran twice
        // or was mistaken for another gives a different vector.
        QCOMPARE(ran, (std::vector<Slot>{slot.slot, slot.slot, slot.slot}));
    }
    // The search box had the focus for every press, so an empty text shows that no key also
    // reached it as typing.
    QCOMPARE(window.searchText()->text(), QString());
    QVERIFY(fixture.quit());
}

void MenusTest::rightClickOpensThePopupWithTheOptionsCheckMarks() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    for (int i = 0; i < 3; ++i) {
        ConnectionOf(fixture).execute("INSERT INTO vardel(callsign, date) VALUES(?, ?)",
                                      {std::string("XX") + std::to_string(i), std::string("2012-01-01")});
    }
    // The rows were inserted directly into the database; a search is what brings them into the
    // list.
    fixture.app->search().searchContacts();
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Snapping starts switched on, so this turns it off. The comparison below then covers an
    // option in each state instead of five that were never touched.
    fixture.app->dispatcher().run(Slot::ScreenSnap);

    QWidget* viewport = window.contactList()->viewport();
    // The list is a scroll area, whose context menu events arrive at its viewport, not at the view
    // itself. The event carries the same point in local and in screen coordinates.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 20),
                                 viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &rightClick);
    QMenu* popup = fixture.app->commands().menus().popupMenu();
    QTRY_VERIFY(popup->isVisible());
    for (const Slot slot :
         {Slot::FormFade, Slot::MessageSave, Slot::ScreenSnap, Slot::TitleTime, Slot::Tooltips}) {
        // Each option has two separate items, one in the bar and one in the popup, and both have
        // to follow the setting.
        QCOMPARE(fixture.app->commands().menus().popupItem(slot)->isChecked(),
                 fixture.app->commands().menus().menuBarItem(slot)->isChecked());
    }
    QVERIFY(!fixture.app->commands().menus().popupItem(Slot::ScreenSnap)->isChecked());

    // "Tag all" from the popup, as a user picks it, acts on the list.
    QAction* tagAll = fixture.app->commands().menus().popupItem(Slot::TagEntries);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(tagAll).center());
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(fixture.app->contactList().selectedRows(), (std::vector<int>{0, 1, 2}));
    // Cuts the selection back to one row, so that the menu bar item has something to change when
    // it tags all again.
    fixture.app->contactList().selectRow(1);
    fixture.app->commands().menus().menuBarItem(Slot::TagEntries)->trigger();
    QCOMPARE(fixture.app->contactList().selectedRows(), (std::vector<int>{0, 1, 2}));
    QVERIFY(fixture.quit());
}

QTEST_MAIN(MenusTest)
#include "MenusTest.moc"
