/*
 * Works the contact form with key events, mouse events and direct changes to its controls, then
 * compares the form, the list, the prompts and the log file. A test usually seeds the log, starts
 * the program, opens a form through a command slot and presses Save or Close. Stored values are
 * read back through a connection of their own, so a value that reached only the screen or memory
 * is caught. A form is deleted some time after it closes, so tests wait for that before they read
 * results or open the next one. Expected dates and times rest on the fixture's fixed clock and on
 * the default locale set before each test.
 */
#include "gui/contacts/ContactForm.h"
#include "core/base/Reporter.h"
#include "core/contacts/ContactSave.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/store/BuiltInLists.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/FormAids.h"
#include "gui/contacts/FormControls.h"
#include "gui/contacts/RecordPage.h"
#include "gui/contacts/TickedDateTimeField.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "gui/store/ContactListModel.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace vardel {
// Shows both sides of a failed contact comparison field by field.
char* toString(const ContactRecord& contact) {
    // QCOMPARE finds this overload because it is in the namespace of ContactRecord. Qt Test frees
    // the returned text with delete[], so it has to come from qstrdup. Fields are cut at 60 bytes
    // because one test stores a note of more than 30000 characters.
    QByteArray text = "{";
    for (const std::string& field : contact.texts) {
        text +=
            "\"" + QByteArray::fromStdString(field.size() > 60 ? field.substr(0, 60) + "..." : field) + "\" ";
    }
    return qstrdup(text + "record " + QByteArray::fromStdString(contact.record) + "}");
}
} // namespace vardel

namespace {

// The one place that spells the path, so seeding and reading back use the same file.
QString databasePath(const AppFixture& fixture) {
    return fixture.path("Database/Vardel(c)_v5.00.Zep");
}

// Stores contacts in the fixture's log before the program starts; values are in table column order.
void prepareLog(AppFixture& fixture, const std::vector<std::array<const char*, 17>>& contacts) {
    // SQLite creates a missing file but not a missing folder, so the folder comes first. The
    // record number is left to the database: in a new log the contacts get 1, 2, 3 in the order
    // given, and the tests rely on that.
    QDir().mkpath(fixture.path("Database"));
    SilentReporter reporter;
    Database db = OpenDatabase(databasePath(fixture).toStdString(), reporter).database;
    for (const auto& texts : contacts) {
        SqlValues values;
        for (const char* text : texts) {
            values.emplace_back(std::string(text));
        }
        db.execute(
            "INSERT INTO vardel(callsign, frequency, mode, readability, strength, qslsent, band, radio, "
            "antenna, name, location, country, time, date, note, contacttype, category) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            values);
    }
}

// Every column has a value. The apostrophes and double quotes would show a quoting mistake in SQL,
// and the note has a bare LF where the form itself writes CR LF.
const std::array<const char*, 17> kFred = {
    "G4ABC",      "14.200",        "SSB",    "5",          "9",
    "1",          "20 Metres",     "FT-817", "Dipole",     "Fred O'Neil",
    "Leeds",      "Cote d'Ivoire", "14:05",  "2012-03-13", "first line\nsecond \"line\"",
    "DX contact", "Police"};
// Ann is dated before Fred, so where both are seeded with Fred first, the list shows record 2
// above record 1. A mix-up of row and record number then shows up.
const std::array<const char*, 17> kAnn = {"MG4X",      "7.050",      "CW", "3",          "4",     "0",
                                          "40 Metres", "",           "",   "Ann",        "Paris", "France",
                                          "",          "2011-06-01", "",   "Local only", "Scouts"};

// A contact read straight from the log file, as another program would see it.
ContactRecord storedContact(const AppFixture& fixture, const std::string& record) {
    // Relies on the table's column order: the text columns come first, in the order of
    // ContactRecord::texts, and the record number follows them. An unknown record gives an empty
    // ContactRecord, which fails the comparison that follows.
    Database db = Database::open(databasePath(fixture).toStdString());
    Statement row = db.query("SELECT * FROM vardel WHERE record=?", {record});
    ContactRecord found;
    if (row.next()) {
        for (int i = 0; i < kContactTextCount; ++i) {
            found.texts[static_cast<std::size_t>(i)] = row.text(i);
        }
        found.record = row.text(kContactTextCount);
    }
    return found;
}

// The fields a contact keeps beside its columns, read straight from the log file.
QStringList storedKeptFields(const AppFixture& fixture, const std::string& record) {
    // Sorted by name, so a whole list can be compared whatever order the fields were written in.
    Database db = Database::open(databasePath(fixture).toStdString());
    Statement row = db.query("SELECT name, value FROM vardel_fields WHERE record=? ORDER BY name", {record});
    QStringList fields;
    while (row.next()) {
        fields << QString::fromStdString(row.text(0) + "=" + row.text(1));
    }
    return fields;
}

int storedCount(const AppFixture& fixture) {
    // -1 means the count could not be read, which differs from 0 for an empty log.
    Database db = Database::open(databasePath(fixture).toStdString());
    Statement count = db.query("SELECT COUNT(*) FROM vardel");
    return count.next() ? static_cast<int>(count.integer(0)) : -1;
}

// Searches the form's children at every depth. Callers use the result at once, so the warning is
// what names a control that was renamed or mistyped.
template <typename Widget> Widget* control(ContactForm* form, const char* name) {
    auto* widget = form->findChild<Widget*>(QLatin1String(name));
    if (widget == nullptr) {
        qWarning("no control %s", name);
    }
    return widget;
}

// Meant for the lists that take no typed text, where index -1 is the only sign that nothing is
// chosen. An editable box can hold text without an index, so tests read its currentText() instead.
QString chosen(ContactForm* form, const char* name) {
    const QComboBox* combo = control<QComboBox>(form, name);
    return combo->currentIndex() < 0 ? QStringLiteral("(none)") : combo->currentText();
}

// Gives the text as the list displays it, which can differ from the stored one: a stored 09:05
// shows as "09:05  AM".
QString listCell(AppFixture& fixture, int row, ListColumn column) {
    const auto& model = fixture.app->contactList().model();
    return model.index(row, static_cast<int>(column)).data().toString();
}

// Types text key by key as a keyboard would, letters outside ASCII included.
void typeText(QWidget* widget, const QString& text) {
    // The letter travels as the event's text and no key code is needed, which is what lets "ø" or
    // "ł" through. With one event per letter the form can change the case after each of them.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString statusMessage(AppFixture& fixture) {
    return fixture.app->mainWindow().statusLine()->message();
}

} // namespace

// The contact form as a user drives it: opened from the add button, a double-click or the duplicate
// command, typed into, saved, looked up and closed; what it stores is read back from the log file.
class ContactFormTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test and each data row. A function ending in _data
    // supplies the rows for the test of the same name, so the two must be renamed together.
    void init();
    void cleanup();
    void addFormOpensWithItsControlsListsAndPresets();
    void localeCountryIsChosenByItsEnglishName_data();
    void localeCountryIsChosenByItsEnglishName();
    void savingANewContactStoresWhatWasTyped_data();
    void savingANewContactStoresWhatWasTyped();
    void emptyCallsignIsRefusedEveryTime();
    void doubleClickEditsTheRowInPlace();
    void editSavesToTheRowOfItsContactAfterTheListChanged();
    void duplicateInsertsASecondContact();
    void storedValuesNoListHoldsAreShownAndKeptWhenUntouched();
    void aFailedSaveKeepsTheFormAndItsText_data();
    void aFailedSaveKeepsTheFormAndItsText();
    void lookupFillsNameLocationCountryAndCategoryOnly();
    void namesAreCapitalisedAsTyped();
    void helpAndCloseButtons();
    void recordPageFieldsAreSavedReopenedAndKeptByteForByte();

private:
    // Every test here starts the program through this method, so no form opens before formfade is
    // 0.
    bool start(AppFixture& fixture) {
        if (!fixture.start()) {
            return false;
        }
        fixture.app->options().formfade = 0;
        return true;
    }
    // The form must exist when run() returns, since it is asked for at once. If another child
    // window blocks the command, the result is the form that was already open, not a new one.
    ContactForm* openBy(AppFixture& fixture, Slot slot) {
        fixture.app->dispatcher().run(slot);
        return fixture.app->contactEditing().form();
    }
};

void ContactFormTest::init() {
    // The preset country and the date shown in the form both follow the default locale, so they
    // would otherwise vary with the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void ContactFormTest::cleanup() {
    // Undoes the locale a data row may have set, so it does not reach the next test.
    QLocale::setDefault(QLocale::c());
}

void ContactFormTest::addFormOpensWithItsControlsListsAndPresets() {
    AppFixture fixture;
    // The third contact is empty except for its callsign. It makes the next record number 4, and
    // its blanks must not turn up in the suggestion lists.
    prepareLog(fixture,
               {kFred, kAnn, {"X", "", "", "", "", "0", "", "", "", "", "", "", "", "", "", "", ""}});
    QVERIFY(start(fixture));
    // This test clicks the button itself; the others run the command through the dispatcher.
    QTest::mouseClick(fixture.app->mainWindow().button(Slot::AddEntry), Qt::LeftButton);
    // QPointer turns null when the form is deleted, which a plain pointer could not show further
    // down.
    QPointer<ContactForm> form = fixture.app->contactEditing().form();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->size(), QSize(506, 551 + FormAids::kStripHeight)); // the aids strip beneath the buttons
    QCOMPARE(form->windowTitle(), QStringLiteral("Add a new Vardel(c) v5.00 entry to the database."));
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: Add a new Vardel(c) v5.00 entry to the database."));
    // The number is foretold before anything is saved: three contacts are stored, so the new one
    // would be 4.
    QCOMPARE(form->recordNumber(), QStringLiteral("4"));
    QCOMPARE(fixture.app->childWindows().name, std::string("Add Log Entry"));
    // The focus widget can be relied on only once the window is active, so the wait must come
    // before the focus check.
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(QApplication::focusWidget(), form->callsignField());

    // Every control by its name, at its place.
    const struct {
        const char* name;
        QRect geometry;
    } places[] = {{"ContactTabs", {15, 15, 475, 450}},        {"CallsignField", {135, 15, 290, 25}},
                  {"LookupButton", {428, 15, 25, 25}},        {"FrequencyCombo", {135, 45, 145, 25}},
                  {"ModeCombo", {335, 45, 120, 25}},          {"ReadabilityCombo", {135, 75, 80, 25}},
                  {"StrengthCombo", {285, 75, 80, 25}},       {"QslSentBox", {440, 80, 15, 15}},
                  {"BandCombo", {135, 105, 320, 25}},         {"RadioCombo", {135, 135, 320, 25}},
                  {"AntennaCombo", {135, 165, 320, 25}},      {"NameCombo", {135, 215, 320, 25}},
                  {"LocationCombo", {135, 245, 320, 25}},     {"CountryCombo", {135, 275, 320, 25}},
                  {"TimeField", {135, 305, 115, 27}},         {"DateField", {340, 305, 115, 27}},
                  {"ContactTypeCombo", {130, 355, 150, 25}},  {"CategoryCombo", {130, 385, 150, 25}},
                  {"FormPicture", {305, 355, 147, 57}},       {"NotesEditor", {15, 15, 440, 395}},
                  {"SaveButton", {15, 490, 45, 45}},          {"HelpButton", {85, 490, 45, 45}},
                  {"RecordNumberField", {315, 510, 105, 25}}, {"CloseButton", {445, 490, 45, 45}}};
    for (const auto& place : places) {
        const QWidget* widget = control<QWidget>(form, place.name);
        QVERIFY2(widget != nullptr, place.name);
        // Geometry is relative to the parent widget. That is why ContactTabs and NotesEditor can
        // both sit at 15, 15: one is placed in the form, the other on its tab page.
        QCOMPARE(widget->geometry(), place.geometry);
        QVERIFY2(!widget->accessibleName().isEmpty(), place.name);
    }
    const auto* tabs = control<QTabWidget>(form, "ContactTabs");
    QCOMPARE(tabs->tabText(0), QStringLiteral(" Main information"));
    QCOMPARE(tabs->tabText(1), QStringLiteral(" Notes"));
    QVERIFY(!tabs->tabIcon(0).isNull() && !tabs->tabIcon(1).isNull());
    QCOMPARE(form->callsignField()->font().family(), QStringLiteral("Arial"));
    QCOMPARE(control<QCheckBox>(form, "QslSentBox")->font().pointSize(), 14);
    QVERIFY(control<QLineEdit>(form, "RecordNumberField")->isReadOnly());
    QCOMPARE(control<QPlainTextEdit>(form, "NotesEditor")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Modes come from a closed list, while names may be typed freely. The choice decides how a
    // stored value without an entry is shown.
    QVERIFY(!control<QComboBox>(form, "ModeCombo")->isEditable());
    QVERIFY(control<QComboBox>(form, "NameCombo")->isEditable());

    // Built-in lists with their first choices, stored values without empties.
    const struct {
        // The last three lists come from the log. Two of the three contacts have a frequency and a
        // name and only Fred has an antenna, so the counts are 2, 2 and 1.
        const char* name;
        int count;
        QString chosen;
    } lists[] = {{"ModeCombo", 100, "(none)"},
                 {"BandCombo", 32, "(none)"},
                 {"CountryCombo", 243, "United Kingdom"},
                 {"ReadabilityCombo", 5, "1"},
                 {"StrengthCombo", 9, "1"},
                 {"ContactTypeCombo", 5, "Unknown other"},
                 {"CategoryCombo", 10, "Amateur"},
                 {"FrequencyCombo", 2, ""},
                 {"NameCombo", 2, ""},
                 {"AntennaCombo", 1, ""}};
    for (const auto& list : lists) {
        const auto* combo = control<QComboBox>(form, list.name);
        QCOMPARE(combo->count(), list.count);
        // An editable box is judged by its text, a closed one by its index, because "(none)" has a
        // meaning only for the latter.
        QCOMPARE(combo->isEditable() ? combo->currentText() : chosen(form, list.name), list.chosen);
    }
    const auto* country = control<QComboBox>(form, "CountryCombo");
    QCOMPARE(country->itemText(0), QStringLiteral("Afghanistan"));
    QCOMPARE(country->itemText(242), QStringLiteral("Zambia"));
    QVERIFY(!country->itemIcon(0).isNull());
    // Both lists are in text order: "14.200" comes before "7.050" because 1 sorts before 7, and
    // Ann comes before Fred. Neither record order nor date order would satisfy both checks.
    QCOMPARE(control<QComboBox>(form, "FrequencyCombo")->itemText(0), QStringLiteral("14.200"));
    QCOMPARE(control<QComboBox>(form, "NameCombo")->itemText(1), QStringLiteral("Fred O'Neil"));

    // The current time and date show greyed, with their tick boxes clear.
    const auto* time = control<TickedDateTimeField>(form, "TimeField");
    const auto* date = control<TickedDateTimeField>(form, "DateField");
    QVERIFY(!time->isTicked() && !date->isTicked());
    // Exact to the minute, which works only because the fixture's clock does not move.
    QCOMPARE(time->edit()->text(), QStringLiteral("09:05"));
    QCOMPARE(date->edit()->text(), QStringLiteral("13/03/2012"));
    QVERIFY(!time->edit()->isEnabled());
    // An unticked field yields no text even though its edit shows the current time, so a user who
    // leaves it alone stores no time.
    QCOMPARE(time->text(), QString());

    // One child window at a time; Escape closes the form without saving or asking.
    fixture.app->contactList().selectRow(-1);
    // No row is selected and the add form is still open, so two reasons to refuse apply. The
    // message must be the one about the selection.
    fixture.app->dispatcher().run(Slot::DuplicateEntry);
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: No Vardel(c) v5.00 record has been selected to be edited."));
    fixture.app->contactList().selectRow(0);
    // With a row selected, the open window is the one reason left, and the message names it.
    fixture.app->dispatcher().run(Slot::EditEntry);
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: The [Add Log Entry] window is still open, please close that one first."));
    QCOMPARE(fixture.app->contactEditing().form(), form.data());
    // The callsign is changed first, so there is something to lose when Escape closes the form.
    // The count of 3 below shows that it was dropped.
    form->callsignField()->setText(QStringLiteral("G0XYZ"));
    QTest::keyClick(form->callsignField(), Qt::Key_Escape);
    // The form is deleted from the event loop, not within the key press, so the check has to be
    // retried.
    QTRY_VERIFY(form.isNull());
    QVERIFY(!fixture.app->childWindows().open);
    QVERIFY(fixture.prompts.messages.isEmpty());
    QCOMPARE(storedCount(fixture), 3);
    QVERIFY(fixture.quit());
}

void ContactFormTest::localeCountryIsChosenByItsEnglishName_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("country");
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "United Kingdom";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "Germany";
    // The expected text is the spelling of the built-in list, which is not simply the name
    // "Russia".
    QTest::newRow("ru_RU") << QLocale(QLocale::Russian, QLocale::Russia) << "Russian Federation";
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "Netherlands";
    // The C locale belongs to no country, so nothing must be chosen.
    QTest::newRow("C") << QLocale::c() << "(none)";
}

void ContactFormTest::localeCountryIsChosenByItsEnglishName() {
    QFETCH(QLocale, locale);
    QFETCH(QString, country);
    // Replaces the locale from init. It has to happen before the form opens, because the form
    // takes its country from it.
    QLocale::setDefault(locale);
    AppFixture fixture;
    prepareLog(fixture, {kFred});
    QVERIFY(start(fixture));
    QPointer<ContactForm> form = openBy(fixture, Slot::AddEntry);
    QCOMPARE(chosen(form, "CountryCombo"), country);
    fixture.app->childWindowHost().close(form);

    // The duplicate form starts from the locale's country too, and a stored country replaces it...
    fixture.app->contactList().selectRow(0);
    form = openBy(fixture, Slot::DuplicateEntry);
    // Fred's stored country must win over the preset in every row, also in the C locale, where
    // there is no preset.
    QCOMPARE(chosen(form, "CountryCombo"), QStringLiteral("Cote d'Ivoire"));
    fixture.app->childWindowHost().close(form);
    // ...but the edit form never takes it.
    QVERIFY(ConnectionOf(fixture).execute("UPDATE vardel SET country=''"));
    fixture.app->contactList().selectRow(0);
    form = openBy(fixture, Slot::EditEntry);
    // If the edit form filled in the locale's country, saving an unrelated change would add a
    // country the contact did not have.
    QCOMPARE(chosen(form, "CountryCombo"), QStringLiteral("(none)"));
    QVERIFY(fixture.quit());
}

void ContactFormTest::savingANewContactStoresWhatWasTyped_data() {
    // Both rows must store the same contact. The option decides only whether a message follows the
    // save.
    QTest::addColumn<int>("messagesave");
    QTest::newRow("save message on") << 1;
    QTest::newRow("save message off") << 0;
}

void ContactFormTest::savingANewContactStoresWhatWasTyped() {
    QFETCH(int, messagesave);
    AppFixture fixture;
    // One contact is already stored, so the new one must become record 2.
    prepareLog(fixture, {kAnn});
    QVERIFY(start(fixture));
    fixture.app->options().messagesave = messagesave;
    ContactForm* form = openBy(fixture, Slot::AddEntry);
    QCOMPARE(form->recordNumber(), QStringLiteral("2"));

    typeText(form->callsignField(), QStringLiteral("ei2o'bø"));
    // Upper case must also reach letters outside ASCII, ø becoming Ø, and the apostrophe must
    // stay.
    QCOMPARE(form->callsignField()->text(), QStringLiteral("EI2O'BØ"));
    // The ampersand and angle brackets must be stored as typed, neither escaped nor read as
    // markup.
    control<QComboBox>(form, "FrequencyCombo")->setEditText(QStringLiteral("7.050 & <up>"));
    control<QComboBox>(form, "ModeCombo")->setCurrentIndex(8); // CW
    // Index 8 in a list that runs from 1 to 9 is the strength "9", as expected below.
    control<QComboBox>(form, "StrengthCombo")->setCurrentIndex(8);
    control<QCheckBox>(form, "QslSentBox")->setChecked(true);
    control<QComboBox>(form, "LocationCombo")->setEditText(QStringLiteral("Łódź \"Müller\""));
    // The name goes in key by key because the capital letters are added while typing.
    typeText(control<QComboBox>(form, "NameCombo")->lineEdit(), QStringLiteral("seán ødegård"));
    auto* time = control<TickedDateTimeField>(form, "TimeField");
    // The click enables the edit and makes the time it shows, 09:05, the value to store. The
    // date's box stays clear, so its column must end up empty.
    time->tickBox()->click();
    QVERIFY(time->edit()->isEnabled());
    // Holds quotes, markup, a blank line and 30000 further characters, so a cut or an escaping
    // mistake would show.
    const QString note = QStringLiteral("It's \"quoted\" & <b>\n\nÅse\n") + QString(30000, u'x');
    control<QPlainTextEdit>(form, "NotesEditor")->setPlainText(note);
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);

    // Waits until the form is gone, which is the sign that the save went through, before the file
    // is read.
    QTRY_VERIFY(fixture.app->contactEditing().form() == nullptr);
    ContactRecord expected;
    // In column order. Controls that were not touched give their presets: readability 1, the
    // locale's country, "Unknown other" and "Amateur". Band, radio and antenna have no preset and
    // stay empty.
    expected.texts = {"EI2O'BØ", "7.050 & <up>", "CW", "1", "9", "1", "", "", "", "Seán Ødegård",
                      "Łódź \"Müller\"", "United Kingdom", "09:05", "",
                      // every line break typed is stored as CR LF
                      QString(note).replace(u'\n', QStringLiteral("\r\n")).toStdString(), "Unknown other",
                      "Amateur"};
    expected.record = "2";
    QCOMPARE(storedContact(fixture, "2"), expected);

    ContactList& list = fixture.app->contactList();
    QCOMPARE(list.rowCount(), 2);
    // The new contact has no date, yet it appears below Ann, who has one: it is added at the end
    // of the list.
    QCOMPARE(listCell(fixture, 1, ListColumn::Callsign), QStringLiteral("EI2O'BØ"));
    QCOMPARE(listCell(fixture, 1, ListColumn::Record), QStringLiteral("2"));
    QCOMPARE(listCell(fixture, 1, ListColumn::Time), QStringLiteral("09:05  AM"));
    QCOMPARE(listCell(fixture, 1, ListColumn::Date), QString());
    if (messagesave == 1) {
        QCOMPARE(fixture.prompts.messages.size(), 1);
        QCOMPARE(fixture.prompts.messages[0].title, QStringLiteral("New record: 2"));
        QCOMPARE(
            fixture.prompts.messages[0].text,
            QStringLiteral("Added EI2O'BØ to the database.\r\n\r\nYou can now find this record using the "
                           "search function to list it, edit it or delete it."));
        QCOMPARE(fixture.prompts.messages[0].icon, Prompts::Icon::Information);
    } else {
        QVERIFY(fixture.prompts.messages.isEmpty());
    }
    QVERIFY(!fixture.app->childWindows().open);
    QVERIFY(fixture.quit());
}

void ContactFormTest::emptyCallsignIsRefusedEveryTime() {
    AppFixture fixture;
    QVERIFY(start(fixture));
    QPointer<ContactForm> form = openBy(fixture, Slot::AddEntry);
    control<QComboBox>(form, "NameCombo")->setEditText(QStringLiteral("Fred"));
    // Two presses catch a form that refuses once and then lets the empty callsign through. The
    // message count must rise with each press.
    for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
        QCOMPARE(fixture.prompts.messages.size(), press);
    }
    const auto& shown = fixture.prompts.messages.last();
    QCOMPARE(shown.title, QStringLiteral("This is a bad log entry."));
    QCOMPARE(shown.text,
             QStringLiteral("Nothing to save ENTER CALLSIGN HERE\r\n\r\nThere is no point saving this "
                            "record as the callsign area is empty.\r\n\r\n Either enter a callsign "
                            "in the callsign field or exit this form."));
    QCOMPARE(shown.icon, Prompts::Icon::Critical);
    // The pointer is tested first because it would be null if the refused save had closed the
    // form.
    QVERIFY(form && form->isVisible());
    QCOMPARE(storedCount(fixture), 0);

    // A callsign typed afterwards saves the rest as it was.
    QTest::keyClicks(form->callsignField(), QStringLiteral("g4abc"));
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    // The name typed before the two refusals must still be there. The log was empty, so the
    // contact is record 1.
    QCOMPARE(storedContact(fixture, "1")[F::Name], std::string("Fred"));
    QCOMPARE(fixture.prompts.messages.last().title, QStringLiteral("New record: 1"));
    QVERIFY(fixture.quit());
}

void ContactFormTest::doubleClickEditsTheRowInPlace() {
    AppFixture fixture;
    prepareLog(fixture, {kFred, kAnn});
    QVERIFY(start(fixture));
    ContactList& list = fixture.app->contactList();
    QCOMPARE(listCell(fixture, 1, ListColumn::Callsign), QStringLiteral("G4ABC")); // date order
    QTableView* view = list.view();
    // The rectangle is in the coordinates of the viewport, so the clicks below must go to the
    // viewport and not to the view.
    const QPoint onRow = view->visualRect(view->model()->index(1, 1)).center();
    // A single click comes before the double-click, as from a real mouse, so the row is selected
    // by the time the form opens.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onRow);
    QPointer<ContactForm> form = fixture.app->contactEditing().form();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Edit the selected Vardel(c) v5.00 log entry"));
    QCOMPARE(form->recordNumber(), QStringLiteral("1"));
    // Row 1 of the list is record 1 here, as Ann's record 2 is in row 0. The edited contact is
    // remembered by record.
    QCOMPARE(fixture.app->childWindows().editedRecord, std::string("1"));

    // Every stored value is in its control.
    QCOMPARE(form->callsignField()->text(), QStringLiteral("G4ABC"));
    QCOMPARE(control<QComboBox>(form, "FrequencyCombo")->currentText(), QStringLiteral("14.200"));
    QCOMPARE(chosen(form, "ModeCombo"), QStringLiteral("SSB"));
    QCOMPARE(chosen(form, "ReadabilityCombo"), QStringLiteral("5"));
    QCOMPARE(chosen(form, "StrengthCombo"), QStringLiteral("9"));
    QVERIFY(control<QCheckBox>(form, "QslSentBox")->isChecked());
    QCOMPARE(chosen(form, "BandCombo"), QStringLiteral("20 Metres"));
    QCOMPARE(control<QComboBox>(form, "RadioCombo")->currentText(), QStringLiteral("FT-817"));
    QCOMPARE(control<QComboBox>(form, "NameCombo")->currentText(), QStringLiteral("Fred O'Neil"));
    QCOMPARE(chosen(form, "CountryCombo"), QStringLiteral("Cote d'Ivoire"));
    QCOMPARE(control<TickedDateTimeField>(form, "TimeField")->text(), QStringLiteral("14:05"));
    // Stored as 2012-03-13 and shown in the day-first order of the British locale.
    QCOMPARE(control<TickedDateTimeField>(form, "DateField")->text(), QStringLiteral("13/03/2012"));
    QCOMPARE(control<QPlainTextEdit>(form, "NotesEditor")->toPlainText(),
             QStringLiteral("first line\nsecond \"line\""));
    QCOMPARE(chosen(form, "ContactTypeCombo"), QStringLiteral("DX contact"));
    QCOMPARE(chosen(form, "CategoryCombo"), QStringLiteral("Police"));

    control<QComboBox>(form, "NameCombo")->setEditText(QStringLiteral("Frederick O'Neil"));
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(fixture.prompts.messages.size(), 1);
    QCOMPARE(fixture.prompts.messages[0].title, QStringLiteral("Old record: 1"));
    QCOMPARE(
        fixture.prompts.messages[0].text,
        QStringLiteral("G4ABC's edited details have been saved to the database.\r\n\r\nYou can now find this "
                       "record using the search function to list it, edit it again or delete it."));
    ContactRecord expected;
    // All of Fred's columns are expected back and only the name differs, so an edit that disturbs
    // another column is caught.
    std::copy(kFred.begin(), kFred.end(), expected.texts.begin());
    expected[F::Name] = "Frederick O'Neil";
    // The note shown from a bare LF was left alone, so the file keeps it as it was.
    expected.record = "1";
    QCOMPARE(storedContact(fixture, "1"), expected);
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(listCell(fixture, 1, ListColumn::Name), QStringLiteral("Frederick O'Neil"));
    QCOMPARE(listCell(fixture, 1, ListColumn::Record), QStringLiteral("1"));
    // The edited contact keeps its place in the list and stays selected.
    QCOMPARE(list.selectedRows(), std::vector<int>{1});
    // The focus moves only after the form has closed, so this check is retried as well.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list.view()));
    QVERIFY(fixture.quit());
}

void ContactFormTest::editSavesToTheRowOfItsContactAfterTheListChanged() {
    AppFixture fixture;
    const std::array<const char*, 17> early = {"EARLY", "", "", "", "",           "0", "", "", "",
                                               "",      "", "", "", "2001-01-01", "",  "", ""};
    // By date the rows are EARLY, Ann and Fred, which are records 3, 2 and 1.
    prepareLog(fixture, {kFred, kAnn, early});
    QVERIFY(start(fixture));
    ContactList& list = fixture.app->contactList();
    list.selectRow(1); // Ann, record 2
    QPointer<ContactForm> form = openBy(fixture, Slot::EditEntry);
    QCOMPARE(form->recordNumber(), QStringLiteral("2"));
    list.removeRow(0); // the row noted when the form opened now shows Fred
    control<QComboBox>(form, "NameCombo")->setEditText(QStringLiteral("Anne"));
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    // Removing EARLY moved Ann from row 1 to row 0. A save that went by the remembered row would
    // have put "Anne" over Fred, so the row must be found by its record.
    QCOMPARE(listCell(fixture, 0, ListColumn::Name), QStringLiteral("Anne"));
    QCOMPARE(listCell(fixture, 0, ListColumn::Record), QStringLiteral("2"));
    QCOMPARE(listCell(fixture, 1, ListColumn::Name), QStringLiteral("Fred O'Neil"));
    QCOMPARE(list.selectedRows(), std::vector<int>{0});
    QVERIFY(fixture.quit());
}

void ContactFormTest::duplicateInsertsASecondContact() {
    AppFixture fixture;
    prepareLog(fixture, {kFred, kAnn});
    QVERIFY(start(fixture));
    // Row 1 is Fred, record 1, because Ann's earlier date puts her first.
    fixture.app->contactList().selectRow(1);
    QPointer<ContactForm> form = openBy(fixture, Slot::DuplicateEntry);
    QCOMPARE(form->windowTitle(), QStringLiteral("Add a duplicate Vardel(c) v5.00 entry to the database."));
    QCOMPARE(statusMessage(fixture),
             QStringLiteral("Info: Add a duplicate Vardel(c) v5.00 entry to the database."));
    QCOMPARE(form->recordNumber(), QStringLiteral("3"));
    QCOMPARE(form->callsignField()->text(), QStringLiteral("G4ABC"));
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());

    ContactRecord copy = storedContact(fixture, "3");
    ContactRecord source = storedContact(fixture, "1");
    QCOMPARE(source.record, std::string("1"));
    // The copy has its own record number, so that is made equal before the two contacts are
    // compared as a whole.
    copy.record = source.record;
    QCOMPARE(copy[F::Note], std::string("first line\r\nsecond \"line\""));
    // A contact inserted by the form has CR LF in its note, while the seeded one still has a bare
    // LF. With that difference checked, the note is made equal too.
    copy[F::Note] = source[F::Note];
    QCOMPARE(copy, source);
    QCOMPARE(fixture.app->contactList().rowCount(), 3);
    QCOMPARE(listCell(fixture, 2, ListColumn::Record), QStringLiteral("3"));
    QCOMPARE(fixture.prompts.messages.last().title, QStringLiteral("New record: 3"));
    // The selection stays on the contact that was copied; the new one is in row 2.
    QCOMPARE(fixture.app->contactList().selectedRows(), std::vector<int>{1});
    QVERIFY(fixture.quit());
}

void ContactFormTest::storedValuesNoListHoldsAreShownAndKeptWhenUntouched() {
    AppFixture fixture;
    // The first contact has values the controls cannot take as they are: strength 12 in a list
    // that ends at 9, "yes" where a tick is stored as 1, "noon" as a time and month 13 in the
    // date.
    prepareLog(fixture,
               {{"ZZ9", "", "XYZ", "", "12", "yes", "Nope", "", "", "", "", "Atlantis", "noon", "2012-13-45",
                 "", "Other", "Bogus"},
                {"ZZ8", "", "FT8", "5", "9", "0", "", "", "", "", "", "", "", "2012-01-01", "", "", ""}});
    QVERIFY(start(fixture));
    // The row is looked up by record, so the test does not depend on where an impossible date is
    // sorted.
    fixture.app->contactList().selectRow(fixture.app->contactList().rowOfRecord("1"));
    ContactForm* form = openBy(fixture, Slot::EditEntry);
    QCOMPARE(chosen(form, "ModeCombo"), QStringLiteral("XYZ"));
    // An empty value leaves the list without a choice, whereas unknown text gets an entry of its
    // own.
    QCOMPARE(chosen(form, "ReadabilityCombo"), QStringLiteral("(none)"));
    QCOMPARE(chosen(form, "StrengthCombo"), QStringLiteral("12"));
    QVERIFY(!control<QCheckBox>(form, "QslSentBox")->isChecked());
    QCOMPARE(chosen(form, "BandCombo"), QStringLiteral("Nope"));
    QCOMPARE(chosen(form, "CountryCombo"), QStringLiteral("Atlantis"));
    QVERIFY(!control<TickedDateTimeField>(form, "TimeField")->isTicked());
    QVERIFY(!control<TickedDateTimeField>(form, "DateField")->isTicked());
    QCOMPARE(chosen(form, "ContactTypeCombo"), QStringLiteral("Other"));
    QCOMPARE(chosen(form, "CategoryCombo"), QStringLiteral("Bogus"));
    // One extra entry, at the end of the list.
    auto* mode = control<QComboBox>(form, "ModeCombo");
    // The built-in list has 100 modes, so XYZ makes 101 and sits at index 100.
    QCOMPARE(mode->count(), static_cast<int>(ModeList.size()) + 1);
    QCOMPARE(mode->currentIndex(), static_cast<int>(ModeList.size()));

    // Saving another change keeps the stored text of every control the user left alone.
    form->callsignField()->setText(QStringLiteral("ZZ8"));
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    QTRY_VERIFY(fixture.app->contactEditing().form() == nullptr);
    ContactRecord expected;
    // "noon" and "2012-13-45" must survive although their fields are unticked and read as empty.
    // The form therefore cannot simply write back what its controls hold; it has to know which
    // ones the user touched.
    expected.texts = {"ZZ8", "", "XYZ",      "",     "12",         "yes", "Nope",  "",     "",
                      "",    "", "Atlantis", "noon", "2012-13-45", "",    "Other", "Bogus"};
    expected.record = "1";
    QCOMPARE(storedContact(fixture, "1"), expected);

    // The next contact shown takes the extra entries away again.
    fixture.app->contactList().selectRow(fixture.app->contactList().rowOfRecord("2"));
    form = openBy(fixture, Slot::EditEntry);
    mode = control<QComboBox>(form, "ModeCombo");
    QCOMPARE(chosen(form, "ModeCombo"), QStringLiteral("FT8"));
    // Back to 100 modes. If XYZ stayed, it would be offered for contacts that have nothing to do
    // with it.
    QCOMPARE(mode->count(), static_cast<int>(ModeList.size()));
    QCOMPARE(chosen(form, "BandCombo"), QStringLiteral("(none)"));
    QVERIFY(fixture.quit());
}

void ContactFormTest::aFailedSaveKeepsTheFormAndItsText_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("database became read-only") << "read-only";
    QTest::newRow("database file removed") << "removed";
}

void ContactFormTest::aFailedSaveKeepsTheFormAndItsText() {
    QFETCH(QString, fault);
    AppFixture fixture;
    prepareLog(fixture, {kFred});
    QVERIFY(start(fixture));
    fixture.app->contactList().selectRow(0);
    QPointer<ContactForm> form = openBy(fixture, Slot::EditEntry);
    control<QComboBox>(form, "NameCombo")->setEditText(QStringLiteral("Typed with care"));
    if (fault == "read-only") {
        // query_only applies to a single connection, so this has to be the one the program saves
        // through. Setting it back to 0 below makes writes possible again.
        QVERIFY(ConnectionOf(fixture).execute("PRAGMA query_only = 1"));
    } else {
        // The program's connection still holds the deleted file open. SQLite notices that the file
        // is gone from its path and refuses the write with the same readonly message, so both rows
        // share one check.
        QVERIFY(QFile::remove(databasePath(fixture)));
    }
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    // A form that closes by mistake would be deleted only from the event loop. Without this wait
    // the next check could pass too early.
    QTest::qWait(50);
    QVERIFY(form && form->isVisible());
    QVERIFY2(statusMessage(fixture).startsWith(QStringLiteral("Error: attempt to write a readonly database")),
             qPrintable(statusMessage(fixture)));
    QCOMPARE(control<QComboBox>(form, "NameCombo")->currentText(), QStringLiteral("Typed with care"));
    // The list must still show the old name: a change that was not stored must not appear there.
    QCOMPARE(listCell(fixture, 0, ListColumn::Name), QStringLiteral("Fred O'Neil"));
    QVERIFY(fixture.prompts.messages.isEmpty());
    QVERIFY(fixture.app->childWindows().open);
    QFile log(fixture.path("Temporary/Vardel(c) v5.00.Log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The program's log must name the operation that failed.
    QVERIFY(log.readAll().contains("EditLogEntry"));

    if (fault == "read-only") {
        // Once the database takes writes again, the same form saves.
        QVERIFY(ConnectionOf(fixture).execute("PRAGMA query_only = 0"));
        QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(storedContact(fixture, "1")[F::Name], std::string("Typed with care"));
    } else {
        // With the file gone there is nothing to save to, so the form is closed by its button. The
        // program must still quit normally.
        QTest::mouseClick(control<QToolButton>(form, "CloseButton"), Qt::LeftButton);
        QTRY_VERIFY(form.isNull());
    }
    QVERIFY(fixture.quit());
}

void ContactFormTest::lookupFillsNameLocationCountryAndCategoryOnly() {
    AppFixture fixture;
    // G4ABC is stored twice with different details, as Fred from 2012 in record 1 and as Later
    // from 2013 in record 3. The lookup is expected to take Fred.
    prepareLog(fixture, {kFred,
                         kAnn,
                         {"G4ABC", "", "", "", "", "", "", "", "", "Later", "York", "France", "",
                          "2013-01-01", "", "", "Business"}});
    QVERIFY(start(fixture));
    QPointer<ContactForm> form = openBy(fixture, Slot::AddEntry);
    control<QComboBox>(form, "FrequencyCombo")->setEditText(QStringLiteral("3.700"));
    form->callsignField()->setText(QStringLiteral("NEVER1"));
    // Holds the whole form, so the comparisons below also notice a change in a field the lookup
    // has no business with.
    const FormValues before = form->values();
    auto* lookup = control<QToolButton>(form, "LookupButton");

    QTest::mouseClick(lookup, Qt::LeftButton);
    // A callsign that is not in the log must leave everything as it was, without clearing a field.
    QCOMPARE(form->values(), before);

    form->callsignField()->setText(QStringLiteral("G4ABC"));
    QTest::mouseClick(lookup, Qt::LeftButton);
    // Starts from the earlier values, so the typed 3.700 must remain although Fred's contact has
    // 14.200.
    FormValues expected = before;
    expected.callsign = "G4ABC";
    expected.name = "Fred O'Neil";
    expected.location = "Leeds";
    expected.country = "Cote d'Ivoire";
    expected.category = "Police";
    QCOMPARE(form->values(), expected);
    QVERIFY(fixture.quit());
}

void ContactFormTest::namesAreCapitalisedAsTyped() {
    AppFixture fixture;
    QVERIFY(start(fixture));
    ContactForm* form = openBy(fixture, Slot::AddEntry);
    QLineEdit* name = control<QComboBox>(form, "NameCombo")->lineEdit();
    QTest::keyClicks(name, QStringLiteral("john van-der berg"));
    // Only a space starts a new word; the letter after a hyphen stays small.
    QCOMPARE(name->text(), QStringLiteral("John Van-der Berg"));
    QLineEdit* location = control<QComboBox>(form, "LocationCombo")->lineEdit();
    typeText(location, QStringLiteral("łódź"));
    QCOMPARE(location->text(), QStringLiteral("Łódź"));
    QTest::keyClick(location, Qt::Key_Home);
    // Typing at the front tests the cursor. Replacing the text of a QLineEdit moves the cursor to
    // the end, so it has to be put back: after "o " it must stand at 2.
    QTest::keyClicks(location, QStringLiteral("o "));
    QCOMPARE(location->text(), QStringLiteral("O Łódź"));
    QCOMPARE(location->cursorPosition(), 2);

    // While part of the text is selected, it is left as typed.
    location->setText(QStringLiteral("abc def"));
    location->setSelection(0, 3);
    // Called directly because a key press would replace the selected text, and the selection is
    // the case to test.
    capitaliseWords(control<QComboBox>(form, "LocationCombo"));
    QCOMPARE(location->text(), QStringLiteral("abc def"));
    QVERIFY(fixture.quit());
}

void ContactFormTest::helpAndCloseButtons() {
    AppFixture fixture;
    prepareLog(fixture, {kFred});
    QVERIFY(start(fixture));
    // Stands in for no help window: it records the pages asked for, which is all this test looks
    // at.
    QSignalSpy help(&fixture.app->contactEditing(), &ContactEditing::helpPageRequested);
    const struct {
        Slot slot;
        // An empty page means that the help button of that form must request nothing.
        QString page;
    } modes[] = {
        {Slot::AddEntry, "Addrecord.html"}, {Slot::EditEntry, "Editrecord.html"}, {Slot::DuplicateEntry, ""}};
    for (const auto& mode : modes) {
        // Editing and duplicating need a selected row, so one is selected again for each form.
        fixture.app->contactList().selectRow(0);
        QPointer<ContactForm> form = openBy(fixture, mode.slot);
        QVERIFY(form);
        // Drops what earlier forms requested, so the count below belongs to this one.
        help.clear();
        QTest::mouseClick(control<QToolButton>(form, "HelpButton"), Qt::LeftButton);
        if (mode.page.isEmpty()) {
            QCOMPARE(help.count(), 0);
        } else {
            QCOMPARE(help.count(), 1);
            QCOMPARE(help[0][0].toString(), mode.page);
        }
        // Each form is changed before it is closed. The checks after the loop show that none of
        // the changes was stored and no question was asked.
        form->callsignField()->setText(QStringLiteral("CHANGED"));
        QTest::mouseClick(control<QToolButton>(form, "CloseButton"), Qt::LeftButton);
        QTRY_VERIFY(form.isNull());
    }
    QCOMPARE(storedContact(fixture, "1")[F::Callsign], std::string("G4ABC"));
    QCOMPARE(storedCount(fixture), 1);
    QVERIFY(fixture.prompts.messages.isEmpty());
    QVERIFY(fixture.quit());
}

void ContactFormTest::recordPageFieldsAreSavedReopenedAndKeptByteForByte() {
    AppFixture fixture;
    prepareLog(fixture, {kFred});
    QVERIFY(start(fixture));
    // What an imported file said, in spellings the page would write differently.
    QVERIFY(ConnectionOf(fixture).execute("INSERT INTO vardel_fields(record, name, value) VALUES "
                                          "(1, 'GRIDSQUARE', 'jo62QM'), (1, 'QSL_RCVD', 'y'), "
                                          "(1, 'APP_X_ID', '42'), (1, 'MY_GRIDSQUARE', 'not one')"));

    // A new contact: grid and QSL received with date and route typed on the record page; the
    // operator's callsign and locator become its station callsign and my locator.
    QVERIFY(fixture.app->logbook().saveOperatorCallsign("G4OPR"));
    // Typed in small letters on purpose; the contact is expected to carry it as IO91vl.
    QVERIFY(fixture.app->logbook().saveOperatorLocation("io91vl"));
    ContactForm* form = openBy(fixture, Slot::AddEntry);
    auto* tabs = control<QTabWidget>(form, "ContactTabs");
    QCOMPARE(tabs->tabText(2), QStringLiteral(" Record"));
    QCOMPARE(tabs->tabText(3), QStringLiteral(" Other fields"));
    // Every control of both pages is read by a name, as a screen reader reads it.
    for (int page = 2; page <= 3; ++page) {
        // The page has to be the current one, since a tab widget hides the others and hidden
        // widgets are skipped below.
        tabs->setCurrentIndex(page);
        int controls = 0;
        for (QWidget* widget : tabs->currentWidget()->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(widget) ||
                                   qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                                   qobject_cast<QAbstractSpinBox*>(widget) ||
                                   qobject_cast<QAbstractScrollArea*>(widget);
            // Parts of a larger control are passed over, such as the line edit inside a combo box
            // or the headers of a table. The control around them is the one that needs a name.
            if (!isControl || !widget->isVisibleTo(form) ||
                qobject_cast<QComboBox*>(widget->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) ||
                qobject_cast<QAbstractScrollArea*>(widget->parentWidget())) {
                continue;
            }
            ++controls;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(
                accessible != nullptr && !accessible->text(QAccessible::Name).trimmed().isEmpty(),
                qPrintable(widget->objectName() + QStringLiteral(" ") + widget->metaObject()->className()));
        }
        // Guards the loop itself: if the search found nothing, no name would have been checked and
        // the test would pass for the wrong reason.
        QVERIFY(controls >= (page == 2 ? 36 : 3));
    }
    tabs->setCurrentIndex(0);
    QTest::keyClicks(form->callsignField(), QStringLiteral("xx9new"));
    auto* grid = control<QLineEdit>(form, "GridField");
    QCOMPARE(grid->accessibleName(), QStringLiteral("Grid locator"));
    QTest::keyClicks(grid, QStringLiteral("io91wm"));
    auto* received = control<QComboBox>(form, "QslReceivedCombo");
    // Picks the entry by the code stored with it, so the wording shown to the user can change
    // without breaking the test.
    received->setCurrentIndex(received->findData(QStringLiteral("Y")));
    auto* receivedDate = control<TickedDateTimeField>(form, "QslReceivedDateField");
    // The tick makes the date count; without it the field reads as empty and no QSLRDATE would be
    // stored.
    receivedDate->tickBox()->click();
    receivedDate->edit()->setDate(QDate(2024, 1, 15));
    auto* route = control<QComboBox>(form, "QslRouteCombo");
    route->setCurrentIndex(route->findData(QStringLiteral("B")));
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    QTRY_VERIFY(fixture.app->contactEditing().form() == nullptr);
    const QStringList added = storedKeptFields(fixture, "2");
    // The grid typed as io91wm must be stored as IO91wm and the date as 20240115. Looking for
    // single fields leaves the form free to store others beside them.
    for (const char* field : {"GRIDSQUARE=IO91wm", "MY_GRIDSQUARE=IO91vl", "QSLRDATE=20240115", "QSL_RCVD=Y",
                              "QSL_RCVD_VIA=B", "STATION_CALLSIGN=G4OPR"}) {
        QVERIFY2(added.contains(QLatin1String(field)), qPrintable(added.join(' ')));
    }

    // Opened again, the page shows what the file holds.
    fixture.app->contactList().selectRow(fixture.app->contactList().rowOfRecord("2"));
    form = openBy(fixture, Slot::EditEntry);
    QCOMPARE(control<QLineEdit>(form, "GridField")->text(), QStringLiteral("IO91wm"));
    QCOMPARE(control<QComboBox>(form, "QslReceivedCombo")->currentData().toString(), QStringLiteral("Y"));
    QVERIFY(control<TickedDateTimeField>(form, "QslReceivedDateField")->isTicked());
    QCOMPARE(control<TickedDateTimeField>(form, "QslReceivedDateField")->edit()->date(), QDate(2024, 1, 15));
    QCOMPARE(control<QComboBox>(form, "QslRouteCombo")->currentData().toString(), QStringLiteral("B"));
    fixture.app->childWindowHost().close(form);
    // A duplicate copies the grid but not the confirmations, which belong to the contact they confirm.
    form = openBy(fixture, Slot::DuplicateEntry);
    QCOMPARE(control<QLineEdit>(form, "GridField")->text(), QStringLiteral("IO91wm"));
    // The empty code stands for no choice, so the Y of the copied contact must be gone, together
    // with its date.
    QCOMPARE(control<QComboBox>(form, "QslReceivedCombo")->currentData().toString(), QString());
    QVERIFY(!control<TickedDateTimeField>(form, "QslReceivedDateField")->isTicked());
    fixture.app->childWindowHost().close(form);

    // The imported contact: one field changed, the others keep the file's bytes, even the locator
    // that is none; the table holds the field no control stands for.
    fixture.app->contactList().selectRow(fixture.app->contactList().rowOfRecord("1"));
    form = openBy(fixture, Slot::EditEntry);
    // Shown exactly as stored. The page's own spelling would be JO62qm.
    QCOMPARE(control<QLineEdit>(form, "GridField")->text(), QStringLiteral("jo62QM"));
    auto* others = control<QTableWidget>(form, "OtherFieldsTable");
    // Of the four imported fields only APP_X_ID has no control, so the table has a single row.
    QCOMPARE(others->rowCount(), 1);
    QCOMPARE(others->item(0, 0)->text(), QStringLiteral("APP_X_ID"));
    QTest::keyClicks(control<QLineEdit>(form, "TxPowerField"), QStringLiteral("100"));
    QTest::mouseClick(control<QToolButton>(form, "SaveButton"), Qt::LeftButton);
    QTRY_VERIFY(fixture.app->contactEditing().form() == nullptr);
    // TX_PWR is the only addition. The small "y" and "not one" are still there, so spelling and
    // checks apply to what the user changed and not to what was merely loaded.
    QCOMPARE(storedKeptFields(fixture, "1"),
             QStringList(
                 {"APP_X_ID=42", "GRIDSQUARE=jo62QM", "MY_GRIDSQUARE=not one", "QSL_RCVD=y", "TX_PWR=100"}));

    // A grid typed wrong is refused with the reason; the form stays open on the grid, nothing is written.
    const int messages = static_cast<int>(fixture.prompts.messages.size());
    fixture.app->contactList().selectRow(fixture.app->contactList().rowOfRecord("1"));
    QPointer<ContactForm> open = openBy(fixture, Slot::EditEntry);
    grid = control<QLineEdit>(open, "GridField");
    // Three characters, one short of the shortest locator allowed.
    grid->setText(QStringLiteral("JO6"));
    tabs = control<QTabWidget>(open, "ContactTabs");
    // Starts on the first page, so only the refusal can have brought up page 2, where the grid is.
    tabs->setCurrentIndex(0);
    QTest::mouseClick(control<QToolButton>(open, "SaveButton"), Qt::LeftButton);
    QCOMPARE(fixture.prompts.messages.size(), messages + 1);
    QCOMPARE(fixture.prompts.messages.last().text,
             QStringLiteral("The Grid locator must be a Maidenhead locator of 4, 6 or 8 characters, such as "
                            "JO01, JO01ab or JO01ab42."));
    QVERIFY(open && open->isVisible());
    QCOMPARE(tabs->currentIndex(), 2);
    // Still the five fields from the save before, with the old grid, so nothing of the refused
    // form was written.
    QCOMPARE(storedKeptFields(fixture, "1").size(), 5);
    QVERIFY(storedKeptFields(fixture, "1").contains(QStringLiteral("GRIDSQUARE=jo62QM")));
    // A name that breaks ADIF's rules in the table is refused too.
    grid->setText(QStringLiteral("JO62qm"));
    // The grid was put right just above, so the table is the only thing left to refuse. The new
    // row comes after APP_X_ID and has index 1.
    control<QToolButton>(open, "AddFieldButton")->click();
    others = control<QTableWidget>(open, "OtherFieldsTable");
    // Relies on the button having filled the new row with items, because item() gives null for an
    // empty cell. The space in the name is what breaks the rule.
    others->item(1, 0)->setText(QStringLiteral("MY FIELD"));
    others->item(1, 1)->setText(QStringLiteral("x"));
    QTest::mouseClick(control<QToolButton>(open, "SaveButton"), Qt::LeftButton);
    QCOMPARE(
        fixture.prompts.messages.last().text,
        QStringLiteral("The field name \"MY FIELD\" breaks ADIF's rules: use letters, digits and _ only."));
    // The form must turn to the page with the faulty row, as it did for the grid.
    QCOMPARE(tabs->currentIndex(), 3);
    QVERIFY(open && open->isVisible());
    QVERIFY(fixture.quit());
}

QTEST_MAIN(ContactFormTest)
#include "ContactFormTest.moc"
