#pragma once

#include "core/awards/AwardFacts.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vardel {

enum class Award : std::uint8_t { Dxcc, Waz, Was, Wpx, Vucc };
inline constexpr int kAwardCount = 5;
inline constexpr std::array<std::string_view, kAwardCount> kAwardNames = {"DXCC", "WAZ", "WAS", "WPX",
                                                                          "VUCC"};

// How a table is shown: one column per band, or per band and mode group; and which
// confirmations make a cell confirmed.
struct AwardOptions {
    Award award = Award::Dxcc;
    bool byModeGroup = false;
    std::uint8_t countedConfirmations = ConfirmedByCard | ConfirmedByLotw | ConfirmedByEqsl;
};

enum class CellState : std::uint8_t { Empty, Worked, Confirmed };

struct AwardColumn {
    std::uint8_t band = kNoBand;        // index into kBandPlan
    ModeGroup group = ModeGroup::Other; // Other: every mode
    std::string title;                  // "20m" or "20m CW"
};

struct AwardRow {
    int key = 0;                      // DXCC number, zone, 1 + state index, prefix or grid id
    std::string code;                 // "291", "14", "TX", "N8", "JO01"
    std::string name;                 // entity name; empty where the code says it all
    CellState any = CellState::Empty; // on any band and mode
    std::vector<CellState> cells;     // one per column
};

struct AwardTotals {
    int worked = 0;
    int confirmed = 0;
};

// One award as a table: rows the entities (zones, states, prefixes, grids), columns the bands
// worked (by mode group on request), with totals per column and overall. Rows that no longer
// count (deleted DXCC entities) are apart and in no total.
struct AwardTable {
    AwardOptions options;
    std::vector<AwardColumn> columns;
    std::vector<AwardRow> rows;
    std::vector<AwardRow> deletedRows;
    std::vector<AwardTotals> columnTotals;
    AwardTotals overall;
};

// The counts behind all five awards, kept per row, band and mode group as numbers of contacts
// by their confirmations, so that one saved contact is taken out and put back in place.
class AwardTallies final {
public:
    explicit AwardTallies(const AwardFacts& facts) : m_facts(facts) {}

    // Brings the counts up to date with what the facts' follow() reported.
    void apply(const AwardFacts::Followed& followed);
    // Counts every contact again.
    void rebuild();

    AwardTable table(const AwardOptions& options) const;

    // Whether a contact's facts put it in a cell of the table (column -1: the row's any cell).
    static bool counts(const ContactFacts& facts, const AwardOptions& options, int key, std::uint8_t band,
                       ModeGroup group);
    // The slots of the contacts behind a cell, in slot order.
    std::vector<ContactStore::Slot> contactsBehind(const AwardOptions& options, int key,
                                                   const AwardColumn* column) const;

private:
    static constexpr int kColumnsPerRow = 32 * kModeGroupCount;
    using Counts = std::array<std::uint32_t, kConfirmationMasks>;
    struct Row {
        std::array<std::uint8_t, kColumnsPerRow> cellOf{}; // 1 + index into cells, 0 none
        std::vector<Counts> cells;
        std::vector<std::uint8_t> columns;
    };
    struct Tally {
        std::vector<Row> rows; // by key
    };

    static int keyOf(const ContactFacts& facts, Award award);
    void add(const ContactFacts& facts, int sign);

    const AwardFacts& m_facts;
    std::array<Tally, kAwardCount> m_tallies;
};

// The table as CSV: a header of the code, name, any-band and column titles, a line per row with
// "C" confirmed, "W" worked or empty, the deleted rows after "Deleted entities", and the totals.
std::string AwardTableCsv(const AwardTable& table);

} // namespace vardel
