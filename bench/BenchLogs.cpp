/*
 * Maps a log's size and variety to a file path, generating the file only when none exists there
 * and ending the process if that fails.
 */
#include "BenchLogs.h"

#include "LogGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vardel::bench {

std::string benchLog(int contacts, LogVariety variety) {
    const char* folder = std::getenv("VARDEL_BENCH_DATA");
    const std::filesystem::path dir = folder ? folder : "bench-data";
    std::filesystem::create_directories(dir);
    const std::string kind = variety == LogVariety::Varied ? "varied-" : "";
    const std::string path = (dir / ("log-" + kind + std::to_string(contacts) + ".Zep")).string();
    if (!std::filesystem::exists(path)) {
        std::string error;
        if (!generateLog(path + ".part", contacts, 1, error, variety)) {
            std::fprintf(stderr, "cannot generate %s: %s\n", path.c_str(), error.c_str());
            std::exit(1);
        }
        // Renamed only once complete, so an interrupted generation leaves a .part file that the
        // exists check above does not take for a log.
        std::filesystem::rename(path + ".part", path);
    }
    return path;
}

} // namespace vardel::bench
