/*
 * Counts contacts per award, key, band and mode group, and turns the counts into award tables and
 * CSV text. AwardTallies::apply takes what AwardFacts::follow returned and either recounts
 * everything or, for each changed slot, subtracts the earlier facts and adds the present ones, so
 * the tallies have to be given every result once and in order. Counts are split by the combination
 * of confirmations, so table can apply the user's choice of which confirmations count without
 * going back to the contacts. contactsBehind does go back to them, to list the contacts behind a
 * row or cell.
 */
#include "core/awards/AwardTables.h"

#include "core/base/TextHelpers.h"
#include "core/store/BandPlan.h"

#include <algorithm>
#include <numeric>

namespace vardel {

namespace {

// The index into counts is itself a set of confirmation bits. If only LoTW (2) counts, the entries
// 2, 3, 6 and 7 confirm. Entry 0 holds the contacts without a confirmation, so the loop starts at
// 1.
bool IsConfirmed(const std::array<std::uint32_t, kConfirmationMasks>& counts, std::uint8_t counted) {
    for (int mask = 1; mask < kConfirmationMasks; ++mask) {
        if ((mask & counted) != 0 && counts[static_cast<std::size_t>(mask)] > 0) {
            return true;
        }
    }
    return false;
}

CellState StateOf(const std::array<std::uint32_t, kConfirmationMasks>& counts, std::uint8_t counted) {
    if (IsConfirmed(counts, counted)) {
        return CellState::Confirmed;
    }
    // Entry 0 is included here: a contact whose confirmations are absent or not counted still
    // makes the cell worked.
    const bool worked = std::any_of(counts.begin(), counts.end(), [](std::uint32_t n) { return n > 0; });
    return worked ? CellState::Worked : CellState::Empty;
}

void AddCounts(std::array<std::uint32_t, kConfirmationMasks>& into,
               const std::array<std::uint32_t, kConfirmationMasks>& counts) {
    for (std::size_t i = 0; i < into.size(); ++i) {
        into[i] += counts[i];
    }
}

// A confirmed cell counts as worked too, so confirmed cannot exceed worked.
void CountInto(AwardTotals& totals, CellState state) {
    totals.worked += state != CellState::Empty ? 1 : 0;
    totals.confirmed += state == CellState::Confirmed ? 1 : 0;
}

std::string_view CellText(CellState state) {
    switch (state) {
    case CellState::Confirmed:
        return "C";
    case CellState::Worked:
        return "W";
    case CellState::Empty:
        break;
    }
    return "";
}

} // namespace

// The row number of a contact under an award, 0 when it does not count for it. For WPX and VUCC it
// is a number handed out by AwardFacts, valid until its next rebuild.
int AwardTallies::keyOf(const ContactFacts& facts, Award award) {
    switch (award) {
    case Award::Dxcc:
        return facts.dxcc;
    case Award::Waz:
        return facts.cqZone >= 1 && facts.cqZone <= 40 ? facts.cqZone : 0;
    case Award::Was:
        // A state counts only with one of the three entities, so a contact elsewhere that carries
        // the same two letters is left out.
        return std::find(kWasEntities.begin(), kWasEntities.end(), facts.dxcc) != kWasEntities.end()
                   ? facts.state
                   : 0;
    case Award::Wpx:
        return static_cast<int>(facts.prefix);
    case Award::Vucc:
        return static_cast<int>(facts.grid);
    }
    return 0;
}

// Adds a contact with sign 1 and takes it out with -1. Taking out needs exactly the facts that
// were added, or the wrong cell is reduced.
void AwardTallies::add(const ContactFacts& facts, int sign) {
    if (!facts.live || facts.band == kNoBand) {
        return;
    }
    // Four columns per band: band index 5 on phone gives 5 * 4 + 1 = 21.
    const auto column =
        static_cast<std::uint8_t>(facts.band * kModeGroupCount + static_cast<int>(facts.modeGroup));
    for (int award = 0; award < kAwardCount; ++award) {
        const int key = keyOf(facts, static_cast<Award>(award));
        if (key <= 0) {
            continue;
        }
        std::vector<Row>& rows = m_tallies[static_cast<std::size_t>(award)].rows;
        if (rows.size() <= static_cast<std::size_t>(key)) {
            rows.resize(static_cast<std::size_t>(key) + 1);
        }
        Row& row = rows[static_cast<std::size_t>(key)];
        std::uint8_t& cell = row.cellOf[column];
        // cellOf holds 1 plus the position in cells, and 0 for no cell yet. A row thus stores
        // counts just for the columns it has met. The cell stays when its counts fall back to 0,
        // so readers have to look at the counts, not at whether a cell exists.
        if (cell == 0) {
            row.cells.emplace_back();
            row.columns.push_back(column);
            cell = static_cast<std::uint8_t>(row.cells.size());
        }
        // As an unsigned number -1 is 4294967295, and adding it wraps round: 5 becomes 4.
        row.cells[cell - 1u][facts.confirmations] += static_cast<std::uint32_t>(sign);
    }
}

void AwardTallies::rebuild() {
    for (Tally& tally : m_tallies) {
        tally.rows.clear();
    }
    // Prefixes are many and each contact's row is at a place of its own: asked for a few contacts
    // ahead, it is mostly in the cache when the contact comes.
    constexpr std::size_t kAhead = 8;
    std::vector<Row>& prefixRows = m_tallies[static_cast<std::size_t>(Award::Wpx)].rows;
    // Numbers start at 1, hence the extra row. Full size from the start keeps the addresses taken
    // for the prefetch inside the vector.
    prefixRows.resize(std::size_t{m_facts.prefixCount()} + 1);
    const std::vector<ContactFacts>& all = m_facts.contacts();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Without a band the column index would lie far outside cellOf. Slots that are not live
        // have no band either and are passed over here.
        if (i + kAhead < all.size() && all[i + kAhead].band != kNoBand) {
            const ContactFacts& next = all[i + kAhead];
            const Row& ahead = prefixRows[next.prefix];
            __builtin_prefetch(&ahead.cellOf[std::size_t{next.band} * kModeGroupCount +
                                             static_cast<std::size_t>(next.modeGroup)]);
            __builtin_prefetch(&ahead.cells);
        }
        add(all[i], 1);
    }
}

// Facts and tallies must be in step: at(slot) has to be what this very follow left, so apply each
// result before following again.
void AwardTallies::apply(const AwardFacts::Followed& followed) {
    if (followed.rebuilt) {
        rebuild();
        return;
    }
    for (const AwardFacts::Change& change : followed.changed) {
        add(change.before, -1);
        add(m_facts.at(change.slot), 1);
    }
}

// Tells whether a contact belongs to a row and column. A band of kNoBand stands for all bands and
// a group of Other for all groups, the same meaning they have in an AwardColumn.
bool AwardTallies::counts(const ContactFacts& facts, const AwardOptions& options, int key, std::uint8_t band,
                          ModeGroup group) {
    if (!facts.live || facts.band == kNoBand || keyOf(facts, options.award) != key) {
        return false;
    }
    if (band != kNoBand && facts.band != band) {
        return false;
    }
    return group == ModeGroup::Other || facts.modeGroup == group;
}

// Goes through all contacts, as the tallies keep numbers and no slots. A null column asks for the
// whole row; the result is in slot order.
std::vector<ContactStore::Slot> AwardTallies::contactsBehind(const AwardOptions& options, int key,
                                                             const AwardColumn* column) const {
    std::vector<ContactStore::Slot> slots;
    const std::uint8_t band = column == nullptr ? kNoBand : column->band;
    const ModeGroup group = column == nullptr ? ModeGroup::Other : column->group;
    const std::vector<ContactFacts>& all = m_facts.contacts();
    for (std::size_t slot = 0; slot < all.size(); ++slot) {
        if (counts(all[slot], options, key, band, group)) {
            slots.push_back(static_cast<ContactStore::Slot>(slot));
        }
    }
    return slots;
}

AwardTable AwardTallies::table(const AwardOptions& options) const {
    AwardTable table;
    table.options = options;
    const std::vector<Row>& rows = m_tallies[static_cast<std::size_t>(options.award)].rows;

    // Columns: the bands (and groups) any row of this award has contacts on, in band order.
    std::array<bool, kColumnsPerRow> present{};
    for (const Row& row : rows) {
        for (const std::uint8_t column : row.columns) {
            // Columns lists just those with a cell, so the index minus 1 is valid. The sum is
            // needed because a cell can be left with nothing but zeros after its contacts were
            // taken out.
            const std::uint32_t total = std::accumulate(row.cells[row.cellOf[column] - 1u].begin(),
                                                        row.cells[row.cellOf[column] - 1u].end(), 0u);
            present[column] = present[column] || total > 0;
        }
    }
    for (std::size_t band = 0; band < kBandPlan.size(); ++band) {
        const std::string bandName(kBandPlan[band].adifName);
        if (options.byModeGroup) {
            // The fourth group, Other, gets no column of its own here; its contacts still count in
            // the row's any-band state.
            for (int group = 0; group < 3; ++group) {
                if (present[band * kModeGroupCount + static_cast<std::size_t>(group)]) {
                    table.columns.push_back(
                        {static_cast<std::uint8_t>(band), static_cast<ModeGroup>(group),
                         bandName + " " + std::string(kModeGroupNames[static_cast<std::size_t>(group)])});
                }
            }
        } else {
            bool any = false;
            // All four groups count towards a plain band column, Other included.
            for (int group = 0; group < kModeGroupCount; ++group) {
                any = any || present[band * kModeGroupCount + static_cast<std::size_t>(group)];
            }
            if (any) {
                table.columns.push_back({static_cast<std::uint8_t>(band), ModeGroup::Other, bandName});
            }
        }
    }

    // Rows: every zone, state and current entity, worked or not; prefixes and grids once worked.
    std::vector<int> keys;
    switch (options.award) {
    case Award::Dxcc:
        keys = m_facts.currentEntities();
        break;
    case Award::Waz:
        // Keys 1 to 40 are the zone numbers themselves; for WAS below, 1 to 50 are the state
        // numbers of ContactFacts.
        keys.resize(40);
        std::iota(keys.begin(), keys.end(), 1);
        break;
    case Award::Was:
        keys.resize(kUsStates.size());
        std::iota(keys.begin(), keys.end(), 1);
        break;
    case Award::Wpx:
    case Award::Vucc:
        break;
    }
    for (std::size_t key = 1; key < rows.size(); ++key) {
        if (!rows[key].columns.empty() &&
            !std::binary_search(keys.begin(), keys.end(), static_cast<int>(key))) {
            keys.push_back(static_cast<int>(key));
        }
    }

    table.columnTotals.resize(table.columns.size());
    for (const int key : keys) {
        AwardRow shown;
        shown.key = key;
        switch (options.award) {
        case Award::Dxcc:
            shown.code = std::to_string(key);
            shown.name = std::string(m_facts.entityName(key));
            break;
        case Award::Waz:
            shown.code = std::to_string(key);
            break;
        case Award::Was:
            shown.code = std::string(kUsStates[static_cast<std::size_t>(key - 1)]);
            break;
        case Award::Wpx:
            shown.code = std::string(m_facts.prefixText(static_cast<std::uint32_t>(key)));
            break;
        case Award::Vucc:
            shown.code = std::string(m_facts.gridText(static_cast<std::uint32_t>(key)));
            break;
        }
        // Rows reach only as far as the highest key counted, so a key beyond that has no row and
        // its cells come out empty.
        const Row* row =
            static_cast<std::size_t>(key) < rows.size() ? &rows[static_cast<std::size_t>(key)] : nullptr;
        Counts anyCounts{};
        shown.cells.reserve(table.columns.size());
        for (const AwardColumn& column : table.columns) {
            Counts counts{};
            if (row != nullptr) {
                for (int group = 0; group < kModeGroupCount; ++group) {
                    // A column whose group is Other gathers all four groups of its band; any other
                    // column takes its own group.
                    if (column.group != ModeGroup::Other && group != static_cast<int>(column.group)) {
                        continue;
                    }
                    const std::uint8_t cell = row->cellOf[std::size_t{column.band} * kModeGroupCount +
                                                          static_cast<std::size_t>(group)];
                    if (cell != 0) {
                        AddCounts(counts, row->cells[cell - 1u]);
                    }
                }
            }
            shown.cells.push_back(StateOf(counts, options.countedConfirmations));
        }
        if (row != nullptr) {
            // Taken from every cell of the row, not from the columns shown, so contacts without a
            // matching column still count.
            for (const Counts& counts : row->cells) {
                AddCounts(anyCounts, counts);
            }
        }
        shown.any = StateOf(anyCounts, options.countedConfirmations);
        const bool onceWorked = options.award == Award::Wpx || options.award == Award::Vucc;
        if (onceWorked && shown.any == CellState::Empty) {
            continue; // its last contact was deleted or changed
        }
        // Without the country file no entity can be told deleted.
        const bool deleted =
            options.award == Award::Dxcc && m_facts.countries() != nullptr && !m_facts.entityIsCurrent(key);
        // Deleted entities are listed apart, if worked at all, and leave both the column totals
        // and the overall total untouched.
        if (deleted) {
            if (shown.any != CellState::Empty) {
                table.deletedRows.push_back(std::move(shown));
            }
            continue;
        }
        // The totals are counted before the row is moved into the table, as its cells are gone
        // from shown afterwards.
        for (std::size_t c = 0; c < shown.cells.size(); ++c) {
            CountInto(table.columnTotals[c], shown.cells[c]);
        }
        CountInto(table.overall, shown.any);
        table.rows.push_back(std::move(shown));
    }

    const auto byCode = [](const AwardRow& a, const AwardRow& b) { return a.code < b.code; };
    const auto byName = [](const AwardRow& a, const AwardRow& b) {
        // The number settles equal names. Without a country file all names are empty, so the rows
        // come out in order of number.
        return a.name != b.name ? a.name < b.name : a.key < b.key;
    };
    switch (options.award) {
    case Award::Dxcc:
        std::sort(table.rows.begin(), table.rows.end(), byName);
        std::sort(table.deletedRows.begin(), table.deletedRows.end(),
                  [](const AwardRow& a, const AwardRow& b) { return a.key < b.key; });
        break;
    case Award::Wpx:
    case Award::Vucc:
        // Keys follow the order in which prefixes and grids first appeared, which means nothing to
        // a reader, so these rows go by their text.
        std::sort(table.rows.begin(), table.rows.end(), byCode);
        break;
    // Already in key order. Sorting zones by code would compare text and put 10 before 2.
    case Award::Waz:
    case Award::Was:
        break;
    }
    return table;
}

// Writes the table in the order it has: heading, rows, two lines of totals, then the deleted
// entities if there are any. States appear as C, W or nothing.
std::string AwardTableCsv(const AwardTable& table) {
    std::string csv = "Code,Name,Any band";
    for (const AwardColumn& column : table.columns) {
        csv += "," + CsvField(column.title);
    }
    csv += "\n";
    const auto writeRow = [&csv](const AwardRow& row) {
        csv += CsvField(row.code) + "," + CsvField(row.name) + "," + std::string(CellText(row.any));
        for (const CellState cell : row.cells) {
            csv += "," + std::string(CellText(cell));
        }
        csv += "\n";
    };
    for (const AwardRow& row : table.rows) {
        writeRow(row);
    }
    const auto writeTotals = [&csv, &table](std::string_view title, auto pick) {
        // The two commas leave the name empty, so the overall figure stands under "Any band" and
        // the rest under their own columns.
        csv += std::string(title) + ",," + std::to_string(pick(table.overall));
        for (const AwardTotals& totals : table.columnTotals) {
            csv += "," + std::to_string(pick(totals));
        }
        csv += "\n";
    };
    writeTotals("Worked", [](const AwardTotals& totals) { return totals.worked; });
    writeTotals("Confirmed", [](const AwardTotals& totals) { return totals.confirmed; });
    // These rows come after the totals, since they are not counted in them.
    if (!table.deletedRows.empty()) {
        csv += "Deleted entities\n";
        for (const AwardRow& row : table.deletedRows) {
            writeRow(row);
        }
    }
    return csv;
}

} // namespace vardel
