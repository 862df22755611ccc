#pragma once

#include "core/awards/AwardFacts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vardel {

struct StatisticsEntry {
    std::string label;
    std::uint64_t count = 0;
};

// One way of counting the log: its title and a count per label, in the order they are shown.
struct StatisticsSeries {
    std::string title;
    std::vector<StatisticsEntry> entries;
};

enum class StatisticsKind : std::uint8_t {
    Year,
    Month,
    Weekday,
    Hour,
    Band,
    Mode,
    Continent,
    TopEntities,
    NewEntitiesPerYear,
};
inline constexpr int kStatisticsKindCount = 9;

// The contacts counted by year, month, weekday and hour (as logged: UTC when the log keeps UTC),
// band, mode and continent, the 20 entities worked most and the entities first worked each year.
// Contacts without the value in question are left out of that series.
struct LogStatistics {
    std::uint64_t contacts = 0;
    std::array<StatisticsSeries, kStatisticsKindCount> series;
    const StatisticsSeries& of(StatisticsKind kind) const { return series[static_cast<std::size_t>(kind)]; }
};

LogStatistics CountLogStatistics(const AwardFacts& facts, const ContactStore& store);

// Every series as CSV lines of series, label, count.
std::string LogStatisticsCsv(const LogStatistics& statistics);

} // namespace vardel
