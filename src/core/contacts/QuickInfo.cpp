/*
 * Builds the heading and text pairs that describe one row of the contact list. A fixed table sets
 * their order: an entry is answered from the list's own text or, when it names a stored field,
 * from the contact read out of the log. The fields kept beside the columns follow as further rows.
 */
#include "core/contacts/QuickInfo.h"

#include "core/base/Reporter.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/KeptFieldLines.h"
#include "core/store/ContactRows.h"
#include "core/store/LogReader.h"

#include <optional>

namespace vardel {

namespace {

struct QuickInfoSource {
    std::string_view heading;
    ListColumn shown;
    std::optional<ContactField> stored; // read from the stored contact instead of the list
};

// The order here is the order of the rows returned. An entry with a stored field takes nothing
// from its list column.
constexpr QuickInfoSource kQuickInfoSources[] = {
    {"Callsign", ListColumn::Callsign, std::nullopt},
    {"Frequency", ListColumn::Frequency, std::nullopt},
    {"Mode", ListColumn::Mode, std::nullopt},
    {"Readability", ListColumn::Readability, ContactField::Readability},
    {"Signal", ListColumn::Strength, ContactField::Strength},
    {"QslSent", ListColumn::QslSent, ContactField::QslSent},
    {"Band", ListColumn::Band, std::nullopt},
    {"Radio", ListColumn::Radio, std::nullopt},
    {"Antenna", ListColumn::Antenna, std::nullopt},
    {"Name", ListColumn::Name, std::nullopt},
    {"Location", ListColumn::Location, std::nullopt},
    {"Time", ListColumn::Time, std::nullopt},
    {"Date", ListColumn::Date, std::nullopt},
    {"Note", ListColumn::Note, std::nullopt},
    {"Contact Type", ListColumn::ContactType, std::nullopt},
    {"Category", ListColumn::Category, std::nullopt},
    {"Record", ListColumn::Record, std::nullopt},
};

} // namespace

std::vector<QuickInfoRow> QuickInfoRows(LogReader& log, const ContactRows& rows, int row,
                                        Reporter& reporter) {
    std::string error;
    // Read once ahead of the loop and shared by the entries that name a stored field.
    const std::optional<ContactRecord> stored = log.storedContact(rows.text(row, ListColumn::Record), error);
    // An error is reported without returning, because the texts held by the list can still be
    // shown.
    if (!error.empty()) {
        reporter.error("ShowQuickInfo", error);
    }
    std::vector<QuickInfoRow> info;
    for (const QuickInfoSource& source : kQuickInfoSources) {
        if (!source.stored) {
            info.push_back({std::string(source.heading), rows.text(row, source.shown)});
        } else {
            // A contact that was not read gives an empty text instead of a missing row, so the
            // fixed rows keep their positions.
            info.push_back({std::string(source.heading), stored ? (*stored)[*source.stored] : std::string()});
        }
    }
    for (KeptFieldLine& line : KeptFieldLines(rows.store(), rows.slot(row))) {
        info.push_back({std::move(line.label), std::move(line.value)});
    }
    return info;
}

} // namespace vardel
