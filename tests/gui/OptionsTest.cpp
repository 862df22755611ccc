/*
 * Checks the switchable options against three things that must agree: the value in the settings
 * row, the check marks in the menu bar and popup, and the feature itself. Keys are pressed in the
 * main window, or a menu action is triggered, and the tests then compare the stored text, the
 * in-memory option and the status line message. Each test builds its own AppFixture and waits for
 * an active window before sending keys. Stored values other than 0 and 1 are planted before the
 * program starts, while a failed write is provoked on the running program by renaming the table.
 */
#include "core/prefs/ProgramOptions.h"
#include "gui/commands/CommandCenter.h"
#include "gui/commands/ProgramMenus.h"
#include "gui/help/TitleClock.h"
#include "gui/help/TooltipRegistry.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"
#include "support/PreparedLog.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Returns the raw text of the column, so odd values such as "yes" or an empty string can be
// compared exactly, without passing through the program's own conversion.
std::string stored(AppFixture& fixture, std::string_view column) {
    Statement row =
        ConnectionOf(fixture).query("SELECT " + std::string(column) + " FROM settings WHERE record='1'");
    return row.next() ? row.text(0) : "(no row)";
}

// The option's check mark when the menu bar and the popup agree on it.
std::optional<bool> checked(AppFixture& fixture, Slot slot) {
    ProgramMenus& menus = fixture.app->commands().menus();
    const bool inMenuBar = menus.menuBarItem(slot)->isChecked();
    // A disagreement gives nullopt, which equals neither optional(true) nor optional(false), so a
    // comparison in a test fails whichever state it expected.
    return inMenuBar == menus.popupItem(slot)->isChecked() ? std::optional(inMenuBar) : std::nullopt;
}

// Presses an option's key in the main window, as the user does.
void press(AppFixture& fixture, Qt::Key key) {
    // The key goes to the search field, not to the window, so the option keys must also work while
    // a text field receives the typing.
    QTest::keyClick(fixture.app->mainWindow().searchText(), key);
}

} // namespace

// The five options: read at start-up, flipped from the keyboard and the menus, each governing its feature.
class OptionsTest final : public QObject {
    Q_OBJECT
private slots:
    void eachOptionToggledTwiceReturnsToItsFirstState_data();
    void eachOptionToggledTwiceReturnsToItsFirstState();
    void theClockAndTheTooltipsFollowTheirOptions();
    void oddStoredValuesAreLeftAlone();
    void aFailedWriteIsReportedAndTheCheckMarkShowsWhatIsStored();
};

void OptionsTest::eachOptionToggledTwiceReturnsToItsFirstState_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("slot");
    for (const OptionToggle& toggle : kOptionToggles) {
        // The key is F3 plus the slot's distance from FormFade: distance 0 gives F3, distance 1
        // gives F4. This holds while the option slots stay numbered in the order of their function
        // keys, so reordering the Slot values breaks these rows.
        const int key = Qt::Key_F3 + (static_cast<int>(toggle.slot) - static_cast<int>(Slot::FormFade));
        QTest::newRow(toggle.name.data()) << key << static_cast<int>(toggle.slot);
    }
}

void OptionsTest::eachOptionToggledTwiceReturnsToItsFirstState() {
    QFETCH(int, key);
    QFETCH(int, slot);
    const OptionToggle& toggle = *findOptionToggle(static_cast<Slot>(slot));
    AppFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(QTest::qWaitForWindowActive(&fixture.app->mainWindow()));
    StatusLineWidget* status = fixture.app->mainWindow().statusLine();
    // The rest of the test counts on this starting state: the first toggle must switch off and the
    // second must switch on.
    QCOMPARE(checked(fixture, toggle.slot), std::optional(true));

    press(fixture, static_cast<Qt::Key>(key));
    QCOMPARE(stored(fixture, toggle.column), std::string("0"));
    // The toggle holds a pointer to a member of the options, so one test body can read whichever
    // field belongs to the row.
    QCOMPARE(fixture.app->options().*toggle.value, 0);
    QCOMPARE(checked(fixture, toggle.slot), std::optional(false));
    QCOMPARE(status->message(), "Info: " + QString::fromUtf8(toggle.switchedOff.data()));

    // The second time from the menu bar.
    fixture.app->commands().menus().menuBarItem(toggle.slot)->trigger();
    QCOMPARE(stored(fixture, toggle.column), std::string("1"));
    QCOMPARE(checked(fixture, toggle.slot), std::optional(true));
    QCOMPARE(status->message(), "Info: " + QString::fromUtf8(toggle.switchedOn.data()));
    QVERIFY(fixture.quit());
}

void OptionsTest::theClockAndTheTooltipsFollowTheirOptions() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TitleClock& clock = fixture.app->commands().titleClock();
    TooltipRegistry& tooltips = fixture.app->commands().tooltips();
    QVERIFY(clock.isRunning());
    QCOMPARE(tooltips.count(&window), 12);

    press(fixture, Qt::Key_F6);
    QVERIFY(!clock.isRunning());
    // With the clock stopped the title must fall back to the date alone, with no time left behind
    // from the last tick.
    QCOMPARE(window.windowTitle(), QStringLiteral("Vardel(c) v5.00,  Tuesday 13 March 2012"));
    press(fixture, Qt::Key_F6);
    QVERIFY(clock.isRunning());
    // The title is polled for up to 2.5 seconds because it may not change until the clock next
    // ticks. The expected time is a constant, so the fixture's clock must supply exactly 09:05:07.
    QTRY_VERIFY_WITH_TIMEOUT(window.windowTitle().endsWith(QStringLiteral("(24)  09:05:07")), 2500);

    press(fixture, Qt::Key_F7);
    QCOMPARE(tooltips.count(&window), 0);
    QCOMPARE(window.button(Slot::AddEntry)->toolTip(), QString());
    // The tooltips are off here, so three presses give on, off, on. Ending at 12 again shows that
    // repeated switching neither loses nor doubles registrations.
    press(fixture, Qt::Key_F7);
    press(fixture, Qt::Key_F7);
    press(fixture, Qt::Key_F7);
    QCOMPARE(tooltips.count(&window), 12);
    QCOMPARE(window.button(Slot::AddEntry)->toolTip(),
             QStringLiteral("Add a new log record to the database."));
    QVERIFY(fixture.quit());
}

void OptionsTest::oddStoredValuesAreLeftAlone() {
    AppFixture fixture;
    {
        // The block ends this connection's lifetime before the program starts, and the row must be
        // changed by then because the options are read at start-up.
        Database db = openLogBeforeStart(fixture);
        QVERIFY(db.execute(
            "UPDATE settings SET formfade=?, messagesave=?, screensnap=?, titletime=?, tooltips=?",
            {std::string("2"), std::string(""), std::string("yes"), std::string("0"), std::string("7")}));
    }
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A non-zero number shows as checked, here 2 and 7. The empty text, "yes" and "0" show as
    // unchecked.
    const std::pair<Slot, bool> marks[] = {{Slot::FormFade, true},
                                           {Slot::MessageSave, false},
                                           {Slot::ScreenSnap, false},
                                           {Slot::TitleTime, false},
                                           {Slot::Tooltips, true}};
    for (const auto& [slot, mark] : marks) {
        QCOMPARE(checked(fixture, slot), std::optional(mark));
    }
    // A value that is not 1 does not switch its feature on, though its check mark shows.
    QCOMPARE(fixture.app->commands().tooltips().count(&window), 0);
    QVERIFY(!fixture.app->commands().titleClock().isRunning());
    QCOMPARE(window.windowTitle(), QStringLiteral("Vardel(c) v5.00,  Tuesday 13 March 2012"));

    const QString before = window.statusLine()->message();
    // The stored 2 is neither on nor off, so the key must leave the row, the check mark and the
    // status line as they were. F7 below meets the same rule with the stored 7.
    press(fixture, Qt::Key_F3);
    QCOMPARE(stored(fixture, "formfade"), std::string("2"));
    QCOMPARE(checked(fixture, Slot::FormFade), std::optional(true));
    QCOMPARE(window.statusLine()->message(), before);
    press(fixture, Qt::Key_F7);
    QCOMPARE(stored(fixture, "tooltips"), std::string("7"));

    // The empty text and "yes" count as off, so one press stores "1" for them, just as it does for
    // a real "0".
    press(fixture, Qt::Key_F4);
    QCOMPARE(stored(fixture, "messagesave"), std::string("1"));
    press(fixture, Qt::Key_F5);
    QCOMPARE(stored(fixture, "screensnap"), std::string("1"));
    press(fixture, Qt::Key_F6);
    QVERIFY(fixture.app->commands().titleClock().isRunning());
    QVERIFY(fixture.quit());
}

void OptionsTest::aFailedWriteIsReportedAndTheCheckMarkShowsWhatIsStored() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(QTest::qWaitForWindowActive(&fixture.app->mainWindow()));
    // With the table renamed the option's write has nowhere to go and fails, while the row and its
    // values survive under the other name.
    QVERIFY(ConnectionOf(fixture).execute("ALTER TABLE settings RENAME TO settings_gone"));
    press(fixture, Qt::Key_F4);
    QCOMPARE(
        fixture.app->mainWindow().statusLine()->message(),
        QStringLiteral("Error: The message save settings were NOT saved to the Vardel(c) v5.00 database."));
    // The file still says on, so the menu does too: the next start would find it on.
    QCOMPARE(fixture.app->options().messagesave, 1);
    QCOMPARE(checked(fixture, Slot::MessageSave), std::optional(true));
    // The name is put back so that quitting finds the settings table in place again.
    QVERIFY(ConnectionOf(fixture).execute("ALTER TABLE settings_gone RENAME TO settings"));
    QVERIFY(fixture.quit());
}

QTEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
