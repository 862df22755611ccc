#include "core/interchange/XmlExport.h"
#include "core/base/ProgramName.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"
#include "core/interchange/Adif3Export.h"
#include "core/interchange/AdifExport.h"
#include "core/interchange/ExportFile.h"

#include <array>
#include <vector>

namespace vardel {

namespace {

constexpr std::string_view kCancelled = "User cancelled the " VARDEL_TITLE "export process.";
constexpr std::string_view kXmlNotWritten = "Could not write the output XML file.";
constexpr std::string_view kNoRowSelected =
    "No " VARDEL_TITLE "record has been selected to export to a QSL card.";
constexpr std::string_view kQslCancelled = "User cancelled the " VARDEL_TITLE "QSL card export process.";
constexpr std::string_view kQslNotWritten = "Could not write the " VARDEL_TITLE " QSL card file.";

constexpr std::string_view kValueIndent = "      ";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// True for the bytes a value line cannot copy as they are.
constexpr std::array<bool, 256> kSpecialBytes = [] {
    std::array<bool, 256> special{};
    for (int c = 0; c < 0x20; ++c) {
        special[c] = true;
    }
    for (const int c : {int{' '}, int{'&'}, int{'<'}, int{'>'}, 0xEF}) {
        special[c] = true;
    }
    return special;
}();

// One line of a value at 6 spaces: leading blanks dropped, every run of blanks cut to its
// first character, & < > escaped. A blank line writes nothing.
void appendValueLine(std::string& out, std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) {
        ++i;
    }
    if (i == line.size()) {
        return;
    }
    out += kValueIndent;
    while (i < line.size()) {
        std::size_t plain = i;
        while (plain < line.size() && !kSpecialBytes[static_cast<unsigned char>(line[plain])]) {
            ++plain;
        }
        out.append(line.data() + i, plain - i);
        i = plain;
        if (i == line.size()) {
            break;
        }
        const char c = line[i];
        const auto byte = static_cast<unsigned char>(c);
        if (isBlank(c)) {
            out.push_back(c);
            while (i < line.size() && isBlank(line[i])) {
                ++i;
            }
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (byte < 0x20) {
                // Control characters other than tab and line breaks do not exist in XML 1.0.
                out.push_back('?');
            } else if (i + 2 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0xBF &&
                       (static_cast<unsigned char>(line[i + 2]) & 0xFE) == 0xBE) {
                // Nor do U+FFFE and U+FFFF.
                out.push_back('?');
                i += 2;
            } else {
                out.push_back(c); // another character starting with 0xEF
            }
        }
        ++i;
    }
    out += "\r\n";
}

// The text of a column as the XML export writes it: the date in its shown form, every
// other value with doubled quotes made single. `scratch` holds the text when it changed.
std::string_view preparedValue(std::string_view stored, bool isDate, std::string& scratch,
                               std::string& repaired) {
    const std::string_view text = asValidUtf8(stored, repaired);
    if (isDate) {
        scratch = ToShownDate(text);
        return scratch;
    }
    if (text.find("''") == std::string_view::npos) {
        return text;
    }
    scratch = SqlUnquote(text);
    return scratch;
}

void appendDocumentStart(std::string& out, std::string_view root) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<";
    out += root;
    out += ">\r\n";
}

void appendDocumentEnd(std::string& out, std::string_view root) {
    out += "</";
    out += root;
    out += ">\r\n";
}

struct XmlDocumentNames {
    std::string_view root;
    std::string_view item;
    std::string_view module;
    std::string_view notWritten;
};

// Writes every row of `rows` as one item of a document. The file is created with the first
// row, so a query without rows leaves no file.
ExportResult writeXmlDocument(Statement& rows, const std::string& fileName, const XmlDocumentNames& names,
                              Reporter& reporter) {
    ExportResult result;
    result.fileName = fileName;

    const int columnCount = rows.columnCount();
    std::vector<std::string> columnNames(static_cast<std::size_t>(columnCount));
    std::vector<bool> isDate(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        columnNames[i] = rows.columnName(i);
        isDate[i] = columnNames[i] == "date";
    }

    OutputFile file;
    std::string scratch;
    std::string repaired;
    while (rows.next()) {
        if (!file.isOpen()) {
            if (!file.create(fileName)) {
                reporter.error(names.module, names.notWritten);
                result.outcome = ExportOutcome::FileNotWritten;
                return result;
            }
            appendDocumentStart(file.buffer(), names.root);
        }
        std::string& out = file.buffer();
        out += "  <";
        out += names.item;
        out += ">\r\n";
        for (int i = 0; i < columnCount; ++i) {
            appendXmlValueElement(out, columnNames[i],
                                  preparedValue(rows.textView(i), isDate[i], scratch, repaired));
        }
        out += "  </";
        out += names.item;
        out += ">\r\n";
        file.flushWhenFull();
        ++result.contacts;
    }
    if (rows.failed()) {
        reporter.error(names.module, kExportQueryFailed);
        result.outcome = ExportOutcome::QueryFailed;
        result.contacts = 0;
        return result;
    }
    if (!file.isOpen()) {
        result.outcome = ExportOutcome::NoContacts;
        return result;
    }
    appendDocumentEnd(file.buffer(), names.root);
    if (!file.commit()) {
        reporter.error(names.module, names.notWritten);
        result.outcome = ExportOutcome::FileNotWritten;
        result.contacts = 0;
        return result;
    }
    result.outcome = ExportOutcome::Written;
    return result;
}

bool mayHoldInFileName(unsigned char c) {
    // '/' and NUL are all this system refuses; the rest are refused where QSL cards are
    // often read, so a card made here opens there too.
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return false;
    default:
        return c >= 0x20 && c != 0x7F;
    }
}

} // namespace

void appendXmlValueElement(std::string& out, std::string_view name, std::string_view value) {
    out += "    <";
    out += name;
    if (value.empty()) {
        out += "/>\r\n";
        return;
    }
    out += ">\r\n";
    std::size_t i = 0;
    while (i < value.size()) {
        std::size_t end = i;
        while (end < value.size() && value[end] != '\r' && value[end] != '\n') {
            ++end;
        }
        appendValueLine(out, value.substr(i, end - i));
        if (end < value.size()) {
            end += (value[end] == '\r' && end + 1 < value.size() && value[end + 1] == '\n') ? 2 : 1;
        }
        i = end;
    }
    out += "    </";
    out += name;
    out += ">\r\n";
}

ExportResult ExportLogEntries(Database& db, const ExportChoice& choice, Reporter& reporter) {
    if (choice.fileName.empty()) {
        reporter.info(kExportModule, kCancelled);
        ExportResult result;
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    switch (choice.pattern) {
    case kExportPatternXml:
        return ExportLogEntriesXml(db, choice.fileName, reporter);
    case kExportPatternAdif:
        return ExportLogEntriesAdif(db, choice.fileName, reporter);
    case kExportPatternAdif3:
        return ExportAdif3(db, choice.fileName, Adif3Format::Adi, choice.createdUtc, reporter);
    case kExportPatternAdx:
        return ExportAdif3(db, choice.fileName, Adif3Format::Adx, choice.createdUtc, reporter);
    default:
        return {};
    }
}

ExportResult ExportLogEntriesXml(Database& db, std::string_view fileName, Reporter& reporter) {
    const std::string target = withExtension(fileName, "xml", ".xml");
    Statement rows = db.query("SELECT * FROM vardel");
    if (!rows.ok()) {
        reporter.error(kExportModule, kExportQueryFailed);
        ExportResult result;
        result.outcome = ExportOutcome::QueryFailed;
        result.fileName = target;
        return result;
    }
    return writeXmlDocument(rows, target, {"Vardel", "VardelItem", kExportModule, kXmlNotWritten}, reporter);
}

std::string qslCardFileName(std::string_view folder, std::string_view callsign, bool* changed) {
    std::string name(folder);
    if (!name.empty() && name.back() != '/') {
        name.push_back('/');
    }
    bool replaced = callsign.empty();
    if (callsign.empty()) {
        name.push_back('_');
    }
    for (const char c : callsign) {
        if (mayHoldInFileName(static_cast<unsigned char>(c))) {
            name.push_back(c);
        } else {
            name.push_back('_');
            replaced = true;
        }
    }
    name += ".qsl";
    if (changed != nullptr) {
        *changed = replaced;
    }
    return name;
}

ExportResult ExportQslCard(Database& db, const std::optional<QslCardSelection>& selection,
                           const std::function<std::string()>& chooseFolder, Reporter& reporter) {
    ExportResult result;
    if (!selection) {
        reporter.info(kQslCardModule, kNoRowSelected);
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    const std::string folder = chooseFolder ? chooseFolder() : std::string();
    if (folder.empty()) {
        reporter.info(kQslCardModule, kQslCancelled);
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    Statement rows = db.query("SELECT * FROM vardel WHERE record=?", {selection->record});
    if (!rows.ok()) {
        reporter.error(kQslCardModule, kExportQueryFailed);
        result.outcome = ExportOutcome::QueryFailed;
        return result;
    }
    bool renamed = false;
    const std::string fileName = qslCardFileName(folder, selection->callsign, &renamed);
    result =
        writeXmlDocument(rows, fileName, {"QSLCard", "QSLItem", kQslCardModule, kQslNotWritten}, reporter);
    if (result.outcome == ExportOutcome::Written && renamed) {
        const std::size_t slash = fileName.rfind('/');
        reporter.info(kQslCardModule, "The callsign " + selection->callsign +
                                          " holds characters a file name cannot hold, so the " VARDEL_TITLE
                                          " QSL "
                                          "card was saved as " +
                                          fileName.substr(slash + 1) + ".");
    }
    return result;
}

} // namespace vardel
