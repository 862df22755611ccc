/*
 * Finds the first contact logged with a callsign and returns its name, location, country and
 * category. An empty result means either that there is no such contact or that the read failed;
 * only the failure goes to the reporter.
 */
#include "core/contacts/ContactLookup.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/store/ContactRecord.h"
#include "core/store/LogReader.h"

namespace vardel {

std::optional<LookupResult> LookupCallSign(LogReader& log, std::string_view callsign, Reporter& reporter) {
    std::string error;
    const std::optional<ContactRecord> first = log.firstWithCallsign(callsign, error);
    // The error is tested before the contact, since otherwise a failed read would pass silently as
    // a callsign not in the log.
    if (!error.empty()) {
        reporter.error("LookupCallSign",
                       "Could not retrieve " VARDEL_TITLE " callsign details from the database.");
        return std::nullopt;
    }
    if (!first) {
        return std::nullopt;
    }
    const ContactRecord& column = *first;
    return LookupResult{SqlUnquote(column[ContactField::Name]), SqlUnquote(column[ContactField::Location]),
                        SqlUnquote(column[ContactField::Country]), column[ContactField::Category]};
}

} // namespace vardel
