/*
 * Translates between a contact's stored columns and ADIF fields. ColumnTextsOf gathers the column
 * texts of a record or a store slot, indexed by ContactField, and AdifFromColumns turns them into
 * ADIF values, indexed by ColumnAdif, using the date, time and mode helpers. AdifFieldValue
 * answers for one field name: a kept field wins, and the columns are converted only when none is
 * kept. KeptFieldsBehind goes the other way, from a column to the kept field names related to it.
 * Nothing here changes the store, and a column text that has no valid ADIF date or time gives an
 * empty value rather than an error.
 */
#include "core/store/AdifFields.h"

#include "core/base/Calendar.h"
#include "core/base/TextHelpers.h"
#include "core/store/BandPlan.h"

#include <charconv>

namespace vardel {

namespace {

// The pick list's modes that ADIF lists as a submode of another mode; every other is a MODE.
constexpr std::pair<std::string_view, std::string_view> kSubmodes[] = {
    {"USB", "SSB"},
    {"LSB", "SSB"},
    {"PCW", "CW"},
    {"ASCI", "RTTY"},
    {"FT4", "MFSK"},
    {"JS8", "MFSK"},
    {"FST4", "MFSK"},
    {"FST4W", "MFSK"},
    {"Q65", "MFSK"},
    {"MFSK8", "MFSK"},
    {"MFSK16", "MFSK"},
    {"PSK10", "PSK"},
    {"PSK31", "PSK"},
    {"PSK63", "PSK"},
    {"PSK63F", "PSK"},
    {"PSK125", "PSK"},
    {"PSK2K", "PSK"},
    {"PSKAM10", "PSK"},
    {"PSKAM31", "PSK"},
    {"PSKAM50", "PSK"},
    {"PSKFEC31", "PSK"},
    {"QPSK31", "PSK"},
    {"QPSK63", "PSK"},
    {"QPSK125", "PSK"},
    {"FSK31", "PSK"},
    {"PSKHELL", "HELL"},
    {"FMHELL", "HELL"},
    {"HELL80", "HELL"},
    {"HFSK", "HELL"},
    {"DOMINOF", "DOMINO"},
    {"CHIP64", "CHIP"},
    {"CHIP128", "CHIP"},
    {"AMTORFEC", "TOR"},
    {"GTOR", "TOR"},
    {"PAC2", "PAC"},
    {"PAC3", "PAC"},
    {"PAX2", "PAX"},
    {"THRBX", "THRB"},
    {"JT4A", "JT4"},
    {"JT4B", "JT4"},
    {"JT4C", "JT4"},
    {"JT4D", "JT4"},
    {"JT4E", "JT4"},
    {"JT4F", "JT4"},
    {"JT4G", "JT4"},
    {"JT65A", "JT65"},
    {"JT65B", "JT65"},
    {"JT65C", "JT65"},
    {"VARA HF", "DYNAMIC"},
    {"VARA FM 1200", "DYNAMIC"},
    {"VARA FM 9600", "DYNAMIC"},
    {"VARA SATELLITE", "DYNAMIC"},
    {"DSTAR", "DIGITALVOICE"},
    {"DMR", "DIGITALVOICE"},
    {"C4FM", "DIGITALVOICE"},
    {"FREEDV", "DIGITALVOICE"},
    {"M17", "DIGITALVOICE"},
    {"OLIVIA 8/250", "OLIVIA"},
    {"OLIVIA 16/500", "OLIVIA"},
};

// A name may stand in more than one list: RST_RCVD is behind both readability and strength,
// because AdifFromColumns joins those two columns into one report.
constexpr std::string_view kCallBehind[] = {"CALL", "CONTACTED_OP"};
constexpr std::string_view kFreqBehind[] = {"FREQ"};
constexpr std::string_view kModeBehind[] = {"MODE", "SUBMODE"};
constexpr std::string_view kReadabilityBehind[] = {"RST_RCVD", "APP_VARDEL_READABILITY"};
constexpr std::string_view kStrengthBehind[] = {"RST_RCVD"};
constexpr std::string_view kQslSentBehind[] = {"QSL_SENT"};
constexpr std::string_view kBandBehind[] = {"BAND"};
constexpr std::string_view kRadioBehind[] = {"MY_RIG", "MY_RIG_INTL"};
constexpr std::string_view kAntennaBehind[] = {"MY_ANTENNA", "MY_ANTENNA_INTL", "APP_VARDEL_ANTENNA"};
constexpr std::string_view kNameBehind[] = {"NAME", "NAME_INTL"};
constexpr std::string_view kLocationBehind[] = {"QTH", "QTH_INTL"};
constexpr std::string_view kCountryBehind[] = {"COUNTRY", "COUNTRY_INTL"};
constexpr std::string_view kTimeBehind[] = {"TIME_ON", "TIME"};
constexpr std::string_view kDateBehind[] = {"QSO_DATE", "DATE"};
constexpr std::string_view kNoteBehind[] = {"NOTES", "NOTES_INTL", "COMMENT", "COMMENT_INTL"};
constexpr std::string_view kContactTypeBehind[] = {"APP_VARDEL_CONTACTTYPE"};
constexpr std::string_view kCategoryBehind[] = {"APP_VARDEL_CATEGORY"};

// Columns holding exactly these texts are given out as empty ADIF values, the same as columns with
// no text. The comparison is case-sensitive.
constexpr std::string_view kPresetType = "Unknown other";
constexpr std::string_view kPresetCategory = "Amateur";

// Also true for empty text, so callers check the length first.
bool allDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Gives 0 when the text doesn't start with a number. Callers pass two to four characters already
// checked by allDigits, so the value always fits an int.
int number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// yyyy-mm-dd as YYYYMMDD when it is a day of the calendar; empty otherwise.
void adifDate(std::string_view stored, std::string& out) {
    // Cleared before any check, so that each early return leaves an empty value and not what the
    // string held before.
    out.clear();
    if (stored.size() != 10 || stored[4] != '-' || stored[7] != '-') {
        return;
    }
    const std::string_view year = stored.substr(0, 4);
    const std::string_view month = stored.substr(5, 2);
    const std::string_view day = stored.substr(8, 2);
    // Must come before number(), which would read "1x" as 1 and accept a minus sign.
    if (!allDigits(year) || !allDigits(month) || !allDigits(day)) {
        return;
    }
    const int m = number(month);
    const int d = number(day);
    // The month is checked before DaysInMonth is asked about it. 2024-02-29 becomes 20240229,
    // while 2023-02-29 is refused because that February has 28 days. Years before 1900 are refused
    // too.
    if (number(year) < 1900 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(number(year), m)) {
        return;
    }
    out.append(year).append(month).append(day);
}

// hh:mm as HHMM when it is a time of day; empty otherwise.
void adifTime(std::string_view stored, std::string& out) {
    out.clear();
    // The length test comes first, so the substr calls stay in range. "23:59" becomes "2359";
    // "24:00" and the four-character "9:05" give an empty value.
    if (stored.size() != 5 || stored[2] != ':' || !allDigits(stored.substr(0, 2)) ||
        !allDigits(stored.substr(3, 2)) || number(stored.substr(0, 2)) > 23 ||
        number(stored.substr(3, 2)) > 59) {
        return;
    }
    out.append(stored.substr(0, 2)).append(stored.substr(3, 2));
}

} // namespace

// Returns the mode and the submode. "usb" gives SSB and USB, in the table's spelling; a mode not
// in the table comes back unchanged with an empty submode. In that case the first view points into
// the caller's text, which must outlive the result.
std::pair<std::string_view, std::string_view> AdifModeOf(std::string_view mode) {
    for (const auto& [submode, parent] : kSubmodes) {
        if (EqualsIgnoringAsciiCase(submode, mode)) {
            return {parent, submode};
        }
    }
    return {mode, {}};
}

// Assigns every value it names, even when the column is empty, so the same ColumnAdifValues can be
// filled again for another contact without leftovers.
void AdifFromColumns(const ColumnTexts& texts, ColumnAdifValues& values) {
    const auto text = [&texts](ContactField field) { return texts[static_cast<std::size_t>(field)]; };
    const auto out = [&values](ColumnAdif field) -> std::string& {
        return values[static_cast<std::size_t>(field)];
    };
    out(ColumnAdif::Call).assign(text(ContactField::Callsign));
    adifDate(text(ContactField::Date), out(ColumnAdif::QsoDate));
    adifTime(text(ContactField::Time), out(ColumnAdif::TimeOn));
    out(ColumnAdif::Freq).assign(text(ContactField::Frequency));
    const std::string_view band = text(ContactField::Band);
    const Band* listed = band.empty() ? nullptr : BandFromName(band);
    // A band that BandFromName doesn't find is passed on as stored, so it isn't lost.
    out(ColumnAdif::Band).assign(listed != nullptr ? listed->adifName : band);
    const auto [mode, submode] = AdifModeOf(text(ContactField::Mode));
    out(ColumnAdif::Mode).assign(mode);
    out(ColumnAdif::Submode).assign(submode);
    // Readability comes first, then strength: "5" and "9" give "59". With one of them empty, the
    // report is just the other.
    std::string& report = out(ColumnAdif::RstRcvd);
    report.assign(text(ContactField::Readability));
    report.append(text(ContactField::Strength));
    // Only the text "1" gives Y. Anything else leaves the value empty; N is never written.
    out(ColumnAdif::QslSent).assign(text(ContactField::QslSent) == "1" ? "Y" : "");
    out(ColumnAdif::Name).assign(text(ContactField::Name));
    out(ColumnAdif::Qth).assign(text(ContactField::Location));
    out(ColumnAdif::Country).assign(text(ContactField::Country));
    out(ColumnAdif::MyRig).assign(text(ContactField::Radio));
    out(ColumnAdif::MyAntenna).assign(text(ContactField::Antenna));
    const std::string_view note = text(ContactField::Note);
    // A note without a line feed is copied as it is; only one that has some goes through
    // WithCrLfBreaks.
    if (note.find('\n') == std::string_view::npos) {
        out(ColumnAdif::Notes).assign(note);
    } else {
        out(ColumnAdif::Notes) = WithCrLfBreaks(note);
    }
    const std::string_view type = text(ContactField::ContactType);
    out(ColumnAdif::ContactType).assign(type == kPresetType ? std::string_view() : type);
    const std::string_view category = text(ContactField::Category);
    out(ColumnAdif::Category).assign(category == kPresetCategory ? std::string_view() : category);
}

// Relies on contact.texts being in ContactField order, since AdifFromColumns looks texts up by
// that enum's value.
ColumnTexts ColumnTextsOf(const ContactRecord& contact) {
    ColumnTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = contact.texts[i];
    }
    return texts;
}

ColumnTexts ColumnTextsOf(const ContactStore& store, ContactStore::Slot slot) {
    ColumnTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = store.value(slot, static_cast<ContactField>(i));
    }
    return texts;
}

// The span points to constant tables that last as long as the program, so callers may hold on to
// it.
std::span<const std::string_view> KeptFieldsBehind(ContactField field) {
    switch (field) {
    case ContactField::Callsign:
        return kCallBehind;
    case ContactField::Frequency:
        return kFreqBehind;
    case ContactField::Mode:
        return kModeBehind;
    case ContactField::Readability:
        return kReadabilityBehind;
    case ContactField::Strength:
        return kStrengthBehind;
    case ContactField::QslSent:
        return kQslSentBehind;
    case ContactField::Band:
        return kBandBehind;
    case ContactField::Radio:
        return kRadioBehind;
    case ContactField::Antenna:
        return kAntennaBehind;
    case ContactField::Name:
        return kNameBehind;
    case ContactField::Location:
        return kLocationBehind;
    case ContactField::Country:
        return kCountryBehind;
    case ContactField::Time:
        return kTimeBehind;
    case ContactField::Date:
        return kDateBehind;
    case ContactField::Note:
        return kNoteBehind;
    case ContactField::ContactType:
        return kContactTypeBehind;
    case ContactField::Category:
        return kCategoryBehind;
    }
    // Reached for a field without a case above: the empty span means no kept field is behind it.
    return {};
}

// The name must be spelled exactly as in kColumnAdifNames to reach a column value. No value, an
// empty value and a slot that isn't live all give nullopt.
std::optional<std::string> AdifFieldValue(const ContactStore& store, ContactStore::Slot slot,
                                          std::string_view name) {
    if (!store.isLive(slot)) {
        return std::nullopt;
    }
    if (const std::optional<std::string_view> kept = store.keptValue(slot, name)) {
        // A kept field that is empty still hides the column: with an empty BAND kept, the result
        // is nullopt even if the band column is filled.
        return kept->empty() ? std::nullopt : std::optional<std::string>(*kept);
    }
    for (std::size_t i = 0; i < kColumnAdifNames.size(); ++i) {
        if (kColumnAdifNames[i] == name) {
            // Position i in kColumnAdifNames must match the ColumnAdif value, because the same
            // index picks the result. All columns are converted to get one, so reading many fields
            // of a contact is cheaper through one AdifFromColumns call.
            ColumnAdifValues values;
            AdifFromColumns(ColumnTextsOf(store, slot), values);
            return values[i].empty() ? std::nullopt : std::optional<std::string>(std::move(values[i]));
        }
    }
    return std::nullopt;
}

} // namespace vardel
