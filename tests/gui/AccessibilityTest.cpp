/*
 * Starts the whole program for each test, opens one window and asks Qt for the accessible
 * interfaces of its widgets, the same objects a screen reader is given. openWindowOfRow takes a
 * command slot, or -1 for the main window, and the data-driven tests feed it one slot per row.
 * Roles, names and descriptions are then compared with the text on the widgets themselves. The
 * tests end by quitting the program and checking that it did.
 */
#include "core/commands/CommandSlots.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/ListColumns.h"
#include "gui/contacts/ContactForm.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/EveryWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

// What a screen reader gets through Qt's accessibility interfaces: the status line, the names of
// the controls, and the list's cells.
class AccessibilityTest final : public QObject {
    Q_OBJECT
private slots:
    void theStatusLineIsAStatusBarReadAsItsTexts();
    // Qt Test calls a slot ending in _data first and runs the test of the same name once for each
    // row it adds, so every window passes or fails on its own.
    void everyControlOfEveryWindowHasAName_data();
    void everyControlOfEveryWindowHasAName();
    void everyControlOfTheWindowsBesideTheLogHasAName_data();
    void everyControlOfTheWindowsBesideTheLogHasAName();
    void listCellsReadAsTheyAreSeen();
    void theFormsLinesReadAsTheirTextsAndItsBoxesByTheirCaptions();
};

namespace {

// Looks only at direct children and gives the first match, or null when there is none. The
// description is the key because the name of a text such as the status message is the text itself
// and changes with it.
QAccessibleInterface* childDescribedAs(QAccessibleInterface* parent, const QString& description) {
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(QAccessible::Description) == description) {
            return parent->child(i);
        }
    }
    return nullptr;
}

} // namespace

void AccessibilityTest::theStatusLineIsAStatusBarReadAsItsTexts() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    openWindowOfRow(fixture, -1);
    StatusLineWidget* statusLine = fixture.app->mainWindow().statusLine();
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(statusLine);
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Status line"));
    // Three of the four children are looked up by their descriptions below.
    QCOMPARE(bar->childCount(), 4);

    // Selecting the only contact puts its callsign in the message, so the comparison below is with
    // a text that really came from the list.
    fixture.app->contactList().selectRow(0);
    QAccessibleInterface* message = childDescribedAs(bar, QStringLiteral("Status message"));
    QVERIFY(message != nullptr);
    QVERIFY(statusLine->message().contains(QStringLiteral("CallSign: XX1AB")));
    QCOMPARE(message->text(QAccessible::Name), statusLine->message());
    // A name alone is read in one go; the text interface lets a reader step through the message by
    // character or word, so both must give the same text.
    QVERIFY(message->textInterface() != nullptr);
    QCOMPARE(message->textInterface()->text(0, message->textInterface()->characterCount()),
             statusLine->message());

    // The interface fetched before is asked again: its name has to follow the message and not keep
    // the text it had when it was first queried.
    fixture.app->contactList().selectRow(-1);
    QCOMPARE(message->text(QAccessible::Name),
             QStringLiteral("Info: Nothing to display, no record selected."));
    QAccessibleInterface* count = childDescribedAs(bar, QStringLiteral("Record count"));
    QVERIFY(count != nullptr);
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("1 Record"));
    QAccessibleInterface* icon = childDescribedAs(bar, QStringLiteral("Database icon"));
    QVERIFY(icon != nullptr);
    QCOMPARE(icon->text(QAccessible::Name), QStringLiteral("Database icon"));
    QVERIFY(fixture.quit());
}

void AccessibilityTest::everyControlOfEveryWindowHasAName_data() {
    addEveryWindowRows();
}

void AccessibilityTest::everyControlOfTheWindowsBesideTheLogHasAName_data() {
    addSideWindowRows();
}

// The body can be shared because QFETCH reads the row of the test now running, here one added by
// addSideWindowRows.
void AccessibilityTest::everyControlOfTheWindowsBesideTheLogHasAName() {
    everyControlOfEveryWindowHasAName();
}

// Walks all widgets below the window, keeps the visible ones a user can operate and notes those
// without a name. The faults are gathered and checked after the loop, so one failing run lists
// every unnamed control of the window.
void AccessibilityTest::everyControlOfEveryWindowHasAName() {
    QFETCH(int, slot);
    AppFixture fixture;
    QVERIFY(fixture.start());
    QWidget* window = openWindowOfRow(fixture, slot);
    QVERIFY(window != nullptr);
    QStringList unnamed;
    int controls = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Labels, frames and other plain widgets match none of these casts and are passed over.
        const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
                               qobject_cast<QComboBox*>(control) ||
                               qobject_cast<QAbstractSpinBox*>(control) ||
                               qobject_cast<QAbstractScrollArea*>(control);
        // A combo box's or spin box's own field and a list's headers and bars are parts of their
        // control; the headers' sections are read in the list's test.
        QWidget* parent = control->parentWidget();
        // The casts give null for a null parent, but parentWidget() may not be called on one,
        // hence the check in the last line. Example: the line edit of an editable combo box has
        // the combo box as its parent, so only the combo box itself needs a name.
        const bool isPart = qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent) ||
                            qobject_cast<QAbstractScrollArea*>(parent) ||
                            (parent != nullptr && qobject_cast<QAbstractScrollArea*>(parent->parentWidget()));
        // isVisibleTo leaves out a control that is hidden itself or lies in a hidden parent below
        // the window, such as a tab page that is not in front.
        if (!isControl || isPart || !control->isVisibleTo(window)) {
            continue;
        }
        ++controls;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        // A name made only of spaces counts as missing.
        if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << control->metaObject()->className() + QStringLiteral(" ") + control->objectName();
        }
    }
    // Without this a window in which no control was found would pass with nothing checked.
    QVERIFY(controls > 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // Each of the program's own windows is a window to a screen reader, named by its title.
    if (slot >= 0) {
        // Rows with slot -1 show the main window, which is no dialog, so only the others are
        // checked for this role.
        QAccessibleInterface* accessibleWindow = QAccessible::queryAccessibleInterface(window);
        QCOMPARE(accessibleWindow->role(), QAccessible::Dialog);
        QCOMPARE(accessibleWindow->text(QAccessible::Name), window->windowTitle());
    }
    QVERIFY(fixture.quit());
}

// Reads the cells of the first row and the column headings through the table interface, and
// expects words for what a cell shows as a picture as well as for its text.
void AccessibilityTest::listCellsReadAsTheyAreSeen() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    openWindowOfRow(fixture, -1);
    QTableView* list = fixture.app->mainWindow().contactList();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QCOMPARE(table->role(), QAccessible::Table);
    QVERIFY(!table->text(QAccessible::Name).isEmpty());

    // The enum value serves as the column number, so the list's columns must stand in the order of
    // ListColumn.
    const auto cellName = [table](ListColumn column) {
        return table->tableInterface()->cellAt(0, static_cast<int>(column))->text(QAccessible::Name);
    };
    // The callsign comes first and the picture's meaning after a comma; a cell with only a
    // picture, such as QslSent, reads as that meaning alone.
    QCOMPARE(cellName(ListColumn::Callsign), QStringLiteral("XX1AB, Police"));
    QCOMPARE(cellName(ListColumn::Strength), QStringLiteral("Strength 9"));
    QCOMPARE(cellName(ListColumn::QslSent), QStringLiteral("QSL sent"));
    QCOMPARE(cellName(ListColumn::Readability), QString()); // no report, no picture worth telling
    QCOMPARE(cellName(ListColumn::Name), QStringLiteral("Fred, Competition"));
    QCOMPARE(cellName(ListColumn::Location), QStringLiteral("Netherlands"));
    QCOMPARE(cellName(ListColumn::Date), QStringLiteral("13/03/2012"));

    QStringList headers;
    // The headings are children of the table beside its cells, so they are picked out by role.
    // They come in column order, which is what lets the enum index them below.
    for (int i = 0; i < table->childCount(); ++i) {
        if (table->child(i)->role() == QAccessible::ColumnHeader) {
            headers << table->child(i)->text(QAccessible::Name);
        }
    }
    // A failed comparison leaves the test here, so the at() calls that follow stay within the
    // list.
    QCOMPARE(headers.size(), kListColumnCount);
    QCOMPARE(headers.at(static_cast<int>(ListColumn::Readability)), QStringLiteral("Readability"));
    QCOMPARE(headers.at(static_cast<int>(ListColumn::QslSent)), QStringLiteral("QSL sent"));
    QVERIFY(fixture.quit());
}

void AccessibilityTest::theFormsLinesReadAsTheirTextsAndItsBoxesByTheirCaptions() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    // The cast gives null if the slot opened some other window, and the next line stops the test
    // then.
    auto* form = qobject_cast<ContactForm*>(openWindowOfRow(fixture, static_cast<int>(Slot::AddEntry)));
    QVERIFY(form != nullptr);
    // Typed key by key like a user would, so the form looks the callsign up by itself; the contact
    // already in the log makes it one time worked.
    QTest::keyClicks(form->callsignField(), QStringLiteral("XX1AB"));
    auto* worked = form->findChild<QLabel*>(QStringLiteral("WorkedLine"));
    QVERIFY(worked->text().startsWith(QStringLiteral("Worked 1 time")));
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(worked);
    QCOMPARE(line->text(QAccessible::Name), worked->text());
    QCOMPARE(line->text(QAccessible::Description), QStringLiteral("Worked before"));
    // As with the status message, the line can be read in pieces and not only as a name.
    QVERIFY(line->textInterface() != nullptr);
    QCOMPARE(line->textInterface()->text(0, line->textInterface()->characterCount()), worked->text());

    QStringList unlabelled;
    for (QComboBox* combo : form->findChildren<QComboBox*>()) {
        // Asks which objects act as the label of this box. A caption that merely stands beside a
        // box on the screen gives no such relation.
        const auto labels = QAccessible::queryAccessibleInterface(combo)->relations(QAccessible::Label);
        // The empty check must come first, as front() needs at least one relation. The caption is
        // trimmed before it is compared with the box's own name, so spaces around it do not count.
        if (labels.isEmpty() ||
            labels.front().first->text(QAccessible::Name).trimmed() != combo->accessibleName()) {
            unlabelled << combo->objectName();
        }
    }
    QVERIFY2(unlabelled.isEmpty(), qPrintable(unlabelled.join(QStringLiteral(", "))));
    QVERIFY(fixture.quit());
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
