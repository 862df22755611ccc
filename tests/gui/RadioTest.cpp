/*
 * Runs the whole application against a dummy radio server on a local port and checks what a user
 * would see of it. The tests tune the server with text commands and point the application's radio
 * at its port. Then they watch the reading reach the main window's radio line, the open contact
 * form and the first line of the add-many editor. Readings arrive by polling, so a test first
 * waits for a sign that the new one is in and only then compares the other values directly. One
 * test tunes nothing and uses a port with no server behind it.
 */
#include "core/commands/CommandSlots.h"
#include "core/prefs/Preferences.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/MultiAddOperations.h"
#include "gui/radio/RadioOperations.h"
#include "gui/radio/RadioWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "support/AppFixture.h"

#include "../core/support/DummyRadioServer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Upper limit in milliseconds for one wait. The QTRY macros go on as soon as their condition
// holds, so a generous limit costs time only when a test fails.
constexpr int kWait = 10000;
// Shared by the status line checks and the count in the run log, so both look for the same
// wording.
const QString kOutage = QStringLiteral("The radio is not answering");

// Counts how often the text stands in the log on disk, which is how the tests tell one report from
// a report at each failed attempt. A log that cannot be opened counts as 0, so a check for exactly
// 1 fails instead of passing by accident.
int runLogMentions(const AppFixture& fixture, const QString& text) {
    QFile log(fixture.path("Temporary/Vardel(c) v5.00.Log"));
    if (!log.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return QString::fromUtf8(log.readAll()).count(text);
}

} // namespace

class RadioTest final : public QObject {
    Q_OBJECT
private slots:
    void theFormFollowsTheRadioButNeverWhatWasTyped();
    void aDeadRadioIsSaidOnceAndTheFormStaysResponsive();
    void aWrongPortIsSaidOnce();
    void addManysFirstLineHoldsTheRadiosValues();
    void theRadioWindowChecksStoresAndApplies();
};

// Takes the form through three stages: filled from the radio when it opens, following while
// untouched, and keeping what the user entered while the radio moves on.
void RadioTest::theFormFollowsTheRadioButNeverWhatWasTyped() {
    DummyRadioServer server;
    QVERIFY(server.running());
    QVERIFY(server.tune("F 14074000"));
    QVERIFY(server.tune("M USB 0"));
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QLabel* line = window.radioLine();
    QVERIFY(!line->isVisible()); // the radio is off by default
    fixture.app->radio().apply(NetworkRadioAt(server.port()));
    // A reading must be in before the form opens, because the checks on the new form compare at
    // once without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(line->text(), QStringLiteral("Radio: 14.074 MHz USB"), kWait);
    QVERIFY(line->isVisible());

    fixture.app->dispatcher().run(Slot::AddEntry);
    ContactForm* form = fixture.app->contactEditing().form();
    QVERIFY(form != nullptr);
    // The server's 14074000 hertz appear as 14.074 MHz, which lies in the 20 metre band, and its
    // USB becomes SSB in the form although the radio line still says USB.
    QCOMPARE(form->frequencyCombo()->currentText(), QStringLiteral("14.074"));
    QCOMPARE(form->bandCombo()->currentText(), QStringLiteral("20 Metres"));
    QCOMPARE(form->modeCombo()->currentText(), QStringLiteral("SSB"));

    // Tuned from outside while the form is open: the form follows.
    QVERIFY(server.tune("F 7074000"));
    // Frequency and mode are two separate commands, so a poll can fall between them. That is why
    // each field below gets its own wait.
    QVERIFY(server.tune("M PKTUSB 0"));
    QTRY_COMPARE_WITH_TIMEOUT(form->frequencyCombo()->currentText(), QStringLiteral("7.074"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(form->modeCombo()->currentText(), QStringLiteral("FT8"), kWait);
    QCOMPARE(form->bandCombo()->currentText(), QStringLiteral("40 Metres"));

    // The user types a frequency and picks a mode with the keyboard: those stay, and the band
    // stays with the typed frequency instead of the radio.
    QLineEdit* frequency = form->frequencyCombo()->lineEdit();
    // Selecting the text first makes the typed digits replace the radio's 7.074 instead of being
    // added to it.
    frequency->selectAll();
    // Sent as key events because setText would not count as editing: a line edit emits textEdited
    // only for the user's changes.
    QTest::keyClicks(frequency, QStringLiteral("7.0305"));
    form->modeCombo()->setFocus();
    QTest::keyClick(form->modeCombo(), Qt::Key_Down);
    // Whatever entry Down reached is remembered. It has to differ from FT8, or the later check
    // could not tell the user's choice from the radio's old value.
    const QString pickedMode = form->modeCombo()->currentText();
    QVERIFY(pickedMode != QStringLiteral("FT8"));
    QVERIFY(server.tune("F 21074000"));
    QVERIFY(server.tune("M CW 0"));
    // The form must not change here, so it offers nothing to wait for. The radio line shows that
    // the new reading has arrived; without this wait the comparisons below could pass before it
    // did.
    QTRY_COMPARE_WITH_TIMEOUT(line->text(), QStringLiteral("Radio: 21.074 MHz CW"), kWait);
    QCOMPARE(form->frequencyCombo()->currentText(), QStringLiteral("7.0305"));
    QCOMPARE(form->modeCombo()->currentText(), pickedMode);
    // 7.0305 MHz lies in the 40 metre band and 21.074 MHz does not, so a band taken from the radio
    // would show here.
    QCOMPARE(form->bandCombo()->currentText(), QStringLiteral("40 Metres"));

    QVERIFY(fixture.quit());
}

// Loses the radio while a form is open, then brings it back, counting the outage reports in the
// log along the way.
void RadioTest::aDeadRadioIsSaidOnceAndTheFormStaysResponsive() {
    DummyRadioServer server;
    QVERIFY(server.running());
    QVERIFY(server.tune("F 3573000"));
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    fixture.app->radio().apply(NetworkRadioAt(server.port()));
    // Only the frequency was tuned, so the text is compared up to the frequency and the mode after
    // it is left open.
    QTRY_VERIFY_WITH_TIMEOUT(window.radioLine()->text().startsWith(QStringLiteral("Radio: 3.573 MHz")),
                             kWait);
    fixture.app->dispatcher().run(Slot::AddEntry);
    ContactForm* form = fixture.app->contactEditing().form();
    QVERIFY(form != nullptr);
    QCOMPARE(form->frequencyCombo()->currentText(), QStringLiteral("3.573"));

    server.kill();
    QTRY_VERIFY_WITH_TIMEOUT(window.statusLine()->message().contains(kOutage), kWait);
    QVERIFY(!window.radioLine()->isVisible());
    // Keystrokes reach the form while the poller keeps knocking at the dead radio.
    form->callsignField()->setFocus();
    QTest::keyClicks(form->callsignField(), QStringLiteral("xx1ab"));
    // Typed in small letters and shown in capitals, so the field's own handling of keys is still
    // at work during the outage.
    QCOMPARE(form->callsignField()->text(), QStringLiteral("XX1AB"));
    QTest::qWait(6 * kShortestPollMs); // several failed reconnects
    QCOMPARE(runLogMentions(fixture, kOutage), 1);
    // The form keeps the last values the radio gave.
    QCOMPARE(form->frequencyCombo()->currentText(), QStringLiteral("3.573"));

    // The radio comes back: said in the status line, and the form follows again.
    server.start();
    QVERIFY(server.running());
    // One kilohertz away from the old 3.573, so the form can show 3.574 only from a new reading.
    // The settings are not applied again, so the application must reconnect by itself at the port
    // it was given.
    QVERIFY(server.tune("F 3574000"));
    QTRY_COMPARE_WITH_TIMEOUT(form->frequencyCombo()->currentText(), QStringLiteral("3.574"), kWait);
    QVERIFY(window.radioLine()->isVisible());
    QCOMPARE(runLogMentions(fixture, kOutage), 1);
    QCOMPARE(form->callsignField()->text(), QStringLiteral("XX1AB"));
    QVERIFY(fixture.quit());
}

void RadioTest::aWrongPortIsSaidOnce() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    // Nothing is started on this port, so connecting fails from the first attempt and no reading
    // ever comes before the outage.
    const int port = FreeLocalPort();
    fixture.app->radio().apply(NetworkRadioAt(port));
    const QString expected = QStringLiteral("Error: ") + kOutage +
                             QStringLiteral("; trying again in the background. Could not connect to the "
                                            "radio at 127.0.0.1:%1: the radio or its port could not be "
                                            "reached.")
                                 .arg(port);
    // Compared whole, so the status line must name the address and the port that were tried.
    QTRY_COMPARE_WITH_TIMEOUT(window.statusLine()->message(), expected, kWait);
    QTest::qWait(6 * kShortestPollMs);
    QCOMPARE(runLogMentions(fixture, kOutage), 1);
    QVERIFY(!window.radioLine()->isVisible());
    QVERIFY(fixture.quit());
}

void RadioTest::addManysFirstLineHoldsTheRadiosValues() {
    DummyRadioServer server;
    QVERIFY(server.running());
    QVERIFY(server.tune("F 14074000"));
    QVERIFY(server.tune("M LSB 0"));
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->radio().apply(NetworkRadioAt(server.port()));
    // The add-many window takes its first line from the reading present when it opens, so one has
    // to be there first.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.app->radio().reading().has_value(), kWait);
    fixture.app->dispatcher().run(Slot::AddManyEntries);
    QPlainTextEdit* editor = fixture.app->multiAdd().window()->editor();
    // The place before the first slash is left empty for the callsign and the cursor waits there
    // at 0. LSB gives SSB, just as USB does in the form.
    QCOMPARE(editor->toPlainText(), QStringLiteral(" / 14.074 / SSB / "));
    QCOMPARE(editor->textCursor().position(), 0);
    QVERIFY(server.tune("F 14075000"));
    QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), QStringLiteral(" / 14.075 / SSB / "), kWait);
    // Once typed into, the editor is the user's.
    QTest::keyClicks(editor, QStringLiteral("XX1AB"));
    QVERIFY(server.tune("F 7074000"));
    // The editor must stay as it is, so the wait is on the reading itself.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.app->radio().reading()->hertz == 7'074'000, kWait);
    // The keys went in at the front, so the cursor was still at 0 after the line had been refilled
    // with 14.075. From then on 7.074 no longer reaches it.
    QCOMPARE(editor->toPlainText(), QStringLiteral("XX1AB / 14.075 / SSB / "));
    QVERIFY(fixture.quit());
}

void RadioTest::theRadioWindowChecksStoresAndApplies() {
    DummyRadioServer server;
    QVERIFY(server.running());
    QVERIFY(server.tune("F 28074000"));
    QVERIFY(server.tune("M USB 0"));
    {
        AppFixture fixture;
        QVERIFY(fixture.start());
        RadioOperations& radio = fixture.app->radio();
        // The window has its own command slot; its default shortcut opens it.
        QTest::keyClick(&fixture.app->mainWindow(), Qt::Key_R, Qt::ControlModifier);
        RadioWindow* window = radio.window();
        QVERIFY(window != nullptr);
        QVERIFY(!window->enabledBox()->isChecked());
        QCOMPARE(window->hostField()->text(), QStringLiteral("localhost"));
        QCOMPARE(window->portField()->value(), 4532);

        // The model list is the library's, and the search narrows it.
        QVERIFY(window->modelList()->count() > 100);
        QVERIFY(!window->modelSearch()->isEnabled()); // serial fields wait for a serial radio
        // The search box is disabled until a serial radio is chosen, and a disabled box takes no
        // typing.
        window->serialChoice()->click();
        QTest::keyClicks(window->modelSearch(), QStringLiteral("dummy"));
        int shown = 0;
        for (int row = 0; row < window->modelList()->count(); ++row) {
            // Rows that do not match are hidden, not removed, so count() stays the same and the
            // visible ones have to be counted.
            shown += window->modelList()->item(row)->isHidden() ? 0 : 1;
        }
        QVERIFY(shown >= 1 && shown < 10);
        window->networkChoice()->click();

        // A host with a blank is refused and nothing is stored or started.
        QTest::mouseClick(window->enabledBox(), Qt::LeftButton, {}, QPoint(5, 5));
        window->hostField()->setText(QStringLiteral("my radio"));
        window->portField()->setValue(server.port());
        QTest::mouseClick(window->saveButton(), Qt::LeftButton);
        QVERIFY(window->findChild<QLabel*>(QStringLiteral("RadioProblem"))
                    ->text()
                    .contains(QStringLiteral("host")));
        QVERIFY(!radio.settings().enabled);

        window->hostField()->setText(QStringLiteral("127.0.0.1"));
        // Only the host has changed since the refusal; the ticked box and the port are still as
        // entered.
        QTest::mouseClick(window->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(radio.window() == nullptr); // saved and closed
        QTRY_COMPARE_WITH_TIMEOUT(fixture.app->mainWindow().radioLine()->text(),
                                  QStringLiteral("Radio: 28.074 MHz USB"), kWait);
        // The log holds what was saved, for the next start.
        Preferences stored;
        QCOMPARE(fixture.app->logbook().loadPreferences(stored), std::nullopt);
        QCOMPARE(ReadRadioSettings(stored), radio.settings());
        // The port is also compared with the server's own, since the line above would hold as well
        // if both sides had kept the default 4532.
        QCOMPARE(ReadRadioSettings(stored).port, server.port());
        QVERIFY(fixture.quit());
    }
}

QTEST_MAIN(RadioTest)
#include "RadioTest.moc"
