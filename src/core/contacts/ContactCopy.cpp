/*
 * Builds the clipboard text of one contact. A fixed table gives the order, label and treatment of
 * the contact's own fields; the caller's kept fields follow in the order given, and a rule of
 * hyphens closes the block so that several can be pasted one after another. Both loops pad their
 * labels to the same column.
 */
#include "core/contacts/ContactCopy.h"

#include "core/base/TextHelpers.h"

#include <array>
#include <string_view>

namespace vardel {

std::string ClipboardBlock(const ContactRecord& contact, std::span<const KeptFieldLine> kept) {
    enum class Shown { Unquoted, AsStored, Date, Note };
    struct Line {
        std::string_view label;
        ContactField field;
        Shown shown;
    };
    // The array has room for kContactTextCount rows; a row too few would still compile and print a
    // line with an empty label.
    static constexpr std::array<Line, kContactTextCount> kLines = {{
        {"CallSign", ContactField::Callsign, Shown::Unquoted},
        {"Frequency", ContactField::Frequency, Shown::Unquoted},
        {"Mode", ContactField::Mode, Shown::Unquoted},
        {"Readability", ContactField::Readability, Shown::AsStored},
        {"Strength", ContactField::Strength, Shown::AsStored},
        {"QSL sent", ContactField::QslSent, Shown::AsStored},
        {"Band used", ContactField::Band, Shown::Unquoted},
        {"Radio", ContactField::Radio, Shown::Unquoted},
        {"Antenna", ContactField::Antenna, Shown::Unquoted},
        {"Name", ContactField::Name, Shown::Unquoted},
        {"Location", ContactField::Location, Shown::Unquoted},
        {"Country", ContactField::Country, Shown::Unquoted},
        {"Time", ContactField::Time, Shown::AsStored},
        {"Date", ContactField::Date, Shown::Date},
        {"Note", ContactField::Note, Shown::Note},
        {"Contact type", ContactField::ContactType, Shown::Unquoted},
        {"Category", ContactField::Category, Shown::Unquoted},
    }};
    std::string block;
    for (const Line& line : kLines) {
        const std::string& value = contact[line.field];
        // "Mode" is 4 long and gets 21 spaces after ": ", which makes 27 characters before the
        // value. The subtraction is unsigned, so a label in the table must not be longer than 25.
        block.append(line.label).append(": ").append(25 - line.label.size(), ' ');
        switch (line.shown) {
        case Shown::Unquoted:
            block += SqlUnquote(value);
            break;
        case Shown::AsStored:
            block += value;
            break;
        case Shown::Date:
            block += ToShownDate(value);
            break;
        case Shown::Note:
            // Notes read from other programs may break lines with LF alone; the clipboard gets CR LF.
            block += WithCrLfBreaks(SqlUnquote(value));
            break;
        }
        block += "\r\n";
    }
    for (const KeptFieldLine& line : kept) {
        // These labels come from the caller and may be longer than 25, hence the test: without it
        // the unsigned difference would wrap round to a huge count of spaces.
        block.append(line.label)
            .append(": ")
            .append(line.label.size() < 25 ? 25 - line.label.size() : 0, ' ');
        block += WithCrLfBreaks(line.value);
        block += "\r\n";
    }
    block.append(78, '-').append("\r\n");
    return block;
}

} // namespace vardel
