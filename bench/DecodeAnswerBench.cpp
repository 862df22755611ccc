// The answer to a decoded CQ at the sizes it meets: reading the message, classifying the station
// (new entity, new on band, worked before, duplicate) and writing the Highlight Callsign reply, on
// logs of 10k and 1M contacts; plus building the classifier's index, which happens once after the
// log was read afresh, and the first answer after a contact was edited, which takes in only that. Decodes
// arrive by the dozen every 15 s, so each answer must stay far below 50 ms.
#include "BenchLogs.h"

#include "core/contacts/CountryFile.h"
#include "core/links/DecodeAnswer.h"
#include "core/links/WsjtxMessage.h"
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
    static const std::unique_ptr<CountryIndex> index = [] {
        CountryFileRead read = ReadCountryFile(std::string(kCountryFilePath));
        if (!read.data) {
            std::fprintf(stderr, "the country file is needed: %s\n", read.error.c_str());
            std::exit(1);
        }
        return std::make_unique<CountryIndex>(std::move(*read.data));
    }();
    return *index;
}

struct LoadedLog {
    Database db;
    ContactStore store;
    std::unique_ptr<DecodeClassifier> classifier;
    std::vector<std::string> calls; // callsigns of the log, to decode as CQ callers
};

LoadedLog& loadedLog(int contacts) {
    static std::map<int, std::unique_ptr<LoadedLog>> logs;
    std::unique_ptr<LoadedLog>& log = logs[contacts];
    if (!log) {
        log = std::make_unique<LoadedLog>();
        log->db = Database::open(bench::benchLog(contacts));
        bench::loadStore(log->store, log->db);
        log->classifier = std::make_unique<DecodeClassifier>(&countries());
        log->classifier->update(log->store);
        for (std::size_t i = 0; i < log->store.order().size() && log->calls.size() < 1000; i += 997) {
            log->calls.emplace_back(log->store.value(log->store.order()[i], ContactField::Callsign));
        }
        log->calls.emplace_back("3Y0J"); // an entity a log rarely holds
    }
    return *log;
}

// One decode as it arrives: the datagram read, the caller found, classified and answered.
void BM_AnswerDecode(benchmark::State& state) {
    LoadedLog& log = loadedLog(static_cast<int>(state.range(0)));
    std::vector<std::string> datagrams;
    for (const std::string& call : log.calls) {
        std::string d = EncodeHeartbeat("WSJT-X", "", 3).substr(0, 22); // magic, schema, type 0, id
        d[11] = 2;                                                      // a Decode
        const std::string text = "CQ " + call + " FN42";
        d += std::string("\x01\x04\x81\x6a\x98\xff\xff\xff\xf4", 9) + std::string(8, '\0') +
             std::string("\x00\x00\x04\xd2", 4) + std::string("\x00\x00\x00\x01~", 5);
        for (int shift = 24; shift >= 0; shift -= 8) {
            d += static_cast<char>((text.size() >> shift) & 0xff);
        }
        d += text + std::string(2, '\0');
        datagrams.push_back(std::move(d));
    }
    std::size_t next = 0;
    int highlighted = 0;
    for (auto _ : state) {
        const WsjtxRead read = ReadWsjtxDatagram(datagrams[next]);
        const std::string call = CallingStation(std::get<WsjtxDecode>(read.message->body).message);
        log.classifier->update(log.store);
        const DecodeClass found = log.classifier->classify(call, "20 Metres", "FT8", "2026-12-15");
        if (found != DecodeClass::Nothing) {
            ++highlighted;
            benchmark::DoNotOptimize(
                EncodeHighlightCallsign("WSJT-X", call, WsjtxColour{255, 0, 0}, WsjtxColour{0, 0, 0}, false));
        }
        next = (next + 1) % datagrams.size();
    }
    state.counters["highlighted"] =
        static_cast<double>(highlighted) / static_cast<double>(state.iterations());
}

// After the log changed the index is built again once, at the next decode.
void BM_BuildClassifier(benchmark::State& state) {
    LoadedLog& log = loadedLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DecodeClassifier fresh(&countries());
        fresh.update(log.store);
        benchmark::DoNotOptimize(fresh.classify("K1ABC", "20 Metres", "FT8", "2026-12-15"));
    }
}

// A contact edited in the form (its band changed), then the next decode: the classifier takes in
// the edit before answering.
void BM_FirstDecodeAfterEdit(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "vardel-decode-bench.Zep";
    std::filesystem::copy_file(bench::benchLog(static_cast<int>(state.range(0))), path,
                               std::filesystem::copy_options::overwrite_existing);
    {
        Database db = Database::open(path.string());
        ContactStore store;
        bench::loadStore(store, db);
        DecodeClassifier classifier(&countries());
        classifier.update(store);
        Statement edit = db.query("UPDATE vardel SET band=? WHERE record=?");
        const std::int64_t record = std::stoll(store.recordText(store.order().front()));
        int n = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const std::string band = ++n % 2 == 0 ? "20 Metres" : "40 Metres";
            if (!edit.execute({SqlValue(band), SqlValue(record)}) || !bench::syncStore(store, db)) {
                state.SkipWithError("the edit did not reach memory");
                break;
            }
            state.ResumeTiming();
            classifier.update(store);
            benchmark::DoNotOptimize(classifier.classify("K1ABC", "20 Metres", "FT8", "2026-12-15"));
        }
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_AnswerDecode)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildClassifier)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstDecodeAfterEdit)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
