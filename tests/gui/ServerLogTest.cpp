/*
 * Runs the application with its log on a database server and checks three things: contacts from
 * another station appear in the list, a contact saved while the server is down waits and arrives
 * later, and a log copied to the server and back keeps its contents. The tests share one server
 * process but each asks it for a fresh database, so their contacts do not mix. The test that stops
 * the server has to start it again for the next one. Choices a user would make in a dialog are
 * laid out in the fixture's prompts before the command that asks for them.
 */
#include "core/base/Reporter.h"
#include "core/contacts/ContactSave.h"
#include "core/logbook/Logbook.h"
#include "core/store/Requester.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/ContactForm.h"
#include "gui/search/SearchControls.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/PgTestServer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <fstream>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Drops each message, for a logbook that has no status line to show it in.
class QuietReporter final : public Reporter {
public:
    void reportStatus(StatusKind, std::string_view, std::string_view) override {}
};

// Builds the answer a user gives in the log dialog when choosing a server, with the connection
// text as the only detail filled in.
LogChoice serverChoice(const std::string& connectionText) {
    LogChoice choice{LogChoice::Kind::Server, {}};
    choice.server.connectionText = connectionText;
    return choice;
}

// Another station on the same server log, logging with no window, as a second Vardel would.
struct OtherStation {
    // Opens a log of its own in a private folder first, then the server log on top of it. The
    // result goes into opened because a constructor cannot return it; tests check it before
    // logging.
    explicit OtherStation(const std::string& serverLog) {
        logbook.openDefault(folder.filePath(QStringLiteral("other.Zep")).toStdString());
        opened = logbook.openServer(serverLog, folder.path().toStdString(), [](const Requester&) {});
    }
    // True only if the contact was really inserted, so any other outcome of the save counts as a
    // failure.
    bool log(const std::string& callsign) {
        ContactRecord contact;
        contact[ContactField::Callsign] = callsign;
        contact[ContactField::Date] = "18/12/2026";
        return logbook.add(logbook.logId(), FormMode::Add, contact).result.outcome ==
               SaveResult::Outcome::Inserted;
    }

    // Members are built in this order and destroyed in reverse. The folder and the reporter must
    // therefore stay above the logbook, which is given the reporter and has its file in the
    // folder.
    QTemporaryDir folder;
    QuietReporter reporter;
    Logbook logbook{reporter};
    bool opened = false;
};

// An empty string if there is no such file. The text is trimmed so that a line end does not spoil
// a comparison with the connection text.
QString rememberedServerLog(AppFixture& fixture) {
    QFile file(fixture.path(QStringLiteral("Database/Server log.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Every contact of the open log with its kept fields, one line each, record number first.
QStringList wholeLog(Logbook& logbook) {
    struct Lines final : ContactSink {
        void contact(const StoredContactView& stored) override {
            QString line = QString::number(stored.record);
            for (const std::string_view text : stored.texts) {
                line += u'|' + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            }
            lines.append(line);
        }
        // Adds to the line of the contact reported last, so it relies on a contact coming before
        // its kept fields. A contact 1 with one such field gives a line beginning with 1| and
        // ending in |GRIDSQUARE=FN31pr.
        void keptField(std::int64_t, std::string_view name, std::string_view value) override {
            // Both values go into one arg call, which replaces them in a single pass; a %2 inside
            // a name is then left as it is.
            lines.last() += QStringLiteral("|%1=%2").arg(
                QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
        }
        QStringList lines;
    } sink;
    // A true result means the reading failed. The single line returned then cannot equal a log of
    // two contacts, so a failed read does not pass for a matching copy.
    if (logbook.everyContactWithKeptFields(sink)) {
        return {QStringLiteral("the log could not be read")};
    }
    return sink.lines;
}

} // namespace

class ServerLogTest : public QObject {
    Q_OBJECT
private slots:
    void aServerLogOpenedInTheWindowShowsOtherStationsContactsAndOpensAgainAtStart();
    void aContactLoggedWhileTheServerIsDownIsListedAsWaitingUntilItArrives();
    void aLogCopiedToTheServerAndBackHoldsEveryField();
};

void ServerLogTest::aServerLogOpenedInTheWindowShowsOtherStationsContactsAndOpensAgainAtStart() {
    PgTestServer& server = PgTestServer::instance();
    QVERIFY2(server.running(), server.startFailure().c_str());
    const std::string log = server.freshDatabase();
    OtherStation other(log);
    QVERIFY(other.opened);
    // Logged before the application opens the server log, so it has to be found by the first
    // reading and not as news.
    QVERIFY(other.log("K1OLD"));

    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.prompts.logAnswers = {serverChoice(log)};
    fixture.app->dispatcher().run(Slot::OpenDatabase);
    QVERIFY(fixture.app->logbook().onServer());
    ContactList& list = fixture.app->contactList();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(rememberedServerLog(fixture), QString::fromStdString(log));

    // Logged at the other station, listed here with no keystroke.
    QVERIFY(other.log("K2NEW"));
    // Two seconds is the limit for news from the other station, much shorter than a test would
    // need merely to pass in the end.
    QTRY_COMPARE_WITH_TIMEOUT(list.rowCount(), 2, 2000);
    QCOMPARE(list.recordOf(1), std::string("2"));
    QVERIFY(fixture.quit());

    // The next start opens the server log again, and the server's contacts are listed.
    fixture.app.reset();
    fixture.create();
    QVERIFY(fixture.app->start());
    QVERIFY(fixture.app->logbook().onServer());
    QCOMPARE(fixture.app->contactList().rowCount(), 2);
    // Still the one question from the open command above: the restart found its log without
    // asking.
    QCOMPARE(fixture.prompts.logProposals.size(), 1);

    // Going back to the station's own log forgets the server log for the next start.
    fixture.app->dispatcher().run(Slot::ReopenDatabase);
    QVERIFY(!fixture.app->logbook().onServer());
    // Both contacts live on the server, so the station's own log is empty.
    QCOMPARE(fixture.app->contactList().rowCount(), 0);
    QVERIFY(!QFile::exists(fixture.path(QStringLiteral("Database/Server log.txt"))));
    QVERIFY(fixture.quit());
}

void ServerLogTest::aContactLoggedWhileTheServerIsDownIsListedAsWaitingUntilItArrives() {
    PgTestServer& server = PgTestServer::instance();
    QVERIFY2(server.running(), server.startFailure().c_str());
    const std::string log = server.freshDatabase();
    AppFixture fixture;
    // Created but not started, because the note naming the server log has to be on disk before the
    // start reads it.
    fixture.create();
    // Opening a stream for writing creates a file but no folder, so the folder is made first.
    QDir().mkpath(fixture.path(QStringLiteral("Database")));
    // The stream is a temporary, so the text is written out and closed at the end of this
    // statement, before the application starts.
    std::ofstream(fixture.path(QStringLiteral("Database/Server log.txt")).toStdString()) << log << "\n";
    QVERIFY(fixture.app->start());
    QVERIFY(fixture.app->logbook().onServer());

    // Stopped only after the log was opened, so the application loses a server it was already
    // using.
    QVERIFY(server.stopImmediately());
    fixture.app->dispatcher().run(Slot::AddEntry);
    ContactForm* form = fixture.app->contactEditing().form();
    QVERIFY(form != nullptr);
    form->callsignField()->setText(QStringLiteral("K3WAIT"));
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    // The form closes as after any save, although the server cannot have taken the contact.
    QTRY_VERIFY(fixture.app->contactEditing().form() == nullptr);
    ContactList& list = fixture.app->contactList();
    QCOMPARE(list.rowCount(), 1);
    // With no server to give out a number, the record column holds the waiting mark.
    QCOMPARE(list.recordOf(0), std::string(kWaitingRecordMark));
    // A search run meanwhile still lists it.
    fixture.app->search().searchContacts();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.recordOf(0), std::string(kWaitingRecordMark));

    // The server back, the contact is sent by the window's steady poll and listed with its number.
    QVERIFY(server.start());
    // The same row turns from the mark into 1, the first number in a fresh database. The count
    // below shows that the waiting row was replaced and not joined by a second one.
    QTRY_COMPARE_WITH_TIMEOUT(list.recordOf(0), std::string("1"), 5000);
    QCOMPARE(list.rowCount(), 1);
    QTRY_COMPARE(fixture.app->mainWindow().statusLine()->message(),
                 QStringLiteral("Info: Every waiting contact reached the server."));
    QVERIFY(fixture.app->logbook().waitingContacts().empty());
    QVERIFY(fixture.quit());
}

void ServerLogTest::aLogCopiedToTheServerAndBackHoldsEveryField() {
    PgTestServer& server = PgTestServer::instance();
    QVERIFY2(server.running(), server.startFailure().c_str());
    const std::string log = server.freshDatabase();
    AppFixture fixture;
    QVERIFY(fixture.start());
    Logbook& logbook = fixture.app->logbook();
    // One callsign has letters outside ASCII and the note has a CR LF line break, which a copy
    // with the wrong encoding or line ends would change.
    for (const char* callsign : {"K1ABC", "SP9ŁÓŹ"}) {
        ContactRecord contact;
        contact[ContactField::Callsign] = callsign;
        contact[ContactField::Date] = "18/12/2026";
        contact[ContactField::Note] = "two\r\nlines";
        QCOMPARE(logbook.add(logbook.logId(), FormMode::Add, contact).result.outcome,
                 SaveResult::Outcome::Inserted);
    }
    // Each entry names its contact by record number, so these fit only because the two contacts
    // just added are 1 and 2.
    const std::vector<KeptFieldChange> kept = {{1, "GRIDSQUARE", "FN31pr"}, {2, "QSL_RCVD", "Y"}};
    QCOMPARE(logbook.setKeptFields(kept).outcome, Logbook::KeptFieldsWritten::Outcome::Written);
    const QStringList original = wholeLog(logbook);
    // Makes sure the reference really holds both contacts; the comparisons after each copy depend
    // on it.
    QCOMPARE(original.size(), 2);

    fixture.prompts.logAnswers = {serverChoice(log)};
    fixture.app->dispatcher().run(Slot::CopyLog);
    QCOMPARE(fixture.prompts.messages.last().text, QStringLiteral("Copied 2 contacts; the log now holds 2."));
    QCOMPARE(fixture.prompts.logPurposes.last(), LogChoice::Purpose::CopyTo);

    // From the server into a new file, and that file holds what the first one did.
    fixture.prompts.logAnswers = {serverChoice(log)};
    fixture.app->dispatcher().run(Slot::OpenDatabase);
    QVERIFY(logbook.onServer());
    // Each line begins with the record number, so the copy must keep the numbers as well as the
    // texts and kept fields.
    QCOMPARE(wholeLog(logbook), original);
    // Choosing a file leads to a second question, where to save it, so two answers are laid out.
    fixture.prompts.logAnswers = {LogChoice{LogChoice::Kind::File, {}}};
    fixture.prompts.saveAnswers = {Prompts::SaveChoice{fixture.path(QStringLiteral("back.Zep")), 0}};
    fixture.app->dispatcher().run(Slot::CopyLog);
    QCOMPARE(fixture.prompts.messages.last().text, QStringLiteral("Copied 2 contacts; the log now holds 2."));

    // Copying a log into itself would double it: refused.
    fixture.prompts.logAnswers = {serverChoice(log)};
    // The server log is still the open one, since copying to back.Zep did not switch to the copy.
    // Source and target are therefore the same log.
    fixture.app->dispatcher().run(Slot::CopyLog);
    QVERIFY(fixture.prompts.messages.last().text.startsWith(QStringLiteral("The log was not copied")));

    fixture.prompts.fileAnswers = {fixture.path(QStringLiteral("back.Zep"))};
    fixture.app->dispatcher().run(Slot::OpenDatabase);
    // Confirms that the log read next is the file, because the server log would give the same
    // lines.
    QVERIFY(!logbook.onServer());
    QCOMPARE(wholeLog(logbook), original);
    QVERIFY(fixture.quit());
}

QTEST_MAIN(ServerLogTest)
#include "ServerLogTest.moc"
