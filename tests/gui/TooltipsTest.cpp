/*
 * Checks the tooltips of the running program from the text held by a control to the balloon on
 * screen. Two tests start the whole application through AppFixture, switch the option with the
 * Tooltips command and end with quit(). The third calls TooltipRegistry::balloonText() directly
 * and needs no application of its own. Since balloons are wrapped to fit the font, expected texts
 * are mostly compared after unwrapped() has undone the wrapping.
 */
#include "gui/commands/CommandCenter.h"
#include "gui/commands/ShortcutEditor.h"
#include "gui/commands/ShortcutKeys.h"
#include "gui/help/TooltipRegistry.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/MainWindow.h"
#include "support/AppFixture.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Rests the mouse on a control, as far as its tooltip is concerned.
void hover(QWidget* control) {
    // The event is sent straight to the control, so no hover delay has to pass. It carries the
    // same point twice, in the control's and in screen coordinates.
    const QPoint at(5, 5);
    QHelpEvent event(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &event);
}

// A tooltip as written in the program's table: the balloon's own line wrapping taken out.
QString unwrapped(const QString& shown) {
    // Splitting at blank lines must come first: every newline left inside a paragraph is then a
    // wrap and becomes a space. "a\nb\n\nc" gives "a b\r\n\r\nc".
    QStringList paragraphs = shown.split(QStringLiteral("\n\n"));
    for (QString& paragraph : paragraphs) {
        paragraph.replace(u'\n', u' ');
    }
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

// Returns a guarded pointer, which turns null once the editor is destroyed, so a caller can see
// that closing has finished.
QPointer<ShortcutEditor> openEditor(AppFixture& fixture) {
    fixture.app->dispatcher().run(Slot::Shortcuts);
    return fixture.app->commands().shortcutKeys().editor();
}

} // namespace

// Tooltips shown while the option is on, taken away when it goes off, and given to child windows.
class TooltipsTest final : public QObject {
    Q_OBJECT
private slots:
    void mainWindowTooltipsShowAndGo();
    void childWindowsGetTheirTooltipsAtEveryOpening();
    void longTextsWrapAndAmpersandsShow();
};

void TooltipsTest::mainWindowTooltipsShowAndGo() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(10, 140, 245));
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), QColor(0, 0, 0));

    hover(window.button(Slot::ExitVardel));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(unwrapped(QToolTip::text()), QStringLiteral("Exit the Vardel(c) v5.00 now."));
    // The viewport covers the list and gets its mouse events, while the text is set on the list
    // itself. The button's balloon may still be up, so the wait is for the new text; visibility
    // alone could pass at once.
    hover(window.contactList()->viewport());
    QTRY_COMPARE(QToolTip::text(), window.contactList()->toolTip());
    QCOMPARE(unwrapped(QToolTip::text()),
             QStringLiteral(
                 "Double left click to edit a highlighted log record.\r\n\r\nDouble right click anywhere "
                 "on the list to create a new log record.\r\n\r\nClick the red 'x' in top right of "
                 "the window."));
    QCOMPARE(unwrapped(window.searchFieldCombo()->toolTip()),
             QStringLiteral("Select the fields in which to search for information."));
    QVERIFY(unwrapped(window.operatorLocation()->toolTip())
                .startsWith(QStringLiteral("Type your location here")));
    // Hiding works with a short delay, hence the wait. Without it the checks below could see this
    // old balloon and fail.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // The command toggles the option: this run turns it off, the one after the loop turns it on
    // again.
    fixture.app->dispatcher().run(Slot::Tooltips);
    for (QWidget* control : std::initializer_list<QWidget*>{window.button(Slot::ExitVardel),
                                                            window.searchText(), window.operatorCallsign()}) {
        QCOMPARE(control->toolTip(), QString());
        // A control without a tooltip ignores the event and Qt offers it to the parents, so this
        // also shows that no parent puts up a balloon.
        hover(control);
        QVERIFY(!QToolTip::isVisible());
    }
    fixture.app->dispatcher().run(Slot::Tooltips);
    hover(window.searchText());
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(unwrapped(QToolTip::text()), QStringLiteral("Search through log records as you type."));
    QVERIFY(fixture.quit());
}

void TooltipsTest::childWindowsGetTheirTooltipsAtEveryOpening() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    // The second pass shows that a window made anew gets its tooltips again, with the same count
    // of three.
    for (int opening = 0; opening < 2; ++opening) {
        QPointer<ShortcutEditor> editor = openEditor(fixture);
        QVERIFY(editor);
        QCOMPARE(unwrapped(editor->saveButton()->toolTip()),
                 QStringLiteral("Save the keyboard shortcut changes."));
        QCOMPARE(unwrapped(editor->helpButton()->toolTip()),
                 QStringLiteral("Show the help page for this form."));
        QCOMPARE(unwrapped(editor->closeButton()->toolTip()),
                 QStringLiteral("Exit the keyboard shortcuts form."));
        QCOMPARE(fixture.app->tooltips().count(editor), 3);
        fixture.app->childWindowHost().close(editor);
        // Waits for the editor to be destroyed, so the next pass cannot be handed this same
        // object.
        QTRY_VERIFY(editor.isNull());
    }

    // Turned off, the option gives a newly opened window no tooltips; turned on, the main window
    // gets its own back but a window already open keeps none.
    fixture.app->dispatcher().run(Slot::Tooltips);
    QPointer<ShortcutEditor> editor = openEditor(fixture);
    QCOMPARE(editor->saveButton()->toolTip(), QString());
    fixture.app->dispatcher().run(Slot::Tooltips);
    QCOMPARE(editor->saveButton()->toolTip(), QString());
    // Compared without unwrapped(), so this text has to fit on one balloon line.
    QCOMPARE(fixture.app->mainWindow().button(Slot::AddEntry)->toolTip(),
             QStringLiteral("Add a new log record to the database."));
    QVERIFY(fixture.quit());
}

void TooltipsTest::longTextsWrapAndAmpersandsShow() {
    // Wrapping and measuring use the same font, so the width check holds whatever font the
    // platform supplies.
    const QFont font = QToolTip::font();
    const QString text =
        QStringLiteral("Show the list of callsigns & their reports currently imported.\r\n\r\n"
                       "If a line says 'Rejected', it means that this record exists in the "
                       "database and this is a duplicate.");
    const QString shown = TooltipRegistry::balloonText(text, font);
    const QStringList lines = shown.split(u'\n');
    // The two paragraphs and the blank line between them make three lines unwrapped; five or more
    // mean that at least two breaks were added.
    QVERIFY2(lines.size() > 4, qPrintable(shown));
    QVERIFY(lines.contains(QString()));
    for (const QString& line : lines) {
        QVERIFY2(QFontMetrics(font).horizontalAdvance(line) <= 290, qPrintable(line));
    }
    QVERIFY(!shown.contains(u'\r'));
    // simplified() turns each run of white space into one space, so only the words and their order
    // are compared: wrapping may neither drop nor split a word.
    QCOMPARE(QString(shown).replace(u'\n', u' ').simplified(), QString(text).simplified());

    // Shown as plain text, so "&" marks no access key; a text that would read as markup is escaped.
    QCOMPARE(TooltipRegistry::balloonText(QStringLiteral("Save & close"), font),
             QStringLiteral("Save & close"));
    // Here the "&" is escaped along with the tags, unlike in the plain text above, so the reader
    // still sees the original characters.
    const QString markup = TooltipRegistry::balloonText(QStringLiteral("<b>bold</b> & more"), font);
    QVERIFY2(markup.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")) &&
                 markup.contains(QStringLiteral("&amp;")),
             qPrintable(markup));
}

// Creates the QApplication that widgets and fonts need. The moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TooltipsTest)
#include "TooltipsTest.moc"
