#include "core/contacts/LoggingAids.h"

#include "core/base/TextHelpers.h"
#include "core/contacts/Maidenhead.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vardel {

LoggingAidsData LoadLoggingAidsData(const std::string& countryFile, const std::string& callsignList) {
    LoggingAidsData data;
    CountryFileRead read = ReadCountryFile(countryFile);
    if (read.data) {
        data.countries = std::make_unique<CountryIndex>(std::move(*read.data));
    } else if (read.errorLine > 0) {
        data.countryProblem = countryFile + " line " + std::to_string(read.errorLine) + ": " + read.error;
    } else {
        data.countryProblem = read.error;
    }
    std::ifstream list(callsignList, std::ios::binary);
    std::ostringstream text;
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
        break;
    }
    std::string line = country.entity->name + ", " + std::string(country.continent) + ", CQ zone " +
                       std::to_string(country.cqZone) + ", ITU zone " + std::to_string(country.ituZone);
    if (const auto home = LocatorCentre(operatorLocation)) {
        const BeamPath path = PathBetween(*home, GeoPosition{country.latitude, country.longitude});
        char figures[64];
        std::snprintf(figures, sizeof figures, ", heading %d\xC2\xB0, %d km",
                      static_cast<int>(std::lround(path.headingDegrees)) % 360,
                      static_cast<int>(std::lround(path.distanceKm)));
        line += figures;
    }
    return line;
}

std::string WorkedLine(const WorkedSummary& summary) {
    if (summary.count == 0) {
        return "Not worked before";
    }
    std::string line = "Worked " + std::to_string(summary.count) + (summary.count == 1 ? " time" : " times");
    line += ", last on " + ToShownDate(summary.lastDate);
    if (!summary.lastBand.empty()) {
        line += ", " + summary.lastBand;
    }
    if (!summary.lastMode.empty()) {
        line += " " + summary.lastMode;
    }
    return line;
}

std::string StoredDate(const LocalDateTime& when) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year, when.month, when.day);
    return text;
}

} // namespace vardel
