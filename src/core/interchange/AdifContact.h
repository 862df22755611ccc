#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/AdifFields.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"

namespace vardel {

class AdifRecord;
struct AdifField;

// The contact form's presets, which a record without this program's own fields takes.
inline constexpr std::string_view kPresetContactType = "Unknown other";
inline constexpr std::string_view kPresetCategory = "Amateur";

using ContactTexts = std::array<std::string, kContactTextCount>;

// Turns ADIF records into the seventeen texts of a contact:
//   callsign    CALL upper-cased, else Contacted_Op (this program's own files keep Contacted_Op as written)
//   frequency   FREQ as written
//   mode        SUBMODE where it is in the mode pick list (MFSK + FT4 is FT4), else MODE (SSB + USB is SSB)
//   band        BAND as the band pick list writes it, else worked out from FREQ
//   readability APP_VARDEL_READABILITY with RST_RCVD as the strength, else the first two digits of RST_RCVD
//   qslsent     "1" for QSL_SENT "Y", else "0"
//   radio, antenna, name, location   MY_RIG; MY_ANTENNA or APP_VARDEL_ANTENNA; NAME; QTH or Address
//   country     COUNTRY in the country pick list's spelling where one matches, else as written
//   time, date  TIME_ON (HHMM or HHMMSS) as hh:mm; QSO_DATE (YYYYMMDD) as yyyy-mm-dd
//   note        NOTES, and COMMENT on its own line when it says something else; CR LF as line feeds
//   contacttype, category   APP_VARDEL_CONTACTTYPE and APP_VARDEL_CATEGORY, else the form's presets
// NAME, QTH, COUNTRY, NOTES, COMMENT, MY_RIG and MY_ANTENNA fall back on their _INTL fields.
class AdifContactMapper final {
public:
    // False, with the reason, for a record that cannot become a contact: no callsign, or a date
    // or time that is not one.
    bool map(const AdifRecord& record, ContactTexts& texts, std::string& reason);
    // The same, and every field the columns do not give back as the file wrote it goes to `kept`
    // (see AdifFields.h): the fields with no column, and the file's own text where a column holds a
    // converted value. A name met again in the record is kept once, the first time, and counted in
    // repeatedNames().
    bool map(const AdifRecord& record, ContactTexts& texts, std::vector<KeptField>& kept,
             std::string& reason);

    // The names a record held more than once in the last map() call.
    const std::vector<std::string>& repeatedNames() const { return m_repeated; }

private:
    bool mapTexts(const AdifRecord& record, ContactTexts& texts, std::string& reason, bool& own);
    void keepRest(const AdifRecord& record, const ContactTexts& texts, bool own,
                  std::vector<KeptField>& kept);

    std::vector<const AdifField*> m_sorted;
    std::vector<std::string> m_repeated;
    ColumnAdifValues m_derived;
};

// The country pick list's spelling of an ADIF country or entity name ("FEDERAL REPUBLIC OF
// GERMANY", "St. Kitts & Nevis", "england"); the name itself when none clearly matches.
std::string CountryFromAdif(std::string_view name);

} // namespace vardel
