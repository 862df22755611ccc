#include "core/contacts/ContactSave.h"
#include "core/logbook/Logbook.h"
#include "core/store/Requester.h"
#include "support/PgTestServer.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace vardel {
namespace {

using testing::PgTestServer;

std::string lastMessage(const testing::RecordingReporter& reporter) {
    return reporter.reports.empty() ? std::string() : reporter.reports.back().message;
}

ContactRecord typed(const std::string& callsign) {
    ContactRecord contact;
    contact[ContactField::Callsign] = callsign;
    contact[ContactField::Date] = "18/12/2026";
    return contact;
}

// A station: its own log file for its settings, and the shared log on the tests' server.
struct Station {
    explicit Station(const std::string& serverLog) {
        EXPECT_FALSE(logbook.openDefault(folder.file("station.Zep")).has_value());
        EXPECT_TRUE(logbook.openServer(serverLog, folder.path().string(), [](const Requester&) {}))
            << lastMessage(reporter);
    }
    std::vector<std::string> callsigns() {
        std::vector<std::string> found;
        for (const ContactStore::Slot slot : logbook.search(0, "Sounds like", "").found) {
            found.emplace_back(logbook.contacts().value(slot, ContactField::Callsign));
        }
        return found;
    }
    // Polls as the window's timer does until the news says so, for at most two seconds.
    Logbook::StationNews pollUntil(const std::function<bool(const Logbook::StationNews&)>& wanted) {
        Logbook::StationNews news;
        for (int polls = 0; polls < 200; ++polls) {
            news = logbook.pollOtherStations();
            if (wanted(news)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return news;
    }

    testing::TempFolder folder;
    testing::RecordingReporter reporter;
    Logbook logbook{reporter};
};

TEST(LogbookOnServerTest, AContactLoggedAtOneStationIsInTheOthersMemoryWithoutAKeystroke) {
    PgTestServer& server = PgTestServer::instance();
    const std::string log = server.freshDatabase();
    Station here(log);
    Station there(log);
    ASSERT_TRUE(here.logbook.onServer());
    ASSERT_GE(there.logbook.changeSocket(), 0);

    const Logbook::Saved saved = here.logbook.add(here.logbook.logId(), FormMode::Add, typed("K1ABC"));
    ASSERT_EQ(saved.result.outcome, SaveResult::Outcome::Inserted);
    const Logbook::StationNews news =
        there.pollUntil([](const Logbook::StationNews& heard) { return heard.contactsChanged; });
    EXPECT_TRUE(news.contactsChanged);
    EXPECT_EQ(there.callsigns(), std::vector<std::string>{"K1ABC"});
    EXPECT_FALSE(there.logbook.pollOtherStations().contactsChanged);

    // The station's settings stay in its own file: the other station's callsign is its own.
    ASSERT_TRUE(here.logbook.saveOperatorCallsign("G4HERE"));
    ASSERT_TRUE(there.logbook.saveOperatorCallsign("G4THERE"));
    EXPECT_EQ(here.logbook.operatorIdentity()->callsign, "G4HERE");
    EXPECT_EQ(there.logbook.operatorIdentity()->callsign, "G4THERE");

    // Back to the file: the shared contacts are gone from memory, the file's own are there.
    EXPECT_FALSE(here.logbook.reopenDefault().has_value());
    EXPECT_FALSE(here.logbook.onServer());
    EXPECT_TRUE(here.callsigns().empty());
}

TEST(LogbookOnServerTest, AServerThatCannotBeOpenedLeavesTheLogOpenNow) {
    testing::TempFolder folder;
    testing::RecordingReporter reporter;
    Logbook logbook{reporter};
    ASSERT_FALSE(logbook.openDefault(folder.file("station.Zep")).has_value());
    ASSERT_EQ(logbook.add(logbook.logId(), FormMode::Add, typed("G0FILE")).result.outcome,
              SaveResult::Outcome::Inserted);
    const Logbook::LogId before = logbook.logId();
    int warnings = 0;
    EXPECT_FALSE(logbook.openServer("host=127.0.0.1 port=1 dbname=nowhere connect_timeout=2",
                                    folder.path().string(), [&](const Requester&) { ++warnings; }));
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(reporter.errors().empty());
    EXPECT_FALSE(logbook.onServer());
    EXPECT_EQ(logbook.logId(), before);
    EXPECT_EQ(logbook.contacts().size(), 1U);
}

// The server stops hard while the operator logs: the contact is kept and shown as waiting, and
// reaches the server, numbered, once it is back.
TEST(LogbookOnServerTest, AContactLoggedWhileTheServerIsDownWaitsAndArrivesOnce) {
    PgTestServer& server = PgTestServer::instance();
    Station station(server.freshDatabase());
    ASSERT_TRUE(server.stopImmediately());
    const Logbook::Saved kept = station.logbook.add(station.logbook.logId(), FormMode::Add, typed("K2WAIT"));
    ASSERT_EQ(kept.result.outcome, SaveResult::Outcome::Waiting) << lastMessage(station.reporter);
    EXPECT_NE(kept.result.confirmation.text.find("1 contact waiting for the server"), std::string::npos);
    ASSERT_EQ(station.logbook.waitingContacts().size(), 1U);
    EXPECT_EQ(station.logbook.waitingContacts()[0][ContactField::Callsign], "K2WAIT");
    EXPECT_EQ(station.logbook.waitingContacts()[0][ContactField::Date], "18/12/2026");
    EXPECT_EQ(station.logbook.pollOtherStations().linkNews,
              "The connection to the server was lost; contacts logged now wait for it.");

    ASSERT_TRUE(server.start());
    const Logbook::StationNews back =
        station.pollUntil([](const Logbook::StationNews& heard) { return heard.waitingChanged; });
    EXPECT_TRUE(back.waitingChanged);
    EXPECT_TRUE(station.logbook.waitingContacts().empty());
    EXPECT_EQ(station.callsigns(), std::vector<std::string>{"K2WAIT"});
    EXPECT_FALSE(station.logbook.pollOtherStations().waitingChanged);
}

} // namespace
} // namespace vardel
