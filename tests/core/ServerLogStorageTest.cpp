/*
 * Runs ServerLogStorage against a real PostgreSQL server that the tests can stop and start, alone
 * and together with a SQLite file. A station is one ServerLogStorage; two on the same log stand
 * for two computers, and what one writes reaches the other through a change token. While the
 * server is down, contacts go to a journal file and are sent later, by poll or by the next open.
 * The copy tests move whole logs between storages and compare what a RecordingSink collected from
 * each side.
 */
#include "core/storage/postgres/ServerLogStorage.h"
#include "core/contacts/ContactSave.h"
#include "core/storage/CopyLog.h"
#include "core/storage/postgres/PgConnection.h"
#include "core/storage/postgres/ServerJournal.h"
#include "core/storage/sqlite/SqliteStorage.h"
#include "support/PgTestServer.h"
#include "support/TempFolder.h"
#include "support/TestLogbookKey.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace vardel {
namespace {

using testing::PgTestServer;
using testing::TestLogbookKey;

// The station's own settings; a server log hands every settings call to it and none of these
// tests look at them.
class NoStationSettings final : public LogStorage {
public:
    // Calls that return a StorageError answer unsupported(), those that return an optional answer
    // nullopt, and the rest hand back a default-made result.
    StorageCapabilities capabilities() const override { return {}; }
    OpenResult open(LogbookKey, const StorageAddress&, bool) override { return {}; }
    void close(LogbookKey) override {}
    // Open at all times: open and close here keep no state, so no test has to open the settings
    // first.
    bool isOpen() const override { return true; }
    std::optional<std::string> version() override { return std::nullopt; }
    StorageError backup(LogbookKey, const StorageAddress&, const std::string&) override {
        return unsupported();
    }
    LoadResult loadContacts(ContactSink&) override { return {}; }
    StorageError readAllContacts(ContactSink&) override { return unsupported(); }
    StorageError readAllContactsWithKeptFields(ContactSink&) override { return unsupported(); }
    StorageError readUserDefinedFields(std::vector<UserDefinedField>&) override { return unsupported(); }
    // The error passed in is left untouched, so the caller sees an empty answer rather than an
    // unsupported one.
    std::optional<ContactRecord> firstWithCallsign(std::string_view, StorageError&) override {
        return std::nullopt;
    }
    StorageError readContacts(std::span<const std::int64_t>, ContactSink&) override { return unsupported(); }
    std::optional<ContactRecord> readContact(std::string_view, StorageError&) override {
        return std::nullopt;
    }
    StorageError searchContacts(const ContactQuery&, ContactSink&) override { return unsupported(); }
    ChangeSet changesSince(const ChangeToken&) override { return {}; }
    std::optional<std::string> nextRecordNumber(StorageError&) override { return std::nullopt; }
    std::vector<std::string> distinctValues(ContactField, StorageError&) override { return {}; }
    InsertResult insertContacts(LogbookKey, std::span<const StoredContactView>, BatchMode) override {
        return {};
    }
    UpdateResult updateContact(LogbookKey, const UpdateRequest&) override { return {}; }
    StorageError deleteContact(LogbookKey, std::string_view) override { return unsupported(); }
    StorageError writeKeptFields(LogbookKey, std::span<const KeptFieldChange>) override {
        return unsupported();
    }
    StageResult beginStage(LogbookKey, std::size_t, std::uint64_t) override { return {}; }
    StorageError addToStage(LogbookKey, StageId, const StoredContactView&) override { return unsupported(); }
    InsertResult commitStage(LogbookKey, StageId, std::span<const UserDefinedField>) override { return {}; }
    void discardStage(LogbookKey, StageId) override {}
    StorageError readOptions(ProgramOptions&) override { return unsupported(); }
    StorageError writeOption(LogbookKey, const OptionToggle&, int) override { return unsupported(); }
    StorageError writeRememberedSearch(LogbookKey, const RememberedSearch&) override { return unsupported(); }
    PreferencesRead readPreferences() override { return {}; }
    StorageError writePreferences(LogbookKey, std::span<const PreferenceValue>) override {
        return unsupported();
    }
    StorageError readShortcutKeys(ShortcutTable&) override { return unsupported(); }
    StorageError writeShortcutKeys(LogbookKey, const ShortcutTable&) override { return unsupported(); }
    StorageError readColumnWidths(ColumnWidths&) override { return unsupported(); }
    StorageError writeColumnWidths(LogbookKey, const ColumnWidths&) override { return unsupported(); }
    std::optional<OperatorIdentity> readOperatorIdentity(StorageError&) override { return std::nullopt; }
    StorageError writeOperatorCallsign(LogbookKey, std::string_view) override { return unsupported(); }
    StorageError writeOperatorLocation(LogbookKey, std::string_view) override { return unsupported(); }

private:
    static StorageError unsupported() { return {StorageFailure::Unsupported, "not in these tests"}; }
};

// Stores the contacts as one batch, as the Logbook hands them over.
InsertResult insertAll(LogStorage& storage, const std::vector<ContactRecord>& contacts) {
    // The loop takes the records by reference, so a view that refers to its record stays valid
    // until the insert returns.
    std::vector<StoredContactView> views;
    for (const ContactRecord& made : contacts) {
        views.push_back(ViewOf(made));
    }
    return storage.insertContacts(TestLogbookKey(), views, BatchMode::AllOrNothing);
}

// Makes a contact with just a callsign and a date. The date is the same for each one, so tests
// that check order go by record number instead.
ContactRecord contact(const std::string& callsign) {
    ContactRecord made;
    made[ContactField::Callsign] = callsign;
    made[ContactField::Date] = "2026-12-18";
    return made;
}

// Copies what a storage hands over, so a test can look at it after the read has ended. Callsigns
// and kept fields are filed by record number, texts in order of arrival. Comparing texts therefore
// works between logs that number their contacts differently, while comparing kept fields needs the
// same numbers on both sides.
class RecordingSink final : public ContactSink {
public:
    void contact(const StoredContactView& stored) override {
        callsigns[stored.record] = std::string(stored.texts[static_cast<int>(ContactField::Callsign)]);
        std::array<std::string, kContactTextCount>& copy = texts.emplace_back();
        for (int i = 0; i < kContactTextCount; ++i) {
            copy[i] = stored.texts[i];
        }
    }
    void keptField(std::int64_t record, std::string_view name, std::string_view value) override {
        // The entry for a record appears with its first kept field, so a contact without kept
        // fields has no key in the map.
        kept[record].push_back({std::string(name), std::string(value)});
    }
    std::map<std::int64_t, std::string> callsigns;
    std::map<std::int64_t, std::vector<KeptField>> kept;
    std::vector<std::array<std::string, kContactTextCount>> texts;
};

TEST(ServerJournalTest, KeepsEveryTextAndLeavesOutALineACrashCutShort) {
    testing::TempFolder folder;
    ServerJournal journal(folder.file("journal.txt"));
    ContactRecord awkward = contact("K1ABC");
    // Holds the characters a line-based file with tabs must escape. The end is a backslash
    // followed by the letter t, which must not come back as a tab.
    awkward[ContactField::Note] = "tab\tline\nfeed\r back\\slash \\t";
    const std::vector<ServerJournal::Entry> kept = {
        {"a1", awkward, {{"GRIDSQUARE", "FN31"}, {"NOTES_INTL", "tab\tin"}}},
        {"b2", contact("W2XYZ"), {}},
        {"c3", contact("G4"), {}}};
    // Two appends show that the second adds to the file instead of replacing it.
    ASSERT_TRUE(journal.append(std::span(kept).first(2)));
    ASSERT_TRUE(journal.append(std::span(kept).subspan(2)));
    EXPECT_EQ(journal.entries(), kept);

    // This line has no line feed at its end, as when writing stopped halfway, so it does not count
    // as an entry.
    std::ofstream(journal.path(), std::ios::app) << "d4\tcut short";
    EXPECT_EQ(journal.entries(), kept);

    ASSERT_TRUE(journal.dropFirst(1));
    EXPECT_EQ(journal.entries(), std::vector(kept.begin() + 1, kept.end()));
    // Two entries were left, so this empties the journal. The file itself then goes, and entries()
    // on a missing file gives an empty list.
    ASSERT_TRUE(journal.dropFirst(2));
    EXPECT_FALSE(std::filesystem::exists(journal.path()));
    EXPECT_TRUE(journal.entries().empty());
}

TEST(ServerJournalTest, ACountOfWaitingContactsReadsNaturally) {
    // Zero gives an empty text rather than "0 contacts".
    EXPECT_EQ(WaitingForServerText(0), "");
    EXPECT_EQ(WaitingForServerText(1), "1 contact waiting for the server");
    EXPECT_EQ(WaitingForServerText(3), "3 contacts waiting for the server");
}

// Gives each test its own empty database and its own journal folder on a server shared by the
// tests. A test that stops the server has to start it again, or the next one finds it down.
// Stations are locals of the test bodies, so they are gone before these members are destroyed.
class ServerLogStorageTest : public ::testing::Test {
protected:
    // Each call makes another station on the same log and folder. That serves both to play two
    // computers at once and to play a restart that finds the journal of the run before.
    std::unique_ptr<ServerLogStorage> openStation() {
        auto station = std::make_unique<ServerLogStorage>(settings, folder.path().string());
        const OpenResult opened = station->open(TestLogbookKey(), {log}, true);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. A station that failed to open is therefore still handed
        // back.
        EXPECT_FALSE(opened.error) << opened.error.message;
        return station;
    }

    PgTestServer& server = PgTestServer::instance();
    // Uses server, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string log = server.freshDatabase();
    testing::TempFolder folder;
    NoStationSettings settings;
};

TEST_F(ServerLogStorageTest, ALogThatCannotBeOpenedIsToldApartForTheWindow) {
    PgConnection admin = PgConnection::connect(log);
    // A contacts table of another shape makes this database one that is not a log.
    ASSERT_TRUE(admin.runScript("CREATE TABLE contacts(id INTEGER)").ok());
    const std::string newerLog = server.freshDatabase();
    {
        auto made = std::make_unique<ServerLogStorage>(settings, folder.path().string());
        // Opening an empty database creates the log's tables, vardel_schema among them; the update
        // that follows needs that table to be there.
        ASSERT_FALSE(made->open(TestLogbookKey(), {newerLog}, true).error);
        ASSERT_TRUE(PgConnection::connect(newerLog).runScript("UPDATE vardel_schema SET version = 99").ok());
    }
    struct Case {
        std::string connectionText;
        StorageFailure failure;
    };
    for (const Case& tried :
         {Case{"host=127.0.0.1 port=1 dbname=x", StorageFailure::Unreachable},
          Case{log, StorageFailure::NotALog}, Case{newerLog, StorageFailure::OtherVersion}}) {
        ServerLogStorage station(settings, folder.path().string());
        const OpenResult opened = station.open(TestLogbookKey(), {tried.connectionText}, true);
        EXPECT_EQ(opened.error.failure, tried.failure)
            << tried.connectionText << ": " << opened.error.message;
        // The text for the window must contain the error's own message, so both give the same
        // reason.
        EXPECT_NE(opened.requesterText.find(opened.error.message), std::string::npos);
        EXPECT_FALSE(station.isOpen());
    }
}

TEST_F(ServerLogStorageTest, AContactLoggedAtOneStationWakesAnother) {
    auto here = openStation();
    auto there = openStation();
    RecordingSink loaded;
    // The token marks what this station has read so far. It has to be taken before the other
    // station inserts, or the new contact would not count as a change.
    const ChangeToken token = there->loadContacts(loaded).token;
    ASSERT_TRUE(there->changeSocket() >= 0);

    const InsertResult added = insertAll(*here, std::vector{contact("K1ABC")});
    ASSERT_FALSE(added.error);
    ASSERT_EQ(added.count, 1U);
    bool woken = false;
    // The wake-up arrives some time after the insert, so this polls up to 100 times, 10 ms apart,
    // which is about a second, and stops at the first success.
    for (int tries = 0; tries < 100 && !woken; ++tries) {
        woken = there->poll(TestLogbookKey());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(woken);
    const ChangeSet changes = there->changesSince(token);
    ASSERT_EQ(changes.records, std::vector<std::int64_t>{added.records[0]});
    RecordingSink read;
    ASSERT_FALSE(there->readContacts(changes.records, read));
    EXPECT_EQ(read.callsigns.begin()->second, "K1ABC");
}

// The server stops hard in the middle of logging and comes back: every contact the station took
// is on the server exactly once, in the order logged, and the journal is empty.
TEST_F(ServerLogStorageTest, ContactsLoggedWhileTheServerIsDownReachItOnceWhenItIsBack) {
    auto station = openStation();
    std::vector<std::string> logged;
    // Logs one contact and notes its callsign. A failing ASSERT in here leaves the lambda and not
    // the test, so the callsign is then missing from logged.
    const auto logOne = [&](int number) {
        const std::string callsign = "C" + std::to_string(number);
        const InsertResult result = insertAll(*station, std::vector{contact(callsign)});
        ASSERT_FALSE(result.error) << result.error.message << " at " << callsign;
        // The contact is either stored on the server or waiting, and not both: 1 + 0 while the
        // server is up, 0 + 1 while it is down.
        ASSERT_EQ(result.count + result.waiting.size(), 1U);
        logged.push_back(callsign);
    };
    for (int i = 0; i < 20; ++i) {
        logOne(i);
    }
    EXPECT_FALSE(station->takeLinkNews());
    ASSERT_TRUE(server.stopImmediately());
    for (int i = 20; i < 35; ++i) {
        logOne(i);
        // Tries the server again each time, as the window's timer does, and hears nothing twice.
        station->poll(TestLogbookKey());
    }
    // Contacts 20 to 34 were logged while the server was down, which makes 15.
    EXPECT_EQ(station->waitingContacts().size(), 15U);
    // Taking the news also clears it, so one loss is told once however many inserts and polls
    // failed; the second call finds nothing.
    EXPECT_EQ(station->takeLinkNews(),
              "The connection to the server was lost; contacts logged now wait for it.");
    EXPECT_FALSE(station->takeLinkNews());

    ASSERT_TRUE(server.start());
    // The station tries again in the background at each poll, as the window's timer calls it.
    for (int polls = 0; polls < 500 && !station->waitingContacts().empty(); ++polls) {
        station->poll(TestLogbookKey());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(station->waitingContacts().empty());
    EXPECT_EQ(station->takeLinkNews(), "The connection to the server is back.");
    // The journal file is removed once its last entry has been sent.
    EXPECT_FALSE(std::filesystem::exists(station->journalPath()));
    for (int i = 35; i < 40; ++i) {
        logOne(i);
    }
    // Polling again sends nothing twice.
    station->poll(TestLogbookKey());

    RecordingSink onServer;
    ASSERT_FALSE(station->loadContacts(onServer).error);
    std::vector<std::string> inRecordOrder;
    // The map runs in order of record number, so this is the order in which the server stored the
    // contacts. A contact sent twice would make the list longer than logged, and a lost one
    // shorter.
    for (const auto& [record, callsign] : onServer.callsigns) {
        inRecordOrder.push_back(callsign);
    }
    EXPECT_EQ(inRecordOrder, logged);
}

// Vardel is closed while contacts wait; the next start on that log sends them before anything else.
TEST_F(ServerLogStorageTest, ContactsStillWaitingAtTheEndOfARunGoWhenTheLogIsOpenedAgain) {
    {
        // The station is destroyed at the end of this block while both contacts wait. What
        // survives is the journal in the folder, which the second station shares.
        auto station = openStation();
        ASSERT_TRUE(server.stopImmediately());
        const InsertResult kept = insertAll(*station, std::vector{contact("K1ABC"), contact("W2XYZ")});
        // With the server down the insert still counts as a success, because the journal has taken
        // the contacts.
        ASSERT_FALSE(kept.error) << kept.error.message;
        EXPECT_EQ(kept.waiting.size(), 2U);
        EXPECT_EQ(station->waitingContacts().size(), 2U);
    }
    ASSERT_TRUE(server.start());
    auto station = openStation();
    // No poll has run yet, so the contacts must have been sent while the log was being opened.
    EXPECT_TRUE(station->waitingContacts().empty());
    // This station was made after the server came back and has seen no loss, so it has nothing to
    // tell.
    EXPECT_FALSE(station->takeLinkNews());
    RecordingSink onServer;
    ASSERT_FALSE(station->loadContacts(onServer).error);
    EXPECT_EQ(onServer.callsigns, (std::map<std::int64_t, std::string>{{1, "K1ABC"}, {2, "W2XYZ"}}));
}

TEST_F(ServerLogStorageTest, ALogCopiedToAnotherHoldsEveryFieldAndTheCountsAreCompared) {
    auto source = openStation();
    std::vector<ContactRecord> contacts;
    for (int i = 0; i < 2500; ++i) {
        // The reference is used up before the next emplace_back, which may move the records and
        // leave it dangling.
        ContactRecord& made = contacts.emplace_back(contact("K" + std::to_string(i)));
        // The tab and the two-byte UTF-8 letter show that texts cross from server to server
        // unchanged.
        made[ContactField::Note] = "note\t" + std::to_string(i) + " \xc3\xa9";
        made[ContactField::Frequency] = std::to_string(7000 + i);
    }
    ASSERT_FALSE(insertAll(*source, contacts).error);
    const std::string targetLog = server.freshDatabase();
    // The target shares the folder with the source but opens another database, so the two logs are
    // told apart by address.
    ServerLogStorage target(settings, folder.path().string());
    ASSERT_FALSE(target.open(TestLogbookKey(), {targetLog}, true).error);

    const CopyResult copied = CopyLog(TestLogbookKey(), *source, target);
    EXPECT_TRUE(copied.countsAgree());
    EXPECT_EQ(CopyReport(copied), "Copied 2,500 contacts; the log now holds 2,500.");
    RecordingSink from;
    RecordingSink to;
    source->loadContacts(from);
    target.loadContacts(to);
    // Texts are kept in order of arrival, so this compares the sequence of the 2,500 contacts as
    // well as their fields.
    EXPECT_EQ(to.texts, from.texts);

    // Into a log that already holds contacts, they are added to them.
    EXPECT_EQ(CopyReport(CopyLog(TestLogbookKey(), *source, target)),
              "Copied 2,500 contacts; the log now holds 5,000.");

    // With the target closed the copy fails; countsAgree must then be false and the report must
    // name the reason in place of numbers.
    target.close(TestLogbookKey());
    const CopyResult failed = CopyLog(TestLogbookKey(), *source, target);
    EXPECT_FALSE(failed.countsAgree());
    EXPECT_EQ(CopyReport(failed), "The log was not copied: No server log is open");
}

// Grids, confirmations and a program's own fields go to the server with their contacts and come
// back; a confirmation set at one station reaches another; an edit drops what it made stale.
TEST_F(ServerLogStorageTest, KeptFieldsTravelWithTheirContactsBetweenAFileAndTheServer) {
    testing::TempFolder files;
    SqliteStorage file;
    ASSERT_FALSE(file.open(TestLogbookKey(), {files.file("from.Zep")}, true).error);
    // The line break and the accented letter check that a kept value travels byte for byte.
    const std::vector<KeptField> grid = {{"GRIDSQUARE", "FN31pr"}, {"APP_X_NOTE", "line\r\nbreak \xc3\xa9"}};
    const std::vector<KeptField> confirmed = {{"QSL_RCVD", "Y"}};
    std::vector<ContactRecord> made = {contact("K1ABC"), contact("W2XYZ"), contact("G4NONE")};
    std::vector<StoredContactView> views;
    for (const ContactRecord& one : made) {
        views.push_back(ViewOf(one));
    }
    // The third contact gets no kept fields, so both maps compared below must lack an entry for
    // it.
    views[0].kept = grid;
    views[1].kept = confirmed;
    ASSERT_FALSE(file.insertContacts(TestLogbookKey(), views, BatchMode::AllOrNothing).error);
    const std::vector<UserDefinedField> declared = {{"EPC", "N", "{1:99}"}};
    // Declared fields are stored along with a stage, so an empty stage is begun and committed just
    // to get them into the file.
    const StageResult stage = file.beginStage(TestLogbookKey(), 1 << 20, 0);
    ASSERT_FALSE(file.commitStage(TestLogbookKey(), stage.stage, declared).error);

    auto here = openStation();
    ASSERT_TRUE(CopyLog(TestLogbookKey(), file, *here).countsAgree());
    RecordingSink fromFile;
    RecordingSink onServer;
    ASSERT_FALSE(file.readAllContactsWithKeptFields(fromFile));
    ASSERT_FALSE(here->readAllContactsWithKeptFields(onServer));
    EXPECT_EQ(onServer.texts, fromFile.texts);
    // Filed by record number, so this also relies on the server numbering the three contacts as
    // the file did.
    EXPECT_EQ(onServer.kept, fromFile.kept);
    std::vector<UserDefinedField> serverDeclared;
    ASSERT_FALSE(here->readUserDefinedFields(serverDeclared));
    // The declared fields came over with the copy; no call here wrote them to the server.
    EXPECT_EQ(serverDeclared, declared);

    // Set at one station, read at another from the change feed.
    auto there = openStation();
    RecordingSink loaded;
    const ChangeToken token = there->loadContacts(loaded).token;
    EXPECT_EQ(loaded.kept, fromFile.kept);
    // Changes apply in the order given, so record 2 goes from "Y" over "N" to "V". Record 99 does
    // not exist and is passed over without failing the rest.
    const std::vector<KeptFieldChange> confirmations = {
        {2, "QSL_RCVD", "N"}, {2, "LOTW_QSL_RCVD", "Y"}, {2, "QSL_RCVD", "V"}, {99, "QSL_RCVD", "Y"}};
    ASSERT_FALSE(here->writeKeptFields(TestLogbookKey(), confirmations));
    const ChangeSet changes = there->changesSince(token);
    // Three changes to one contact are reported as a single record.
    ASSERT_EQ(changes.records, std::vector<std::int64_t>{2});
    RecordingSink changed;
    ASSERT_FALSE(there->readContacts(changes.records, changed));
    // Kept fields come back in order of name, which puts the newer LOTW_QSL_RCVD first.
    EXPECT_EQ(changed.kept[2], (std::vector<KeptField>{{"LOTW_QSL_RCVD", "Y"}, {"QSL_RCVD", "V"}}));

    // An edit of a column drops the file's text it made stale, in the same commit.
    UpdateRequest edit;
    edit.record = "1";
    // The edit holds the contact as the form showed it and as it was typed, and flags the column
    // that differs. Here that is the note alone.
    edit.shown = made[0];
    edit.typed = made[0];
    edit.typed[ContactField::Note] = "edited";
    edit.changed[static_cast<int>(ContactField::Note)] = true;
    edit.dropKept = {"APP_X_NOTE"};
    ASSERT_FALSE(here->updateContact(TestLogbookKey(), edit).error);
    RecordingSink edited;
    ASSERT_FALSE(there->readContacts(std::vector<std::int64_t>{1}, edited));
    // Dropping one kept field leaves the contact's others in place.
    EXPECT_EQ(edited.kept[1], (std::vector<KeptField>{{"GRIDSQUARE", "FN31pr"}}));

    // A form that set only kept fields writes them, and the other stations hear of it.
    const ChangeToken beforeForm = there->changesSince(token).token;
    // No column is flagged as changed: shown and typed are equal, and the update consists of
    // setKept alone. It must still be written and enter the change feed.
    UpdateRequest keptOnly;
    keptOnly.record = "3";
    keptOnly.shown = made[2];
    keptOnly.typed = made[2];
    keptOnly.setKept = {{"QSL_RCVD", "Y"}, {"GRIDSQUARE", "JO01"}};
    ASSERT_FALSE(here->updateContact(TestLogbookKey(), keptOnly).error);
    const ChangeSet formChanges = there->changesSince(beforeForm);
    ASSERT_EQ(formChanges.records, std::vector<std::int64_t>{3});
    RecordingSink formSaved;
    ASSERT_FALSE(there->readContacts(formChanges.records, formSaved));
    EXPECT_EQ(formSaved.kept[3], (std::vector<KeptField>{{"GRIDSQUARE", "JO01"}, {"QSL_RCVD", "Y"}}));

    // And back to a file, whole.
    SqliteStorage back;
    ASSERT_FALSE(back.open(TestLogbookKey(), {files.file("back.Zep")}, true).error);
    ASSERT_TRUE(CopyLog(TestLogbookKey(), *here, back).countsAgree());
    // Compares with the server as it stands now and not with the first file, since the
    // confirmations, the edit and the form have changed kept fields since then.
    RecordingSink serverNow;
    RecordingSink inFile;
    ASSERT_FALSE(here->readAllContactsWithKeptFields(serverNow));
    ASSERT_FALSE(back.readAllContactsWithKeptFields(inFile));
    EXPECT_EQ(inFile.kept, serverNow.kept);
    std::vector<UserDefinedField> fileDeclared;
    ASSERT_FALSE(back.readUserDefinedFields(fileDeclared));
    EXPECT_EQ(fileDeclared, declared);
}

} // namespace
} // namespace vardel
