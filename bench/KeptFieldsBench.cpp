// Logs whose contacts keep fields beside the columns: the start-up (reading the log into memory)
// and the ADIF 3 export of a 1M-contact log with 12 kept fields each, against the same log
// without them. The logs are made once into the bench data folder from the plain bench logs.
#include "BenchLogs.h"

#include "core/base/Reporter.h"
#include "core/interchange/Adif3Export.h"
#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/store/ContactStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace vardel;

// The twelve fields and how their values spread: SQLite works them out of the record number.
constexpr std::pair<std::string_view, std::string_view> kKeptFields[] = {
    {"GRIDSQUARE",
     "'JO' || printf('%02d', (record * 7919) % 100) || char(97 + record % 24, 97 + (record / 24) % 24)"},
    {"QSL_RCVD", "CASE WHEN record % 3 = 0 THEN 'Y' ELSE 'N' END"},
    {"QSLRDATE", "printf('%04d%02d%02d', 2000 + record % 25, 1 + record % 12, 1 + record % 28)"},
    {"LOTW_QSL_RCVD", "CASE WHEN record % 2 = 0 THEN 'Y' ELSE 'N' END"},
    {"LOTW_QSLRDATE", "printf('%04d%02d%02d', 2001 + record % 24, 1 + record % 12, 1 + record % 27)"},
    {"DXCC", "CAST(1 + (record * 31) % 340 AS TEXT)"},
    {"CQZ", "CAST(1 + (record * 13) % 40 AS TEXT)"},
    {"ITUZ", "CAST(1 + (record * 17) % 90 AS TEXT)"},
    {"CONT",
     "CASE record % 5 WHEN 0 THEN 'EU' WHEN 1 THEN 'NA' WHEN 2 THEN 'AS' WHEN 3 THEN 'SA' ELSE 'OC' END"},
    {"STATE", "'S' || (record % 50)"},
    {"TX_PWR", "CAST(5 + (record % 20) * 5 AS TEXT)"},
    {"RST_SENT", "CAST(50 + record % 10 AS TEXT)"},
};

// A copy of the plain bench log whose every contact keeps the twelve fields.
std::string keptLog(int contacts) {
    const std::string plain = bench::benchLog(contacts);
    const std::string path = plain.substr(0, plain.size() - 4) + "-kept12.Zep";
    if (!std::filesystem::exists(path)) {
        std::filesystem::copy_file(plain, path + ".part", std::filesystem::copy_options::overwrite_existing);
        Database db = Database::open(path + ".part");
        CreateKeptFieldTable(db);
        db.execute("BEGIN");
        for (const auto& [name, value] : kKeptFields) {
            db.execute("INSERT INTO vardel_fields(record, name, value) SELECT record, '" + std::string(name) +
                       "', " + std::string(value) + " FROM vardel");
        }
        db.execute("COMMIT");
        db.close();
        std::filesystem::rename(path + ".part", path);
    }
    return path;
}

std::string logFor(const benchmark::State& state) {
    const int contacts = static_cast<int>(state.range(0));
    return state.range(1) != 0 ? keptLog(contacts) : bench::benchLog(contacts);
}

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Start-up: the log read into memory as the Logbook does when it opens. Resident memory is the
// whole process's after the read.
void BM_StartUp(benchmark::State& state) {
    Database db = Database::open(logFor(state));
    for (auto _ : state) {
        ContactStore store;
        bench::loadStore(store, db);
        benchmark::DoNotOptimize(store.size());
        state.counters["store_MB"] = static_cast<double>(store.memoryBytes()) / 1e6;
        state.counters["resident_MB"] = static_cast<double>(residentKiB()) / 1024.0;
    }
    state.SetLabel(state.range(1) != 0 ? "12 kept fields" : "no kept fields");
}

void BM_ExportAdif3(benchmark::State& state) {
    SilentReporter reporter;
    Logbook log(reporter);
    log.openDefault(logFor(state));
    const std::string out = (std::filesystem::temp_directory_path() / "vardel-bench-export.adi").string();
    for (auto _ : state) {
        const ExportResult result = ExportAdif3(log, out, Adif3Format::Adi, "20261218 000000", reporter);
        benchmark::DoNotOptimize(result.contacts);
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
    std::filesystem::remove(out);
    state.SetLabel(state.range(1) != 0 ? "12 kept fields" : "no kept fields");
}

BENCHMARK(BM_StartUp)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ExportAdif3)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
