/*
 * Builds the label and value lines for the extra fields one stored contact keeps. A first pass
 * walks a fixed table of names and asks the store for each, so the table's order is the order
 * shown. A second pass walks the contact's own fields, gathers those neither in the table nor
 * behind a column, and sorts them by name. Both passes drop empty values and send the others
 * through the same date formatting.
 */
#include "core/contacts/KeptFieldLines.h"

#include "core/base/TextHelpers.h"
#include "core/store/AdifFields.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vardel {

namespace {

struct KnownField {
    std::string_view name;
    std::string_view label;
};

// The count must follow the rows: too many rows do not compile, while too few leave rows with an
// empty name at the end. The first pass does not ask StandsBehindAColumn, so a name listed here is
// shown even if it stands behind a column.
constexpr std::array<KnownField, 31> kKnownFields = {{
    {"GRIDSQUARE", "Grid"},
    {"QSL_RCVD", "QSL received"},
    {"QSLRDATE", "QSL received date"},
    {"QSL_RCVD_VIA", "QSL received via"},
    {"LOTW_QSL_RCVD", "LoTW received"},
    {"LOTW_QSLRDATE", "LoTW received date"},
    {"LOTW_QSL_SENT", "LoTW sent"},
    {"LOTW_QSLSDATE", "LoTW sent date"},
    {"EQSL_QSL_RCVD", "eQSL received"},
    {"EQSL_QSLRDATE", "eQSL received date"},
    {"EQSL_QSL_SENT", "eQSL sent"},
    {"EQSL_QSLSDATE", "eQSL sent date"},
    {"DXCC", "DXCC entity"},
    {"CQZ", "CQ zone"},
    {"ITUZ", "ITU zone"},
    {"CONT", "Continent"},
    {"STATE", "State"},
    {"CNTY", "County"},
    {"IOTA", "IOTA"},
    {"SOTA_REF", "SOTA"},
    {"POTA_REF", "POTA"},
    {"WWFF_REF", "WWFF"},
    {"CONTEST_ID", "Contest"},
    {"STX", "Serial sent"},
    {"STX_STRING", "Exchange sent"},
    {"SRX", "Serial received"},
    {"SRX_STRING", "Exchange received"},
    {"OPERATOR", "Operator"},
    {"STATION_CALLSIGN", "Station callsign"},
    {"MY_GRIDSQUARE", "My grid"},
    {"TX_PWR", "TX power"},
}};

// Searches the names behind every column in turn. The cast from index to ContactField needs the
// column values to run from 0 to kContactTextCount - 1 without gaps.
bool StandsBehindAColumn(std::string_view name) {
    for (std::size_t field = 0; field < kContactTextCount; ++field) {
        const auto behind = KeptFieldsBehind(static_cast<ContactField>(field));
        if (std::find(behind.begin(), behind.end(), name) != behind.end()) {
            return true;
        }
    }
    return false;
}

// ADIF writes dates YYYYMMDD; the list shows them as it shows every date.
std::string Shown(std::string_view name, std::string_view value) {
    // Both tests are needed: the name keeps an eight-digit serial from being taken for a date, and
    // the digits keep an odd date value from being cut up. Such values are shown unchanged.
    const bool isDate = name.ends_with("DATE") && value.size() == 8 &&
                        value.find_first_not_of("0123456789") == std::string_view::npos;
    if (!isDate) {
        return std::string(value);
    }
    // "20240131" becomes "2024-01-31", the dashed form handed to ToShownDate.
    const std::string stored = std::string(value.substr(0, 4)) + "-" + std::string(value.substr(4, 2)) + "-" +
                               std::string(value.substr(6, 2));
    return ToShownDate(stored);
}

} // namespace

std::vector<KeptFieldLine> KeptFieldLines(const ContactStore& store, ContactStore::Slot slot) {
    std::vector<KeptFieldLine> lines;
    if (store.keptCount(slot) == 0) { // none also for a slot memory does not hold
        return lines;
    }
    for (const KnownField& known : kKnownFields) {
        const std::optional<std::string_view> value = store.keptValue(slot, known.name);
        if (value && !value->empty()) {
            lines.push_back({std::string(known.label), Shown(known.name, *value)});
        }
    }
    std::vector<ContactStore::KeptView> others;
    for (std::size_t i = 0; i < store.keptCount(slot); ++i) {
        const ContactStore::KeptView kept = store.kept(slot, i);
        // The first pass has already dealt with these names; without this test a filled one would
        // appear twice.
        const bool known = std::any_of(kKnownFields.begin(), kKnownFields.end(),
                                       [&kept](const KnownField& field) { return field.name == kept.name; });
        if (!kept.value.empty() && !known && !StandsBehindAColumn(kept.name)) {
            others.push_back(kept);
        }
    }
    std::sort(
        others.begin(), others.end(),
        [](const ContactStore::KeptView& a, const ContactStore::KeptView& b) { return a.name < b.name; });
    for (const ContactStore::KeptView& kept : others) {
        // The line gets its own copies of both texts, so it does not depend on the store
        // afterwards.
        lines.push_back({std::string(kept.name), Shown(kept.name, kept.value)});
    }
    return lines;
}

} // namespace vardel
