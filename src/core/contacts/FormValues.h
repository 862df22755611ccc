#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"

namespace vardel {

struct TimeOfDay {
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    bool operator==(const TimeOfDay&) const = default;
};

struct CalendarDate {
    int year = 2000;
    int month = 1; // 1..12
    int day = 1;
    bool operator==(const CalendarDate&) const = default;
};

// What the contact form holds, control by control. A pick list that shows nothing reads as an
// empty text; a time or date whose tick box is clear holds no value.
struct FormValues {
    std::string callsign;
    std::string frequency;
    std::string mode;
    std::string readability;
    std::string strength;
    bool qslSent = false;
    std::string band;
    std::string radio;
    std::string antenna;
    std::string name;
    std::string location;
    std::string country;
    std::optional<TimeOfDay> time;
    std::optional<CalendarDate> date;
    std::string note;
    std::string contactType;
    std::string category;
    // The page of the whole ADIF record: the fields the contact keeps beside its columns, in name
    // order, empty values left out (see KeptFromPage).
    std::vector<KeptField> kept;
    bool operator==(const FormValues&) const = default;
};

// A stored time "hh:mm" (one or two digits each) that is a real time of day; anything else,
// such as an imported "noon" or "25:00", gives nothing.
std::optional<TimeOfDay> ParseStoredTime(std::string_view text);
// A stored date "yyyy-mm-dd" (month and day one or two digits) that is a real calendar date.
std::optional<CalendarDate> ParseStoredDate(std::string_view text);
// "09:05"
std::string FormatTime(TimeOfDay time);
// "13/03/2012", the shown form
std::string FormatShownDate(CalendarDate date);

// The notes editor's whole text as one text: the editor keeps paragraph and line separators
// where the text has line breaks, and these become CR LF, the breaks the program's files hold.
std::string ReadEditorText(std::string_view rawEditorText);

// The contact the form describes, as the list row of a saved contact needs it: the texts as
// typed, qslsent "1" or "0", the time hh:mm and the date dd/mm/yyyy, each empty when unticked.
// The record number is left empty.
ContactRecord ContactFromForm(const FormValues& form);
// What the form shows for a stored contact: quoted texts unquoted, qslsent ticked when its number
// is not 0, time and date only when they are real ones.
FormValues FormFromStoredContact(const ContactRecord& stored);

} // namespace vardel
