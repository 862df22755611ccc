/*
 * Holds the rules for the ADIF fields a contact keeps beside its main columns: how typed text is
 * brought to one form, which values are accepted and what an edit has to write. KeptFromPage turns
 * the texts of the page into fields in name order, RecordPageProblem checks them, and
 * KeptFieldsChanged compares them with what was shown. The order matters, since the check finds a
 * repeated name only between neighbours. Values must pass through NormalisedFieldValue before
 * FieldValueProblem, whose comparisons are exact. The only shared data are constant tables, above
 * all kRecordFields.
 */
#include "core/contacts/RecordFields.h"

#include "core/base/Calendar.h"
#include "core/contacts/CountryFile.h"
#include "core/contacts/Maidenhead.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/store/AdifFields.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vardel {

namespace {

using K = RecordFieldKind;

// The largest value of a signed 32-bit integer, so it fits in a long on platforms where long has
// 32 bits.
constexpr long kLargestSerial = 2147483647;

constexpr FieldChoice kReceived[] = {
    {"Y", "Yes"}, {"N", "No"}, {"R", "Requested"}, {"I", "Ignore"}, {"V", "Verified"}};
constexpr FieldChoice kSent[] = {
    {"Y", "Yes"}, {"N", "No"}, {"R", "Requested"}, {"Q", "Queued"}, {"I", "Ignore"}};
constexpr FieldChoice kRoutes[] = {{"B", "Bureau"}, {"D", "Direct"}, {"E", "Electronic"}, {"M", "Manager"}};
constexpr FieldChoice kContinents[] = {{"AF", "Africa"},       {"AN", "Antarctica"},    {"AS", "Asia"},
                                       {"EU", "Europe"},       {"NA", "North America"}, {"OC", "Oceania"},
                                       {"SA", "South America"}};

// The result is a view into the text given and must not outlive it. Text of nothing but spaces,
// tabs and line ends gives an empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Changes only a to z and ignores the locale, so the bytes of other UTF-8 characters stay as they
// are.
std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return upper;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// from_chars alone would take a minus sign and would stop quietly at the first character that is
// no digit; allDigits and the comparison of end rule out both. A number too large for long sets
// error and is refused instead of wrapping. With the range 1 to 40, "07" passes as 7, while "41",
// "-1" and empty text fail.
bool wholeNumberIn(std::string_view text, long low, long high) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return allDigits(text) && error == std::errc() && end == text.data() + text.size() && value >= low &&
           value <= high;
}

// ADIF's PositiveNumber: digits with at most one decimal point, above zero.
bool positiveNumber(std::string_view text) {
    // The text is split at the first point, and a second point lands in the fraction, where
    // allDigits refuses it. So "5", "5.", ".5" and "0.5" pass, while ".", "0.0" and "1.2.3" fail.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const bool digitsOnly = (whole.empty() || allDigits(whole)) &&
                            (fraction.empty() || allDigits(fraction)) &&
                            (!whole.empty() || !fraction.empty());
    // One digit from 1 to 9 is enough to put the value above zero, so nothing is converted and a
    // long number cannot overflow.
    return digitsOnly && text.find_first_of("123456789") != std::string_view::npos;
}

// The comparison is exact: "y" does not match "Y", so the value must be upper-cased beforehand.
bool holdsChoice(RecordFieldKind kind, std::string_view value) {
    const auto choices = ChoicesOf(kind);
    return std::any_of(choices.begin(), choices.end(),
                       [value](const FieldChoice& choice) { return choice.value == value; });
}

std::string choiceList(RecordFieldKind kind) {
    std::string list;
    for (const FieldChoice& choice : ChoicesOf(kind)) {
        list += (list.empty() ? "" : ", ") + std::string(choice.value);
    }
    return list;
}

// Goes through the contact columns by number, which relies on the ContactField values running from
// 0 to kContactTextCount - 1. The name is compared exactly, so callers pass it in the form in
// which fields are kept.
bool standsBehindAColumn(std::string_view name) {
    for (std::size_t field = 0; field < kContactTextCount; ++field) {
        const auto behind = KeptFieldsBehind(static_cast<ContactField>(field));
        if (std::find(behind.begin(), behind.end(), name) != behind.end()) {
            return true;
        }
    }
    return false;
}

// The stable sort leaves fields of the same name in the order they were given, side by side, where
// RecordPageProblem looks for them.
void sortByName(std::vector<KeptField>& fields) {
    std::stable_sort(fields.begin(), fields.end(),
                     [](const KeptField& a, const KeptField& b) { return a.name < b.name; });
}

// Returns the first match as a pointer into the caller's fields; it is valid only until that
// container changes.
const KeptField* findField(std::span<const KeptField> fields, std::string_view name) {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [name](const KeptField& field) { return field.name == name; });
    return found == fields.end() ? nullptr : &*found;
}

// Appends at the end and so breaks the name order; the caller has to sort once it has added its
// fields.
void addWhenMissing(std::vector<KeptField>& kept, std::string_view name, std::string value) {
    if (!value.empty() && findField(kept, name) == nullptr) {
        kept.push_back({std::string(name), std::move(value)});
    }
}

} // namespace

// The position of an entry is part of its meaning: KeptFromPage pairs entry i with the text of
// control i, so a change of order here must be matched by whoever supplies the texts.
// FieldValueProblem reads the two numbers only for whole-number fields, as the lowest and highest
// value allowed.
const std::array<RecordField, kRecordFieldCount> kRecordFields = {{
    {"GRIDSQUARE", "Grid locator", "GridField", K::Locator, 0, 0},
    {"QSL_RCVD", "QSL received", "QslReceivedCombo", K::Received, 0, 0},
    {"QSLRDATE", "QSL received date", "QslReceivedDateField", K::Date, 0, 0},
    {"QSL_RCVD_VIA", "QSL received via", "QslRouteCombo", K::Route, 0, 0},
    {"LOTW_QSL_SENT", "LoTW sent", "LotwSentCombo", K::Sent, 0, 0},
    {"LOTW_QSLSDATE", "LoTW sent date", "LotwSentDateField", K::Date, 0, 0},
    {"LOTW_QSL_RCVD", "LoTW received", "LotwReceivedCombo", K::Received, 0, 0},
    {"LOTW_QSLRDATE", "LoTW received date", "LotwReceivedDateField", K::Date, 0, 0},
    {"EQSL_QSL_SENT", "eQSL sent", "EqslSentCombo", K::Sent, 0, 0},
    {"EQSL_QSLSDATE", "eQSL sent date", "EqslSentDateField", K::Date, 0, 0},
    {"EQSL_QSL_RCVD", "eQSL received", "EqslReceivedCombo", K::Received, 0, 0},
    {"EQSL_QSLRDATE", "eQSL received date", "EqslReceivedDateField", K::Date, 0, 0},
    {"TX_PWR", "TX power (W)", "TxPowerField", K::Power, 0, 0},
    {"DXCC", "DXCC entity number", "DxccField", K::Whole, 0, 999},
    {"CQZ", "CQ zone", "CqZoneField", K::Whole, 1, 40},
    {"ITUZ", "ITU zone", "ItuZoneField", K::Whole, 1, 90},
    {"CONT", "Continent", "ContinentCombo", K::Continent, 0, 0},
    {"STATE", "State", "StateField", K::Reference, 0, 0},
    {"CNTY", "County", "CountyField", K::Text, 0, 0},
    {"IOTA", "IOTA", "IotaField", K::Iota, 0, 0},
    {"SOTA_REF", "SOTA reference", "SotaField", K::Reference, 0, 0},
    {"POTA_REF", "POTA reference", "PotaField", K::Reference, 0, 0},
    {"WWFF_REF", "WWFF reference", "WwffField", K::Reference, 0, 0},
    {"CONTEST_ID", "Contest ID", "ContestField", K::Text, 0, 0},
    {"STX", "Serial sent", "SerialSentField", K::Whole, 0, kLargestSerial},
    {"STX_STRING", "Exchange sent", "ExchangeSentField", K::Text, 0, 0},
    {"SRX", "Serial received", "SerialReceivedField", K::Whole, 0, kLargestSerial},
    {"SRX_STRING", "Exchange received", "ExchangeReceivedField", K::Text, 0, 0},
    {"OPERATOR", "Operator", "OperatorField", K::Callsign, 0, 0},
    {"STATION_CALLSIGN", "Station callsign", "StationCallsignField", K::Callsign, 0, 0},
    {"MY_GRIDSQUARE", "My locator", "MyGridField", K::Locator, 0, 0},
}};

// The spans refer to constant tables that live as long as the program, so a caller may hold on to
// them.
std::span<const FieldChoice> ChoicesOf(RecordFieldKind kind) {
    switch (kind) {
    case K::Received:
        return kReceived;
    case K::Sent:
        return kSent;
    case K::Route:
        return kRoutes;
    case K::Continent:
        return kContinents;
    default:
        return {};
    }
}

const RecordField* RecordFieldNamed(std::string_view adif) {
    const auto found = std::find_if(kRecordFields.begin(), kRecordFields.end(),
                                    [adif](const RecordField& field) { return field.adif == adif; });
    return found == kRecordFields.end() ? nullptr : &*found;
}

// Pads with zeros to keep the eight digits that ParseAdifDate expects: year 2024, month 3, day 5
// becomes "20240305".
std::string AdifDate(CalendarDate date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

std::optional<CalendarDate> ParseAdifDate(std::string_view text) {
    // Must come before the splitting below, which indexes the text by position and takes each
    // character for a digit.
    if (text.size() != 8 || !allDigits(text)) {
        return std::nullopt;
    }
    const auto number = [text](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // "20240305" splits into 2024, 3 and 5.
    const CalendarDate date{number(0, 4), number(4, 2), number(6, 2)};
    // The tests run from left to right, so DaysInMonth is asked only about a month from 1 to 12. A
    // year before 1930 is refused even when the date exists.
    if (date.year < 1930 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month)) {
        return std::nullopt;
    }
    return date;
}

std::string NormalisedFieldValue(const RecordField& field, std::string_view typed) {
    const std::string_view text = trimmed(typed);
    switch (field.kind) {
    case K::Text:
        return std::string(text);
    case K::Locator: {
        std::string locator = upperAscii(text);
        // Only the fifth and sixth characters are lowered, after the whole text was raised:
        // "jo01AB42" becomes "JO01AB42" and then "JO01ab42". The test against the size leaves a
        // shorter text such as "jo01" at "JO01".
        for (std::size_t i = 4; i < locator.size() && i < 6; ++i) {
            locator[i] = lowerAscii(locator[i]);
        }
        return locator;
    }
    // The pick lists come this way too, so a typed "y" becomes "Y" and is found among the choices.
    default:
        return upperAscii(text);
    }
}

// Works on a normalised value and builds the message around the control's label. The kind alone
// selects the test, so a new kind needs a case here and, unless upper-casing suits it, one in
// NormalisedFieldValue.
std::string FieldValueProblem(const RecordField& field, std::string_view value) {
    if (value.empty()) {
        return {};
    }
    const std::string label(field.label);
    switch (field.kind) {
    // These kinds have no pattern to hold a value against, so what was typed is accepted.
    case K::Text:
    case K::Reference:
    case K::Callsign:
        return {};
    case K::Locator:
        return LocatorCentre(value) ? std::string()
                                    : "The " + label +
                                          " must be a Maidenhead locator of 4, 6 or 8 characters, such as "
                                          "JO01, JO01ab or JO01ab42.";
    case K::Iota: {
        // The size is tested first, which keeps the positions used after it inside the text.
        // "EU-005" passes with the continent EU, the hyphen in third place and the digits 005;
        // "EU-05" fails on its length and "XX-005" on its continent.
        const bool shaped = value.size() == 6 && value[2] == '-' && allDigits(value.substr(3)) &&
                            holdsChoice(K::Continent, value.substr(0, 2));
        return shaped ? std::string()
                      : "The IOTA reference must be a continent and three digits, such as EU-005.";
    }
    case K::Received:
    case K::Sent:
    case K::Route:
    case K::Continent:
        return holdsChoice(field.kind, value)
                   ? std::string()
                   : "The " + label + " must be one of " + choiceList(field.kind) + ".";
    case K::Date:
        return ParseAdifDate(value) ? std::string() : "The " + label + " is not a date.";
    case K::Whole:
        return wholeNumberIn(value, field.low, field.high)
                   ? std::string()
                   : "The " + label + " must be a whole number from " + std::to_string(field.low) + " to " +
                         std::to_string(field.high) + ".";
    case K::Power:
        return positiveNumber(value) ? std::string() : "The " + label + " must be a number of watts above 0.";
    }
    return {};
}

// The first reason found is the one returned. The spelling is judged on the name as given; the two
// lookups then use its upper-case form, so "gridsquare" is recognised as the field that already
// has a control.
std::string OtherFieldNameProblem(std::string_view name) {
    const std::string shown(name);
    if (!IsAdifFieldName(name)) {
        return "The field name \"" + shown + "\" breaks ADIF's rules: use letters, digits and _ only.";
    }
    const std::string upper = upperAscii(name);
    if (RecordFieldNamed(upper) != nullptr) {
        return upper + " has its own control on this page.";
    }
    if (standsBehindAColumn(upper)) {
        return upper + " is held by the contact's main information.";
    }
    return {};
}

std::vector<KeptField> KeptFromPage(std::span<const std::string> controlTexts,
                                    std::span<const OtherFieldRow> otherRows) {
    std::vector<KeptField> kept;
    // Both limits are needed: fewer texts than entries leave the remaining fields out, and surplus
    // texts are ignored instead of reading past the table.
    for (std::size_t i = 0; i < controlTexts.size() && i < kRecordFields.size(); ++i) {
        std::string value = NormalisedFieldValue(kRecordFields[i], controlTexts[i]);
        if (!value.empty()) {
            kept.push_back({std::string(kRecordFields[i].adif), std::move(value)});
        }
    }
    for (const OtherFieldRow& row : otherRows) {
        // A row whose value was cleared removes its field; a value without a name is refused.
        if (!row.value.empty()) {
            // Only the name is brought to one form, so that later lookups find it. The value keeps
            // its spaces and its case.
            kept.push_back({upperAscii(trimmed(row.name)), row.value});
        }
    }
    sortByName(kept);
    return kept;
}

std::vector<KeptField> PageFieldsOf(std::span<const KeptField> stored) {
    std::vector<KeptField> page;
    for (const KeptField& field : stored) {
        // KeptFromPage never returns an empty value, and a field behind a column has no place on
        // the page. If either were listed as shown, KeptFieldsChanged would find it missing from
        // the typed fields and report it as removed.
        if (!field.value.empty() && !standsBehindAColumn(field.name)) {
            page.push_back(field);
        }
    }
    sortByName(page);
    return page;
}

// The view points into the page's fields, so the page must outlive it.
std::string_view PageValue(std::span<const KeptField> page, std::string_view adif) {
    const KeptField* found = findField(page, adif);
    return found == nullptr ? std::string_view() : std::string_view(found->value);
}

std::vector<OtherFieldRow> OtherFieldRows(std::span<const KeptField> page) {
    std::vector<OtherFieldRow> rows;
    for (const KeptField& field : page) {
        if (RecordFieldNamed(field.name) == nullptr) {
            rows.push_back({field.name, field.value});
        }
    }
    return rows;
}

std::vector<KeptField> FieldsForDuplicate(std::span<const KeptField> page) {
    std::vector<KeptField> kept;
    for (const KeptField& field : page) {
        const RecordField* control = RecordFieldNamed(field.name);
        // The kind recognises the status and route lists. The dates share their kind with other
        // possible dates, so they are recognised by name: QSLRDATE and LOTW_QSLSDATE both contain
        // "QSL".
        const bool confirmation =
            control != nullptr && (control->kind == K::Received || control->kind == K::Sent ||
                                   control->kind == K::Route || field.name.find("QSL") != std::string::npos);
        if (!confirmation) {
            kept.push_back(field);
        }
    }
    return kept;
}

std::optional<RecordPageRefusal> RecordPageProblem(std::span<const KeptField> shown,
                                                   std::span<const KeptField> typed) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const KeptField& field = typed[i];
        // Finds a repeat only next to its twin, so typed must be in name order, as KeptFromPage
        // returns it. The test comes before the one for unchanged values, so a name given twice is
        // refused even when both values equal the one shown.
        if (i > 0 && typed[i - 1].name == field.name) {
            return RecordPageRefusal{field.name, field.name + " is given twice; keep one of them."};
        }
        const KeptField* before = findField(shown, field.name);
        // A CQZ of 99 that was already shown passes here untouched; changed to 98 it goes on to
        // the range check and is refused, because the zone ends at 40.
        if (before != nullptr && before->value == field.value) {
            continue;
        }
        const RecordField* control = RecordFieldNamed(field.name);
        // A field with a control is judged by its value. A field without one is judged by its name
        // alone, and its value is kept as typed.
        std::string problem =
            control != nullptr ? FieldValueProblem(*control, field.value) : OtherFieldNameProblem(field.name);
        if (!problem.empty()) {
            return RecordPageRefusal{field.name, std::move(problem)};
        }
    }
    return std::nullopt;
}

// Both directions are compared by name. If CQZ 14 and IOTA EU-005 were shown and CONT EU and CQZ
// 15 are typed, CONT and CQZ are set and IOTA is removed. An emptied control counts as removed
// because KeptFromPage leaves it out.
KeptFieldEdit KeptFieldsChanged(std::span<const KeptField> shown, std::span<const KeptField> typed) {
    KeptFieldEdit edit;
    for (const KeptField& field : typed) {
        const KeptField* before = findField(shown, field.name);
        if (before == nullptr || before->value != field.value) {
            edit.set.push_back(field);
        }
    }
    for (const KeptField& field : shown) {
        if (findField(typed, field.name) == nullptr) {
            edit.removed.push_back(field.name);
        }
    }
    return edit;
}

std::string DxccEntityName(const CountryIndex& countries, std::string_view number) {
    // Not tested for null, because kRecordFields has a DXCC entry; taking that entry away would
    // break this function.
    const RecordField* dxcc = RecordFieldNamed("DXCC");
    if (number.empty() || !FieldValueProblem(*dxcc, number).empty()) {
        return {};
    }
    // The check above has let through only digits with a value of at most 999, so stoi neither
    // throws nor overflows.
    const int wanted = std::stoi(std::string(number));
    for (const CountryEntity& entity : countries.entities()) {
        // Marked entities are passed over even when their number matches, and the first unmarked
        // match gives the name.
        if (!entity.marked && entity.dxcc == wanted) {
            return entity.name;
        }
    }
    return {};
}

void AddNewContactDefaults(std::vector<KeptField>& kept, std::string_view callsign,
                           const CountryIndex* countries, const OperatorIdentity& identity) {
    const std::size_t given = kept.size();
    if (countries != nullptr) {
        // Only a callsign that resolves to an entity fills these fields. A number or zone of 0 is
        // taken as not known and adds nothing.
        if (const auto country = countries->resolve(callsign);
            country && country->kind == CallsignCountry::Kind::Entity) {
            if (country->dxccEntity != nullptr && country->dxccEntity->dxcc > 0) {
                addWhenMissing(kept, "DXCC", std::to_string(country->dxccEntity->dxcc));
            }
            if (country->cqZone > 0) {
                addWhenMissing(kept, "CQZ", std::to_string(country->cqZone));
            }
            if (country->ituZone > 0) {
                addWhenMissing(kept, "ITUZ", std::to_string(country->ituZone));
            }
            addWhenMissing(kept, "CONT", std::string(country->continent));
        }
    }
    // The callsign box holds words asking for a callsign until the operator types one.
    const std::string station = upperAscii(trimmed(identity.callsign));
    // An empty callsign passes this test as well, since all_of is true for no characters;
    // addWhenMissing then drops the empty value. Words with a space between them fail it.
    const bool isCallsign = std::all_of(station.begin(), station.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
    });
    if (isCallsign) {
        addWhenMissing(kept, "STATION_CALLSIGN", station);
    }
    const RecordField* myGrid = RecordFieldNamed("MY_GRIDSQUARE");
    const std::string locator = NormalisedFieldValue(*myGrid, identity.location);
    // An empty locator has no problem to report either, and again addWhenMissing leaves it out.
    if (FieldValueProblem(*myGrid, locator).empty()) {
        addWhenMissing(kept, "MY_GRIDSQUARE", locator);
    }
    // The additions stand at the end, so the name order has to be restored; when nothing was added
    // the fields are left untouched.
    if (kept.size() != given) {
        sortByName(kept);
    }
}

} // namespace vardel
