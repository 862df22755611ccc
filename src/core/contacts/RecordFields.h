#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/contacts/FormValues.h"
#include "core/store/ContactSink.h"

namespace vardel {

class CountryIndex;
struct OperatorIdentity;

// The contact form's page of the whole ADIF record: a control for each field hams use most, and
// a table of name and value for every other field the contact keeps. The window builds one
// control per entry of kRecordFields and hands their texts here; every rule is in this file.
enum class RecordFieldKind {
    Text,      // trimmed
    Reference, // trimmed and upper-cased (state, county, SOTA, POTA, WWFF)
    Callsign,  // trimmed and upper-cased
    Locator,   // Maidenhead, 4, 6 or 8 characters: "JO01", "JO01ab", "JO01ab42"
    Iota,      // "EU-005"
    Received,  // Y, N, R, I or V
    Sent,      // Y, N, R, Q or I
    Route,     // B, D, E or M
    Continent, // AF, AN, AS, EU, NA, OC or SA
    Date,      // ADIF's YYYYMMDD
    Whole,     // a whole number from low to high
    Power,     // a number of watts above 0
};

struct RecordField {
    std::string_view adif;       // the ADIF field the control stands for
    std::string_view label;      // its caption and its name for screen readers
    std::string_view objectName; // its name for tooltips and tests
    RecordFieldKind kind = RecordFieldKind::Text;
    long low = 0;
    long high = 0;
};

inline constexpr std::size_t kRecordFieldCount = 31;
extern const std::array<RecordField, kRecordFieldCount> kRecordFields;

// An entry of a pick list: the value stored and the text shown.
struct FieldChoice {
    std::string_view value;
    std::string_view shown;
};
// The entries of a pick-list kind (Received, Sent, Route, Continent); none for the others.
std::span<const FieldChoice> ChoicesOf(RecordFieldKind kind);

// The field's entry in kRecordFields; null for a field the page has no control for.
const RecordField* RecordFieldNamed(std::string_view adif);

// ADIF dates are YYYYMMDD.
std::string AdifDate(CalendarDate date);
std::optional<CalendarDate> ParseAdifDate(std::string_view text);

// A control's text as the contact keeps it: trimmed, callsigns and references upper-cased, a
// locator's field and square upper-case and its subsquare lower-case ("jo01AB" is "JO01ab").
std::string NormalisedFieldValue(const RecordField& field, std::string_view typed);
// Why a control's (normalised) value cannot be kept; empty when it can. An empty value always can.
std::string FieldValueProblem(const RecordField& field, std::string_view value);

// Why a name typed into the table of other fields cannot be kept; empty when it can. ADIF's names
// are letters, digits and underscores; a field with a control of its own on the page or a column
// of the contact table is typed there.
std::string OtherFieldNameProblem(std::string_view name);

// A row of the table of other fields as the window holds it.
struct OtherFieldRow {
    std::string name;
    std::string value;
};

// What the page holds, as the contact keeps it: one text per entry of kRecordFields in its order
// (the window gives a date as AdifDate, a pick list its chosen value), then the table's rows.
// Empty values are left out, names are trimmed and upper-cased, and the result is in name order
// (a name given twice stays twice, for RecordPageProblem to refuse).
std::vector<KeptField> KeptFromPage(std::span<const std::string> controlTexts,
                                    std::span<const OtherFieldRow> otherRows);

// The fields the page shows of what a contact keeps: every field except the file's own texts
// behind a column (see KeptFieldsBehind), in name order.
std::vector<KeptField> PageFieldsOf(std::span<const KeptField> stored);
// The page's value of a control's field; empty when the contact keeps none.
std::string_view PageValue(std::span<const KeptField> page, std::string_view adif);
// The rows of the table of other fields: the page's fields no control stands for.
std::vector<OtherFieldRow> OtherFieldRows(std::span<const KeptField> page);

// The page's fields a duplicate starts with: all but the confirmations (QSL, LoTW and eQSL sent
// and received with their dates and route), which belong to the contact they confirm.
std::vector<KeptField> FieldsForDuplicate(std::span<const KeptField> page);

// The first field of `typed` that cannot be saved, among those the user changed since the form
// showed `shown` (a value the file held before is never refused for being left alone).
struct RecordPageRefusal {
    std::string field; // the ADIF name
    std::string text;  // what the user is told
};
std::optional<RecordPageRefusal> RecordPageProblem(std::span<const KeptField> shown,
                                                   std::span<const KeptField> typed);

// What an edit writes of the kept fields: the ones set to a new value (added when the contact kept
// none of that name) and the ones cleared. A field left as the form showed it is not written, so
// the file keeps its bytes.
struct KeptFieldEdit {
    std::vector<KeptField> set;
    std::vector<std::string> removed;
};
KeptFieldEdit KeptFieldsChanged(std::span<const KeptField> shown, std::span<const KeptField> typed);

// The name of the DXCC entity a number stands for, from the country file; empty for a number it
// does not give.
std::string DxccEntityName(const CountryIndex& countries, std::string_view number);

// Fills what a new contact did not give: its DXCC entity, CQ and ITU zones and continent from the
// country file, the operator's callsign as STATION_CALLSIGN and locator as MY_GRIDSQUARE (when it
// is one). A field typed on the page is never replaced. `kept` stays in name order.
void AddNewContactDefaults(std::vector<KeptField>& kept, std::string_view callsign,
                           const CountryIndex* countries, const OperatorIdentity& identity);

} // namespace vardel
