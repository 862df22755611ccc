// A log several stations share on a PostgreSQL server (started in a temporary folder, as the core
// tests start it): the start-up of a 100,000-contact server log, engine read into memory's sink,
// and how long a contact logged at one station takes to be read at another that watches the
// socket, as the window does.
#include "BenchLogs.h"
#include "core/storage/postgres/ServerLogStorage.h"
#include "core/storage/sqlite/Database.h"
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

// Only the server side is timed; the station's settings are never asked for.
class NoSettings final : public LogStorage {
public:
    StorageCapabilities capabilities() const override { return {}; }
    OpenResult open(LogbookKey, const StorageAddress&, bool) override { return {}; }
    void close(LogbookKey) override {}
    bool isOpen() const override { return true; }
    std::optional<std::string> version() override { return std::nullopt; }
    StorageError backup(LogbookKey, const std::string&) override { return no(); }
    LoadResult loadContacts(ContactSink&) override { return {}; }
    StorageError readContacts(std::span<const std::int64_t>, ContactSink&) override { return no(); }
    std::optional<ContactRecord> readContact(std::string_view, StorageError&) override {
        return std::nullopt;
    }
    StorageError searchContacts(const ContactQuery&, ContactSink&) override { return no(); }
    ChangeSet changesSince(const ChangeToken&) override { return {}; }
    std::optional<std::string> nextRecordNumber(StorageError&) override { return std::nullopt; }
    std::vector<std::string> distinctValues(ContactField, StorageError&) override { return {}; }
    InsertResult insertContacts(LogbookKey, std::span<const ContactRecord>) override { return {}; }
    UpdateResult updateContact(LogbookKey, const UpdateRequest&) override { return {}; }
    StorageError deleteContact(LogbookKey, std::string_view) override { return no(); }
    StageResult beginStage(LogbookKey) override { return {}; }
    StorageError addToStage(LogbookKey, StageId, std::span<const ContactRecord>) override { return no(); }
    InsertResult commitStage(LogbookKey, StageId) override { return {}; }
    void discardStage(LogbookKey, StageId) override {}
    StorageError readOptions(ProgramOptions&) override { return no(); }
    StorageError writeOption(LogbookKey, const OptionToggle&, int) override { return no(); }
    StorageError writeRememberedSearch(LogbookKey, const RememberedSearch&) override { return no(); }
    PreferencesRead readPreferences() override { return {}; }
    StorageError writePreferences(LogbookKey, std::span<const PreferenceValue>) override { return no(); }
    StorageError readShortcutKeys(ShortcutTable&) override { return no(); }
    StorageError writeShortcutKeys(LogbookKey, const ShortcutTable&) override { return no(); }
    StorageError readColumnWidths(ColumnWidths&) override { return no(); }
    StorageError writeColumnWidths(LogbookKey, const ColumnWidths&) override { return no(); }
    std::optional<OperatorIdentity> readOperatorIdentity(StorageError&) override { return std::nullopt; }
    StorageError writeOperatorCallsign(LogbookKey, std::string_view) override { return no(); }
    StorageError writeOperatorLocation(LogbookKey, std::string_view) override { return no(); }

private:
    static StorageError no() { return {StorageFailure::Unsupported, "not benchmarked"}; }
};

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
    NoSettings settings;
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
        filler.insertContacts(TestLogbookKey(), batch);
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
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        here.insertContacts(TestLogbookKey(), std::span(&contact, 1));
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
