// The search differential run long: vardel_search_differential FIRST_SEED LOGS [CONTACTS] [STEPS]
// builds LOGS random logs from consecutive seeds and stops at the first search memory answers
// differently from SQLite.
#include "support/SearchDifferential.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIRST_SEED LOGS [CONTACTS] [STEPS]\n", argv[0]);
        return 2;
    }
    const auto firstSeed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const long logs = std::strtol(argv[2], nullptr, 10);
    vardel::testing::SearchDifferential::Settings settings;
    if (argc > 3) {
        settings.contacts = std::atoi(argv[3]);
    }
    if (argc > 4) {
        settings.steps = std::atoi(argv[4]);
    }
    long long comparisons = 0;
    for (long i = 0; i < logs; ++i) {
        vardel::testing::SearchDifferential differential(firstSeed + static_cast<std::uint32_t>(i));
        const std::string failure = differential.runLog(settings);
        comparisons += differential.comparisons();
        if (!failure.empty()) {
            std::printf("%s\n", failure.c_str());
            return 1;
        }
        if ((i + 1) % 100 == 0) {
            std::printf("%ld logs, %lld searches compared\n", i + 1, comparisons);
            std::fflush(stdout);
        }
    }
    std::printf("%ld logs, %lld searches compared, all the same\n", logs, comparisons);
    return 0;
}
