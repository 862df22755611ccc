// FT8 programs sending to the running program: a sender here writes real datagrams with Qt's own
// data stream, laid out from the published message description, to a free localhost port.
#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"
#include "core/links/ListenerSettings.h"
#include "core/prefs/Preferences.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/ContactForm.h"
#include "gui/links/LinkOperations.h"
#include "gui/links/ListenerWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUdpSocket>

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Upper limit in milliseconds for waits on the network or on worker activity. The waits end as
// soon as their condition holds, so a large value costs time only when a test fails.
constexpr int kWait = 10000;
const QByteArray kId = QByteArrayLiteral("WSJT-X");

// Writes the common header, then lets the body add its fields to the same stream. QDataStream puts
// a 32-bit length before each byte array, so with the id "WSJT-X" the header takes 4 + 4 + 4 + (4
// + 6) = 22 bytes. Field widths follow the C++ types passed in, so an int in place of a quint64
// would shift everything after it.
QByteArray message(quint32 type, const QByteArray& id, const std::function<void(QDataStream&)>& body = {}) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The version fixes how Qt encodes types such as dates and colours. The test that reads the
    // answers has to set the same one.
    out.setVersion(QDataStream::Qt_5_4);
    out << quint32(0xadbccbda) << quint32(3) << type << id;
    if (body) {
        body(out);
    }
    return bytes;
}

QByteArray heartbeat() {
    return message(0, kId,
                   [](QDataStream& out) { out << quint32(3) << QByteArray("2.7.0") << QByteArray("r1"); });
}

// Only the DX call and the dial frequency vary. The frequency is in hertz, so the default
// 14,074,000 appears as 14.074 in the program line.
QByteArray status(const QByteArray& dxCall, quint64 dialHz = 14'074'000) {
    return message(1, kId, [&](QDataStream& out) {
        out << dialHz << QByteArray("FT8") << dxCall << QByteArray("-10") << QByteArray("FT8") << true
            << false << false << quint32(1500) << quint32(1500) << QByteArray("G4XYZ") << QByteArray("IO91")
            << QByteArray("FN31") << false << QByteArray() << false << quint8(0) << quint32(0xffffffff)
            << quint32(15) << QByteArray("Default");
    });
}

// Describes the same contact as loggedAdif: same call, start at 21:03 on 12 March 2012, 14,075,512
// Hz and FT8. The two must stay in step, because the tests expect the listener to treat them as
// one contact. The end time, 21:04, comes first in the message and the start time follows later.
QByteArray qsoLogged(const QByteArray& call) {
    const QDate day(2012, 3, 12);
    return message(5, kId, [&](QDataStream& out) {
        out << QDateTime(day, QTime(21, 4), Qt::UTC) << call << QByteArray("FN31") << quint64(14'075'512)
            << QByteArray("FT8") << QByteArray("-05") << QByteArray("+02") << QByteArray("50")
            << QByteArray("tnx") << QByteArray("Hiram") << QDateTime(day, QTime(21, 3), Qt::UTC)
            << QByteArray() << QByteArray("G4XYZ") << QByteArray("IO91") << QByteArray() << QByteArray();
    });
}

// ADIF gives each value's length in its tag, so the call's length is computed: K1ABC yields
// <call:5>. The other lengths are written by hand and must be changed together with their values.
QByteArray loggedAdif(const QByteArray& call) {
    const QByteArray adif =
        "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n<call:" + QByteArray::number(call.size()) + ">" +
        call +
        " <gridsquare:4>FN31 <mode:3>FT8 <rst_sent:3>-05 <rst_rcvd:3>+02 <qso_date:8>20120312 "
        "<time_on:6>210300 <band:3>20m <freq:9>14.075512 <name:5>Hiram <EOR>";
    return message(12, kId, [&](QDataStream& out) { out << adif; });
}

// A decode carries an audio offset (1234) but no dial frequency or band, so a test that depends on
// the band has to send a status first.
QByteArray decode(const QByteArray& text) {
    return message(2, kId, [&](QDataStream& out) {
        out << true << QTime(21, 10, 15) << qint32(-12) << 0.2 << quint32(1234) << QByteArray("~") << text
            << false << false;
    });
}

// Binding to port 0 lets the system pick an unused port. The probe closes on return, which frees
// the number for the listener to bind.
quint16 freePort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Starts from what an untouched Preferences object yields and overrides two fields, so the other
// listener settings keep their defaults.
ListenerSettings listenerAt(quint16 port) {
    ListenerSettings settings = ReadListenerSettings(Preferences());
    settings.enabled = true;
    settings.port = port;
    return settings;
}

// Opens a connection of its own to the file, so it counts what has really been written. A failed
// read gives -1, which cannot be mistaken for no contacts.
long long storedContacts(AppFixture& fixture, const char* callsign) {
    SilentReporter reporter;
    Database db = Database::open(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString());
    Statement count = db.query("SELECT COUNT(*) FROM vardel WHERE callsign = ?", {std::string(callsign)});
    return count.next() ? count.integer(0) : -1;
}

// Counts occurrences, not lines. A log that cannot be opened counts as 0, so an expected count of
// 1 also proves that the file exists.
int runLogMentions(const AppFixture& fixture, const QString& text) {
    QFile log(fixture.path("Temporary/Vardel(c) v5.00.Log"));
    return log.open(QIODevice::ReadOnly) ? static_cast<int>(QString::fromUtf8(log.readAll()).count(text)) : 0;
}

// The program that sends: its own socket, to which the listener's answers come back.
struct Sender {
    // The socket is bound at once, so it has a port to which the listener can answer before the
    // first datagram leaves.
    explicit Sender(quint16 to) : port(to) { socket.bind(QHostAddress::LocalHost, 0); }
    void send(const QByteArray& bytes) {
        socket.writeDatagram(bytes, QHostAddress::LocalHost, port);
        QTest::qWait(1); // let the datagrams go in order
    }
    quint16 port;
    QUdpSocket socket;
};

} // namespace

class ProgramLinkTest final : public QObject {
    Q_OBJECT
private slots:
    void aLoggedContactAppearsOnceInTheListAndTheStatusLine();
    void aNewFormTakesTheProgramsValuesButNeverTypedOnes();
    void decodedCallsAreAnsweredWithTheirColour();
    void theWindowStoresItsSettingsAndAPortInUseIsSaid();
    void aFloodLosesNoContactAndTheWindowKeepsAnswering();

private:
    static bool listen(AppFixture& fixture, quint16 port) {
        // Applying the settings does not mean the port is open yet, so this waits until the
        // listener reports that it is. Datagrams sent earlier would be lost, as UDP does not hold
        // them for a later receiver.
        fixture.app->links().apply(listenerAt(port));
        return QTest::qWaitFor([&] { return fixture.app->links().listening(); }, kWait);
    }
};

void ProgramLinkTest::aLoggedContactAppearsOnceInTheListAndTheStatusLine() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(!window.programLine()->isVisible()); // off by default
    const quint16 port = freePort();
    QVERIFY(listen(fixture, port));
    Sender sender(port);
    sender.send(heartbeat());
    sender.send(status("K1ABC"));
    QTRY_COMPARE_WITH_TIMEOUT(window.programLine()->text(), QStringLiteral("WSJT-X 14.074 FT8 DX K1ABC"),
                              kWait);
    QVERIFY(window.programLine()->isVisible());

    // The row count is compared with this starting value, so the test does not depend on how many
    // contacts the fixture begins with.
    const int rowsBefore = fixture.app->contactList().rowCount();
    sender.send(qsoLogged("K1ABC"));
    sender.send(loggedAdif("K1ABC"));
    QTRY_COMPARE_WITH_TIMEOUT(window.statusLine()->message(),
                              QStringLiteral("Info: Logged K1ABC (FT8, 20 Metres) from WSJT-X"), kWait);
    QCOMPARE(fixture.app->contactList().rowCount(), rowsBefore + 1);
    // The pair's wait is over and a resend of both comes: still one contact.
    QTest::qWait(2000);
    sender.send(qsoLogged("K1ABC"));
    // The resent ADIF spells the call in lower case, so recognising the duplicate must not depend
    // on the case of the letters.
    sender.send(loggedAdif("k1abc"));
    QTest::qWait(2000);
    QCOMPARE(fixture.app->contactList().rowCount(), rowsBefore + 1);
    QCOMPARE(storedContacts(fixture, "K1ABC"), 1LL);
    QCOMPARE(fixture.app->links().pendingContacts(), std::size_t{0});
    // The log must mention the contact once as well, which shows that the resend was not announced
    // a second time.
    QCOMPARE(runLogMentions(fixture, QStringLiteral("Logged K1ABC (FT8, 20 Metres) from WSJT-X")), 1);

    // Hostile datagrams are counted and log nothing.
    QByteArray cut = qsoLogged("W1AW");
    // The message ends with two empty byte arrays of 4 bytes each, so cutting 9 bytes removes both
    // and the last letter of "IO91". That field still claims 4 bytes but has 3 left.
    cut.chop(9);
    // One byte follows a message that is otherwise complete, so a reader that stops after the last
    // known field without checking for the end would accept it.
    QByteArray overlong = loggedAdif("W1AW") + "x";
    QByteArray badMagic = loggedAdif("W1AW");
    badMagic[0] = 'X';
    for (const QByteArray& bad : {cut, overlong, badMagic}) {
        sender.send(bad);
    }
    // Exactly 3 also shows that the valid datagrams before them, resends included, were not
    // counted as dropped.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.app->links().droppedCount(), qint64{3}, kWait);
    QCOMPARE(storedContacts(fixture, "W1AW"), 0LL);

    // A program that closes is shown as gone and its line goes.
    sender.send(message(6, kId));
    QTRY_VERIFY_WITH_TIMEOUT(!window.programLine()->isVisible(), kWait);
    QVERIFY(fixture.app->links().programLines().value(0).endsWith(QStringLiteral(": gone")));
    QVERIFY(fixture.quit());
}

void ProgramLinkTest::aNewFormTakesTheProgramsValuesButNeverTypedOnes() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    const quint16 port = freePort();
    QVERIFY(listen(fixture, port));
    Sender sender(port);
    sender.send(status("DL1ABC", 7'074'000));
    // The visible line proves that the status has been taken in. Opening the form earlier could
    // find no values to fill in.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.app->mainWindow().programLine()->isVisible(), kWait);

    fixture.app->dispatcher().run(Slot::AddEntry);
    ContactForm* form = fixture.app->contactEditing().form();
    QVERIFY(form != nullptr);
    QCOMPARE(form->callsignField()->text(), QStringLiteral("DL1ABC"));
    // 7,074,000 Hz becomes 7.074 in the form, and the band is derived from it as 40 Metres.
    QCOMPARE(form->frequencyCombo()->currentText(), QStringLiteral("7.074"));
    QCOMPARE(form->bandCombo()->currentText(), QStringLiteral("40 Metres"));
    QCOMPARE(form->modeCombo()->currentText(), QStringLiteral("FT8"));

    // The program moves on: the form follows until the user types.
    sender.send(status("EA8XX", 14'074'000));
    QTRY_COMPARE_WITH_TIMEOUT(form->callsignField()->text(), QStringLiteral("EA8XX"), kWait);
    QCOMPARE(form->frequencyCombo()->currentText(), QStringLiteral("14.074"));
    // Selecting everything makes the typed call replace the old one. Real key events are used
    // because QLineEdit does not emit textEdited for setText, so a form that watches for typing
    // could miss it.
    form->callsignField()->selectAll();
    QTest::keyClicks(form->callsignField(), QStringLiteral("G4ABC"));
    sender.send(status("W1AW", 21'074'000));
    // The frequency was not typed, so it still follows, and its change proves that the new status
    // arrived. Only after that does the unchanged callsign below mean anything.
    QTRY_COMPARE_WITH_TIMEOUT(form->frequencyCombo()->currentText(), QStringLiteral("21.074"), kWait);
    QCOMPARE(form->callsignField()->text(), QStringLiteral("G4ABC"));
    QVERIFY(fixture.quit());
}

void ProgramLinkTest::decodedCallsAreAnsweredWithTheirColour() {
    AppFixture fixture;
    // Creates the program without starting it, so the country file and the worked contacts are in
    // place when it starts and reads them.
    fixture.create();
    QFile countries(fixture.path("cty.dat"));
    QVERIFY(countries.open(QIODevice::WriteOnly));
    // Three entities are enough for the cases below: DL calls fall under Germany, EA calls under
    // Spain and W calls under the United States.
    countries.write("Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DA,DL;\n"
                    "Spain:                    14:  37:  EU:   40.37:     4.88:    -1.0:  EA:\n    EA;\n"
                    "United States of America: 05:  08:  NA:   37.60:    91.87:     5.0:  K:\n    K,W;\n");
    countries.close();
    fixture.app->setLoggingAidsFiles(fixture.path("cty.dat").toStdString(),
                                     fixture.path("none").toStdString());
    {
        // Worked: DL1ABC today (UTC 2012-03-12) and DL1ABE before on 20 Metres FT8, Spain only on 40.
        QDir().mkpath(fixture.path("Database"));
        SilentReporter reporter;
        Database db =
            OpenDatabase(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString(), reporter).database;
        const char* contacts[][4] = {{"DL1ABC", "2012-03-12", "20 Metres", "FT8"},
                                     {"DL1ABE", "2012-01-01", "20 Metres", "FT8"},
                                     {"EA1AA", "2011-01-01", "40 Metres", "FT8"}};
        for (const auto& c : contacts) {
            QVERIFY(db.execute("INSERT INTO vardel(callsign, date, band, mode) VALUES(?,?,?,?)",
                               {std::string(c[0]), std::string(c[1]), std::string(c[2]), std::string(c[3])}));
        }
    }
    QVERIFY(fixture.start());
    // The colours depend on the country file and the earlier contacts, so no decode may be sent
    // before these are loaded.
    QVERIFY(QTest::qWaitFor([&] { return fixture.app->loggingAidsReady(); }, kWait));
    const quint16 port = freePort();
    QVERIFY(listen(fixture, port));
    Sender sender(port);
    // Sets 14.074 MHz and FT8 with no DX call. The decodes are judged against that band and mode,
    // which is why Spain, worked on 40 Metres, counts as new on 20.
    sender.send(status(""));
    const struct {
        QByteArray message;
        QByteArray call;
        QColor background;
    } cases[] = {
        {"CQ W1AW FN31", "W1AW", QColor(QStringLiteral("#ff4040"))},      // a new entity
        {"CQ DX EA3BB JN11", "EA3BB", QColor(QStringLiteral("#ffa040"))}, // Spain, new on 20
        {"CQ DL1ABE JO31", "DL1ABE", QColor(QStringLiteral("#a0c8ff"))},  // worked before
        {"CQ POTA DL1ABC", "DL1ABC", QColor(QStringLiteral("#c0c0c0"))},  // today: a duplicate
    };
    for (const auto& c : cases) {
        sender.send(decode(c.message));
    }
    // Answered once each: a decode of nobody new, a message that is not a CQ, and a repeat get none.
    sender.send(decode("CQ DL7XX JO62"));
    // Together with the line before and after, this must add no answer. Germany is already worked
    // on 20 Metres FT8, so DL7XX, itself not in the log, brings nothing new.
    sender.send(decode("G4XYZ W1AW -05"));
    sender.send(decode("CQ W1AW FN31"));
    // Answers are read in the order the decodes were sent, so the listener has to reply in that
    // order too.
    for (const auto& c : cases) {
        QVERIFY2(QTest::qWaitFor([&] { return sender.socket.hasPendingDatagrams(); }, kWait),
                 c.message.constData());
        QDataStream in(sender.socket.receiveDatagram().data());
        in.setVersion(QDataStream::Qt_5_4);
        quint32 magic = 0;
        quint32 schema = 0;
        quint32 type = 0;
        QByteArray id;
        QByteArray call;
        QColor background;
        QColor foreground;
        // Starts as true so that the false expected below must have come from the datagram and not
        // from the initial value.
        bool last = true;
        in >> magic >> schema >> type >> id >> call >> background >> foreground >> last;
        // A good status shows that no field was short, and atEnd shows that nothing follows the
        // last one. Together they pin the exact layout of the answer.
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(magic, 0xadbccbdaU);
        QCOMPARE(type, 13U);
        QCOMPARE(id, kId);
        QCOMPARE(call, c.call);
        QCOMPARE(background, c.background);
        QCOMPARE(foreground, QColor(Qt::black));
        QVERIFY(!last);
    }
    // Absence cannot be waited for, so a fixed half second gives an unwanted extra answer time to
    // arrive.
    QTest::qWait(500);
    QVERIFY(!sender.socket.hasPendingDatagrams());
    QVERIFY(fixture.quit());
}

void ProgramLinkTest::theWindowStoresItsSettingsAndAPortInUseIsSaid() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    // Stays bound until the end of the test, which keeps the port occupied when the listener tries
    // to open it.
    QUdpSocket taken;
    QVERIFY(taken.bind(QHostAddress::LocalHost, 0));

    // The window has its own command slot; its default shortcut opens it.
    QTest::keyClick(&fixture.app->mainWindow(), Qt::Key_L, Qt::ControlModifier);
    ListenerWindow* window = fixture.app->links().window();
    QVERIFY(window != nullptr);
    QVERIFY(!window->enabledBox()->isChecked());
    QCOMPARE(window->addressField()->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(window->portField()->value(), 2237);

    // A group that is not a multicast address is refused and nothing is stored.
    window->enabledBox()->setChecked(true);
    window->groupField()->setText(QStringLiteral("10.0.0.1"));
    QTest::mouseClick(window->saveButton(), Qt::LeftButton);
    // The window staying open after Save is the sign of refusal, and the flag below shows that the
    // ticked box was not stored on its own.
    QVERIFY(fixture.app->links().window() != nullptr);
    QVERIFY(!fixture.app->preferences().flag(Preference::ListenerEnabled));

    window->groupField()->clear();
    window->portField()->setValue(taken.localPort());
    // The spy is connected before the click, so the signal is caught even if it is emitted while
    // the click is still being handled.
    QSignalSpy opened(&fixture.app->links(), &LinkOperations::opened);
    QTest::mouseClick(window->saveButton(), Qt::LeftButton);
    QVERIFY(fixture.app->preferences().flag(Preference::ListenerEnabled));
    QCOMPARE(fixture.app->preferences().number(Preference::ListenerPort), std::int64_t{taken.localPort()});
    // The signal reports that the attempt to open has finished, not that it succeeded: listening()
    // is still false afterwards. The settings above are stored even though the port cannot be
    // used.
    QVERIFY(opened.wait(kWait));
    QVERIFY(!fixture.app->links().listening());
    QVERIFY2(fixture.app->links().openProblem().contains(QStringLiteral("in use")),
             qPrintable(fixture.app->links().openProblem()));
    QVERIFY(fixture.app->mainWindow().statusLine()->message().contains(QStringLiteral("in use")));
    QVERIFY(fixture.quit());
}

void ProgramLinkTest::aFloodLosesNoContactAndTheWindowKeepsAnswering() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    const quint16 port = freePort();
    QVERIFY(listen(fixture, port));
    {
        Sender sender(port);
        sender.send(status("K1ABC"));
    }
    // Decodes at about 10,000 a second for two seconds from another thread, a logged contact
    // every 4,000 of them. How long the window thread paused is printed (its goal is measured
    // by hand, not asserted here); no contact may be lost.
    const QByteArray cq = decode("CQ W1AW FN31");
    std::atomic<bool> done{false};
    // The socket is created inside the thread because a QUdpSocket must be used in the thread it
    // belongs to. The lambda refers to locals of the test, so the thread has to be joined before
    // they go out of scope.
    std::thread flood([&] {
        QUdpSocket socket;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20'000; ++i) {
            // The remainder is 1999 for i = 1999, 5999, 9999, 13999 and 17999, which gives the
            // five calls looked up at the end. Changing the loop count or the divisor means
            // changing that list.
            socket.writeDatagram(i % 4000 == 1999 ? loggedAdif("FL" + QByteArray::number(i) + "X") : cq,
                                 QHostAddress::LocalHost, port);
            // Each datagram has a due time of i times 100,000 ns: number 10,000 is due at 1 second
            // and the last at about 2. Pacing against one clock lets a late sender catch up
            // instead of drifting.
            while (clock.nsecsElapsed() < qint64{i} * 100'000) {
                std::this_thread::yield();
            }
        }
        done = true;
    });
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer beat;
    // The timer fires only while the window thread runs its event loop, so the time between two
    // beats, normally about 10 ms, grows by as long as the thread was held up.
    QObject::connect(&beat, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    beat.start(10);
    // qWaitFor keeps processing events, so the beat and the window go on working while the flood
    // runs. A plain join here would block the very thread being measured.
    const bool flooded = QTest::qWaitFor([&] { return done.load(); }, 60'000);
    // Joined before the check, because QVERIFY returns from the function on failure and destroying
    // a thread that is still joinable ends the process.
    flood.join();
    QVERIFY(flooded);
    beat.stop();
    qInfo("longest pause of the window thread during the flood: %lld ms, %lld refused",
          static_cast<long long>(longest), static_cast<long long>(fixture.app->links().droppedCount()));
    for (const char* call : {"FL1999X", "FL5999X", "FL9999X", "FL13999X", "FL17999X"}) {
        // The flood may end before the last contacts are written, so each count is retried.
        // Exactly 1 rules out both a lost and a doubled contact.
        QTRY_COMPARE_WITH_TIMEOUT(storedContacts(fixture, call), 1LL, kWait);
    }
    QVERIFY(fixture.quit());
}

QTEST_MAIN(ProgramLinkTest)
#include "ProgramLinkTest.moc"
