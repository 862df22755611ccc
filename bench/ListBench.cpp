// The search answered from memory against SQLite's own time for the same statement, for the
// searches a user types, on logs of 10k, 100k and 1M contacts; and loading a log into memory.
// Before timing, each search's contacts and order from memory are checked against SQLite's.
#include "BenchLogs.h"

#include "core/search/ContactSearch.h"
#include "core/search/SearchQuery.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/SqliteSearch.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactStore.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

using namespace vardel;
using bench::kSearches;
using bench::Search;

// The database stays open beside the store because a search is given both. Members are destroyed
// in reverse order, so the store goes before the database.
struct LoadedLog {
    Database db;
    ContactStore store;
};

// Each log is loaded once and kept for every benchmark that searches it.
LoadedLog& loadedLog(int contacts) {
    // The first request for a size puts a null pointer in the map, which the branch below fills;
    // later requests get the same log. The pointers keep the returned references valid as more
    // sizes are added, and the logs stay in memory until the program ends.
    static std::map<int, std::unique_ptr<LoadedLog>> logs;
    std::unique_ptr<LoadedLog>& log = logs[contacts];
    if (!log) {
        log = std::make_unique<LoadedLog>();
        log->db = Database::open(bench::benchLog(contacts));
        bench::loadStore(log->store, log->db);
        // A store that does not answer from memory would make the memory timings meaningless, so
        // the whole run stops here.
        if (!log->store.answersFromMemory()) {
            std::fprintf(stderr, "the bench log is not answered from memory\n");
            std::exit(1);
        }
    }
    return *log;
}

std::vector<std::int64_t> sqliteRecords(Database& db, const SearchStatement& statement) {
    std::vector<std::int64_t> records;
    Statement query =
        db.query(statement.boundText, SqlValues(statement.values.begin(), statement.values.end()));
    while (query.next()) {
        // Columns count from 0, so with seventeen texts at 0 to 16 the record number is column 17.
        // The rows keep the order SQLite gave them.
        records.push_back(query.integer(kContactTextCount));
    }
    return records;
}

void checkSameAsSqlite(LoadedLog& log, const Search& search) {
    ContactSearch memory;
    const SearchResult result = bench::runSearch(memory, log.store, log.db, search);
    std::vector<std::int64_t> found;
    for (const ContactStore::Slot slot : result.found) {
        // strtoll needs a terminated string, so the record text is first made into a std::string.
        found.push_back(std::strtoll(std::string(log.store.recordText(slot)).c_str(), nullptr, 10));
    }
    // The vectors are compared element by element, so the same contacts in another order also
    // fail. Leaving the program keeps a wrong answer from being timed.
    if (!result.ok ||
        found != sqliteRecords(log.db, BuildSearchStatement(search.field, search.typeLabel(), search.text))) {
        std::fprintf(stderr, "memory and SQLite disagree on \"%s\"\n", search.name);
        std::exit(1);
    }
}

// SQLite alone: run the statement and read every column of every row.
void BM_SqliteQuery(benchmark::State& state) {
    Database db = Database::open(bench::benchLog(static_cast<int>(state.range(0))));
    const Search& search = kSearches[static_cast<std::size_t>(state.range(1))];
    const SearchStatement statement = BuildSearchStatement(search.field, search.typeLabel(), search.text);
    const SqlValues values(statement.values.begin(), statement.values.end());
    std::size_t rows = 0;
    for (auto _ : state) {
        // The query is made anew in each pass, so its making counts in the time; the statement
        // text and values were built before the loop.
        Statement query = db.query(statement.boundText, values);
        rows = 0;
        std::size_t bytes = 0;
        while (query.next()) {
            for (int column = 0; column < kContactColumnCount; ++column) {
                // SQLite hands over a column's value when asked for it, so stepping alone would
                // leave out that cost. The sum gives the reads a result that the compiler must
                // keep.
                bytes += query.textView(column).size();
            }
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(search.name);
    state.counters["rows"] = static_cast<double>(rows);
}

// The same search from memory, from scratch: nothing earlier to refine.
void BM_MemorySearch(benchmark::State& state) {
    LoadedLog& log = loadedLog(static_cast<int>(state.range(0)));
    const Search& search = kSearches[static_cast<std::size_t>(state.range(1))];
    // The check is outside the timed loop, but it runs again each time the library calls this
    // function to settle the number of iterations.
    checkSameAsSqlite(log, search);
    std::size_t rows = 0;
    for (auto _ : state) {
        // A new ContactSearch in each pass has no earlier result to narrow down. One kept across
        // passes could answer the repeated search from the last.
        ContactSearch fresh;
        rows = bench::runSearch(fresh, log.store, log.db, search).found.size();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(search.name);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_MemoryLoad(benchmark::State& state) {
    Database db = Database::open(bench::benchLog(static_cast<int>(state.range(0))));
    ContactStore store;
    for (auto _ : state) {
        // The store outlives the passes, so from the second one on loadStore is given a store that
        // was already filled.
        bench::loadStore(store, db);
        benchmark::DoNotOptimize(store.size());
    }
    state.counters["bytes_per_contact"] =
        static_cast<double>(store.memoryBytes()) / static_cast<double>(store.size());
}

// The first argument is the log size and the second an index into kSearches: {10'000, 2} is the
// third search on the smallest log. A search added to kSearches is picked up here without a
// change.
void searchesAtSizes(benchmark::internal::Benchmark* bench) {
    for (const int contacts : {10'000, 100'000, 1'000'000}) {
        for (int search = 0; search < static_cast<int>(kSearches.size()); ++search) {
            bench->Args({contacts, search});
        }
    }
}

BENCHMARK(BM_SqliteQuery)->Apply(searchesAtSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemorySearch)->Apply(searchesAtSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryLoad)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
