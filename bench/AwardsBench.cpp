// The awards and statistics at the sizes they meet (10k and 1M contacts, the generator's plain
// log 0 and varied log 1): every award table worked out from memory as the Awards window's first
// opening does (facts and counts built, then the DXCC table), one award table shown again from
// the counts, the counts brought up to date after one save, and the statistics counted.
#include "BenchLogs.h"

#include "core/awards/AwardFacts.h"
#include "core/awards/AwardTables.h"
#include "core/awards/LogStatistics.h"
#include "core/contacts/LoggingAids.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/ContactStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace {

using namespace vardel;

const CountryIndex& countries() {
    static const LoggingAidsData data = LoadLoggingAidsData(std::string(kCountryFilePath), "");
    if (!data.countries) {
        std::fprintf(stderr, "the country file is needed: %s\n", data.countryProblem.c_str());
        std::exit(1);
    }
    return *data.countries;
}

bench::LogVariety varietyOf(std::int64_t arg) {
    return arg == 1 ? bench::LogVariety::Varied : bench::LogVariety::Plain;
}

struct LoadedLog {
    Database db;
    ContactStore store;
};

LoadedLog& loadedLog(int contacts, bench::LogVariety variety) {
    static std::map<std::pair<int, bench::LogVariety>, std::unique_ptr<LoadedLog>> logs;
    std::unique_ptr<LoadedLog>& log = logs[{contacts, variety}];
    if (!log) {
        log = std::make_unique<LoadedLog>();
        log->db = Database::open(bench::benchLog(contacts, variety));
        bench::loadStore(log->store, log->db);
    }
    return *log;
}

// The first opening: every contact's facts, the counts of all five awards and the DXCC table.
void BM_AwardsFromMemory(benchmark::State& state) {
    const LoadedLog& log = loadedLog(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    std::size_t rows = 0;
    for (auto _ : state) {
        AwardFacts facts(&countries());
        AwardTallies tallies(facts);
        tallies.apply(facts.follow(log.store));
        const AwardTable table = tallies.table(AwardOptions{});
        rows = table.rows.size();
        benchmark::DoNotOptimize(table.overall.worked);
    }
    state.counters["DXCC rows"] = static_cast<double>(rows);
}

// Another award or option chosen: a table from the counts as they are.
void BM_AwardTableFromCounts(benchmark::State& state) {
    const LoadedLog& log = loadedLog(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    AwardFacts facts(&countries());
    AwardTallies tallies(facts);
    tallies.apply(facts.follow(log.store));
    AwardOptions options;
    options.award = Award::Wpx;
    options.byModeGroup = true;
    std::size_t rows = 0;
    for (auto _ : state) {
        const AwardTable table = tallies.table(options);
        rows = table.rows.size();
        benchmark::DoNotOptimize(table.overall.worked);
    }
    state.counters["WPX rows"] = static_cast<double>(rows);
}

// A copy of a bench log in the temporary folder, for the benchmark that writes.
struct WritableLog {
    WritableLog(int contacts, bench::LogVariety variety)
        : path((std::filesystem::temp_directory_path() / "vardel-awards-bench.Zep").string()) {
        std::filesystem::copy_file(bench::benchLog(contacts, variety), path,
                                   std::filesystem::copy_options::overwrite_existing);
        db = Database::open(path);
        bench::loadStore(store, db);
    }
    ~WritableLog() { std::filesystem::remove(path); }
    WritableLog(const WritableLog&) = delete;
    WritableLog& operator=(const WritableLog&) = delete;

    std::string path;
    Database db;
    ContactStore store;
};

// One contact saved: the facts and counts follow it in place, and the DXCC table is shown again.
void BM_AwardsAfterOneSave(benchmark::State& state) {
    WritableLog log(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    AwardFacts facts(&countries());
    AwardTallies tallies(facts);
    tallies.apply(facts.follow(log.store));
    Statement insert = log.db.query("INSERT INTO vardel(callsign, date, band, mode) VALUES(?, ?, ?, ?)");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string call = "ZS" + std::to_string(n % 10) + "B" + std::to_string(n);
        ++n;
        if (!insert.execute({SqlValue(call), SqlValue(std::string("2026-12-15")),
                             SqlValue(std::string("20 Metres")), SqlValue(std::string("SSB"))}) ||
            !bench::syncStore(log.store, log.db)) {
            state.SkipWithError("the save did not reach memory");
            break;
        }
        state.ResumeTiming();
        const AwardFacts::Followed followed = facts.follow(log.store);
        if (followed.rebuilt) {
            state.SkipWithError("the counts were built again, not followed");
            break;
        }
        tallies.apply(followed);
        const AwardTable table = tallies.table(AwardOptions{});
        benchmark::DoNotOptimize(table.overall.worked);
    }
}

// The statistics window's counts, from facts already followed.
void BM_Statistics(benchmark::State& state) {
    const LoadedLog& log = loadedLog(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    AwardFacts facts(&countries());
    facts.follow(log.store);
    for (auto _ : state) {
        const LogStatistics statistics = CountLogStatistics(facts, log.store);
        benchmark::DoNotOptimize(statistics.contacts);
    }
}

// The statistics window's first opening: facts and counts together.
void BM_StatisticsFromMemory(benchmark::State& state) {
    const LoadedLog& log = loadedLog(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    for (auto _ : state) {
        AwardFacts facts(&countries());
        facts.follow(log.store);
        const LogStatistics statistics = CountLogStatistics(facts, log.store);
        benchmark::DoNotOptimize(statistics.contacts);
    }
}

void Sizes(benchmark::internal::Benchmark* bench) {
    for (const int contacts : {10'000, 1'000'000}) {
        for (const int variety : {0, 1}) {
            bench->Args({contacts, variety});
        }
    }
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_AwardsFromMemory)->Apply(Sizes);
BENCHMARK(BM_AwardTableFromCounts)->Apply(Sizes);
BENCHMARK(BM_AwardsAfterOneSave)->Apply(Sizes)->Iterations(50);
BENCHMARK(BM_Statistics)->Apply(Sizes);
BENCHMARK(BM_StatisticsFromMemory)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
