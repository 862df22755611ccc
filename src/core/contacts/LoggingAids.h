#pragma once

#include "core/base/Clock.h"
#include "core/contacts/CountryFile.h"
#include "core/contacts/WorkedBefore.h"
#include "core/store/BandPlan.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// The data the form's aids read from files of the hamradio-files package, read once at start-up
// off the window thread. Without the country file the aids that need it stay silent.
struct LoggingAidsData {
    std::unique_ptr<CountryIndex> countries; // null when the country file could not be used
    std::string countryProblem;              // why, for the status line
    std::vector<std::string> knownCalls;     // MASTER.SCP, empty when missing
};

LoggingAidsData LoadLoggingAidsData(const std::string& countryFile, const std::string& callsignList);

// The status line's one message when the country file could not be used.
std::string CountryLookupOffMessage(const std::string& problem);

// The band of a frequency typed into the form. Numbers below 1000 are MHz; larger ones are read
// as kHz first (14074 is 14.074 MHz) and as MHz when no band holds them as kHz (1296, 10368).
const Band* BandForTypedFrequency(std::string_view text);

// The line under the callsign: entity, continent, zones, and with the operator's own locator the
// beam heading and distance to the entity.
std::string EntityLine(const CallsignCountry& country, std::string_view operatorLocation);

// The country the form's aids choose for the callsign as it is now: the list's country for its
// entity, else the entity's own name (a pick list keeps a value it does not hold); empty for a
// callsign no entity covers and for maritime and aeronautical mobiles, which have no country.
std::string AidedCountry(const CountryIndex& countries, std::string_view callsign);
// The same for a callsign already resolved.
std::string_view AidedCountry(const CallsignCountry& found);

// "Worked 3 times, last on 01/12/2026, 20 Metres SSB" or "Not worked before".
std::string WorkedLine(const WorkedSummary& summary);

// Today as dates are stored (yyyy-mm-dd), for the duplicate check.
std::string StoredDate(const LocalDateTime& when);

} // namespace vardel
