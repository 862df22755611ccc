// Export of a whole log to XML and ADIF, and the import of an exported file into an empty log,
// at 100k and 1M contacts.
#include "BenchLogs.h"

#include "core/base/Reporter.h"
#include "core/interchange/AdifExport.h"
#include "core/interchange/ExportRun.h"
#include "core/interchange/XmlExport.h"
#include "core/interchange/XmlImport.h"
#include "core/logbook/Logbook.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using namespace vardel;

// The name is the same in each run, so a file left behind is met again, and two runs at once would
// share it.
std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vardel-bench-" + name)).string();
}

using ExportLog = ExportResult (*)(LogReader&, std::string_view, Reporter&);

// The log is opened once, ahead of the loop, so its loading is not timed. Each pass writes to the
// same path, and the file is removed after the last.
void exportWholeLog(benchmark::State& state, ExportLog exportLog, const std::string& fileName) {
    SilentReporter reporter;
    Logbook log(reporter);
    log.openDefault(bench::benchLog(static_cast<int>(state.range(0))));
    const std::string file = scratch(fileName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(exportLog(log, file, reporter).contacts);
    }
    std::filesystem::remove(file);
}

void BM_ExportXml(benchmark::State& state) {
    exportWholeLog(state, ExportLogEntriesXml, "export.xml");
}

void BM_ExportAdif(benchmark::State& state) {
    exportWholeLog(state, ExportLogEntriesAdif, "export.Adif");
}

void BM_ImportXml(benchmark::State& state) {
    SilentReporter reporter;
    const std::string exported = scratch("import-source.xml");
    {
        Logbook source(reporter);
        source.openDefault(bench::benchLog(static_cast<int>(state.range(0))));
        ExportLogEntriesXml(source, exported, reporter);
    }
    const std::string target = scratch("import-target.Zep");
    for (auto _ : state) {
        // Each pass needs an empty log, so the target of the pass before is removed with the clock
        // stopped. The Logbook ends with the loop body while the clock runs, so closing it counts
        // in the time.
        state.PauseTiming();
        std::filesystem::remove(target);
        Logbook log(reporter);
        log.openDefault(target);
        state.ResumeTiming();
        benchmark::DoNotOptimize(RunImportJob(log.importTarget(), exported, reporter).imported);
    }
    std::filesystem::remove(target);
    std::filesystem::remove(exported);
}

// The export as the window runs it: the log read in slices on this thread while another
// formats, writes and syncs the file. Against BM_ExportXml and BM_ExportAdif, which do it all on
// one thread.
void exportInSlices(benchmark::State& state, int pattern, const std::string& fileName) {
    SilentReporter reporter;
    Logbook log(reporter);
    log.openDefault(bench::benchLog(static_cast<int>(state.range(0))));
    const std::string file = scratch(fileName);
    for (auto _ : state) {
        std::unique_ptr<ExportRun> run = ExportRun::start(log, {file, pattern, "20261218 033000"}, reporter);
        // The writer holds a reference to run, so run must stay alive until the join.
        std::thread writer([&run] { run->write(); });
        while (run->read(2000)) {
            // Yielding gives the writer a chance to catch up but does not wait for it: the next
            // slice is read whatever the answer was.
            if (run->enoughWaiting()) {
                std::this_thread::yield();
            }
        }
        // The join comes before finish, so the result is taken once write has returned. A thread
        // still joinable when destroyed would end the program.
        writer.join();
        benchmark::DoNotOptimize(run->finish(reporter).contacts);
    }
    std::filesystem::remove(file);
}

void BM_ExportXmlInSlices(benchmark::State& state) {
    exportInSlices(state, kExportPatternXml, "slices.xml");
}

void BM_ExportAdifInSlices(benchmark::State& state) {
    exportInSlices(state, kExportPatternAdif, "slices.Adif");
}

BENCHMARK(BM_ExportXml)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportAdif)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Compare the real time with the one-thread exports: by default the CPU column counts this thread
// and leaves out the writer.
BENCHMARK(BM_ExportXmlInSlices)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportAdifInSlices)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportXml)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
