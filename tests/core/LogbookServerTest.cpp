/*
 * Runs complete logbooks against a shared log on a test server and checks that they agree. A
 * Station opens its own settings file first and the shared log second; what one station writes
 * reaches the memory of another when that one polls, which pollUntil repeats for a limited time.
 * Further tests cover a refused second edit, a server that cannot be reached and contacts that
 * wait while it is down. The last test writes at random and compares searches answered from memory
 * with those of a newly opened station. The server object is shared between tests, so one that
 * stops it must start it again.
 */
#include "core/contacts/ContactSave.h"
#include "core/logbook/Logbook.h"
#include "core/search/SearchQuery.h"
#include "core/store/Requester.h"
#include "support/PgTestServer.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"
#include "support/TestLogbookKey.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace vardel {
namespace {

using testing::PgTestServer;

// For failure messages; empty when nothing was reported, so that it can be printed in either case.
std::string lastMessage(const testing::RecordingReporter& reporter) {
    return reporter.reports.empty() ? std::string() : reporter.reports.back().message;
}

// A contact as an operator would enter it, with the date day first. The tests look for the same
// spelling in the confirmation and in the waiting list.
ContactRecord typed(const std::string& callsign) {
    ContactRecord contact;
    contact[ContactField::Callsign] = callsign;
    contact[ContactField::Date] = "18/12/2026";
    return contact;
}

// A station: its own log file for its settings, and the shared log on the tests' server.
struct Station {
    // The station's own file is opened first, since its settings stay there while the contacts
    // come from the server. EXPECT is used because the fatal ASSERT macros cannot return from a
    // constructor.
    explicit Station(const std::string& serverLog) {
        EXPECT_FALSE(logbook.openDefault(folder.file("station.Zep")).has_value());
        EXPECT_TRUE(logbook.openServer(serverLog, folder.path().string(), [](const Requester&) {}))
            << lastMessage(reporter);
    }
    // An empty search text serves to list the whole log, so tests can compare the result with the
    // complete list they expect.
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
        // 200 polls with 10 milliseconds between them make the two seconds. The last news is
        // returned even if it was never the wanted one, so callers check it themselves; news from
        // earlier polls is dropped.
        for (int polls = 0; polls < 200; ++polls) {
            news = logbook.pollOtherStations();
            if (wanted(news)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return news;
    }

    // Members are destroyed in reverse order: the logbook goes first, while its reporter still
    // exists and before the folder with its files is removed.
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
    // The change is told once; a further poll with nothing new written must not announce it again.
    EXPECT_FALSE(there.logbook.pollOtherStations().contactsChanged);

    // The station's settings stay in its own file: the other station's callsign is its own.
    ASSERT_TRUE(here.logbook.saveOperatorCallsign("G4HERE"));
    ASSERT_TRUE(there.logbook.saveOperatorCallsign("G4THERE"));
    EXPECT_EQ(here.logbook.operatorIdentity()->callsign, "G4HERE");
    EXPECT_EQ(there.logbook.operatorIdentity()->callsign, "G4THERE");

    // Back to the file: the shared contacts are gone from memory, the file's own are there.
    EXPECT_FALSE(here.logbook.reopenDefault().has_value());
    EXPECT_FALSE(here.logbook.onServer());
    // Nothing was ever logged to the station's own file, so its list is empty although the shared
    // log holds a contact.
    EXPECT_TRUE(here.callsigns().empty());
}

// Two operators edit one contact: the second save is refused and shows what the first one saved.
TEST(LogbookOnServerTest, TheSecondOfTwoEditsIsRefusedShowingWhatTheOtherStationSaved) {
    PgTestServer& server = PgTestServer::instance();
    const std::string log = server.freshDatabase();
    Station here(log);
    Station there(log);
    ASSERT_EQ(here.logbook.add(here.logbook.logId(), FormMode::Add, typed("K1ABC")).result.outcome,
              SaveResult::Outcome::Inserted);
    // The second station has to take the contact in before it can load it for editing.
    there.pollUntil([](const Logbook::StationNews& heard) { return heard.contactsChanged; });
    // Both operators start from this one state. That makes the second save stale, because the
    // first has changed the name by then.
    const FormValues shown = FormFromStoredContact(*there.logbook.loadContact("1", "EditLogEntry"));

    FormValues first = shown;
    first.name = "Bob";
    ASSERT_EQ(here.logbook.edit(here.logbook.logId(), "1", shown, first).result.outcome,
              SaveResult::Outcome::Updated);
    FormValues second = shown;
    second.name = "Robert";
    const Logbook::Saved refused = there.logbook.edit(there.logbook.logId(), "1", shown, second);
    EXPECT_EQ(refused.result.outcome, SaveResult::Outcome::ChangedElsewhere);
    // The refusal shows the contact as it now stands on the server, with the other operator's name
    // and also the date nobody touched.
    EXPECT_NE(refused.result.confirmation.text.find("Name: Bob"), std::string::npos)
        << refused.result.confirmation.text;
    EXPECT_NE(refused.result.confirmation.text.find("Date: 18/12/2026"), std::string::npos);
    // Loading again gives Bob, so the refused Robert was not stored.
    EXPECT_EQ(there.logbook.loadContact("1", "EditLogEntry")->texts[static_cast<int>(ContactField::Name)],
              "Bob");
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
    // Port 1 on the local machine is not expected to answer, and the timeout keeps the attempt to
    // two seconds if no refusal comes back.
    EXPECT_FALSE(logbook.openServer("host=127.0.0.1 port=1 dbname=nowhere connect_timeout=2",
                                    folder.path().string(), [&](const Requester&) { ++warnings; }));
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(reporter.errors().empty());
    EXPECT_FALSE(logbook.onServer());
    // The same log id and the one contact in memory show that the failed attempt did not close or
    // reload the open file.
    EXPECT_EQ(logbook.logId(), before);
    EXPECT_EQ(logbook.contacts().size(), 1U);
}

// The server stops hard while the operator logs: the contact is kept and shown as waiting, and
// reaches the server, numbered, once it is back.
TEST(LogbookOnServerTest, AContactLoggedWhileTheServerIsDownWaitsAndArrivesOnce) {
    PgTestServer& server = PgTestServer::instance();
    Station station(server.freshDatabase());
    // Stopped only after the station has connected, so the loss hits an open connection and not
    // the opening of the log.
    ASSERT_TRUE(server.stopImmediately());
    const Logbook::Saved kept = station.logbook.add(station.logbook.logId(), FormMode::Add, typed("K2WAIT"));
    // Waiting is an outcome of its own: the contact is kept, but it is not inserted on the server
    // yet.
    ASSERT_EQ(kept.result.outcome, SaveResult::Outcome::Waiting) << lastMessage(station.reporter);
    EXPECT_NE(kept.result.confirmation.text.find("1 contact waiting for the server"), std::string::npos);
    ASSERT_EQ(station.logbook.waitingContacts().size(), 1U);
    EXPECT_EQ(station.logbook.waitingContacts()[0][ContactField::Callsign], "K2WAIT");
    EXPECT_EQ(station.logbook.waitingContacts()[0][ContactField::Date], "18/12/2026");
    EXPECT_EQ(station.logbook.pollOtherStations().linkNews,
              "The connection to the server was lost; contacts logged now wait for it.");

    ASSERT_TRUE(server.start());
    // No call sends the contact by hand; polling alone has to find the server again and deliver
    // what waits.
    const Logbook::StationNews back =
        station.pollUntil([](const Logbook::StationNews& heard) { return heard.waitingChanged; });
    EXPECT_TRUE(back.waitingChanged);
    EXPECT_TRUE(station.logbook.waitingContacts().empty());
    // The list must hold exactly one entry, so a contact sent twice would fail here.
    EXPECT_EQ(station.callsigns(), std::vector<std::string>{"K2WAIT"});
    // Once delivered, the contact is not announced again.
    EXPECT_FALSE(station.logbook.pollOtherStations().waitingChanged);
}

// What a search finds, contact by contact: record number, every text and every kept field.
std::vector<std::string> found(Logbook& logbook, int field, std::string_view type, std::string_view text) {
    // Each contact becomes one line of text, so two stations can be compared directly. The slot is
    // left out because it is only a place in one station's memory; the record number stands for
    // the contact instead. The order of the results counts as well.
    std::vector<std::string> rows;
    const ContactStore& store = logbook.contacts();
    for (const ContactStore::Slot slot : logbook.search(field, type, text).found) {
        std::string row = store.recordText(slot);
        for (int i = 0; i < kContactTextCount; ++i) {
            row += "|" + std::string(store.value(slot, static_cast<ContactField>(i)));
        }
        for (std::size_t k = 0; k < store.keptCount(slot); ++k) {
            row += "|" + std::string(store.kept(slot, k).name) + "=" + std::string(store.kept(slot, k).value);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Two stations write a shared log at random (adds, edits, deletes, confirmations) and take in
// each other's writes; every search each answers from memory equals the same search of a
// station that has just read the server's log whole.
TEST(LogbookOnServerTest, StationsWritingAtRandomAnswerEverySearchAsTheServersLogDoes) {
    PgTestServer& server = PgTestServer::instance();
    const std::vector<std::string> calls = {"K1ABC", "K1ABD", "W2XYZ", "G4ABC", "DL1AA", "JA1ZZ"};
    const std::vector<std::string> grids = {"FN31", "JO01", "IO91wm", ""};
    // Each seed starts on an empty database and gives the same series of random numbers in every
    // run, so the seed in the trace helps to repeat a failure.
    for (const std::uint32_t seed : {1U, 2U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // The list must not be empty, as the remainder of a division by zero is undefined; the
        // target below is therefore picked only from a log that has contacts.
        const auto pick = [&random](const auto& from) { return from[random() % from.size()]; };
        const std::string log = server.freshDatabase();
        Station a(log);
        Station b(log);
        Station* stations[] = {&a, &b};
        for (int step = 0; step < 100; ++step) {
            Logbook& writer = stations[random() % 2]->logbook;
            // Taken from the writer's own memory, which may be behind: the contact picked may
            // already have been edited or deleted by the other station. Such collisions are part
            // of the test.
            const std::vector<ContactStore::Slot>& live = writer.contacts().order();
            const ContactStore::Slot target = live.empty() ? ContactStore::kNoSlot : pick(live);
            // Two cases in five add a contact and one in five each removes, edits or sets kept
            // fields, so the log tends to grow and later steps have something to work on.
            switch (random() % 5) {
            case 0:
            case 1: {
                ContactRecord contact = typed(pick(calls));
                contact[ContactField::Note] = pick(grids) + " note";
                writer.add(writer.logId(), FormMode::Add, contact);
                break;
            }
            case 2:
                if (target != ContactStore::kNoSlot) {
                    writer.remove(writer.contacts().recordText(target));
                }
                break;
            case 3:
                if (target != ContactStore::kNoSlot) {
                    // Built by hand and passed straight to the storage: shown is what this station
                    // holds in memory, typed differs only in the name, and the flag marks that
                    // field as changed.
                    UpdateRequest edit;
                    edit.record = writer.contacts().recordText(target);
                    for (int i = 0; i < kContactTextCount; ++i) {
                        edit.shown.texts[i] = writer.contacts().value(target, static_cast<ContactField>(i));
                    }
                    edit.typed = edit.shown;
                    edit.typed[ContactField::Name] = pick(calls) + " name";
                    edit.changed[static_cast<int>(ContactField::Name)] = true;
                    // Refused when the other station wrote it first; memory follows either way.
                    writer.storage().updateContact(testing::TestLogbookKey(), edit);
                }
                break;
            default:
                if (target != ContactStore::kNoSlot) {
                    const std::int64_t record = std::stoll(writer.contacts().recordText(target));
                    // Braces evaluate their contents from left to right, so the random numbers are
                    // drawn in a fixed order. The grid may come out empty.
                    const std::vector<KeptFieldChange> set = {{record, "GRIDSQUARE", pick(grids)},
                                                              {record, "QSL_RCVD", random() % 2 ? "Y" : "N"}};
                    writer.setKeptFields(set);
                }
            }
            // Compares after steps 19, 39, 59, 79 and 99, so that 20 writes pile up between two
            // comparisons.
            if (step % 20 != 19) {
                continue;
            }
            // Opened after the writes, so it holds the log as the server has it now and none of
            // the history the other two went through.
            Station fresh(log);
            for (Station* station : stations) {
                // The condition accepts any news, so this is a single poll: one poll must be
                // enough to take in everything the other station wrote.
                station->pollUntil([](const Logbook::StationNews&) { return true; });
                for (int search = 0; search < 6; ++search) {
                    const int field = std::vector<int>{0, 1, 10, 15, 18, 22}[random() % 6];
                    const std::string_view type = kSearchTypes[random() % kSearchTypes.size()];
                    // Takes the first 0 to 3 characters of a callsign: K1ABC can give an empty
                    // text, K, K1 or K1A. Short texts match several contacts, and the empty one
                    // tries a search without a term.
                    const std::string text = pick(calls).substr(0, random() % 4);
                    ASSERT_EQ(found(station->logbook, field, type, text),
                              found(fresh.logbook, field, type, text))
                        << "step " << step << ", field " << field << " " << type << " '" << text << "'";
                }
            }
        }
    }
}

} // namespace
} // namespace vardel
