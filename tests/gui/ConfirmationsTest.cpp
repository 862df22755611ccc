/*
 * Drives the program through its command slots to check two LoTW paths: importing a report of
 * confirmations and exporting contacts through tqsl. Both tests seed the same two contacts, which
 * have to be in the database before the program starts. Questions and file dialogs are answered
 * from queues in the fixture, so an answer must be appended before the command that asks for it.
 * Results are then read from the contact store in memory, from the files written and from the
 * windows' own texts.
 */
#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"
#include "core/confirm/LotwUpload.h"
#include "core/prefs/Preferences.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/store/AdifFields.h"
#include "gui/awards/AwardsOperations.h"
#include "gui/awards/AwardsWindow.h"
#include "gui/confirm/ConfirmOperations.h"
#include "gui/confirm/LotwExportWindow.h"
#include "gui/interchange/InterchangeOperations.h"
#include "support/AppFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// In milliseconds. The waits return as soon as their condition holds, so only a failing run takes
// this long.
constexpr int kWait = 10000;

// WriteOnly truncates a file that exists, so the export test can write `hang` and then the shorter
// `0` to the same file. A short write counts as failure, and the file is closed when the function
// returns.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a later check on its content fails instead of
// passing unnoticed.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What memory holds of a field for the contact with that callsign.
std::string fieldOf(VardelApp& app, std::string_view call, std::string_view name) {
    // Takes the first contact in list order with that callsign, so the callsigns a test seeds
    // should differ.
    const ContactStore& store = app.logbook().contacts();
    for (const ContactStore::Slot slot : store.order()) {
        if (store.value(slot, ContactField::Callsign) == call) {
            // "-" means the contact is there without the field, "no contact" that the callsign was
            // not found; a failed comparison shows which.
            return AdifFieldValue(store, slot, name).value_or("-");
        }
    }
    return "no contact";
}

} // namespace

class ConfirmationsTest final : public QObject {
    Q_OBJECT
private slots:
    void aLotwReportConfirmsWhileTheAwardsWindowFollows();
    void exportForLotwMarksSentOnlyWhenTqslSucceeds();

private:
    // A failed QVERIFY in here returns only from this function, so a caller has to ask
    // QTest::currentTestFailed() before it uses the fixture.
    static void startWithLog(AppFixture& fixture);
};

void ConfirmationsTest::startWithLog(AppFixture& fixture) {
    fixture.create();
    // The prefixes put DL1ABC in Germany and W1AW in the United States, two countries, which is
    // where the later "2 worked" comes from.
    QVERIFY(writeFile(fixture.path("cty.dat"),
                      "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DA,DL;\n"
                      "United States:            05:  08:  NA:   37.60:    91.87:     5.0:  K:\n    K,W;\n"));
    // The third column is the DXCC entity number; the 291 here is the number the report below
    // gives for W1AW.
    QVERIFY(writeFile(fixture.path("cty.csv"),
                      "DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DA DL;\n"
                      "K,United States,291,NA,5,8,37.60,91.87,5.0,K W;\n"));
    // The file named "none" is not created here, so the program has to start without it.
    fixture.app->setLoggingAidsFiles(fixture.path("cty.dat").toStdString(),
                                     fixture.path("none").toStdString());
    {
        // The inner block ends this connection's life before the program opens the same file.
        QDir().mkpath(fixture.path("Database"));
        SilentReporter reporter;
        Database db =
            OpenDatabase(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString(), reporter).database;
        const char* contacts[][5] = {{"DL1ABC", "2012-03-12", "10:00", "20 Metres", "CW"},
                                     {"W1AW", "2011-01-02", "11:30", "40 Metres", "FT8"}};
        for (const auto& c : contacts) {
            QVERIFY(db.execute("INSERT INTO vardel(callsign, date, time, band, mode) VALUES(?,?,?,?,?)",
                               {std::string(c[0]), std::string(c[1]), std::string(c[2]), std::string(c[3]),
                                std::string(c[4])}));
        }
    }
    QVERIFY(fixture.start());
    // The logging aids may become ready only after start() has returned, so tests that count
    // countries must not begin earlier.
    QVERIFY(QTest::qWaitFor([&] { return fixture.app->loggingAidsReady(); }, kWait));
}

void ConfirmationsTest::aLotwReportConfirmsWhileTheAwardsWindowFollows() {
    AppFixture fixture;
    startWithLog(fixture);
    if (QTest::currentTestFailed()) {
        return;
    }
    // The window is opened before the import on purpose: the last check can then show that an open
    // window follows a change.
    fixture.app->dispatcher().run(Slot::AwardsWindow);
    AwardsWindow* awards = fixture.app->awards().awardsWindow();
    QVERIFY(awards != nullptr);
    QVERIFY(awards->summary()->text().startsWith(QStringLiteral("DXCC: 2 worked, 0 confirmed")));

    const QString report = fixture.path("lotwreport.adi");
    // The W1AW record differs from the log on purpose: 11:45 against 11:30, and FT4 under MFSK
    // against FT8. It must match all the same, on callsign, band and day. K9ZZZ is in no contact,
    // so it must end up among the unmatched.
    QVERIFY(writeFile(report, "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n"
                              "<APP_LoTW_NUMREC:1>2\n<eoh>\n"
                              "<CALL:4>W1AW <BAND:3>40M <MODE:4>MFSK <SUBMODE:3>FT4 <QSO_DATE:8>20110102 "
                              "<TIME_ON:6>114500 <QSL_RCVD:1>Y <QSLRDATE:8>20110110 <DXCC:3>291 <eor>\n"
                              "<CALL:5>K9ZZZ <BAND:3>20M <MODE:2>CW <QSO_DATE:8>20110102 <TIME_ON:6>120000 "
                              "<QSL_RCVD:1>Y <QSLRDATE:8>20110111 <eor>\n"));
    // The file answer picks the report and the yes accepts the offer to import what the log lacks.
    // Both are queued first because the command asks while it runs.
    fixture.prompts.fileAnswers.append(report);
    fixture.prompts.yesNoAnswers.append(true);
    fixture.app->dispatcher().run(Slot::ImportConfirmations);

    QCOMPARE(fieldOf(*fixture.app, "W1AW", "LOTW_QSL_RCVD"), std::string("Y"));
    QCOMPARE(fieldOf(*fixture.app, "W1AW", "LOTW_QSLRDATE"), std::string("20110110"));
    // DL1ABC is not in the report, so it must stay without a confirmation.
    QCOMPARE(fieldOf(*fixture.app, "DL1ABC", "LOTW_QSL_RCVD"), std::string("-"));
    // The contact the log lacks is offered for import, and the import window opens on "yes".
    QCOMPARE(fixture.prompts.questions.size(), 1);
    const QString offer = fixture.prompts.questions[0].text;
    QVERIFY2(offer.startsWith(QStringLiteral("LoTW report: 2 confirmations, 1 matched in the log, 1 newly "
                                             "confirmed, 1 empty field filled in. 1 confirmation matches no "
                                             "contact of the log; written to ")),
             qPrintable(offer));
    // The name is the report's own with a suffix, in the same folder: lotwreport.adi gives
    // lotwreport-not-in-log.adi.
    const QString lacking = fixture.path("lotwreport-not-in-log.adi");
    QVERIFY2(offer.endsWith(QStringLiteral("Open the import window to import %1?").arg(lacking)),
             qPrintable(offer));
    QVERIFY(readFile(lacking).contains("<CALL:5>K9ZZZ"));
    QVERIFY(fixture.app->interchange().importWindow() != nullptr);

    // The Awards window follows the confirmation by itself.
    QTRY_VERIFY_WITH_TIMEOUT(
        awards->summary()->text().startsWith(QStringLiteral("DXCC: 2 worked, 1 confirmed")), kWait);
    QVERIFY(fixture.quit());
}

void ConfirmationsTest::exportForLotwMarksSentOnlyWhenTqslSucceeds() {
    AppFixture fixture;
    startWithLog(fixture);
    if (QTest::currentTestFailed()) {
        return;
    }
    // A stand-in tqsl: it notes its arguments, says something and ends as the file `code` says.
    const QString bin = fixture.path("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString script = bin + QStringLiteral("/tqsl");
    // The script writes one argument per line, so an argument with a space stays recognisable.
    // `exec` replaces the shell with sleep, so stopping the process stops the sleep itself and
    // leaves no child behind. arg() fills in each %1 and leaves the %s for printf alone.
    QVERIFY(
        writeFile(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/args'\n"
                                         "echo \"stand-in tqsl signing $#\"\ncode=$(cat '%1/code')\n"
                                         "if [ \"$code\" = hang ]; then exec sleep 60; fi\nexit \"$code\"\n")
                              .arg(bin)
                              .toUtf8()));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // PATH belongs to the whole process, so the old value is kept to be put back at the end.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", fixture.path("empty").toUtf8());

    fixture.app->dispatcher().run(Slot::ExportForLotw);
    LotwExportWindow* window = fixture.app->confirmations().lotwExportWindow();
    QVERIFY(window != nullptr && window->isVisible());
    QCOMPARE(window->summary()->text(), QStringLiteral("2 contacts not yet sent to LoTW."));
    const QString file = fixture.path("upload.adi");
    // Clears the messages first, so the text returned belongs to this run alone. If tqsl is not
    // started the wait ends at once; if it does not end in time, the text returned matches none of
    // the expected messages.
    const auto runExport = [&]() -> QString {
        window->messages()->clear();
        fixture.prompts.saveAnswers.append({file, 0});
        window->exportButton()->click();
        if (!QTest::qWaitFor([&] { return !fixture.app->confirmations().tqslRunning(); }, kWait)) {
            return QStringLiteral("tqsl still running");
        }
        return window->messages()->toPlainText();
    };

    // No location typed: nothing is written.
    QString shown = runExport();
    QVERIFY2(shown.startsWith(QStringLiteral("Type the station location")), qPrintable(shown));
    QVERIFY(!QFile::exists(file));
    // The refused run had no use for its file answer. Clearing the queue makes the next run take
    // the answer it appends itself.
    fixture.prompts.saveAnswers.clear();

    // Without tqsl the file is written and the message says what to install.
    window->location()->setText(QStringLiteral("Home QTH"));
    shown = runExport();
    QVERIFY2(shown.contains(QStringLiteral("install Debian's trustedqsl package")), qPrintable(shown));
    QVERIFY(readFile(file).contains("<CALL:6>DL1ABC"));
    // The location typed is kept as a preference even though tqsl could not be run.
    QCOMPARE(fixture.app->preferences().text(Preference::LotwStationLocation), std::string("Home QTH"));

    // The script's folder comes first so that it is found before an installed tqsl. The old PATH
    // must follow, because the script itself needs cat and sleep.
    qputenv("PATH", bin.toUtf8() + ":" + path);
    // With each of these codes both contacts must stay unsent and the button must work again, so
    // that the user can retry.
    for (const int code : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}) {
        QVERIFY(writeFile(bin + QStringLiteral("/code"), QByteArray::number(code)));
        shown = runExport();
        // The 8 is the number of arguments: -d, -l, the location, -u, -a, compliant, -x and the
        // file.
        QVERIFY2(shown.contains(QStringLiteral("stand-in tqsl signing 8")), qPrintable(shown));
        QVERIFY2(shown.contains(QString::fromStdString(TqslExitVerdict(code, 2).message)), qPrintable(shown));
        QCOMPARE(RecordsNotSentToLotw(fixture.app->logbook().contacts()).size(), std::size_t{2});
        QVERIFY(window->exportButton()->isEnabled());
    }
    // The file holds the arguments of the last run only. "Home QTH" on one line shows that the
    // location was passed as a single argument.
    QCOMPARE(QString::fromUtf8(readFile(bin + QStringLiteral("/args"))),
             QStringLiteral("-d\n-l\nHome QTH\n-u\n-a\ncompliant\n-x\n%1\n").arg(file));

    // A tqsl that hangs is stopped and nothing is marked.
    fixture.app->confirmations().setTqslTimeoutMs(1000);
    // The script would sleep 60 seconds, longer than kWait, so only the limit of 1000 ms set above
    // can end this run in time.
    QVERIFY(writeFile(bin + QStringLiteral("/code"), "hang"));
    shown = runExport();
    QVERIFY2(
        shown.contains(QStringLiteral("tqsl did not finish within 1 second and was stopped. No contact was "
                                      "marked sent.")),
        qPrintable(shown));
    QCOMPARE(RecordsNotSentToLotw(fixture.app->logbook().contacts()).size(), std::size_t{2});
    // Puts the normal limit back, so that the run that should succeed is not cut off after one
    // second.
    fixture.app->confirmations().setTqslTimeoutMs(kTqslTimeoutMs);

    // Success marks both sent with today's UTC date, and the next export finds nothing to send.
    QVERIFY(writeFile(bin + QStringLiteral("/code"), "0"));
    shown = runExport();
    QVERIFY2(shown.contains(QStringLiteral("2 contacts signed and uploaded to LoTW, and marked sent.")),
             qPrintable(shown));
    QCOMPARE(fieldOf(*fixture.app, "W1AW", "LOTW_QSL_SENT"), std::string("Y"));
    // The fixture's clock stands at a fixed moment. ContactFormTest sees it as 13 March 2012 local
    // time, so a local date in place of the UTC one would fail here.
    QCOMPARE(fieldOf(*fixture.app, "DL1ABC", "LOTW_QSLSDATE"), std::string("20120312"));
    QCOMPARE(window->summary()->text(), QStringLiteral("0 contacts not yet sent to LoTW."));
    fixture.prompts.saveAnswers.clear();
    shown = runExport();
    QVERIFY2(shown.startsWith(QStringLiteral("Every contact has been sent to LoTW already")),
             qPrintable(shown));
    qputenv("PATH", path);
    QVERIFY(fixture.quit());
}

// QTEST_MAIN supplies main() and runs the private slots. The .moc file has to be included because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ConfirmationsTest)
#include "ConfirmationsTest.moc"
