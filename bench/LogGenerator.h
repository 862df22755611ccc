#pragma once

#include <cstdint>
#include <string>

namespace vardel::bench {

enum class LogVariety {
    // Returning stations: a quarter as many stations as contacts, forty names and forty towns.
    Plain,
    // Like a log of many years: about 58% distinct callsigns, names, towns and notes mostly distinct.
    Varied,
};

// Writes a Vardel log of the given number of contacts that looks like a real one: a prefix
// mix like real logs, about 240 countries, twenty years of dates, returning stations with the
// same name and town, notes on about a third of the rows. The same seed gives the same log.
// Returns false (with a message) when the file cannot be written.
bool generateLog(const std::string& path, int contacts, std::uint32_t seed, std::string& error,
                 LogVariety variety = LogVariety::Plain);

} // namespace vardel::bench
