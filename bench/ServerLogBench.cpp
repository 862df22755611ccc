// A log several stations share on a PostgreSQL server (started in a temporary folder, as the core
// tests start it): the start-up of a 100,000-contact server log, engine read into memory's sink,
// and how long a contact logged at one station takes to be read at another that watches the
// socket, as the window does.
#include "BenchLogs.h"
#include "core/storage/postgres/ServerLogStorage.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/SqliteStorage.h"
#include "support/PgTestServer.h"
#include "support/TestLogbookKey.h"

#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace vardel;
using vardel::testing::PgTestServer;
using vardel::testing::TestLogbookKey;

// Copies every texts of a view, as memory does when it takes a contact in.
class CopyingSink final : public ContactSink {
public:
    void contact(const StoredContactView& stored) override {
        ContactRecord& copy = contacts.emplace_back();
        for (int i = 0; i < kContactTextCount; ++i) {
            copy.texts[i] = stored.texts[i];
        }
        copy.record = stored.recordText;
    }
    std::vector<ContactRecord> contacts;
};

struct ServerLog {
    std::string connectionText;
    std::string journalFolder;
    // Only the server side is timed: the station's settings are never asked for, so a file engine
    // with no log open stands in for them.
    SqliteStorage settings;
};

// A server log filled once from the synthetic SQLite log of that size.
ServerLog& serverLog(int contacts) {
    static std::unique_ptr<ServerLog> made;
    if (made) {
        return *made;
    }
    made = std::make_unique<ServerLog>();
    made->connectionText = PgTestServer::instance().freshDatabase();
    made->journalFolder = (std::filesystem::temp_directory_path() / "vardel-server-bench").string();
    std::filesystem::create_directories(made->journalFolder);
    ServerLogStorage filler(made->settings, made->journalFolder);
    filler.open(TestLogbookKey(), {made->connectionText}, true);
    Database file = Database::openReadOnly(bench::benchLog(contacts));
    Statement rows = file.query("SELECT * FROM vardel ORDER BY record");
    std::vector<ContactRecord> batch;
    const auto send = [&] {
        std::vector<StoredContactView> views;
        views.reserve(batch.size());
        for (const ContactRecord& contact : batch) {
            views.push_back(ViewOf(contact));
        }
        filler.insertContacts(TestLogbookKey(), views, BatchMode::AllOrNothing);
        batch.clear();
    };
    while (rows.next()) {
        ContactRecord& contact = batch.emplace_back();
        for (int i = 0; i < kContactTextCount; ++i) {
            contact.texts[i] = rows.text(i);
        }
        if (batch.size() == 10'000) {
            send();
        }
    }
    send();
    return *made;
}

void BM_ServerLogStartUp(benchmark::State& state) {
    ServerLog& log = serverLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ServerLogStorage station(log.settings, log.journalFolder);
        const OpenResult opened = station.open(TestLogbookKey(), {log.connectionText}, false);
        CopyingSink memory;
        const LoadResult loaded = station.loadContacts(memory);
        if (opened.error || loaded.error ||
            memory.contacts.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the server log did not load whole");
        }
    }
}

// One station logs a contact; another, waiting on the socket as the window's notifier does, reads
// the change and the contact. Each iteration is one contact; the median and the slowest are given.
void BM_SeenAtAnotherStation(benchmark::State& state) {
    ServerLog log;
    log.connectionText = PgTestServer::instance().freshDatabase();
    log.journalFolder = (std::filesystem::temp_directory_path() / "vardel-server-bench").string();
    ServerLogStorage here(log.settings, log.journalFolder);
    ServerLogStorage there(log.settings, log.journalFolder);
    here.open(TestLogbookKey(), {log.connectionText}, true);
    there.open(TestLogbookKey(), {log.connectionText}, true);
    CopyingSink loaded;
    ChangeToken token = there.loadContacts(loaded).token;
    std::vector<double> millis;
    ContactRecord contact;
    contact[ContactField::Callsign] = "G4ABC";
    const StoredContactView view = ViewOf(contact);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        here.insertContacts(TestLogbookKey(), std::span(&view, 1), BatchMode::AllOrNothing);
        bool seen = false;
        while (!seen) {
            pollfd socket{there.changeSocket(), POLLIN, 0};
            ::poll(&socket, 1, 1000);
            if (there.poll(TestLogbookKey())) {
                const ChangeSet changes = there.changesSince(token);
                CopyingSink read;
                there.readContacts(changes.records, read);
                token = changes.token;
                seen = !read.contacts.empty();
            }
        }
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["slowest_ms"] = millis.back();
}

} // namespace

BENCHMARK(BM_ServerLogStartUp)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeenAtAnotherStation)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PgTestServer::shutdown();
    return 0;
}
