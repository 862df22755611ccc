#pragma once

#include <string>

namespace vardel::bench {

// The path of a synthetic log with this many contacts, generated once into the bench data
// folder (VARDEL_BENCH_DATA, or ./bench-data) and reused by later runs.
std::string benchLog(int contacts);

} // namespace vardel::bench
