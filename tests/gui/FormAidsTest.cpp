/*
 * Drives the contact form of a running application with key presses and clicks, and checks what it
 * works out by itself: country and entity line from the callsign, band from the frequency,
 * worked-before and duplicate notes, partial matches, and local or UTC times. The tests start from
 * openAddForm, which puts the aid files and a small log in place before the application starts,
 * waits for the aids to load and opens the add form. Widgets are then found by object name, so
 * those names are part of what the tests depend on.
 */
#include "gui/contacts/FormAids.h"
#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"
#include "core/contacts/CountryFile.h"
#include "core/help/TitleTexts.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/TickedDateTimeField.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "support/AppFixture.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// A few entities in the country file's layout, named as the file names them.
constexpr const char* kCountryFile =
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DL,=DL9XX(15);\n"
    "Canary Islands:           33:  36:  AF:   28.32:    15.85:     0.0:  EA8:\n"
    "    EA8;\n"
    "Spain:                    14:  37:  EU:   40.37:     4.88:    -1.0:  EA:\n"
    "    EA;\n"
    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    K,W;\n";

// DL1ABC and DL1ABE are left out on purpose of the checks below: they are in the log alone, while
// DL1ABD is here alone, so an offer of all three shows that both sources are searched.
constexpr const char* kKnownCalls = "# active callsigns\nDL1AAA\nDL1ABD\nW1XYZ\n";

// QVERIFY returns from this helper only. A file that cannot be opened marks the test as failed,
// but the caller runs on. The file is closed when the function ends, so its text is on disk before
// the application reads it.
void writeFile(const QString& path, const char* text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The log before start: the operator's locator and contacts with DL1ABC, one of them today
// (the fixture's local date 2012-03-13) on 20 Metres SSB.
void prepareLog(AppFixture& fixture) {
    // SQLite creates a database file but not the folders above it, so the folder has to be there
    // first.
    QDir().mkpath(fixture.path("Database"));
    SilentReporter reporter;
    Database db = OpenDatabase(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString(), reporter).database;
    QVERIFY(db.update("UPDATE userdata SET location='JO01' WHERE record=1"));
    // The two DL1ABC rows give the "Worked 2 times" the tests expect, and the later one supplies
    // the date, band and mode of the duplicate. DL1ABE is there for the partial matches.
    const char* contacts[][5] = {{"DL1ABC", "2011-06-01", "10:00", "40 Metres", "CW"},
                                 {"DL1ABC", "2012-03-13", "01:00", "20 Metres", "SSB"},
                                 {"DL1ABE", "2012-01-01", "09:00", "20 Metres", "SSB"}};
    for (const auto& c : contacts) {
        QVERIFY(db.execute(
            "INSERT INTO vardel(callsign, date, time, band, mode) VALUES(?,?,?,?,?)",
            {std::string(c[0]), std::string(c[1]), std::string(c[2]), std::string(c[3]), std::string(c[4])}));
    }
}

// Gives null unless a child has both this name and this widget type.
template <typename Widget> Widget* control(QWidget* form, const char* name) {
    return form->findChild<Widget*>(QLatin1String(name));
}

// Tells an empty choice from an entry: with no current index the result is "(none)", whatever text
// the box may show.
QString chosen(QWidget* form, const char* name) {
    const QComboBox* combo = control<QComboBox>(form, name);
    return combo->currentIndex() < 0 ? QStringLiteral("(none)") : combo->currentText();
}

// Sets the index in code, which does not emit the activated() signal that a user's own choice
// does. The text must match an entry exactly, since findText gives -1 for an unknown one and that
// clears the choice.
void choose(QWidget* form, const char* name, const QString& text) {
    QComboBox* combo = control<QComboBox>(form, name);
    combo->setCurrentIndex(combo->findText(text));
}

} // namespace

// The contact form's aids as a user meets them, with a small country file in place of the
// installed one and without any.
class FormAidsTest final : public QObject {
    Q_OBJECT
private slots:
    // The form presets its country from the default locale, so it is fixed here; otherwise the
    // "United Kingdom" the tests expect would depend on the machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void countryAndEntityLineFollowTheCallsignUnlessChosenByHand();
    void aTypedFrequencyChoosesTheBandUntilOneIsChosen();
    void realCallsTypedOneAfterAnotherSaveTheirOwnCountry();
    void workedBeforeAndTodaysDuplicate();
    void checkPartialOffersKnownCallsAndAClickTakesOne();
    void utcTimesForTheFormAndTheTitle();
    void withoutTheCountryFileTheFormWorksAsBefore();

private:
    // Returns null when the application does not start or the aids are not ready in time, so
    // callers check the form first. create() makes the application object without starting it,
    // which leaves room to set the aid files and fill the log before start(). A given
    // installedFile wins over withCountryFile and is used as it stands; nothing is written to it.
    ContactForm* openAddForm(AppFixture& fixture, bool withCountryFile, const QString& installedFile = {}) {
        fixture.create();
        // The "missing" folder is never made, so that path names a file that cannot be read.
        QString countryFile = fixture.path(withCountryFile ? "cty.dat" : "missing/cty.dat");
        if (!installedFile.isEmpty()) {
            countryFile = installedFile;
        } else if (withCountryFile) {
            writeFile(countryFile, kCountryFile);
        }
        writeFile(fixture.path("MASTER.SCP"), kKnownCalls);
        fixture.app->setLoggingAidsFiles(countryFile.toStdString(), fixture.path("MASTER.SCP").toStdString());
        prepareLog(fixture);
        if (!fixture.start()) {
            return nullptr;
        }
        fixture.app->options().formfade = 0;
        // The aids become ready some time after start. Waiting here keeps the first typed callsign
        // from being looked up before there is anything to look it up in.
        if (!QTest::qWaitFor([&] { return fixture.app->loggingAidsReady(); }, 10000)) {
            return nullptr;
        }
        // Kept before the form opens, because a later command can put its own message on the
        // status line.
        m_statusWhenReady = fixture.app->mainWindow().statusLine()->message();
        fixture.app->dispatcher().run(Slot::AddEntry);
        return fixture.app->contactEditing().form();
    }
    QString m_statusWhenReady;
};

void FormAidsTest::countryAndEntityLineFollowTheCallsignUnlessChosenByHand() {
    AppFixture fixture;
    ContactForm* form = openAddForm(fixture, true);
    QVERIFY(form);
    QCOMPARE(chosen(form, "CountryCombo"), QStringLiteral("United Kingdom")); // from the locale
    QLineEdit* callsign = form->callsignField();
    QLabel* entity = control<QLabel>(form, "EntityLine");

    // The rows run one after another on the same form, so each also shows that the previous
    // country is replaced. DL9XX has an entry of its own in the country file whose (15) overrides
    // CQ zone 14, while ITU zone 28 stays. With EA8 on either side of the stroke the entity is the
    // Canary Islands but the country is Spain, as the form's list goes by country and not by
    // entity.
    const struct {
        const char* typed;
        const char* country;
        const char* line;
    } cases[] = {
        {"dl1xx", "Germany", "Fed. Rep. of Germany, EU, CQ zone 14, ITU zone 28"},
        {"DL9XX", "Germany", "Fed. Rep. of Germany, EU, CQ zone 15, ITU zone 28"},
        {"EA8/DL1XX", "Spain", "Canary Islands, AF, CQ zone 33, ITU zone 36"},
        {"DL1XX/EA8", "Spain", "Canary Islands, AF, CQ zone 33, ITU zone 36"},
        {"W1AW/P", "United States", "United States of America, NA, CQ zone 5, ITU zone 8"},
        {"K1ABC/MM", "(none)", "Maritime mobile: no country"},
        {"XX1AB", "(none)", ""},
        {"", "United Kingdom", ""}, // the form's own preset again
    };
    for (const auto& c : cases) {
        callsign->selectAll();
        QTest::keyClick(callsign, Qt::Key_Backspace); // as the operator clears it
        QTest::keyClicks(callsign, QString::fromLatin1(c.typed));
        QCOMPARE(chosen(form, "CountryCombo"), QString::fromLatin1(c.country));
        const QString line = QString::fromUtf8(c.line);
        // Just the start is compared, since heading and distance may follow. An empty expected
        // line therefore leaves only the country checked.
        QCOMPARE(entity->text().left(line.size()), line);
    }
    // With the operator's locator JO01 as location, heading and distance follow.
    callsign->clear();
    QTest::keyClicks(callsign, QStringLiteral("DL1AA"));
    QCOMPARE(
        entity->text(),
        QString::fromUtf8("Fed. Rep. of Germany, EU, CQ zone 14, ITU zone 28, heading 92\xC2\xB0, 628 km"));

    // A country chosen by hand stays whatever is typed next.
    QComboBox* country = control<QComboBox>(form, "CountryCombo");
    country->setFocus();
    // A key press takes the path of a user's choice, which is what makes the country count as
    // chosen by hand; choose() would not do that.
    QTest::keyClick(country, Qt::Key_Down);
    const QString handChosen = chosen(form, "CountryCombo");
    // The key must really have moved away from Germany, or the check after it would prove nothing.
    QVERIFY(handChosen != QStringLiteral("Germany"));
    callsign->clear();
    QTest::keyClicks(callsign, QStringLiteral("EA8ZZ"));
    QCOMPARE(chosen(form, "CountryCombo"), handChosen);
    // The entity line goes on following the callsign even though the country no longer does.
    QVERIFY(entity->text().startsWith(QStringLiteral("Canary Islands")));
}

// Typing sets the band as long as the band box has not been used by hand. A frequency outside the
// bands must clear a band the aids chose, so that an old one is not saved with it.
void FormAidsTest::aTypedFrequencyChoosesTheBandUntilOneIsChosen() {
    AppFixture fixture;
    ContactForm* form = openAddForm(fixture, true);
    QVERIFY(form);
    QLineEdit* frequency = control<QComboBox>(form, "FrequencyCombo")->lineEdit();
    QTest::keyClicks(frequency, QStringLiteral("14.074"));
    QCOMPARE(chosen(form, "BandCombo"), QStringLiteral("20 Metres"));
    // 14.3 is in 20 metres, 14.3501 above it: the band the aids chose goes with it.
    frequency->clear();
    QTest::keyClicks(frequency, QStringLiteral("14.3501"));
    QCOMPARE(chosen(form, "BandCombo"), QStringLiteral("(none)"));
    frequency->clear();
    // No unit is typed: 7100 is read as kHz, so 7.1 MHz in 40 metres, while 1296 further down is
    // read as MHz, in 23 centimetres.
    QTest::keyClicks(frequency, QStringLiteral("7100"));
    QCOMPARE(chosen(form, "BandCombo"), QStringLiteral("40 Metres"));
    frequency->clear();
    QTest::keyClicks(frequency, QStringLiteral("1296"));
    QCOMPARE(chosen(form, "BandCombo"), QStringLiteral("23 Centimetres"));

    QComboBox* band = control<QComboBox>(form, "BandCombo");
    band->setFocus();
    // From here on the band is the operator's. 3.5 MHz lies in 80 metres, yet typing it must leave
    // the band alone.
    QTest::keyClick(band, Qt::Key_Up);
    const QString handChosen = chosen(form, "BandCombo");
    frequency->clear();
    QTest::keyClicks(frequency, QStringLiteral("3.5"));
    QCOMPARE(chosen(form, "BandCombo"), handChosen);
}

// The installed country file, as an operator types: each keystroke resolves a prefix on the way,
// and what is saved is the country of the whole callsign, never one a shorter prefix chose.
void FormAidsTest::realCallsTypedOneAfterAnotherSaveTheirOwnCountry() {
    const QString installed = QString::fromUtf8(kCountryFilePath.data(), kCountryFilePath.size());
    if (!QFile::exists(installed)) {
        QSKIP("hamradio-files is not installed");
    }
    AppFixture fixture;
    ContactForm* form = openAddForm(fixture, true, installed);
    QVERIFY(form);
    QLineEdit* callsign = form->callsignField();
    // Neighbouring rows share a beginning or follow a different kind of result: KG resolves to the
    // United States on the way to KG4AC, which is Guantanamo Bay. The last row, Z21A, is the
    // contact that gets saved, so the query below depends on it staying last.
    const struct {
        const char* typed;
        const char* country;
    } cases[] = {
        {"KG", "United States"},        {"KG4AC", "Guantanamo Bay"},
        {"4U1UN", "United Nations HQ"}, {"4U1ITU", "ITU HQ"},
        {"P51A", "DPR of Korea"},       {"9Q1A", "Dem. Rep. of the Congo"},
        {"Z61A", "Republic of Kosovo"}, {"Z81A", "Republic of South Sudan"},
        {"G4ABC/MM", "(none)"},         {"HL1AA", "Korea"},
        {"Z21A", "Zimbabwe"},
    };
    for (const auto& c : cases) {
        callsign->selectAll();
        QTest::keyClick(callsign, Qt::Key_Backspace); // as the operator clears it
        QTest::keyClicks(callsign, QString::fromLatin1(c.typed));
        QVERIFY2(chosen(form, "CountryCombo") == QString::fromLatin1(c.country), c.typed);
    }
    QTest::mouseClick(control<QWidget>(form, "SaveButton"), Qt::LeftButton);
    // A connection of its own reads the file, so it sees what was really committed and not what
    // the form holds.
    Database stored = Database::open(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString());
    QCOMPARE(stored.lastRowText("SELECT country FROM vardel WHERE callsign='Z21A'").value_or("(no contact)"),
             std::string("Zimbabwe"));
}

void FormAidsTest::workedBeforeAndTodaysDuplicate() {
    AppFixture fixture;
    ContactForm* form = openAddForm(fixture, true);
    QVERIFY(form);
    QLabel* worked = control<QLabel>(form, "WorkedLine");
    QLabel* duplicate = control<QLabel>(form, "DuplicateLabel");
    // Typed in lower case, though the log holds DL1ABC: the match must not depend on case.
    QTest::keyClicks(form->callsignField(), QStringLiteral("dl1abc"));
    QCOMPARE(worked->text(), QStringLiteral("Worked 2 times, last on 13/03/2012, 20 Metres SSB"));
    // A duplicate needs callsign, band and mode to agree with a contact of today, so the callsign
    // alone shows nothing.
    QVERIFY(duplicate->isHidden());
    choose(form, "BandCombo", QStringLiteral("20 Metres"));
    QVERIFY(duplicate->isHidden()); // no mode yet
    choose(form, "ModeCombo", QStringLiteral("SSB"));
    QVERIFY(duplicate->isVisible());
    QCOMPARE(duplicate->text(), QStringLiteral("Duplicate"));
    choose(form, "ModeCombo", QStringLiteral("CW"));
    QVERIFY(duplicate->isHidden());
    // This leaves DL1AB, the beginning of three known calls but none itself: worked-before counts
    // whole callsigns.
    QTest::keyClick(form->callsignField(), Qt::Key_Backspace);
    QCOMPARE(worked->text(), QStringLiteral("Not worked before"));

    // Saving is still allowed; the new contact counts at once.
    form->callsignField()->clear();
    QTest::keyClicks(form->callsignField(), QStringLiteral("DL1ABC"));
    // The band is still 20 Metres from above, so the mode alone completes the duplicate again.
    choose(form, "ModeCombo", QStringLiteral("SSB"));
    QVERIFY(duplicate->isVisible());
    QTest::mouseClick(control<QWidget>(form, "SaveButton"), Qt::LeftButton);
    fixture.app->dispatcher().run(Slot::AddEntry);
    QTRY_VERIFY(fixture.app->contactEditing().form() != nullptr);
    ContactForm* next = fixture.app->contactEditing().form();
    QTest::keyClicks(next->callsignField(), QStringLiteral("DL1ABC"));
    QCOMPARE(control<QLabel>(next, "WorkedLine")->text().left(14), QStringLiteral("Worked 3 times"));
}

void FormAidsTest::checkPartialOffersKnownCallsAndAClickTakesOne() {
    AppFixture fixture;
    ContactForm* form = openAddForm(fixture, true);
    QVERIFY(form);
    QListWidget* partial = control<QListWidget>(form, "PartialMatches");
    QTest::keyClicks(form->callsignField(), QStringLiteral("D"));
    QVERIFY(partial->isHidden()); // one character is too little
    QTest::keyClicks(form->callsignField(), QStringLiteral("L1AB"));
    QVERIFY(partial->isVisible());
    QStringList offered;
    for (int row = 0; row < partial->count(); ++row) {
        offered << partial->item(row)->text();
    }
    offered.sort();
    // Sorted first, so the order of the offers is not part of the check. DL1AAA and W1XYZ do not
    // contain DL1AB and stay out.
    QCOMPARE(offered,
             (QStringList{QStringLiteral("DL1ABC"), QStringLiteral("DL1ABD"), QStringLiteral("DL1ABE")}));
    const QListWidgetItem* take = partial->findItems(QStringLiteral("DL1ABD"), Qt::MatchExactly).front();
    // An item view takes its clicks on the viewport, and visualItemRect is in the viewport's
    // coordinates.
    QTest::mouseClick(partial->viewport(), Qt::LeftButton, {}, partial->visualItemRect(take).center());
    QCOMPARE(form->callsignField()->text(), QStringLiteral("DL1ABD"));
    QVERIFY(partial->isHidden());
    QCOMPARE(chosen(form, "CountryCombo"), QStringLiteral("Germany"));
    // Taking an offer works like typing it: country and worked line follow. DL1ABD is a known call
    // that the log has never held.
    QCOMPARE(control<QLabel>(form, "WorkedLine")->text(), QStringLiteral("Not worked before"));
}

void FormAidsTest::utcTimesForTheFormAndTheTitle() {
    AppFixture fixture;
    ContactForm* form = openAddForm(fixture, true);
    QVERIFY(form);
    QDateTimeEdit* date = control<TickedDateTimeField>(form, "DateField")->edit();
    QCOMPARE(date->date(), QDate(2012, 3, 13)); // local time, the default
    form->close();
    QTRY_VERIFY(fixture.app->contactEditing().form() == nullptr);

    // The command is a switch: this run turns UTC on, the one at the end turns it off again.
    fixture.app->dispatcher().run(Slot::LogTimesInUtc);
    QCOMPARE(fixture.app->mainWindow().statusLine()->message(),
             QStringLiteral("Info: Contact times and dates are now logged in UTC."));
    QCOMPARE(fixture.app->mainWindow().windowTitle(),
             QString::fromStdString(ClockTitle(fixture.clock.utc, true)));
    QVERIFY(fixture.app->mainWindow().windowTitle().endsWith(QStringLiteral(" UTC")));
    fixture.app->dispatcher().run(Slot::AddEntry);
    QTRY_VERIFY(fixture.app->contactEditing().form() != nullptr);
    form = fixture.app->contactEditing().form();
    // The fixture's clock stands at 21:05 UTC on the 12th while the local date is already the
    // 13th, so the date changes too, not just the time.
    QCOMPARE(control<TickedDateTimeField>(form, "DateField")->edit()->date(), QDate(2012, 3, 12));
    QCOMPARE(control<TickedDateTimeField>(form, "TimeField")->edit()->time(), QTime(21, 5));
    // Today is the UTC date now: the contact of the 13th is no duplicate of today's.
    QTest::keyClicks(form->callsignField(), QStringLiteral("DL1ABC"));
    choose(form, "BandCombo", QStringLiteral("20 Metres"));
    choose(form, "ModeCombo", QStringLiteral("SSB"));
    QVERIFY(control<QLabel>(form, "DuplicateLabel")->isHidden());
    QVERIFY(fixture.app->preferences().flag(Preference::LogTimesInUtc));

    fixture.app->dispatcher().run(Slot::LogTimesInUtc);
    QCOMPARE(fixture.app->mainWindow().windowTitle(), QString::fromStdString(ClockTitle(fixture.clock.time)));
    QVERIFY(!fixture.app->preferences().flag(Preference::LogTimesInUtc));
}

void FormAidsTest::withoutTheCountryFileTheFormWorksAsBefore() {
    AppFixture fixture;
    ContactForm* form = openAddForm(fixture, false);
    QVERIFY(form);
    QTest::keyClicks(form->callsignField(), QStringLiteral("DL1ABC"));
    // DL1ABC would give Germany with a country file; without one the preset from the locale stays.
    // Worked-before still answers, as it needs only the log.
    QCOMPARE(chosen(form, "CountryCombo"), QStringLiteral("United Kingdom"));
    QCOMPARE(control<QLabel>(form, "EntityLine")->text(), QString());
    QCOMPARE(control<QLabel>(form, "WorkedLine")->text().left(14), QStringLiteral("Worked 2 times"));
    // The message gives its reason in brackets, and that reason must name the file that was looked
    // for.
    QVERIFY2(m_statusWhenReady.startsWith(QStringLiteral("Info: Country lookup from the callsign is off (")),
             qPrintable(m_statusWhenReady));
    QVERIFY(m_statusWhenReady.contains(QStringLiteral("missing/cty.dat")));
}

QTEST_MAIN(FormAidsTest)
#include "FormAidsTest.moc"
