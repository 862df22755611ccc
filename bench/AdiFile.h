/*
 * Builds a synthetic ADI text file from a fixed-seed random sequence, so the same arguments give
 * the same bytes in every run. Each record takes its values from the bits of one random number,
 * plus a second one when the extra fields are wanted. Every value passes through one helper that
 * writes the length-prefixed tag, and the text gathers in a memory buffer that goes to disk in
 * blocks of about a mebibyte.
 */
#pragma once

// An ADI file as another logger could write it, for the import benchmarks: mostly distinct
// callsigns, names and comments, as a real log holds them.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace vardel::bench {

// The length is the value's size in bytes, and the trailing space lies outside it: CALL with
// XM0FAA becomes <CALL:6>XM0FAA and a space. An empty value still writes its tag, with length 0.
inline void field(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

// With `moreFields`, each record carries 25 fields more (confirmations, zones, contest exchange,
// another program's own fields): 40 in all, as a log of many years kept by today's loggers.
// Without `withCountry`, records carry no COUNTRY, as an FT8 program's own log.
inline void writeAdi(const std::string& path, int contacts, bool moreFields = false,
                     bool withCountry = true) {
    // kBands and kFrequencies run in parallel: one index picks both, so index 4 gives 20m with
    // 14.074. Keep their order and length alike.
    static constexpr std::string_view kBands[] = {"160m", "80m", "40m", "30m", "20m",
                                                  "17m",  "15m", "10m", "6m",  "2m"};
    static constexpr std::string_view kFrequencies[] = {"1.840",  "3.573",  "7.074",  "10.136", "14.074",
                                                        "18.100", "21.074", "28.074", "50.313", "144.174"};
    static constexpr std::string_view kModes[] = {"FT8", "SSB", "CW", "RTTY", "FM"};
    static constexpr std::string_view kCountries[] = {
        "GERMANY", "ENGLAND", "JAPAN", "UNITED STATES OF AMERICA", "BRAZIL", "ITALY", "SPAIN", "FRANCE"};
    std::mt19937 random(7);
    // Binary mode keeps each \r\n as written on platforms that translate line ends.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::string out = "Generated for the benchmark\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>Bench <EOH>\r\n";
    char text[64];
    for (int i = 0; i < contacts; ++i) {
        // Fields share bits of r, so they are not independent: the last digit of GRIDSQUARE equals
        // the digit in CALL, both coming from r % 10.
        const unsigned r = random();
        std::snprintf(text, sizeof text, "X%c%u%c%c%c", 'A' + static_cast<int>(r % 26), r % 10,
                      'A' + static_cast<int>((r >> 5) % 26), 'A' + static_cast<int>((r >> 10) % 26),
                      'A' + static_cast<int>((r >> 15) % 26));
        field(out, "CALL", text);
        // Days stop at 28, so every month gives a valid date. With r = 1000 the year is 2000, the
        // month 1 + 125 % 12 = 6 and the day 1 + 7 = 8: 20000608.
        std::snprintf(text, sizeof text, "%04u%02u%02u", 2000 + r % 25, 1 + (r >> 3) % 12, 1 + (r >> 7) % 28);
        field(out, "QSO_DATE", text);
        std::snprintf(text, sizeof text, "%02u%02u%02u", (r >> 4) % 24, (r >> 9) % 60, (r >> 13) % 60);
        field(out, "TIME_ON", text);
        const unsigned band = (r >> 17) % 10;
        field(out, "BAND", kBands[band]);
        field(out, "FREQ", kFrequencies[band]);
        field(out, "MODE", kModes[(r >> 21) % 5]);
        field(out, "RST_RCVD", "59");
        field(out, "RST_SENT", "57");
        std::snprintf(text, sizeof text, "Name%u", r % 50000);
        field(out, "NAME", text);
        std::snprintf(text, sizeof text, "Town %u", r % 20000);
        field(out, "QTH", text);
        if (withCountry) {
            field(out, "COUNTRY", kCountries[(r >> 24) % 8]);
        }
        std::snprintf(text, sizeof text, "JO%02u", r % 100);
        field(out, "GRIDSQUARE", text);
        std::snprintf(text, sizeof text, "Contact number %d, tnx fer QSO", i);
        field(out, "COMMENT", text);
        if (moreFields) {
            // This second draw advances the generator, so from the second record on the contacts
            // differ from those written without the extra fields.
            const unsigned s = random();
            field(out, "QSL_RCVD", s % 3 == 0 ? "Y" : "N");
            std::snprintf(text, sizeof text, "%04u%02u%02u", 2000 + s % 25, 1 + (s >> 3) % 12,
                          1 + (s >> 7) % 28);
            field(out, "QSLRDATE", text);
            field(out, "QSL_RCVD_VIA", (s >> 2) % 2 == 0 ? "B" : "D");
            field(out, "LOTW_QSL_RCVD", (s >> 4) % 2 == 0 ? "Y" : "N");
            // Still the date formatted for QSLRDATE; text must not be refilled between the two.
            field(out, "LOTW_QSLRDATE", text);
            field(out, "LOTW_QSL_SENT", "Y");
            field(out, "EQSL_QSL_RCVD", (s >> 5) % 2 == 0 ? "Y" : "N");
            field(out, "EQSL_QSL_SENT", "Y");
            // % and * bind equally, left to right: a remainder of 3 gives 5 + 3 * 5 = 20, and the
            // range is 5 to 100.
            std::snprintf(text, sizeof text, "%u", 5 + (s >> 6) % 20 * 5);
            field(out, "TX_PWR", text);
            std::snprintf(text, sizeof text, "%u", 1 + (s >> 8) % 340);
            field(out, "DXCC", text);
            std::snprintf(text, sizeof text, "%u", 1 + (s >> 12) % 40);
            field(out, "CQZ", text);
            std::snprintf(text, sizeof text, "%u", 1 + (s >> 14) % 90);
            field(out, "ITUZ", text);
            field(out, "CONT", (s >> 18) % 2 == 0 ? "EU" : "NA");
            std::snprintf(text, sizeof text, "S%u", (s >> 19) % 50);
            field(out, "STATE", text);
            std::snprintf(text, sizeof text, "County %u", (s >> 20) % 3000);
            field(out, "CNTY", text);
            std::snprintf(text, sizeof text, "EU-%03u", (s >> 21) % 200);
            field(out, "IOTA", text);
            field(out, "MY_GRIDSQUARE", "JO31");
            field(out, "OPERATOR", "XX9ZZ");
            field(out, "STATION_CALLSIGN", "XX9ZZ");
            std::snprintf(text, sizeof text, "%03u", (s >> 22) % 1000);
            field(out, "SRX", text);
            // Wraps to 000 after 999.
            std::snprintf(text, sizeof text, "%03d", i % 1000);
            field(out, "STX", text);
            // Three quarters of the values of these two bits leave it empty, as a zero-length
            // field.
            field(out, "CONTEST_ID", (s >> 23) % 4 == 0 ? "CQ-WW-CW" : "");
            field(out, "PROP_MODE", (s >> 25) % 8 == 0 ? "ES" : "F2");
            std::snprintf(text, sizeof text, "%u", s % 100000);
            field(out, "APP_OTHERLOG_QSOID", text);
            field(out, "APP_OTHERLOG_SYNCED", "1");
        }
        out += "<EOR>\r\n";
        // Tested only after a whole record, which keeps memory bounded however many contacts are
        // asked for.
        if (out.size() > (1 << 20)) {
            file.write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
        }
    }
    // Writes what is left since the last block, or the header alone when contacts is 0.
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

} // namespace vardel::bench
