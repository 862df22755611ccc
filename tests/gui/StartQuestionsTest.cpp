/*
 * Checks the start questions first as a bare window and then through whole program runs. In the
 * runs, answers are queued in fixture.prompts.startAnswers before the questions are put, and
 * startProposals records each time they were put and with what values. An empty queue counts as a
 * cancelled window. The prompts belong to the fixture and not to the program, so their counts
 * carry on over a restart, which is how the tests see that nothing was asked a second time.
 */
#include "core/prefs/StartQuestions.h"
#include "core/commands/CommandSlots.h"
#include "core/help/TitleTexts.h"
#include "core/storage/sqlite/Database.h"
#include "gui/commands/StartQuestionsWindow.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/TickedDateTimeField.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "support/AppFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Found by object name; the result is null if the form has no such field.
TickedDateTimeField* dateField(ContactForm* form) {
    return form->findChild<TickedDateTimeField*>(QStringLiteral("DateField"));
}

// Goes through the dispatcher like the menu command does. The form belongs to the program, and
// callers check for null before using it.
ContactForm* openAddForm(AppFixture& fixture) {
    fixture.app->dispatcher().run(Slot::AddEntry);
    return fixture.app->contactEditing().form();
}

} // namespace

// The questions a logger must have answered, put once when a new log first opens and again from
// the Options menu.
class StartQuestionsTest final : public QObject {
    Q_OBJECT
private slots:
    void theWindowProposesAndReturnsTheAnswers();
    void answeredAtTheFirstStartTheyTakeEffectAtOnce();
    void declinedTheyAreNotPutAgainButTheMenuPutsThem();
    void aLogWithContactsIsNotInterrupted();
};

void StartQuestionsTest::theWindowProposesAndReturnsTheAnswers() {
    // The values are callsign, locator, UTC and time-and-date, in that order. No program is
    // needed, since the window takes its proposals directly.
    StartQuestionsWindow window(nullptr, {"G4ABC", "", true, true});
    QCOMPARE(window.windowTitle(), QStringLiteral("Setting up your log"));
    QCOMPARE(window.callsignField()->text(), QStringLiteral("G4ABC"));
    QVERIFY(window.utcChoice()->isChecked());
    QVERIFY(window.timeAndDateBox()->isChecked());
    bool saysWhy = false;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        saysWhy = saysWhy || label->text().startsWith(QStringLiteral("Recommended: radio amateurs"));
    }
    QVERIFY(saysWhy);
    // The proposed callsign has to go first, or the typed letters would be added to it.
    window.callsignField()->clear();
    QTest::keyClicks(window.callsignField(), QStringLiteral("dl1abc"));
    QTest::keyClicks(window.locatorField(), QStringLiteral(" JO31 "));
    window.localChoice()->click();
    // The box starts out checked, so one click clears it.
    window.timeAndDateBox()->click();
    const StartAnswers answers = window.answers();
    // Typed as "dl1abc" and " JO31 ": the answers hold the callsign in capitals and the locator
    // without the spaces around it.
    QCOMPARE(answers.callsign, std::string("DL1ABC"));
    QCOMPARE(answers.locator, std::string("JO31"));
    QVERIFY(!answers.utc);
    QVERIFY(!answers.timeAndDate);
}

void StartQuestionsTest::answeredAtTheFirstStartTheyTakeEffectAtOnce() {
    AppFixture fixture;
    // Queued before start(), because the questions are put during the start itself.
    fixture.prompts.startAnswers.append(StartAnswers{"G4ABC", "IO93fs", true, true});
    QVERIFY(fixture.start());
    QCOMPARE(fixture.prompts.startProposals.size(), 1);
    QCOMPARE(fixture.prompts.startProposals[0].callsign, std::string()); // no placeholder text
    // On a new log both choices are proposed as yes, even though neither is in force yet.
    QVERIFY(fixture.prompts.startProposals[0].utc && fixture.prompts.startProposals[0].timeAndDate);

    MainWindow& window = fixture.app->mainWindow();
    QCOMPARE(window.operatorCallsign()->text(), QStringLiteral("G4ABC"));
    QCOMPARE(window.operatorLocation()->text(), QStringLiteral("IO93fs"));
    QCOMPARE(window.statusLine()->message(),
             QStringLiteral("Info: Your answers have been saved in the log."));
    // The expected title is built from the clock's UTC time, so a title still showing local time
    // would fail.
    QCOMPARE(window.windowTitle(), QString::fromStdString(ClockTitle(fixture.clock.utc, true)));

    fixture.app->options().formfade = 0;
    ContactForm* form = openAddForm(fixture);
    QVERIFY(form);
    QVERIFY(dateField(form)->isTicked());
    QVERIFY(form->findChild<TickedDateTimeField*>(QStringLiteral("TimeField"))->isTicked());
    // The fixture's local date is 13 March while its UTC date is the 12th, so the day alone tells
    // which of the two the form used.
    QCOMPARE(dateField(form)->edit()->date(), QDate(2012, 3, 12)); // the UTC date
}

void StartQuestionsTest::declinedTheyAreNotPutAgainButTheMenuPutsThem() {
    AppFixture fixture;
    QVERIFY(fixture.start()); // the scripted window is cancelled
    QCOMPARE(fixture.prompts.startProposals.size(), 1);
    // Cancelling also counts as having been asked; without this flag the next start would put the
    // questions again.
    QVERIFY(fixture.app->preferences().flag(Preference::StartQuestionsAsked));
    // The proposal said yes to UTC, but a cancelled window must not put its proposals into force.
    QVERIFY(!fixture.app->preferences().flag(Preference::LogTimesInUtc));
    fixture.app->options().formfade = 0;
    ContactForm* form = openAddForm(fixture);
    QVERIFY(form);
    QVERIFY(!dateField(form)->isTicked()); // as the form always was
    form->close();
    // The form goes away only once the event loop has run, so the test waits for that before it
    // quits.
    QTRY_VERIFY(fixture.app->contactEditing().form() == nullptr);
    QVERIFY(fixture.quit());

    fixture.app.reset();
    // Only another name for the same fixture, so the second start finds the same folder and log.
    AppFixture& same = fixture;
    QVERIFY(same.start());
    QCOMPARE(same.prompts.startProposals.size(), 1); // not put again

    QAction* item = same.app->mainWindow().findChild<QAction*>(QStringLiteral("StartQuestionsMenuItem"));
    QVERIFY(item);
    // The queue was empty until now; this answer is for the window the menu item is about to open.
    same.prompts.startAnswers.append(StartAnswers{"", "", true, false});
    item->trigger();
    // trigger() runs the command before it returns, so the second proposal is already recorded.
    QCOMPARE(same.prompts.startProposals.size(), 2);
    QVERIFY(!same.prompts.startProposals[1].utc); // what is in force is proposed
    QVERIFY(same.app->preferences().flag(Preference::LogTimesInUtc));
    QVERIFY(same.app->mainWindow().windowTitle().endsWith(QStringLiteral(" UTC")));
}

// The first start puts the questions and gets them cancelled. The count must then stay at one when
// the log has a contact but no longer any note of having asked.
void StartQuestionsTest::aLogWithContactsIsNotInterrupted() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->dispatcher().run(Slot::AddEntry);
    ContactForm* form = fixture.app->contactEditing().form();
    QVERIFY(form);
    form->callsignField()->setText(QStringLiteral("W1AW"));
    QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    // Quitting comes before the direct access below, so the contact is stored and the program has
    // finished with the log.
    QVERIFY(fixture.quit());
    // A log of an earlier version: contacts, and the question never put.
    {
        Database db = Database::open(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString());
        // This removes the note that the questions were asked, which leaves the saved contact as
        // the only thing to hold them back.
        QVERIFY(db.execute("DELETE FROM preferences"));
    }
    fixture.app.reset();
    QVERIFY(fixture.start());
    QCOMPARE(fixture.prompts.startProposals.size(), 1); // only the first start of the new log
}

QTEST_MAIN(StartQuestionsTest)
#include "StartQuestionsTest.moc"
