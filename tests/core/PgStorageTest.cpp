#include "core/storage/postgres/PgStorage.h"
#include "core/contacts/ContactSave.h"
#include "core/storage/postgres/PgConnection.h"
#include "core/storage/postgres/PgSchema.h"
#include "core/storage/postgres/ServerAddress.h"
#include "support/PgTestServer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace vardel {
namespace {

using testing::PgTestServer;

ContactRecord contact(const std::string& callsign, const std::string& note = {}) {
    ContactRecord made;
    made[ContactField::Callsign] = callsign;
    made[ContactField::Date] = "2026-12-18";
    made[ContactField::Mode] = "SSB";
    made[ContactField::Note] = note;
    return made;
}

std::unique_ptr<PgStorage> openLog(const std::string& connectionText) {
    PgStorage::Opened opened = PgStorage::open(connectionText);
    EXPECT_TRUE(opened.storage) << opened.failure;
    return std::move(opened.storage);
}

std::map<std::string, ServerContact> serverContents(PgStorage& storage) {
    std::map<std::string, ServerContact> all;
    EXPECT_TRUE(storage.loadAll([&](const ServerContact& read) { all[read.contact.record] = read; }));
    return all;
}

class PgStorageTest : public ::testing::Test {
protected:
    PgTestServer& server = PgTestServer::instance();
    std::string log = server.freshDatabase();
};

TEST_F(PgStorageTest, StoresWhatItIsGivenAndTheServerNumbersIt) {
    auto storage = openLog(log);
    ContactRecord odd = contact("Ö'; DROP TABLE contacts; --", "tab\there \"quoted\" $1 \\");
    odd[ContactField::Time] = "25:00";
    const PgStorage::Inserted inserted = storage->insert(std::vector{contact("K1ABC"), odd});
    ASSERT_FALSE(inserted.error);
    ASSERT_EQ(inserted.committed.size(), 2U);
    EXPECT_EQ(inserted.committed[0].contact.record, "1");
    EXPECT_EQ(inserted.committed[1].contact.record, "2");
    EXPECT_EQ(inserted.committed[1].contact.texts, odd.texts);

    // A second station sees exactly that, and the log is the same log for it.
    auto other = openLog(log);
    EXPECT_EQ(other->logIdentity(), storage->logIdentity());
    const auto stored = serverContents(*other);
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_EQ(stored.at("2"), inserted.committed[1]);
}

TEST_F(PgStorageTest, AContactSentAgainWithItsIdentityIsStoredOnce) {
    auto storage = openLog(log);
    const std::vector<ContactRecord> batch = {contact("K1ABC"), contact("W2XYZ")};
    const std::vector<std::string> ids = {NewClientId(), NewClientId()};
    const auto first = storage->insert(std::span(batch).first(1), std::span(ids).first(1));
    ASSERT_FALSE(first.error);
    // The link broke after the first commit reached the server; the whole journal is sent again.
    const auto again = storage->insert(batch, ids);
    ASSERT_FALSE(again.error);
    ASSERT_EQ(again.committed.size(), 2U);
    EXPECT_EQ(again.committed[0], first.committed[0]);
    EXPECT_EQ(again.committed[1].contact[ContactField::Callsign], "W2XYZ");
    EXPECT_EQ(serverContents(*storage).size(), 2U);
}

TEST_F(PgStorageTest, TheSecondOfTwoEditsOfOneContactIsRefusedWithTheFirst) {
    auto here = openLog(log);
    auto there = openLog(log);
    const ServerContact read = here->insert(std::vector{contact("K1ABC")}).committed.at(0);
    const std::string record = read.contact.record;

    std::array<bool, kContactTextCount> noteOnly{};
    noteOnly[static_cast<int>(ContactField::Note)] = true;
    const auto first = there->update(record, read.contact, contact("K1ABC", "there"), noteOnly);
    ASSERT_EQ(first.outcome, PgStorage::Updated::Outcome::Saved);
    EXPECT_GT(first.contact.version, read.version);

    const auto second = here->update(record, read.contact, contact("K1ABC", "here"), noteOnly);
    EXPECT_EQ(second.outcome, PgStorage::Updated::Outcome::ChangedElsewhere);
    EXPECT_EQ(second.contact, first.contact);
    EXPECT_EQ(serverContents(*here).at(record).contact[ContactField::Note], "there");

    // Only the fields changed are written and checked: the mode, untouched elsewhere, may be
    // edited from the same form, and the other station's note stays.
    std::array<bool, kContactTextCount> modeOnly{};
    modeOnly[static_cast<int>(ContactField::Mode)] = true;
    ContactRecord cw = contact("K1ABC", "stale");
    cw[ContactField::Mode] = "CW";
    const auto third = here->update(record, read.contact, cw, modeOnly);
    ASSERT_EQ(third.outcome, PgStorage::Updated::Outcome::Saved);
    EXPECT_EQ(third.contact.contact[ContactField::Note], "there");
    EXPECT_EQ(third.contact.contact[ContactField::Mode], "CW");

    ASSERT_EQ(there->remove(record), PgStorage::Removed::Deleted);
    EXPECT_EQ(here->update(record, third.contact.contact, cw, modeOnly).outcome,
              PgStorage::Updated::Outcome::DeletedElsewhere);
    EXPECT_EQ(here->remove(record), PgStorage::Removed::DeletedElsewhere);
}

TEST_F(PgStorageTest, AChangeAtOneStationWakesAnotherAndIsReadFromTheFeed) {
    auto here = openLog(log);
    auto there = openLog(log);
    std::int64_t token = *there->loadAll([](const ServerContact&) {});
    const ServerContact added = here->insert(std::vector{contact("K1ABC")}).committed.at(0);
    ASSERT_TRUE(there->waitForNotification(5000));
    ServerChanges changes = there->changesSince(token);
    ASSERT_EQ(changes.written.size(), 1U);
    EXPECT_EQ(changes.written[0], added);
    EXPECT_TRUE(changes.deleted.empty());
    token = changes.token;

    EXPECT_EQ(here->remove(added.contact.record), PgStorage::Removed::Deleted);
    ASSERT_TRUE(there->waitForNotification(5000));
    changes = there->changesSince(token);
    EXPECT_TRUE(changes.written.empty());
    EXPECT_EQ(changes.deleted, std::vector<std::string>{added.contact.record});
    // Nothing is read twice.
    EXPECT_TRUE(there->changesSince(changes.token).deleted.empty());
}

TEST_F(PgStorageTest, ALogThatCannotBeOpenedSaysWhy) {
    PgConnection admin = PgConnection::connect(log);
    ASSERT_TRUE(admin.runScript("CREATE ROLE station LOGIN PASSWORD 'right'").ok());
    // Nothing listens on a port of the loopback address this test keeps closed.
    const std::string refused = "host=127.0.0.1 port=1 dbname=x connect_timeout=2";
    const std::string wrongPassword = log + " user=station password=wrong";
    struct Case {
        std::string connectionText;
        std::string failureHas;
    };
    for (const Case& tried :
         {Case{refused, "Connection refused"}, Case{wrongPassword, "password authentication failed"},
          Case{server.connectionText("nosuchlog"), "does not exist"}}) {
        SCOPED_TRACE(tried.connectionText);
        const PgStorage::Opened opened = PgStorage::open(tried.connectionText);
        EXPECT_FALSE(opened.storage);
        EXPECT_NE(opened.failure.find(tried.failureHas), std::string::npos) << opened.failure;
        EXPECT_EQ(opened.failure.find("wrong"), std::string::npos) << "the password is shown";
    }
    // The role the README sets up may read and write the log its owner made, and no more.
    ASSERT_TRUE(openLog(log));
    ASSERT_TRUE(
        admin
            .runScript("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO station;"
                       "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO station")
            .ok());
    auto station = openLog(log + " user=station password=right");
    ASSERT_TRUE(station);
    const auto added = station->insert(std::vector{contact("K1ABC")});
    ASSERT_FALSE(added.error) << added.error->message;
    const ServerContact& stored = added.committed.at(0);
    EXPECT_EQ(
        station->update(stored.contact.record, stored.contact, contact("K1ABC", "n"), kEveryField).outcome,
        PgStorage::Updated::Outcome::Saved);
    EXPECT_EQ(station->nextRecordNumber(), 2);
    EXPECT_FALSE(station->changesSince(0).error);
    EXPECT_EQ(station->remove(stored.contact.record), PgStorage::Removed::Deleted);
    PgConnection direct = PgConnection::connect(log + " user=station password=right");
    EXPECT_FALSE(direct.runScript("DROP TABLE contacts").ok());
}

TEST_F(PgStorageTest, TheRunLogNeverSeesThePassword) {
    for (const std::string& text : {std::string("host=club port=5432 user=op password=s3cret dbname=log"),
                                    std::string("postgresql://op:s3cret@club:5432/log?sslmode=require")}) {
        const std::string shown = ConnectionTextForLog(text);
        EXPECT_EQ(shown.find("s3cret"), std::string::npos) << shown;
        EXPECT_NE(shown.find("host=club"), std::string::npos) << shown;
        EXPECT_NE(shown.find("password=***"), std::string::npos) << shown;
    }
    EXPECT_EQ(ConnectionTextForLog("host='unclosed password=s3cret"), "(unreadable connection text)");
}

TEST(ServerAddressTest, TheFieldsMakeAConnectionTextThatKeepsNoPassword) {
    struct Case {
        ServerLogFields fields;
        std::string connectionText;
        std::string errorHas;
    };
    const Case cases[] = {
        {{"club-pc", "5432", "field day", "op's", ""},
         R"(host='club-pc' port='5432' dbname='field day' user='op\'s')",
         ""},
        {{" club-pc ", "", "log", "", ""}, "host='club-pc' dbname='log'", ""},
        {{"ignored", "", "", "", " postgresql://op@club-pc/log?sslmode=require "},
         "postgresql://op@club-pc/log?sslmode=require",
         ""},
        {{"", "", "", "", "service=fieldday"}, "service=fieldday", ""},
        {{"club-pc", "", "", "op", ""}, "", "Name the database"},
        {{"", "", "", "", "host=club-pc dbname=log password=s3cret"}, "", "Leave the password out"},
        {{"", "", "", "", "postgresql://op:s3cret@club-pc/log"}, "", "Leave the password out"},
        {{"", "", "", "", "host='unclosed dbname=log"}, "", "cannot be read"},
    };
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.fields.host + "|" + tried.fields.connectionText);
        const ServerAddress address = ServerConnectionText(tried.fields);
        EXPECT_EQ(address.connectionText, tried.connectionText);
        EXPECT_NE(address.error.find(tried.errorHas), std::string::npos) << address.error;
        EXPECT_EQ(address.error.find("s3cret"), std::string::npos);
    }
}

TEST_F(PgStorageTest, AnOlderLogIsBroughtUpToDateAndANewerOneRefused) {
    PgConnection admin = PgConnection::connect(log);
    ASSERT_TRUE(admin.runScript(kServerSchemaVersion1).ok());
    ASSERT_TRUE(admin.runScript("INSERT INTO contacts(\"callsign\") VALUES('OLD1')").ok());

    auto storage = openLog(log);
    ASSERT_TRUE(storage);
    const auto stored = serverContents(*storage);
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.begin()->second.contact[ContactField::Callsign], "OLD1");
    // The step's column is there: a resend is recognised.
    const std::vector<std::string> ids = {"id-1"};
    storage->insert(std::vector{contact("NEW1")}, ids);
    EXPECT_EQ(storage->insert(std::vector{contact("NEW1")}, ids).committed.at(0).contact.record, "2");
    EXPECT_EQ(admin.run("SELECT version FROM vardel_schema").text(0, 0),
              std::to_string(kServerSchemaVersion));

    ASSERT_TRUE(admin.runScript("UPDATE vardel_schema SET version = 99").ok());
    const PgStorage::Opened newer = PgStorage::open(log);
    EXPECT_FALSE(newer.storage);
    EXPECT_NE(newer.failure.find("newer Vardel"), std::string::npos) << newer.failure;
}

// A station's copy of the log, following the feed as the Logbook's memory does.
struct FollowingStation {
    std::unique_ptr<PgStorage> storage;
    std::map<std::string, ServerContact> copy;
    std::int64_t token = 0;

    void follow() {
        ServerChanges changes = storage->changesSince(token);
        ASSERT_FALSE(changes.error) << changes.error->message;
        for (const ServerContact& written : changes.written) {
            copy[written.contact.record] = written;
        }
        for (const std::string& gone : changes.deleted) {
            copy.erase(gone);
        }
        token = changes.token;
    }
};

// Three stations log at once, adding, editing and deleting: every station's copy ends equal to
// the server, and no record number is given twice.
TEST_F(PgStorageTest, ThreeStationsLoggingAtOnceAllEndWithTheServersLog) {
    constexpr int kStations = 3;
    constexpr int kEach = 400;
    std::vector<FollowingStation> stations(kStations);
    for (FollowingStation& station : stations) {
        station.storage = openLog(log);
        ASSERT_TRUE(station.storage);
        station.token = *station.storage->loadAll([](const ServerContact&) {});
    }
    std::vector<std::string> failures(kStations);
    std::vector<std::thread> running;
    for (int s = 0; s < kStations; ++s) {
        running.emplace_back([&, s] {
            FollowingStation& station = stations[s];
            for (int i = 0; i < kEach; ++i) {
                const auto inserted = station.storage->insert(
                    std::vector{contact("S" + std::to_string(s) + "N" + std::to_string(i))});
                if (inserted.error) {
                    failures[s] = inserted.error->message;
                    return;
                }
                const ServerContact& mine = inserted.committed.at(0);
                if (i % 10 == 3) {
                    std::array<bool, kContactTextCount> note{};
                    note[static_cast<int>(ContactField::Note)] = true;
                    station.storage->update(mine.contact.record, mine.contact, contact("x", "edited"), note);
                } else if (i % 10 == 5) {
                    station.storage->remove(mine.contact.record);
                }
                if (station.storage->takeNotifications()) {
                    station.follow();
                }
            }
        });
    }
    for (std::thread& thread : running) {
        thread.join();
    }
    for (const std::string& failure : failures) {
        ASSERT_EQ(failure, "");
    }
    auto reader = openLog(log);
    const auto server = serverContents(*reader);
    EXPECT_EQ(server.size(), static_cast<std::size_t>(kStations * kEach * 9 / 10));
    std::set<std::string> callsigns;
    for (const auto& [record, stored] : server) {
        callsigns.insert(stored.contact[ContactField::Callsign]);
    }
    EXPECT_EQ(callsigns.size(), server.size()) << "a contact was stored twice";
    for (FollowingStation& station : stations) {
        station.follow();
        EXPECT_TRUE(station.copy == server);
    }
}

} // namespace
} // namespace vardel
