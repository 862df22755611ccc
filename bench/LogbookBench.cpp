// The typed-lines job through the logbook: 100,000 lines into a fresh log, committed in batches
// and taken into memory after each commit, as the window runs it with the save message off.
#include "core/base/Reporter.h"
#include "core/logbook/Logbook.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vardel;

// Drops every status, so reporting adds no output to the timed work.
class QuietReporter final : public Reporter {
public:
    void reportStatus(StatusKind /*kind*/, std::string_view /*module*/,
                      std::string_view /*message*/) override {}
};

// Every line gets its own callsign, while the frequency repeats every hundred lines: 42 gives
// G42ABC/7.042 and 105 gives G105ABC/7.05.
std::vector<std::string> typedLines(int count) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        lines.push_back("G" + std::to_string(i) + "ABC/7.0" + std::to_string(i % 100) +
                        "/CW/Ann/Leeds/United Kingdom/a note of some length");
    }
    return lines;
}

void BM_AddManyBatched(benchmark::State& state) {
    const std::vector<std::string> lines = typedLines(static_cast<int>(state.range(0)));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vardel-logbook-bench";
    for (auto _ : state) {
        state.PauseTiming();
        // A log left from an earlier run would push the contact count past the number of lines, so
        // each run starts from an empty folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        QuietReporter reporter;
        Logbook logbook(reporter);
        logbook.openDefault((folder / "log.Zep").string());
        std::size_t announced = 0;
        state.ResumeTiming();
        const MultiAddOutcome outcome =
            logbook.addMany(lines, false, [&](const ContactRecord& /*added*/) { ++announced; });
        state.PauseTiming();
        // The returned list, the callback's count and the contacts in memory must each match the
        // input, so a run that lost lines reports an error instead of a time.
        if (outcome.added.size() != lines.size() || announced != lines.size() ||
            logbook.contacts().size() != lines.size()) {
            state.SkipWithError("not every line was saved, announced and taken into memory");
        }
        state.ResumeTiming();
    }
    // The logbook is local to the loop body, so it is already destroyed when its folder goes.
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_AddManyBatched)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
