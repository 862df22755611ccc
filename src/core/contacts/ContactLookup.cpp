#include "core/contacts/ContactLookup.h"
#include "core/base/ProgramName.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/store/ContactRecord.h"

namespace vardel {

std::optional<LookupResult> LookupCallSign(Database& db, std::string_view callsign, Reporter& reporter) {
    // The order is spelled out: an index on callsign would otherwise decide which contact comes first.
    Statement query =
        db.query("SELECT * FROM vardel WHERE callsign=? ORDER BY record LIMIT 1", {std::string(callsign)});
    std::optional<LookupResult> found;
    if (query.next() && query.columnCount() >= kContactTextCount) {
        const auto column = [&query](ContactField field) { return query.text(static_cast<int>(field)); };
        found =
            LookupResult{SqlUnquote(column(ContactField::Name)), SqlUnquote(column(ContactField::Location)),
                         SqlUnquote(column(ContactField::Country)), column(ContactField::Category)};
    }
    if (!query.ok() || query.failed()) {
        reporter.error("LookupCallSign",
                       "Could not retrieve " VARDEL_TITLE " callsign details from the database.");
        return std::nullopt;
    }
    return found;
}

} // namespace vardel
