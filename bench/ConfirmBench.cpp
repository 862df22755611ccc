// A LoTW report matched against the log: 100k confirmations against the generator's logs of 10k
// and 1M contacts (plain 0, varied 1). The report is made from every tenth contact of the log,
// its time moved by up to 29 minutes, and a tenth of it for contacts the log lacks. Timed: the
// report read from its bytes and matched from memory, as the import command does before its write.
#include "BenchLogs.h"

#include "core/base/Reporter.h"
#include "core/confirm/ConfirmationMatch.h"
#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/AdifFields.h"
#include "core/store/ContactStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

namespace {

using namespace vardel;

struct LoadedLog {
    Database db;
    ContactStore store;
    std::string report;
};

void appendField(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

std::string reportOf(const ContactStore& store, std::size_t confirmations) {
    std::string out =
        "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<APP_LoTW_NUMREC:6>100000\n<eoh>\n";
    const std::size_t step = std::max<std::size_t>(1, store.size() / confirmations);
    std::size_t made = 0;
    for (std::size_t i = 0; i < store.size() && made < confirmations; i += step, ++made) {
        const ContactStore::Slot slot = store.order()[i];
        const auto field = [&](std::string_view name) {
            return AdifFieldValue(store, slot, name).value_or("");
        };
        std::string time = field("TIME_ON");
        if (time.size() == 4) {
            // Up to 29 minutes later, within the same hour's last minute.
            const int minute = std::min(59, std::stoi(time.substr(2)) + static_cast<int>(made % 30));
            time = time.substr(0, 2) + (minute < 10 ? "0" : "") + std::to_string(minute) + "00";
        }
        // A tenth are contacts the log lacks.
        appendField(out, "CALL", made % 10 == 9 ? "XX" + std::to_string(made) : field("CALL"));
        appendField(out, "BAND", field("BAND"));
        appendField(out, "MODE", field("MODE"));
        appendField(out, "QSO_DATE", field("QSO_DATE"));
        appendField(out, "TIME_ON", time);
        appendField(out, "QSL_RCVD", "Y");
        appendField(out, "QSLRDATE", "20250115");
        appendField(out, "DXCC", "291");
        appendField(out, "CQZ", "05");
        appendField(out, "GRIDSQUARE", "FN31pr");
        out += "<eor>\n";
    }
    return out;
}

LoadedLog& loadedLog(int contacts, bench::LogVariety variety) {
    static std::map<std::pair<int, bench::LogVariety>, std::unique_ptr<LoadedLog>> logs;
    std::unique_ptr<LoadedLog>& log = logs[{contacts, variety}];
    if (!log) {
        log = std::make_unique<LoadedLog>();
        log->db = Database::open(bench::benchLog(contacts, variety));
        bench::loadStore(log->store, log->db);
        log->report = reportOf(log->store, 100000);
    }
    return *log;
}

void BM_MatchLotwReport(benchmark::State& state) {
    const LoadedLog& log =
        loadedLog(static_cast<int>(state.range(0)),
                  state.range(1) == 1 ? bench::LogVariety::Varied : bench::LogVariety::Plain);
    ConfirmationMatch match;
    std::size_t confirmations = 0;
    for (auto _ : state) {
        const ConfirmationReport report = ParseConfirmationReport(log.report);
        confirmations = report.confirmations.size();
        match = MatchConfirmations(log.store, report, "20250201");
        benchmark::DoNotOptimize(match.changes.data());
    }
    state.counters["confirmations"] = static_cast<double>(confirmations);
    state.counters["matched"] = static_cast<double>(match.matched);
    state.counters["changes"] = static_cast<double>(match.changes.size());
}

// The reading alone, to tell its share from the matching's.
void BM_ReadLotwReport(benchmark::State& state) {
    const LoadedLog& log =
        loadedLog(static_cast<int>(state.range(0)),
                  state.range(1) == 1 ? bench::LogVariety::Varied : bench::LogVariety::Plain);
    for (auto _ : state) {
        const ConfirmationReport report = ParseConfirmationReport(log.report);
        benchmark::DoNotOptimize(report.confirmations.data());
    }
}

// The write that follows: every change in one commit through the Logbook, memory taking it in,
// on a copy of the log so the next run finds it unconfirmed again.
void BM_WriteConfirmations(benchmark::State& state) {
    const int contacts = static_cast<int>(state.range(0));
    const bench::LogVariety variety =
        state.range(1) == 1 ? bench::LogVariety::Varied : bench::LogVariety::Plain;
    const LoadedLog& log = loadedLog(contacts, variety);
    const std::filesystem::path copy = std::filesystem::temp_directory_path() / "vardel-confirm-bench.Zep";
    std::size_t changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(bench::benchLog(contacts, variety), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        SilentReporter reporter;
        Logbook logbook(reporter);
        logbook.openDefault(copy.string());
        const ConfirmationMatch match =
            MatchConfirmations(logbook.contacts(), ParseConfirmationReport(log.report), "20250201");
        changes = match.changes.size();
        state.ResumeTiming();
        const Logbook::KeptFieldsWritten written = logbook.setKeptFields(match.changes);
        if (written.outcome != Logbook::KeptFieldsWritten::Outcome::Written) {
            state.SkipWithError(("not written: " + written.error).c_str());
        }
        state.PauseTiming();
        logbook.close();
        state.ResumeTiming();
    }
    std::filesystem::remove(copy);
    state.counters["changes"] = static_cast<double>(changes);
}

void Sizes(benchmark::internal::Benchmark* bench) {
    for (const int contacts : {10000, 1000000}) {
        for (const int variety : {0, 1}) {
            bench->Args({contacts, variety});
        }
    }
    bench->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_MatchLotwReport)->Apply(Sizes);
BENCHMARK(BM_ReadLotwReport)->Apply(Sizes);
BENCHMARK(BM_WriteConfirmations)->Apply(Sizes)->Iterations(1);

BENCHMARK_MAIN();
