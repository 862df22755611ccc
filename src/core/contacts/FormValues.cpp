/*
 * Converts between the contact form's values and the texts of a contact record. The two directions
 * use different date forms: ContactFromForm writes the shown dd/mm/yyyy, while
 * FormFromStoredContact parses yyyy-mm-dd, so feeding the result of the first to the second loses
 * the date. The parsers take pieces off the front of a view through two small helpers and accept a
 * text only when nothing is left over. No state is kept between calls.
 */
#include "core/contacts/FormValues.h"

#include "core/base/Calendar.h"
#include "core/base/TextHelpers.h"

#include <cstdio>

namespace vardel {

namespace {

// One or two decimal digits at the front of text; the digits are taken off.
std::optional<int> takeSmallNumber(std::string_view& text, std::size_t maxDigits) {
    // Stops at maxDigits even when more digits follow: "123" with a limit of 2 gives 12 and leaves
    // "3", which the caller's next test for a separator or the end turns down. The limit also
    // keeps value from overflowing.
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && digits < maxDigits && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return value;
}

// An empty text counts as a mismatch, so callers need no test of their own at the end; on a
// mismatch the text is left as it was.
bool takeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<TimeOfDay> ParseStoredTime(std::string_view text) {
    const auto hour = takeSmallNumber(text, 2);
    if (!hour || !takeChar(text, ':')) {
        return std::nullopt;
    }
    const auto minute = takeSmallNumber(text, 2);
    // Trailing text fails here: "12:30:15" still holds ":15" after the minutes. Only upper limits
    // are tested because the helper reads no sign and so gives no negative number.
    if (!minute || !text.empty() || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    return TimeOfDay{*hour, *minute};
}

std::optional<CalendarDate> ParseStoredDate(std::string_view text) {
    const std::size_t yearDigits = text.find('-');
    // takeSmallNumber would accept a shorter year, so the first dash must stand at index 4;
    // "812-01-05" has it at 3 and fails. A text without a dash gives npos and fails too.
    if (yearDigits != 4) {
        return std::nullopt;
    }
    const auto year = takeSmallNumber(text, 4);
    if (!year || !takeChar(text, '-')) {
        return std::nullopt;
    }
    const auto month = takeSmallNumber(text, 2);
    if (!month || !takeChar(text, '-')) {
        return std::nullopt;
    }
    const auto day = takeSmallNumber(text, 2);
    // The order matters: the month is known to be 1 to 12 before DaysInMonth is asked about it.
    if (!day || !text.empty() || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, *month)) {
        return std::nullopt;
    }
    return CalendarDate{*year, *month, *day};
}

std::string FormatTime(TimeOfDay time) {
    return TwoDigits(time.hour) + ":" + TwoDigits(time.minute);
}

std::string FormatShownDate(CalendarDate date) {
    char year[16];
    std::snprintf(year, sizeof year, "%04d", date.year);
    return TwoDigits(date.day) + "/" + TwoDigits(date.month) + "/" + year;
}

std::string ReadEditorText(std::string_view rawEditorText) {
    // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR share their first two UTF-8 bytes.
    static constexpr std::string_view kSeparatorStart = "\xE2\x80";
    std::string text;
    text.reserve(rawEditorText.size());
    for (std::size_t i = 0; i < rawEditorText.size(); ++i) {
        // substr shortens the pair at the end of the text, and the length is tested before the
        // third byte is read, so a sequence cut off at the end is copied as it stands.
        if (rawEditorText.substr(i, 2) == kSeparatorStart && i + 2 < rawEditorText.size() &&
            (rawEditorText[i + 2] == '\xA8' || rawEditorText[i + 2] == '\xA9')) {
            text += "\r\n";
            // Passes two of the three separator bytes; the loop's own step passes the third.
            i += 2;
        } else {
            text.push_back(rawEditorText[i]);
        }
    }
    return text;
}

ContactRecord ContactFromForm(const FormValues& form) {
    using F = ContactField;
    ContactRecord contact;
    contact[F::Callsign] = form.callsign;
    contact[F::Frequency] = form.frequency;
    contact[F::Mode] = form.mode;
    contact[F::Readability] = form.readability;
    contact[F::Strength] = form.strength;
    contact[F::QslSent] = form.qslSent ? "1" : "0";
    contact[F::Band] = form.band;
    contact[F::Radio] = form.radio;
    contact[F::Antenna] = form.antenna;
    contact[F::Name] = form.name;
    contact[F::Location] = form.location;
    contact[F::Country] = form.country;
    contact[F::Time] = form.time ? FormatTime(*form.time) : std::string();
    contact[F::Date] = form.date ? FormatShownDate(*form.date) : std::string();
    contact[F::Note] = form.note;
    contact[F::ContactType] = form.contactType;
    contact[F::Category] = form.category;
    return contact;
}

FormValues FormFromStoredContact(const ContactRecord& stored) {
    using F = ContactField;
    FormValues form;
    form.callsign = SqlUnquote(stored[F::Callsign]);
    form.frequency = SqlUnquote(stored[F::Frequency]);
    form.mode = SqlUnquote(stored[F::Mode]);
    // Readability, strength, contact type and category are copied as stored, without SqlUnquote,
    // unlike the other texts. The kept list is not filled here, so it stays empty in the returned
    // form.
    form.readability = stored[F::Readability];
    form.strength = stored[F::Strength];
    form.qslSent = LeadingNumber(stored[F::QslSent]) != 0;
    form.band = SqlUnquote(stored[F::Band]);
    form.radio = SqlUnquote(stored[F::Radio]);
    form.antenna = SqlUnquote(stored[F::Antenna]);
    form.name = SqlUnquote(stored[F::Name]);
    form.location = SqlUnquote(stored[F::Location]);
    form.country = SqlUnquote(stored[F::Country]);
    form.time = ParseStoredTime(stored[F::Time]);
    form.date = ParseStoredDate(stored[F::Date]);
    form.note = SqlUnquote(stored[F::Note]);
    form.contactType = stored[F::ContactType];
    form.category = stored[F::Category];
    return form;
}

} // namespace vardel
