// The ADI import of a file another logger could have written, into an empty log, at 100k and 1M
// contacts. The file is made at run time in the temporary folder and removed afterwards.
#include "AdiFile.h"

#include "core/base/Reporter.h"
#include "core/contacts/CountryFile.h"
#include "core/contacts/LoggingAids.h"
#include "core/interchange/AdiReader.h"
#include "core/interchange/AdifImport.h"
#include "core/interchange/AdxReader.h"
#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/Database.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace vardel;

std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vardel-bench-" + name)).string();
}

void BM_ImportAdi(benchmark::State& state) {
    SilentReporter reporter;
    const std::string source = scratch("import-source.adi");
    const bool moreFields = state.range(1) != 0;
    bench::writeAdi(source, static_cast<int>(state.range(0)), moreFields);
    const std::string target = scratch("import-target.Zep");
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    long long imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(target);
        Logbook log(reporter);
        log.openDefault(target);
        state.ResumeTiming();
        auto job = AdifImportJob::start(log.importTarget(), nullptr, source, ImportFormat::Adi,
                                        {false, folder}, reporter);
        job->runToEnd();
        imported = job->importedCount();
    }
    state.counters["imported"] = static_cast<double>(imported);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
    state.SetLabel(moreFields ? "40 fields" : "15 fields");
    std::filesystem::remove(target);
    std::filesystem::remove(source);
    std::filesystem::remove(folder + std::string(kAdifImportReportName));
}

// The second argument: records of 15 fields (0) or 40 (1).
BENCHMARK(BM_ImportAdi)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A log with no COUNTRY and no DXCC, as an FT8 program writes it: every record's entity worked
// out from its callsign through the installed country file (1), or left as the file has it (0),
// so the two figures show what the look-ups cost.
void BM_ImportAdiWorkingOutEntities(benchmark::State& state) {
    SilentReporter reporter;
    static const LoggingAidsData aids = LoadLoggingAidsData(std::string(kCountryFilePath), "");
    const bool workOut = state.range(1) != 0;
    if (workOut && !aids.countries) {
        state.SkipWithError("the country file is needed");
        return;
    }
    const std::string source = scratch("import-no-country.adi");
    bench::writeAdi(source, static_cast<int>(state.range(0)), false, false);
    const std::string target = scratch("import-target.Zep");
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    ImportOptions options{false, folder};
    options.countries = workOut ? aids.countries.get() : nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(target);
        Logbook log(reporter);
        log.openDefault(target);
        state.ResumeTiming();
        auto job =
            AdifImportJob::start(log.importTarget(), nullptr, source, ImportFormat::Adi, options, reporter);
        job->runToEnd();
        state.counters["imported"] = static_cast<double>(job->importedCount());
    }
    state.SetLabel(workOut ? "entities worked out" : "left as in the file");
    std::filesystem::remove(target);
    std::filesystem::remove(source);
    std::filesystem::remove(folder + std::string(kAdifImportReportName));
}

BENCHMARK(BM_ImportAdiWorkingOutEntities)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The floor under the import: the sqlite3 shell inserting the rows the import stored (contacts
// and kept fields alike) into a fresh file of the same schema in one transaction, from CSV files
// prepared beforehand (.import binds each line to one prepared statement). The import and the
// files are made before the clock starts.
void BM_SqliteInsertFloor(benchmark::State& state) {
    const auto shell = [](const std::string& command) { return std::system(command.c_str()) == 0; };
    if (!shell("sqlite3 -version >/dev/null 2>&1")) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    SilentReporter reporter;
    const std::string source = scratch("floor-source.adi");
    const std::string imported = scratch("floor-imported.Zep");
    const std::string target = scratch("floor-target.Zep");
    const std::string script = scratch("floor-insert.sql");
    const std::string folder = std::filesystem::temp_directory_path().string() + "/";
    bench::writeAdi(source, static_cast<int>(state.range(0)), state.range(1) != 0);
    std::filesystem::remove(imported);
    {
        Logbook logbook(reporter);
        logbook.openDefault(imported);
        AdifImportJob::start(logbook.importTarget(), nullptr, source, ImportFormat::Adi, {false, folder},
                             reporter)
            ->runToEnd();
    }
    const std::vector<std::string> tables = {"vardel", "vardel_fields"};
    // The shell makes its own sqlite_sequence with the first AUTOINCREMENT table.
    bool prepared = shell("sqlite3 '" + imported + "' .schema | grep -v '^CREATE TABLE sqlite_sequence' >'" +
                          script + "'");
    {
        std::ofstream out(script, std::ios::app);
        out << "BEGIN;\n";
        for (const std::string& table : tables) {
            const std::string csv = scratch("floor-" + table + ".csv");
            prepared = prepared &&
                       shell("sqlite3 -csv '" + imported + "' 'SELECT * FROM " + table + "' >'" + csv + "'");
            out << ".import --csv '" << csv << "' " << table << "\n";
        }
        out << "COMMIT;\n";
    }
    if (!prepared) {
        state.SkipWithError("the imported log could not be written out");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
        if (!shell("sqlite3 '" + target + "' <'" + script + "'")) {
            state.SkipWithError("the sqlite3 shell failed");
            break;
        }
    }
    // The same rows as the import stored, or the floor is no floor.
    for (const std::string& table : tables) {
        const auto count = [&table](const std::string& path) {
            Database db = Database::open(path);
            Statement rows = db.query("SELECT count(*) FROM " + table);
            return rows.next() ? rows.text(0) : std::string("?");
        };
        if (count(target) != count(imported)) {
            state.SkipWithError(("the shell inserted other rows into " + table).c_str());
        }
        std::filesystem::remove(scratch("floor-" + table + ".csv"));
    }
    for (const std::string& path : {source, imported, script, target}) {
        std::filesystem::remove(path);
    }
    std::filesystem::remove(folder + std::string(kAdifImportReportName));
}

// The second argument: records of 15 fields (0) or 40 (1).
BENCHMARK(BM_SqliteInsertFloor)
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The tag reader alone over the same file, fed in the import's pieces: what judging every length
// costs without the database's share of the import.
void BM_ReadAdi(benchmark::State& state) {
    const std::string source = scratch("read-source.adi");
    bench::writeAdi(source, static_cast<int>(state.range(0)));
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long long records = 0;
    for (auto _ : state) {
        AdiReader reader([&records](const AdifRecord& /*record*/) { ++records; });
        for (std::size_t at = 0; at < bytes.size(); at += AdifImportJob::kStepBytes) {
            reader.feed(std::string_view(bytes).substr(at, AdifImportJob::kStepBytes));
        }
        reader.finish();
    }
    state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
    std::filesystem::remove(source);
}

BENCHMARK(BM_ReadAdi)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);

// An ADX file with one attribute of the given megabytes, read in 64 KiB pieces: expat would scan
// the attribute again with every piece, so the time grew with its square; it is refused once it
// passes the bound.
void BM_ReadAdxHugeAttribute(benchmark::State& state) {
    const std::string adx =
        "<?xml version=\"1.0\"?><ADX><RECORDS><RECORD><CALL>XX1A</CALL><APP PROGRAMID=\"" +
        std::string(static_cast<std::size_t>(state.range(0)) * 1'000'000, 'a') +
        "\" FIELDNAME=\"X\">v</APP></RECORD></RECORDS></ADX>";
    std::string problem;
    for (auto _ : state) {
        AdxReader reader([](const AdifRecord& /*record*/) {});
        for (std::size_t at = 0; at < adx.size(); at += 64 * 1024) {
            reader.feed(std::string_view(adx).substr(at, 64 * 1024));
        }
        reader.finish();
        problem = reader.notes().fileProblem;
    }
    state.SetLabel(problem.substr(0, 40));
}

BENCHMARK(BM_ReadAdxHugeAttribute)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
