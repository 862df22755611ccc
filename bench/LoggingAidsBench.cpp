// The form's aids at the sizes they meet: reading the country file and MASTER.SCP as start-up does,
// resolving a callsign (per call, over 1M random callsigns), and what one keystroke in the callsign
// field costs on logs of 10k and 1M contacts (worked-before and check-partial), plus rebuilding
// the worked-before index, and bringing it up to date after a save and after an import. The second
// argument picks the generator's plain log (0) or its varied one (1).
#include "BenchLogs.h"

#include "core/contacts/CountryFile.h"
#include "core/contacts/LoggingAids.h"
#include "core/contacts/WorkedBefore.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/ContactStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

namespace {

using namespace vardel;

const LoggingAidsData& aidsData() {
    static const LoggingAidsData data =
        LoadLoggingAidsData(std::string(kCountryFilePath), std::string(kMasterCallsPath));
    if (!data.countries) {
        std::fprintf(stderr, "the country file is needed: %s\n", data.countryProblem.c_str());
        std::exit(1);
    }
    return data;
}

// Random callsigns built on the file's own prefixes, with a share of portable forms, so most of
// them resolve and the mix of lookups is realistic.
const std::vector<std::string>& randomCallsigns() {
    static const std::vector<std::string> calls = [] {
        const CountryIndex& index = *aidsData().countries;
        std::vector<std::string> prefixes;
        for (const CountryEntity& entity : index.entities()) {
            prefixes.push_back(entity.primaryPrefix);
        }
        std::mt19937 random(16);
        std::vector<std::string> made;
        made.reserve(1'000'000);
        const auto letters = [&random](int count) {
            std::string text;
            for (int i = 0; i < count; ++i) {
                text += static_cast<char>('A' + random() % 26);
            }
            return text;
        };
        for (int i = 0; i < 1'000'000; ++i) {
            std::string call = prefixes[random() % prefixes.size()];
            if (call.find('/') != std::string::npos) {
                call.resize(call.find('/'));
            }
            call += std::to_string(random() % 10) + letters(1 + static_cast<int>(random() % 3));
            switch (random() % 10) {
            case 0:
                call += "/P";
                break;
            case 1:
                call = prefixes[random() % prefixes.size()].substr(0, 2) + "/" + call;
                break;
            case 2:
                call += "/" + std::to_string(random() % 10);
                break;
            default:
                break;
            }
            made.push_back(std::move(call));
        }
        return made;
    }();
    return calls;
}

void BM_LoadCountryFileAndCallsigns(benchmark::State& state) {
    for (auto _ : state) {
        LoggingAidsData data =
            LoadLoggingAidsData(std::string(kCountryFilePath), std::string(kMasterCallsPath));
        benchmark::DoNotOptimize(data.countries.get());
    }
}

void BM_ResolveCallsign(benchmark::State& state) {
    const CountryIndex& index = *aidsData().countries;
    const std::vector<std::string>& calls = randomCallsigns();
    std::size_t next = 0;
    std::size_t resolved = 0;
    for (auto _ : state) {
        const auto found = index.resolve(calls[next]);
        resolved += found ? 1 : 0;
        benchmark::DoNotOptimize(found);
        next = next + 1 == calls.size() ? 0 : next + 1;
    }
    state.counters["resolved"] = benchmark::Counter(static_cast<double>(resolved) / state.iterations());
}

struct LoadedLog {
    Database db;
    ContactStore store;
    WorkedBeforeIndex worked;
};

// The second argument of each benchmark: 0 the generator's plain log, 1 its varied one.
bench::LogVariety varietyOf(std::int64_t arg) {
    return arg == 1 ? bench::LogVariety::Varied : bench::LogVariety::Plain;
}

LoadedLog& loadedLog(int contacts, bench::LogVariety variety = bench::LogVariety::Plain) {
    static std::map<std::pair<int, bench::LogVariety>, std::unique_ptr<LoadedLog>> logs;
    std::unique_ptr<LoadedLog>& log = logs[{contacts, variety}];
    if (!log) {
        log = std::make_unique<LoadedLog>();
        log->db = Database::open(bench::benchLog(contacts, variety));
        bench::loadStore(log->store, log->db);
        log->worked.update(log->store);
    }
    return *log;
}

// Typing a callsign the log holds, one character per keystroke: each keystroke asks worked-before
// and check-partial, as the form does.
void BM_Keystroke(benchmark::State& state) {
    LoadedLog& log = loadedLog(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    const std::vector<std::string> calls = log.worked.callsigns();
    const std::string call = calls.at(calls.size() / 2);
    const std::vector<std::string>& known = aidsData().knownCalls;
    std::size_t typed = 1;
    for (auto _ : state) {
        const std::string_view prefix = std::string_view(call).substr(0, typed);
        log.worked.update(log.store);
        const WorkedSummary summary = log.worked.lookup(log.store, prefix, "20 Metres", "SSB", "2026-12-15");
        const std::vector<std::string> partial = log.worked.partialMatches(prefix, known);
        benchmark::DoNotOptimize(summary.count);
        benchmark::DoNotOptimize(partial.size());
        typed = typed == call.size() ? 1 : typed + 1;
    }
    state.counters["log calls"] = static_cast<double>(calls.size());
}

// Building the index from scratch, as the first keystroke after opening a log does.
void BM_RebuildWorkedBefore(benchmark::State& state) {
    LoadedLog& log = loadedLog(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    for (auto _ : state) {
        WorkedBeforeIndex fresh;
        fresh.update(log.store);
        benchmark::DoNotOptimize(fresh.lookup(log.store, "G4ABC", "", "", "").count);
    }
}

// A copy of a bench log in the temporary folder, read into memory with its index built, for the
// benchmarks that write.
struct WritableLog {
    explicit WritableLog(int contacts, bench::LogVariety variety)
        : path((std::filesystem::temp_directory_path() / "vardel-aids-bench.Zep").string()) {
        std::filesystem::copy_file(bench::benchLog(contacts, variety), path,
                                   std::filesystem::copy_options::overwrite_existing);
        db = Database::open(path);
        bench::loadStore(store, db);
        worked.update(store);
    }
    ~WritableLog() { std::filesystem::remove(path); }
    WritableLog(const WritableLog&) = delete;
    WritableLog& operator=(const WritableLog&) = delete;

    bool add(Statement& insert, int n) {
        const std::string call = "ZZ" + std::to_string(n % 10) + "B" + std::to_string(n);
        return insert.execute({SqlValue(call), SqlValue(std::string("2026-12-15")),
                               SqlValue(std::string("20 Metres")), SqlValue(std::string("SSB"))});
    }

    std::string path;
    Database db;
    ContactStore store;
    WorkedBeforeIndex worked;
};

constexpr const char* kInsertContact = "INSERT INTO vardel(callsign, date, band, mode) VALUES(?, ?, ?, ?)";

// A contact saved from the form, then the first key typed in the next form: what that key costs
// in worked-before and check-partial, the store having taken in the save as the save does.
void BM_FirstKeystrokeAfterSave(benchmark::State& state) {
    WritableLog log(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    Statement insert = log.db.query(kInsertContact);
    const std::vector<std::string>& known = aidsData().knownCalls;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!log.add(insert, n++) || !bench::syncStore(log.store, log.db)) {
            state.SkipWithError("the save did not reach memory");
            break;
        }
        state.ResumeTiming();
        log.worked.update(log.store);
        const WorkedSummary summary = log.worked.lookup(log.store, "G", "20 Metres", "SSB", "2026-12-15");
        const std::vector<std::string> partial = log.worked.partialMatches("G", known);
        benchmark::DoNotOptimize(summary.count);
        benchmark::DoNotOptimize(partial.size());
    }
}

// 100k contacts imported into the log in one transaction: the index ready for the next keystroke
// once the store has taken them in.
void BM_IndexAfterImport(benchmark::State& state) {
    WritableLog log(static_cast<int>(state.range(0)), varietyOf(state.range(1)));
    Statement insert = log.db.query(kInsertContact);
    bool added = log.db.execute("BEGIN");
    for (int n = 0; n < 100'000 && added; ++n) {
        added = log.add(insert, n);
    }
    if (!added || !log.db.execute("COMMIT") || !bench::syncStore(log.store, log.db)) {
        state.SkipWithError("the import did not reach memory");
        return;
    }
    for (auto _ : state) {
        log.worked.update(log.store);
        benchmark::DoNotOptimize(log.worked.lookup(log.store, "ZZ1B1", "", "", "").count);
    }
}

} // namespace

BENCHMARK(BM_LoadCountryFileAndCallsigns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveCallsign)->Iterations(1'000'000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Keystroke)
    ->Args({10'000, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RebuildWorkedBefore)
    ->Args({10'000, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstKeystrokeAfterSave)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_IndexAfterImport)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
