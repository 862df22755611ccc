// The form's aids at the sizes they meet: reading the country file and MASTER.SCP as start-up does,
// resolving a callsign (per call, over 1M random callsigns), and what one keystroke in the callsign
// field costs on logs of 10k and 1M contacts (worked-before and check-partial), plus rebuilding
// the worked-before index after a write.
#include "BenchLogs.h"

#include "core/base/Database.h"
#include "core/contacts/CountryFile.h"
#include "core/contacts/LoggingAids.h"
#include "core/contacts/WorkedBefore.h"
#include "core/store/ContactStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

LoadedLog& loadedLog(int contacts) {
    static std::map<int, std::unique_ptr<LoadedLog>> logs;
    std::unique_ptr<LoadedLog>& log = logs[contacts];
    if (!log) {
        log = std::make_unique<LoadedLog>();
        log->db = Database::open(bench::benchLog(contacts));
        log->store.load(log->db);
        log->worked.update(log->store);
    }
    return *log;
}

// Typing a callsign the log holds, one character per keystroke: each keystroke asks worked-before
// and check-partial, as the form does.
void BM_Keystroke(benchmark::State& state) {
    LoadedLog& log = loadedLog(static_cast<int>(state.range(0)));
    const std::string call = log.worked.callsigns().at(log.worked.callsigns().size() / 2);
    const std::vector<std::string>& known = aidsData().knownCalls;
    std::size_t typed = 1;
    for (auto _ : state) {
        const std::string_view prefix = std::string_view(call).substr(0, typed);
        log.worked.update(log.store);
        const WorkedSummary summary = log.worked.lookup(log.store, prefix, "20 Metres", "SSB", "2026-12-15");
        const std::vector<std::string> partial = PartialMatches(prefix, log.worked.callsigns(), known);
        benchmark::DoNotOptimize(summary.count);
        benchmark::DoNotOptimize(partial.size());
        typed = typed == call.size() ? 1 : typed + 1;
    }
    state.counters["log calls"] = static_cast<double>(log.worked.callsigns().size());
}

// After a write the index is built again once, at the next keystroke.
void BM_RebuildWorkedBefore(benchmark::State& state) {
    LoadedLog& log = loadedLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        WorkedBeforeIndex fresh;
        fresh.update(log.store);
        benchmark::DoNotOptimize(fresh.callsigns().size());
    }
}

} // namespace

BENCHMARK(BM_LoadCountryFileAndCallsigns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveCallsign)->Iterations(1'000'000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Keystroke)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RebuildWorkedBefore)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
