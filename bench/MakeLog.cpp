// Writes a synthetic Vardel log: vardel_make_log [--varied] FILE CONTACTS [SEED]
#include "LogGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char* argv[]) {
    auto variety = vardel::bench::LogVariety::Plain;
    if (argc > 1 && std::strcmp(argv[1], "--varied") == 0) {
        variety = vardel::bench::LogVariety::Varied;
        // Steps over the flag so that FILE, CONTACTS and SEED sit at indexes 1 to 3 with or
        // without it. The flag is recognised only as the first argument.
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: vardel_make_log [--varied] FILE CONTACTS [SEED]\n");
        return 2;
    }
    const int contacts = std::atoi(argv[2]);
    // A missing seed means 1, while text that is not a number gives 0.
    const auto seed = static_cast<std::uint32_t>(argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1);
    std::string error;
    if (!vardel::bench::generateLog(argv[1], contacts, seed, error, variety)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
