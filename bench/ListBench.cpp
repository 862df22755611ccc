// The contact list's fill against SQLite's own time for the same query, for the searches a
// user types, on logs of 10k, 100k and 1M contacts.
#include "BenchLogs.h"

#include "core/search/SearchQuery.h"
#include "core/shell/Reporter.h"
#include "core/store/ContactTable.h"
#include "core/store/Database.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace vardel;

class SilentReporter final : public Reporter {
public:
    void reportStatus(StatusKind, std::string_view, std::string_view) override {}
};

struct Search {
    const char* name;
    int field;
    const char* type;
    const char* text;
};

constexpr std::array<Search, 6> kSearches = {{
    {"everything", 0, "Sounds like", ""},
    {"one letter", 0, "Sounds like", "g"},
    {"callsign fragment", 1, "Sounds like", "G4"},
    {"name", 10, "Sounds like", "Fred"},
    {"callsign equal", 1, "Equal to", "G4ABC"},
    {"date greater", 14, "Greater than", "2020-01-01"},
}};

Database openLog(int contacts) {
    return Database::open(bench::benchLog(contacts));
}

// SQLite alone: run the statement and read every column of every row.
void BM_SqliteQuery(benchmark::State& state) {
    Database db = openLog(static_cast<int>(state.range(0)));
    const Search& search = kSearches[static_cast<std::size_t>(state.range(1))];
    const SearchStatement statement = BuildSearchStatement(search.field, search.type, search.text);
    const SqlValues values(statement.values.begin(), statement.values.end());
    std::size_t rows = 0;
    for (auto _ : state) {
        Statement query = db.query(statement.boundText, values);
        rows = 0;
        std::size_t bytes = 0;
        while (query.next()) {
            for (int column = 0; column < 18; ++column) {
                bytes += query.textView(column).size();
            }
            ++rows;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(search.name);
    state.counters["rows"] = static_cast<double>(rows);
}

// The list's fill: the same query turned into list rows.
void BM_ListFill(benchmark::State& state) {
    Database db = openLog(static_cast<int>(state.range(0)));
    const Search& search = kSearches[static_cast<std::size_t>(state.range(1))];
    const SearchStatement statement = BuildSearchStatement(search.field, search.type, search.text);
    SilentReporter reporter;
    ContactTable table;
    for (auto _ : state) {
        table.clear();
        DisplayVardelData(db, statement.boundText, statement.values, table, reporter);
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetLabel(search.name);
    const double rows = table.rowCount();
    state.counters["rows"] = rows;
    state.counters["overhead_bytes_per_row"] =
        rows > 0 ? static_cast<double>(table.overheadBytes()) / rows : 0;
    state.counters["text_bytes_per_row"] = rows > 0 ? static_cast<double>(table.textBytes()) / rows : 0;
}

void searchesAtSizes(benchmark::internal::Benchmark* bench) {
    for (const int contacts : {10'000, 100'000, 1'000'000}) {
        for (int search = 0; search < static_cast<int>(kSearches.size()); ++search) {
            bench->Args({contacts, search});
        }
    }
}

BENCHMARK(BM_SqliteQuery)->Apply(searchesAtSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFill)->Apply(searchesAtSizes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
