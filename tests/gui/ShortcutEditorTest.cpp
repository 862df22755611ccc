/*
 * Drives the shortcut editor through a running program. Once AppFixture has started, openEditor
 * brings the editor up with Alt + K from the search box, pressIn sends key combinations to its
 * fields, and the results are read from the field texts, the recorded prompts, the status line,
 * the keyboard table and the two menus. The editor object is deleted when it closes, so tests that
 * close it watch a QPointer and wait for it to turn null before going on. Where a test must know
 * which command a key ran, it replaces the dispatcher's handler with a small recorder.
 */
#include "gui/commands/ShortcutEditor.h"
#include "core/commands/ShortcutCode.h"
#include "gui/commands/CommandCenter.h"
#include "gui/commands/ProgramMenus.h"
#include "gui/commands/ShortcutCaptureField.h"
#include "gui/commands/ShortcutKeys.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"
#include "support/PreparedLog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace vardel;
using namespace vardel::testing;

namespace {

// A stored shortcut is one number: the modifier flags OR-ed with the key code, which for a letter
// is its capital, here 'K' = 75.
constexpr std::int32_t kCtrlShiftK = ShortcutCode::kCtrl | ShortcutCode::kShift | 'K';

// Waits until the window is the one that takes the keys.
bool becomesActive(QWidget* window) {
    // Activation is only a request to the window system, so the event loop has to run until it
    // takes effect. If that does not happen within QTest's default wait, the result is false.
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Opens the editor with its shortcut, as the user does, and waits until it can take keys.
ShortcutEditor* openEditor(AppFixture& fixture) {
    // Gives null if either window fails to become active or no editor was opened, so callers check
    // the result before using it.
    MainWindow& window = fixture.app->mainWindow();
    if (!becomesActive(&window)) {
        return nullptr;
    }
    window.searchText()->setFocus();
    QTest::keyClick(window.searchText(), Qt::Key_K, Qt::AltModifier);
    // keyClick handles the key before it returns, so an editor opened by it can be fetched at
    // once.
    ShortcutEditor* editor = fixture.app->commands().shortcutKeys().editor();
    return editor != nullptr && becomesActive(editor) ? editor : nullptr;
}

// The key goes straight to the field's widget and is handled before the call returns, so callers
// can compare the field's text or the recorded prompts right away.
void pressIn(ShortcutEditor* editor, Slot slot, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    editor->field(slot)->setFocus();
    QTest::keyClick(editor->field(slot), key, modifiers);
}

// An item's text holds the name, a tab and the shortcut. Section 1 runs from after the first tab
// to the end, for example "Ctrl + A"; without a tab the result is empty.
QString shortcutShown(QAction* action) {
    return action->text().section(u'\t', 1);
}

} // namespace

// Changing the shortcuts in their editor: the duplicate check, saving and what follows a save.
class ShortcutEditorTest final : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheCurrentCodesInPlace();
    // QTest calls the slot with the _data suffix to fill a table, then runs the test of the same
    // name once per row.
    void aCodeAnotherCommandHasIsRefused_data();
    void aCodeAnotherCommandHasIsRefused();
    void aSavedShortcutWorksAtOnceAndAfterARestart();
    void aFailedSaveKeepsTheOldShortcutsWorking();
    void closingWithoutSavingDropsTheChanges();
    void damagedCodesShowNoneAndTheRestWork();
};

void ShortcutEditorTest::opensWithTheCurrentCodesInPlace() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    ShortcutEditor* editor = openEditor(fixture);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(),
             QStringLiteral("Edit Vardel(c) v5.00 keyboard shortcut key definitions."));
    QCOMPARE(editor->size(), QSize(667, 681));
    QCOMPARE(fixture.app->mainWindow().statusLine()->message(),
             QStringLiteral("Info: Now editing the Vardel(c) v5.00 keyboard shortcuts list."));
    QCOMPARE(fixture.app->childWindows().name, std::string("Edit key list"));
    // With the focus here, a key pressed right after opening does not land in a shortcut field and
    // change it.
    QVERIFY(editor->closeButton()->hasFocus());

    QCOMPARE(editor->field(Slot::BackupDatabase)->text(), QStringLiteral("Alt + B"));
    QCOMPARE(editor->field(Slot::TitleTime)->text(), QStringLiteral("F6"));
    QCOMPARE(editor->field(Slot::MessageSave)->geometry(), QRect(485, 310, 165, 25));
    QCOMPARE(editor->field(Slot::ExportForLotw)->geometry(), QRect(485, 140, 165, 25));
    QCOMPARE(editor->field(Slot::PrintEntries)->geometry(), QRect(155, 355, 165, 25));
    QCOMPARE(editor->field(Slot::QuickInfo)->accessibleName(), QStringLiteral("Quick information"));
    QCOMPARE(editor->closeButton()->geometry(), QRect(609, 622, 40, 40));
    const auto labels = editor->findChildren<QLabel*>();
    const auto label = std::find_if(labels.begin(), labels.end(),
                                    [](QLabel* l) { return l->text() == QStringLiteral("Message on save"); });
    // find_if gives end() when no label has this text, so this check has to come before the
    // iterator is dereferenced.
    QVERIFY(label != labels.end());
    // 345 + 140 = 485, so the label ends exactly where its field begins.
    QCOMPARE((*label)->geometry(), QRect(345, 315, 140, 20));

    // A second opening is refused while this one is open.
    fixture.app->dispatcher().run(Slot::Shortcuts);
    QCOMPARE(fixture.app->mainWindow().statusLine()->message(),
             QStringLiteral("Info: Another Vardel(c) v5.00 window is still open, close that one first."));
    // The same pointer shows that the refused call neither replaced nor closed the open editor.
    QCOMPARE(fixture.app->commands().shortcutKeys().editor(), editor);
    // The editor is still open at this point, so the test also covers quitting with it on screen.
    QVERIFY(fixture.quit());
}

// Slots, keys and modifiers travel as plain ints and are cast back in the test. The last column is
// the command name that the warning has to quote.
void ShortcutEditorTest::aCodeAnotherCommandHasIsRefused_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("named");
    QTest::newRow("another command's code")
        << int(Slot::DeleteEntry) << int(Qt::Key_A) << int(Qt::ControlModifier) << "Add log entry";
    // Pressing the code a field already has is refused too, and the warning then names the field's
    // own command.
    QTest::newRow("the field's own code")
        << int(Slot::DeleteEntry) << int(Qt::Key_D) << int(Qt::ControlModifier) << "Delete log entry";
    QTest::newRow("a code from the right-hand side")
        << int(Slot::BackupDatabase) << int(Qt::Key_F7) << 0 << "Tool tips";
}

void ShortcutEditorTest::aCodeAnotherCommandHasIsRefused() {
    QFETCH(int, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, named);
    AppFixture fixture;
    QVERIFY(fixture.start());
    ShortcutEditor* editor = openEditor(fixture);
    QVERIFY(editor);
    const Slot slot = static_cast<Slot>(field);
    // Kept for comparison, because a refused combination must leave the field as it was.
    const QString before = editor->field(slot)->text();
    pressIn(editor, slot, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor->field(slot)->text(), before);
    // The count is checked before messages[0] is read, and it also shows that one key press gives
    // one warning.
    QCOMPARE(fixture.prompts.messages.size(), 1);
    QCOMPARE(fixture.prompts.messages[0].title, QStringLiteral("Duplicate ShortCut"));
    QCOMPARE(fixture.prompts.messages[0].text, "This shortcut has already been assigned to \r\n\r\n\"" +
                                                   named + "\"\r\n\r\nPlease try another combination.");
    QCOMPARE(fixture.prompts.messages[0].icon, Prompts::Icon::Warning);
    QVERIFY(editor->isVisible());
    QVERIFY(fixture.quit());
}

// Follows a change through its whole life: edited in the fields, saved to the keyboard table, in
// force in the running program, and read again by a second start.
void ShortcutEditorTest::aSavedShortcutWorksAtOnceAndAfterARestart() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    ShortcutEditor* editor = openEditor(fixture);
    QVERIFY(editor);
    // Two fields may take the same new combination in one pass; the first command keeps it.
    pressIn(editor, Slot::AddEntry, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    pressIn(editor, Slot::QuickInfo, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    pressIn(editor, Slot::TagEntries, Qt::Key_F9, Qt::AltModifier);
    // No warning, although two fields now hold the same code: the duplicate check does not look at
    // edits still waiting to be saved.
    QVERIFY(fixture.prompts.messages.isEmpty());
    QCOMPARE(editor->field(Slot::AddEntry)->text(), QStringLiteral("Ctrl + Shift + K"));
    // The raw pointer dangles once the editor is deleted; the QPointer turns null instead and can
    // be polled.
    QPointer<ShortcutEditor> closing = editor;
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(closing.isNull());
    MainWindow& window = fixture.app->mainWindow();
    QCOMPARE(window.statusLine()->message(),
             QStringLiteral("Info: Vardel(c) v5.00 keyboard shortcut changes saved, changes reloaded."));
    {
        // The block ends the statement's life before the program goes on working with the
        // database.
        Statement row = ConnectionOf(fixture).query("SELECT addentry, quickinfo, tagentries FROM keyboard");
        QVERIFY(row.next());
        QCOMPARE(row.text(0), std::to_string(kCtrlShiftK));
        QCOMPARE(row.text(1), std::to_string(kCtrlShiftK));
        // F9 is stored as 120, not as the value of Qt::Key_F9.
        QCOMPARE(row.text(2), std::to_string(ShortcutCode::kAlt | 120));
    }

    // The popup shows the new shortcuts at once, the menu bar only after a restart.
    ProgramMenus& menus = fixture.app->commands().menus();
    QCOMPARE(shortcutShown(menus.popupItem(Slot::AddEntry)), QStringLiteral("Ctrl + Shift + K"));
    QCOMPARE(shortcutShown(menus.popupItem(Slot::TagEntries)), QStringLiteral("Alt + F9"));
    QCOMPARE(shortcutShown(menus.menuBarItem(Slot::AddEntry)), QStringLiteral("Ctrl + A"));

    std::vector<Slot> ran;
    for (const Slot slot : {Slot::AddEntry, Slot::QuickInfo, Slot::TagEntries}) {
        // The slot is captured by value because the loop variable changes, while ran is shared so
        // that it keeps the order of the calls.
        fixture.app->dispatcher().setSlotHandler(slot, [&ran, slot] { ran.push_back(slot); });
    }
    QVERIFY(becomesActive(&window));
    window.searchText()->setFocus();
    QTest::keyClick(window.searchText(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window.searchText(), Qt::Key_F9, Qt::AltModifier);
    QTest::keyClick(window.searchText(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.searchText(), Qt::Key_T, Qt::ControlModifier);
    // Four key presses give two entries. Ctrl + Shift + K runs only AddEntry although QuickInfo
    // has the same code, and Ctrl + A, the code AddEntry had before, no longer runs it.
    QCOMPARE(ran, (std::vector<Slot>{Slot::AddEntry, Slot::TagEntries}));

    QVERIFY(fixture.quit());
    // Destroying the program makes the next start build a new one that has nothing but the stored
    // log to read the shortcuts from.
    fixture.app.reset();
    QVERIFY(fixture.start());
    QCOMPARE(shortcutShown(fixture.app->commands().menus().menuBarItem(Slot::AddEntry)),
             QStringLiteral("Ctrl + Shift + K"));
    bool added = false;
    // The recorders set earlier went with the old dispatcher, so the new program needs its own.
    fixture.app->dispatcher().setSlotHandler(Slot::AddEntry, [&added] { added = true; });
    QVERIFY(becomesActive(&fixture.app->mainWindow()));
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_K,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(added);
    QVERIFY(fixture.quit());
}

// After a failed save there are two states: the running shortcuts and the popup keep the old
// codes, while the editor keeps the edited ones and checks duplicates against them.
void ShortcutEditorTest::aFailedSaveKeepsTheOldShortcutsWorking() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    ShortcutEditor* editor = openEditor(fixture);
    QVERIFY(editor);
    pressIn(editor, Slot::AddEntry, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // With the table renamed, the save fails with an SQLite error while the connection itself
    // stays usable.
    QVERIFY(ConnectionOf(fixture).execute("ALTER TABLE keyboard RENAME TO keyboard_gone"));
    QPointer<ShortcutEditor> closing = editor;
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The editor closes even though the save failed; the error is shown in the status line
    // instead.
    QTRY_VERIFY(closing.isNull());
    MainWindow& window = fixture.app->mainWindow();
    QCOMPARE(window.statusLine()->message(), QStringLiteral("Error: no such table: keyboard"));
    QCOMPARE(shortcutShown(fixture.app->commands().menus().popupItem(Slot::AddEntry)),
             QStringLiteral("Ctrl + A"));

    // The old shortcut still works; the editor shows the edited code again and checks against it.
    bool added = false;
    fixture.app->dispatcher().setSlotHandler(Slot::AddEntry, [&added] { added = true; });
    QVERIFY(becomesActive(&window));
    window.searchText()->setFocus();
    QTest::keyClick(window.searchText(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!added);
    QTest::keyClick(window.searchText(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(added);
    editor = openEditor(fixture);
    QVERIFY(editor);
    QCOMPARE(editor->field(Slot::AddEntry)->text(), QStringLiteral("Ctrl + Shift + K"));
    // The warning must name AddEntry although its new code was never stored, which shows that the
    // check uses the edited codes.
    pressIn(editor, Slot::EditEntry, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fixture.prompts.messages.size(), 1);
    QVERIFY(fixture.prompts.messages[0].text.contains(QStringLiteral("\"Add log entry\"")));
    // Puts the table back under its own name before the program shuts down.
    QVERIFY(ConnectionOf(fixture).execute("ALTER TABLE keyboard_gone RENAME TO keyboard"));
    QVERIFY(fixture.quit());
}

// The three ways of closing share one run, so the first comparison of each later pass also proves
// that the pass before it left nothing behind.
void ShortcutEditorTest::closingWithoutSavingDropsTheChanges() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    for (const QString how : {"escape", "close button", "close box"}) {
        ShortcutEditor* editor = openEditor(fixture);
        QVERIFY(editor);
        QCOMPARE(editor->field(Slot::EditEntry)->text(), QStringLiteral("Ctrl + E"));
        pressIn(editor, Slot::EditEntry, Qt::Key_F11, Qt::NoModifier);
        QCOMPARE(editor->field(Slot::EditEntry)->text(), QStringLiteral("F11"));
        QPointer<ShortcutEditor> closing = editor;
        if (how == "escape") {
            // Escape goes to the capture field itself, which must let it close the editor instead
            // of taking it as a new shortcut.
            QTest::keyClick(editor->field(Slot::EditEntry), Qt::Key_Escape);
        } else if (how == "close button") {
            QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
        } else {
            editor->close();
        }
        QTRY_VERIFY2(closing.isNull(), qPrintable(how));
        // The record of the open child window must be cleared as well, since a window still marked
        // open would block the next opening.
        QVERIFY(!fixture.app->childWindows().open);
    }
    // 131141 is 131072 + 69, and 69 is 'E': the code of Ctrl + E, unchanged by the three dropped
    // edits.
    QCOMPARE(fixture.app->commands().shortcutKeys().table()[static_cast<std::size_t>(Slot::EditEntry)],
             131141);
    QVERIFY(fixture.quit());
}

void ShortcutEditorTest::damagedCodesShowNoneAndTheRestWork() {
    AppFixture fixture;
    {
        // The damage is done in its own block so that this connection is gone before the program
        // opens the log.
        Database db = openLogBeforeStart(fixture);
        // Four kinds of bad value: a negative number, text that is no number, 4294967296, which is
        // 2^32 and would become 0 if cut to 32 bits, and NULL.
        QVERIFY(
            db.execute("UPDATE keyboard SET backupdatabase=?, addentry=?, copyentries=?, deleteentry=NULL",
                       {std::string("-1"), std::string("bad"), std::string("4294967296")}));
    }
    QVERIFY(fixture.start());
    ProgramMenus& menus = fixture.app->commands().menus();
    for (const Slot slot : {Slot::BackupDatabase, Slot::AddEntry, Slot::CopyEntries, Slot::DeleteEntry}) {
        QCOMPARE(shortcutShown(menus.menuBarItem(slot)), QStringLiteral("None"));
        QCOMPARE(shortcutShown(menus.popupItem(slot)), QStringLiteral("None"));
    }
    // EditEntry's code was left alone, so a bad value must not spoil the other shortcuts.
    QCOMPARE(shortcutShown(menus.menuBarItem(Slot::EditEntry)), QStringLiteral("Ctrl + E"));
    bool edited = false;
    fixture.app->dispatcher().setSlotHandler(Slot::EditEntry, [&edited] { edited = true; });
    QVERIFY(becomesActive(&fixture.app->mainWindow()));
    QTest::keyClick(fixture.app->mainWindow().searchText(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(edited);

    ShortcutEditor* editor = openEditor(fixture);
    QVERIFY(editor);
    QCOMPARE(editor->field(Slot::AddEntry)->text(), QStringLiteral("None"));
    QVERIFY(fixture.quit());
}

// QTEST_MAIN supplies main() with a QApplication and runs the test slots. The .moc file has to be
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ShortcutEditorTest)
#include "ShortcutEditorTest.moc"
