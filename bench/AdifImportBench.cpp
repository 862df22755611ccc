// The ADI import of a file another logger could have written, into an empty log, at 100k and 1M
// contacts. The file is made at run time in the temporary folder and removed afterwards.
#include "AdiFile.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/interchange/AdifImport.h"
#include "core/store/Schema.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace vardel;

std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vardel-bench-" + name)).string();
}

void BM_ImportAdi(benchmark::State& state) {
    SilentReporter reporter;
    const std::string source = scratch("import-source.adi");
    bench::writeAdi(source, static_cast<int>(state.range(0)));
    const std::string target = scratch("import-target.Zep");
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    long long imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(target);
        Database db = OpenDatabase(target, reporter).database;
        state.ResumeTiming();
        auto job = AdifImportJob::start(db, nullptr, source, ImportFormat::Adi, {false, folder}, reporter);
        job->runToEnd();
        imported = job->importedCount();
    }
    state.counters["imported"] = static_cast<double>(imported);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
    std::filesystem::remove(target);
    std::filesystem::remove(source);
    std::filesystem::remove(folder + std::string(kAdifImportReportName));
}

BENCHMARK(BM_ImportAdi)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
