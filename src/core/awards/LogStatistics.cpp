/*
 * Turns the per-contact facts into titled series of labels and counts, and writes those series out
 * as CSV. One pass over the live contacts fills counters; the series are built afterwards, so a
 * label is looked up once per distinct value and not once per contact. Month, weekday, hour and
 * continent keep their zero entries, while year, band, mode and entity list just the values that
 * occurred. Mode counters are indexed by the store's ids, so the facts and the store passed in
 * must belong together.
 */
#include "core/awards/LogStatistics.h"

#include "core/base/TextHelpers.h"
#include "core/store/BandPlan.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace vardel {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Monday comes first because the counting loop turns weekday 1 into index 0, which makes Sunday 7.
// The weekday of LocalDateTime, where Sunday is 0, does not fit this table.
constexpr std::array<std::string_view, 7> kWeekdays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::size_t kTopEntities = 20;

// Holds for 0 to 99, as each digit is made by adding to '0': 7 gives "07" and 23 gives "23".
std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

} // namespace

LogStatistics CountLogStatistics(const AwardFacts& facts, const ContactStore& store) {
    LogStatistics statistics;
    std::map<int, std::uint64_t> years;
    std::array<std::uint64_t, 12> months{};
    std::array<std::uint64_t, 7> weekdays{};
    std::array<std::uint64_t, 24> hours{};
    std::array<std::uint64_t, kBandPlan.size()> bands{};
    // Ids are used as indexes and read back from 1 up, so slot 0 stays unused: three distinct
    // modes need four counters.
    std::vector<std::uint64_t> modes(store.distinctCount(ContactField::Mode) + 1);
    std::array<std::uint64_t, kContinents.size()> continents{};
    std::unordered_map<int, std::uint64_t> entities;
    std::unordered_map<int, int> firstYear;

    for (const ContactFacts& contact : facts.contacts()) {
        if (!contact.live) {
            continue;
        }
        ++statistics.contacts;
        // Year 0 means no usable date. A contact with a year must also have a month of 1 to 12 and
        // a weekday of 1 to 7, since both are lowered by one and used as indexes unchecked.
        if (contact.year != 0) {
            ++years[contact.year];
            ++months[contact.month - 1u];
            ++weekdays[contact.weekday - 1u];
        }
        if (contact.hour != kNoHour) {
            ++hours[contact.hour];
        }
        if (contact.band != kNoBand) {
            ++bands[contact.band];
        }
        // An id past the counters is left out instead of being written beyond the end of the
        // vector.
        if (contact.mode != ContactStore::kNullId && contact.mode < modes.size()) {
            ++modes[contact.mode];
        }
        if (contact.continent != kNoContinent) {
            ++continents[contact.continent];
        }
        if (contact.dxcc != 0) {
            ++entities[contact.dxcc];
            if (contact.year != 0) {
                // The first dated contact with an entity stores its year and later ones can just
                // lower it, so the contacts need not be in date order: 2015, 2009, 2012 leaves
                // 2009.
                const auto [at, added] = firstYear.try_emplace(contact.dxcc, contact.year);
                if (!added) {
                    at->second = std::min<int>(at->second, contact.year);
                }
            }
        }
    }

    // The reference points into a fixed-size array, so it stays valid while the other series are
    // filled.
    const auto series = [&statistics](StatisticsKind kind, std::string title) -> StatisticsSeries& {
        StatisticsSeries& shown = statistics.series[static_cast<std::size_t>(kind)];
        shown.title = std::move(title);
        return shown;
    };
    StatisticsSeries& byYear = series(StatisticsKind::Year, "Contacts per year");
    // The map is sorted by key, so years come out ascending; a year without contacts gets no
    // entry.
    for (const auto& [year, count] : years) {
        byYear.entries.push_back({std::to_string(year), count});
    }
    StatisticsSeries& byMonth = series(StatisticsKind::Month, "Contacts per month");
    for (std::size_t i = 0; i < months.size(); ++i) {
        byMonth.entries.push_back({std::string(kMonths[i]), months[i]});
    }
    StatisticsSeries& byWeekday = series(StatisticsKind::Weekday, "Contacts per weekday");
    for (std::size_t i = 0; i < weekdays.size(); ++i) {
        byWeekday.entries.push_back({std::string(kWeekdays[i]), weekdays[i]});
    }
    StatisticsSeries& byHour = series(StatisticsKind::Hour, "Contacts per hour");
    for (std::size_t i = 0; i < hours.size(); ++i) {
        byHour.entries.push_back({TwoDigits(static_cast<int>(i)), hours[i]});
    }
    StatisticsSeries& byBand = series(StatisticsKind::Band, "Contacts per band");
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (bands[i] > 0) {
            byBand.entries.push_back({std::string(kBandPlan[i].adifName), bands[i]});
        }
    }
    StatisticsSeries& byMode = series(StatisticsKind::Mode, "Contacts per mode");
    for (std::size_t id = 1; id < modes.size(); ++id) {
        if (modes[id] > 0) {
            byMode.entries.push_back(
                {std::string(store.distinctText(ContactField::Mode, static_cast<ContactStore::ValueId>(id))),
                 modes[id]});
        }
    }
    // The highest count comes first, and equal counts go by label, so the order does not depend on
    // how the store numbered its modes.
    std::sort(byMode.entries.begin(), byMode.entries.end(),
              [](const StatisticsEntry& a, const StatisticsEntry& b) {
                  return a.count != b.count ? a.count > b.count : a.label < b.label;
              });
    StatisticsSeries& byContinent = series(StatisticsKind::Continent, "Contacts per continent");
    for (std::size_t i = 0; i < continents.size(); ++i) {
        byContinent.entries.push_back({std::string(kContinents[i]), continents[i]});
    }

    // An entity without a name still needs a label, so number 291 would show as "DXCC 291".
    const auto entityLabel = [&facts](int dxcc) {
        const std::string_view name = facts.entityName(dxcc);
        return name.empty() ? "DXCC " + std::to_string(dxcc) : std::string(name);
    };
    StatisticsSeries& top = series(StatisticsKind::TopEntities, "Most worked entities");
    for (const auto& [dxcc, count] : entities) {
        top.entries.push_back({entityLabel(dxcc), count});
    }
    // The unordered map yields entities in no fixed order. Breaking ties by label makes both the
    // list and the choice of who falls off its end repeatable, and the cut must come after this
    // sort.
    std::sort(top.entries.begin(), top.entries.end(), [](const StatisticsEntry& a, const StatisticsEntry& b) {
        return a.count != b.count ? a.count > b.count : a.label < b.label;
    });
    if (top.entries.size() > kTopEntities) {
        top.entries.resize(kTopEntities);
    }
    StatisticsSeries& newEntities = series(StatisticsKind::NewEntitiesPerYear, "New entities per year");
    std::map<int, std::uint64_t> newPerYear;
    // Each entity adds one to a single year, so the series sums to the number of entities with a
    // dated contact. Those with undated contacts alone are missing here but can still be among the
    // top entities.
    for (const auto& [dxcc, year] : firstYear) {
        ++newPerYear[year];
    }
    for (const auto& [year, count] : newPerYear) {
        newEntities.entries.push_back({std::to_string(year), count});
    }
    return statistics;
}

// One line per entry, with the series title repeated on each; a series without entries leaves no
// line.
std::string LogStatisticsCsv(const LogStatistics& statistics) {
    std::string csv = "Series,Label,Count\n";
    for (const StatisticsSeries& series : statistics.series) {
        for (const StatisticsEntry& entry : series.entries) {
            csv += CsvField(series.title) + "," + CsvField(entry.label) + "," + std::to_string(entry.count) +
                   "\n";
        }
    }
    return csv;
}

} // namespace vardel
