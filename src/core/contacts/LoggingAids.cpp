/*
 * Loads the country and callsign data and words what the contact form shows about a callsign, a
 * frequency or earlier contacts. LoadLoggingAidsData gives a result even when files are missing:
 * without a usable country file, countries stays null and countryProblem holds the reason, which
 * CountryLookupOffMessage can wrap. A resolved callsign feeds EntityLine and AidedCountry. The
 * band, worked-before and date functions need none of the loaded data.
 */
#include "core/contacts/LoggingAids.h"

#include "core/base/TextHelpers.h"
#include "core/contacts/EntityCountries.h"
#include "core/contacts/Maidenhead.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vardel {

LoggingAidsData LoadLoggingAidsData(const std::string& countryFile, const std::string& callsignList) {
    LoggingAidsData data;
    CountryFileRead read = ReadCountryFile(countryFile);
    if (read.data) {
        // The CSV is looked for in the country file's own folder. It is optional: when it cannot
        // be read, the index is built without the parent links.
        std::ifstream csv(std::filesystem::path(countryFile).replace_filename(kCountryCsvName),
                          std::ios::binary);
        std::ostringstream csvText;
        // Inserting a stream buffer that yields no characters sets the fail state, so an empty
        // file is treated like a missing one.
        if (csv && csvText << csv.rdbuf()) {
            LinkDxccParents(*read.data, csvText.view());
        }
        // The linking has to come before this, as the data is moved into the index here.
        data.countries = std::make_unique<CountryIndex>(std::move(*read.data));
    } else if (read.errorLine > 0) {
        data.countryProblem = countryFile + " line " + std::to_string(read.errorLine) + ": " + read.error;
    } else {
        data.countryProblem = read.error;
    }
    std::ifstream list(callsignList, std::ios::binary);
    std::ostringstream text;
    // The callsign list is read whether or not the country file worked.
    if (list && text << list.rdbuf()) {
        data.knownCalls = ParseCallsignList(text.view());
    }
    return data;
}

std::string CountryLookupOffMessage(const std::string& problem) {
    return "Country lookup from the callsign is off (" + problem +
           "); install the hamradio-files package to turn it on.";
}

const Band* BandForTypedFrequency(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "14.074 MHz" stops at the space and "14,074" at the comma,
    // and both give no band. from_chars uses the point as decimal sign in any locale.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) {
        return nullptr;
    }
    if (value < 1000) {
        return BandFromFrequency(value);
    }
    if (const Band* band = BandFromFrequency(value / 1000)) {
        return band;
    }
    return BandFromFrequency(value);
}

std::string EntityLine(const CallsignCountry& country, std::string_view operatorLocation) {
    switch (country.kind) {
    case CallsignCountry::Kind::MaritimeMobile:
        return "Maritime mobile: no country";
    case CallsignCountry::Kind::AeronauticalMobile:
        return "Aeronautical mobile: no country";
    case CallsignCountry::Kind::Entity:
        // Only this kind goes on to the code below, which reads through the entity pointers
        // without testing them for null.
        break;
    }
    std::string line = country.dxccEntity->name;
    // Compares the pointers, not the names. When they differ, the DXCC entity leads the line and
    // the other follows in brackets.
    if (country.dxccEntity != country.entity) {
        line += " (WAE: " + country.entity->name + ")";
    }
    line += ", " + std::string(country.continent) + ", CQ zone " + std::to_string(country.cqZone) +
            ", ITU zone " + std::to_string(country.ituZone);
    // An empty or unreadable locator just leaves heading and distance off the line.
    if (const auto home = LocatorCentre(operatorLocation)) {
        const BeamPath path = PathBetween(*home, GeoPosition{country.latitude, country.longitude});
        char figures[64];
        // Rounding can turn 359.6 into 360, which the remainder brings back to 0. The two escaped
        // bytes are the degree sign in UTF-8.
        std::snprintf(figures, sizeof figures, ", heading %d\xC2\xB0, %d km",
                      static_cast<int>(std::lround(path.headingDegrees)) % 360,
                      static_cast<int>(std::lround(path.distanceKm)));
        line += figures;
    }
    return line;
}

std::string AidedCountry(const CountryIndex& countries, std::string_view callsign) {
    const auto found = countries.resolve(callsign);
    return found ? std::string(AidedCountry(*found)) : std::string();
}

// The view may point into the entity's own name, so it must not be used after the country data is
// gone; the overload taking a callsign returns a copy instead.
std::string_view AidedCountry(const CallsignCountry& found) {
    if (found.entity == nullptr) {
        return {};
    }
    if (const auto country = CountryForEntity(found.dxccEntity->name)) {
        return *country;
    }
    return found.dxccEntity->name;
}

std::string WorkedLine(const WorkedSummary& summary) {
    if (summary.count == 0) {
        return "Not worked before";
    }
    std::string line = "Worked " + std::to_string(summary.count) + (summary.count == 1 ? " time" : " times");
    if (!summary.lastDate.empty()) {
        line += ", last on " + ToShownDate(summary.lastDate);
    }
    const std::string bandAndMode = summary.lastBand +
                                    (summary.lastBand.empty() || summary.lastMode.empty() ? "" : " ") +
                                    summary.lastMode;
    if (!bandAndMode.empty()) {
        // With a band the parts read "last on 01/12/2026, 20 Metres SSB"; with a mode alone they
        // read "last on 01/12/2026 SSB". Without a date the comma follows the count, as in "Worked
        // 1 time, SSB".
        line += (summary.lastBand.empty() && !summary.lastDate.empty() ? " " : ", ") + bandAndMode;
    }
    return line;
}

std::string StoredDate(const LocalDateTime& when) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year, when.month, when.day);
    return text;
}

} // namespace vardel
