#pragma once

#include <cstdint>
#include <string>

namespace vardel::bench {

// Writes a Vardel log of the given number of contacts that looks like a real one: a prefix
// mix like real logs, about 240 countries, twenty years of dates, returning stations with the
// same name and town, notes on about a third of the rows. The same seed gives the same log.
// Returns false (with a message) when the file cannot be written.
bool generateLog(const std::string& path, int contacts, std::uint32_t seed, std::string& error);

} // namespace vardel::bench
