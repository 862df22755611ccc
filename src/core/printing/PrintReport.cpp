/*
 * Builds an HTML page of selected contacts and writes it to a file. WritePrintFile looks up each
 * record number, ContactBlock fills the row template with its values, and toPageBytes turns the
 * finished text into single bytes just before it enters the file's buffer. Markup is therefore
 * escaped first and character references are added afterwards. A record that cannot be read or no
 * longer exists still gets a block, so one bad record does not stop the page.
 */
#include "core/printing/PrintReport.h"
#include "core/base/ProgramName.h"

#include "core/base/OutputFile.h"
#include "core/base/Reporter.h"
#include "core/base/SingleByteText.h"
#include "core/base/TextHelpers.h"
#include "core/store/ContactRecord.h"
#include "core/store/ListColumns.h"
#include "core/store/LogReader.h"

#include <array>
#include <string_view>

namespace vardel {

namespace {

constexpr std::string_view kModule = "PrintEntries";
constexpr std::string_view kNotCreated = "Could not create the " VARDEL_TITLE " output print file.";

constexpr std::array<std::string_view, 3> kHeadBlock = {
    "<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'><html><head><title>" VARDEL_TITLE " log "
    "entries</title>",
    "  <meta name='GENERATOR' content='" VARDEL_TITLE
    "'></head><body alink='red' bgcolor='white' link='blue' "
    "text='black' vlink='purple'>",
    ""};

// The cell widths here repeat those in kContactBlock. Titles and contacts are separate tables, so
// only equal widths keep the titles above their columns; change both together.
constexpr std::array<std::string_view, 14> kHeaderBlock = {
    "<table style='text-align: left; width: 680px; height: 4px; background-color: rgb(204, 204, 204);' "
    "border='0' cellpadding='2' cellspacing='2'>",
    "",
    "  <tbody>",
    "    <tr>",
    "      <td style='vertical-align: top; width:  68px; '><small><span style='font-weight: bold; color: "
    "rgb(102, "
    "0, 204);'>CallSign</span><br></small></td>",
    "      <td style='vertical-align: top; width: 138px; '><small><span style='font-weight: bold; color: "
    "rgb(102, "
    "0, 204);'>Name</span><br></small></td>",
    "      <td style='vertical-align: top; width: 190px; '><small><span style='font-weight: bold; color: "
    "rgb(102, "
    "0, 204);'>Location</span><br></small></td>",
    "      <td style='vertical-align: top; width:  68px; '><small><span style='font-weight: bold; color: "
    "rgb(102, "
    "0, 204);'>Time</span><br></small></td>",
    "      <td style='vertical-align: top; width:  68px; '><small><span style='font-weight: bold; color: "
    "rgb(102, "
    "0, 204);'>Date</span><br></small></td>",
    "      <td style='vertical-align: top; width:  12px; '><small><span style='font-weight: bold; color: "
    "rgb(102, "
    "0, 204);'>Q</span><br></small></td>",
    "      <td style='vertical-align: top; width:  78px; '><small><span style='font-weight: bold; color: "
    "rgb(102, "
    "0, 204);'>Frequency</span><br></small></td>",
    "    </tr>",
    "  </tbody>",
    "</table>"};

// Each ZEP_ mark must be spelled as in the list inside ContactBlock, since a mark without a match
// there would be printed as it stands.
constexpr std::array<std::string_view, 13> kContactBlock = {
    "<table style='text-align: left; width: 680px; height: 4px;' border='0' cellpadding='2' cellspacing='2'>",
    "  <tbody>",
    "    <tr>",
    "      <td style='vertical-align: top; width:  68px;'><small>ZEP_Callsign<br></small></td>",
    "      <td style='vertical-align: top; width: 138px;'><small>ZEP_Name<br></small></td>",
    "      <td style='vertical-align: top; width: 190px;'><small>ZEP_Location<br></small></td>",
    "      <td style='vertical-align: top; width:  68px;'><small>ZEP_Time</small></td>",
    "      <td style='vertical-align: top; width:  68px;'><small>ZEP_Date<br></small></td>",
    "      <td style='vertical-align: top; width:  12px;'><small>ZEP_Qslsent</small></td>",
    "      <td style='vertical-align: top; width:  78px;'><small>ZEP_Frequency<br></small></td>",
    "    </tr>",
    "  </tbody>",
    "</table>"};

constexpr std::array<std::string_view, 2> kTailBlock = {"</body>", "</html>"};

// Builds a new string from the input, so the "&" of an added entity is not escaped again: "A&B
// <x>" becomes "A&amp;B &lt;x&gt;". Quotes pass through, which suits text placed between tags but
// not inside an attribute. Going byte by byte does not harm UTF-8, whose multi-byte characters
// contain none of these three bytes.
std::string escapeMarkup(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

// Every entry ends in CR LF, the last one too, so an empty entry in a block comes out as a blank
// line.
template <std::size_t N> std::string lines(const std::array<std::string_view, N>& block) {
    std::string text;
    for (const std::string_view line : block) {
        text.append(line).append("\r\n");
    }
    return text;
}

// The page is single-byte text; what one byte cannot hold is kept as a character reference.
std::string toPageBytes(std::string_view utf8) {
    // This has to come after escapeMarkup, which would otherwise turn the "&" of a reference into
    // "&amp;". A character that does not fit, such as U+0141, becomes "&#321;".
    return toSingleByte(utf8,
                        [](char32_t codePoint) {
                            return "&#" + std::to_string(static_cast<unsigned long>(codePoint)) + ";";
                        })
        .bytes;
}

} // namespace

// Takes the values as stored and does the unquoting, the time and date formatting and the escaping
// itself, so callers must not escape them first. Only a qslSent of exactly "1" prints "Y";
// everything else prints "N", so a block made from empty values still shows an "N".
std::string ContactBlock(const std::string& callsign, const std::string& frequency,
                         const std::string& qslSent, const std::string& name, const std::string& location,
                         const std::string& time, const std::string& date) {
    // Each template line holds at most one placeholder; they are tried in this order.
    const std::array<std::pair<std::string_view, std::string>, 7> values = {{
        {"ZEP_Callsign", escapeMarkup(SqlUnquote(callsign))},
        {"ZEP_Frequency", escapeMarkup(SqlUnquote(frequency))},
        {"ZEP_Qslsent", qslSent == "1" ? "Y" : "N"},
        {"ZEP_Name", escapeMarkup(SqlUnquote(name))},
        {"ZEP_Location", escapeMarkup(SqlUnquote(location))},
        {"ZEP_Time", escapeMarkup(ToShownTime(time))},
        {"ZEP_Date", escapeMarkup(ToShownDate(date))},
    }};
    std::string block;
    for (const std::string_view templateLine : kContactBlock) {
        std::string line(templateLine);
        for (const auto& [placeholder, value] : values) {
            if (line.find(placeholder) == std::string::npos) {
                continue;
            }
            // The search resumes behind the inserted value. A contact whose name is "ZEP_Name" is
            // thus filled in once, at the mark, and the search goes on 8 characters later instead
            // of finding its own insertion forever.
            for (std::size_t at = line.find(placeholder); at != std::string::npos;
                 at = line.find(placeholder, at + value.size())) {
                line.replace(at, placeholder.size(), value);
            }
            // Stopping after the first matching mark keeps later marks from being replaced inside
            // the value just inserted: a name of "ZEP_Time" is printed as typed.
            break;
        }
        block.append(line).append("\r\n");
    }
    return block;
}

// Returns early with written still false when the file cannot be created or committed. After a
// failed commit printedCount keeps its count, so callers should look at written first.
PrintReportResult WritePrintFile(LogReader& log, const std::string& path,
                                 const std::vector<std::string>& records, Reporter& reporter) {
    PrintReportResult result;
    // The page is written beside its fixed name and renamed over it, so a link planted under
    // that name in the shared Temporary folder is replaced, never written through.
    OutputFile file;
    if (!file.create(path)) {
        reporter.error(kModule, kNotCreated);
        return result;
    }
    file.buffer() += toPageBytes(lines(kHeadBlock) + lines(kHeaderBlock));
    for (const std::string& record : records) {
        // Declared inside the loop so that one record's failure does not carry over to the next. A
        // text in error means the read failed; no text and no contact means the record does not
        // exist.
        std::string error;
        const std::optional<ContactRecord> stored = log.storedContact(record, error);
        if (!error.empty()) {
            reporter.error(kModule, "Could not retrieve the " VARDEL_TITLE " current record for printing.");
            file.buffer() += toPageBytes(ContactBlock("", "", "", "", "", "", ""));
            continue;
        }
        if (stored) {
            const ContactRecord& column = *stored;
            // Counts only contacts that were found; the empty blocks for failed or deleted records
            // are left out.
            ++result.printedCount;
            file.buffer() += toPageBytes(ContactBlock(
                column[ContactField::Callsign], column[ContactField::Frequency],
                column[ContactField::QslSent], column[ContactField::Name], column[ContactField::Location],
                column[ContactField::Time], column[ContactField::Date]));
        } else {
            // A contact deleted since the list was filled still gets its (empty) table.
            file.buffer() += toPageBytes(ContactBlock("", "", "", "", "", "", ""));
        }
        // Lets the buffer drain between contacts, so a long list need not be held in memory whole.
        file.flushWhenFull();
    }
    file.buffer() += toPageBytes(lines(kTailBlock));
    if (!file.commit()) {
        reporter.error(kModule, kNotCreated);
        return result;
    }
    result.written = true;
    return result;
}

} // namespace vardel
