/*
 * Writes contacts as an indented XML document and starts whichever export a choice names.
 * StartExport() returns a writer for the chosen format; WriteWholeExport() feeds that writer's
 * sink from the log and then calls finish(), which decides the outcome. The log's XML export and
 * the QSL card share XmlDocumentSink and finishXmlDocument(), differing in element names, messages
 * and the way contacts are read. The sink opens the file at its first contact and remembers a
 * failed create, so finishing must come after the last contact.
 */
#include "core/interchange/XmlExport.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"
#include "core/interchange/Adif3Export.h"
#include "core/interchange/AdifExport.h"
#include "core/interchange/ExportFile.h"
#include "core/store/LogReader.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vardel {

namespace {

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
    // The space is here so that runs can be cut, and 0xEF because it is the first UTF-8 byte of
    // U+FFFE and U+FFFF; tab falls in the range above.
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
    // Plain bytes are copied in whole stretches, and the loop handles one special byte or run
    // between them. The line "  a  <b " becomes "a &lt;b " after the indent: a trailing run is cut
    // to one blank, not removed.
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
                // Skips two of the three bytes; the increment after the switch takes the third.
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
    // Repaired first, so that the later steps and the escaping work on valid UTF-8. The returned
    // view may point into stored, repaired or scratch, so it must be used before any of them
    // changes.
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

// What sets one document apart from another: its element names, and the module and message its
// write errors are reported with. The views own nothing, so the text behind them must outlive the
// export.
struct XmlDocumentNames {
    std::string_view root;
    std::string_view item;
    std::string_view module;
    std::string_view notWritten;
};

// The record number as the log gives it as text.
std::string_view recordTextOf(const StoredContactView& contact, std::string& scratch) {
    if (!contact.recordIsNumber) {
        return contact.recordText;
    }
    scratch = std::to_string(contact.record);
    return scratch;
}

// Writes each contact it is given as one item of a document. The file is created with the first
// contact, so a read without contacts leaves no file.
class XmlDocumentSink final : public ContactSink {
public:
    XmlDocumentSink(const std::string& fileName, const XmlDocumentNames& names, ExportResult& result)
        : m_fileName(fileName), m_names(names), m_result(result) {}

    void contact(const StoredContactView& contact) override {
        // One failed create is final: later contacts are dropped without trying again, and
        // finishXmlDocument() reports the failure once.
        if (m_createFailed) {
            return;
        }
        if (!m_file.isOpen()) {
            if (!m_file.create(m_fileName)) {
                m_createFailed = true;
                return;
            }
            appendDocumentStart(m_file.buffer(), m_names.root);
        }
        std::string& out = m_file.buffer();
        out += "  <";
        out += m_names.item;
        out += ">\r\n";
        // Columns past the end of texts take the record number. A number is formatted into
        // m_record, apart from m_scratch and m_repaired, because preparedValue() may still be
        // reading it while it fills those.
        for (std::size_t i = 0; i < kContactColumns.size(); ++i) {
            const std::string_view stored =
                i < contact.texts.size() ? contact.texts[i] : recordTextOf(contact, m_record);
            appendXmlValueElement(out, kContactColumns[i],
                                  preparedValue(stored, kContactColumns[i] == "date", m_scratch, m_repaired));
        }
        out += "  </";
        out += m_names.item;
        out += ">\r\n";
        m_file.flushWhenFull();
        ++m_result.contacts;
    }

    bool createFailed() const { return m_createFailed; }
    OutputFile& file() { return m_file; }

private:
    const std::string& m_fileName;
    const XmlDocumentNames& m_names;
    ExportResult& m_result;
    OutputFile m_file;
    bool m_createFailed = false;
    std::string m_scratch;
    std::string m_repaired;
    std::string m_record;
};

// The outcome of a document whose items went to the sink: put in place unless reading failed.
ExportResult finishXmlDocument(XmlDocumentSink& sink, ExportResult result, bool readFailed,
                               const XmlDocumentNames& names, Reporter& reporter) {
    // A failed create, or a read that failed before its first contact, also leaves the file
    // closed. Both are ruled out before a closed file is taken to mean there were no contacts.
    if (sink.createFailed()) {
        reporter.error(names.module, names.notWritten);
        result.outcome = ExportOutcome::FileNotWritten;
        result.contacts = 0;
        return result;
    }
    // Returning before commit() keeps a partly read log from being put in place as if it were
    // whole; the count goes back to zero to match.
    if (readFailed) {
        reporter.error(names.module, kExportQueryFailed);
        result.outcome = ExportOutcome::QueryFailed;
        result.contacts = 0;
        return result;
    }
    OutputFile& file = sink.file();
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

// Writes every contact `read` hands over as one item of a document.
ExportResult writeXmlDocument(const std::function<std::optional<std::string>(ContactSink&)>& read,
                              const std::string& fileName, const XmlDocumentNames& names,
                              Reporter& reporter) {
    ExportResult result;
    result.fileName = fileName;
    XmlDocumentSink sink(fileName, names, result);
    // The reader returns an error text on failure, so having a value means it failed. The sink
    // counts into result during this call, so result is passed on only afterwards.
    const bool readFailed = read(sink).has_value();
    return finishXmlDocument(sink, result, readFailed, names, reporter);
}

constexpr XmlDocumentNames kExportDocument{"Vardel", "VardelItem", kExportModule, kXmlNotWritten};

// The XML export file; created with its first contact, so a log without contacts leaves none.
class XmlExportWriter final : public ExportWriter {
public:
    explicit XmlExportWriter(std::string fileName) : m_fileName(std::move(fileName)) {
        m_result.fileName = m_fileName;
    }
    bool wantsKeptFields() const override { return false; }
    ContactSink& contacts() override { return m_sink; }
    ExportResult finish(bool readFailed, Reporter& reporter) override {
        return finishXmlDocument(m_sink, m_result, readFailed, kExportDocument, reporter);
    }

private:
    std::string m_fileName;
    ExportResult m_result;
    // Bound to the two members above, so they are declared first, and the writer must stay at one
    // address while the sink is in use.
    XmlDocumentSink m_sink{m_fileName, kExportDocument, m_result};
};

// Takes an unsigned byte so that UTF-8 bytes from 0x80 up pass the range test instead of turning
// negative and failing it.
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

// An empty value becomes a self-closed element. Otherwise the value is split at CR, LF or CRLF and
// each line goes through appendValueLine(), so blank lines vanish: "a", CRLF, CRLF, "b" gives two
// lines. The name is written unescaped, so it must already be a valid element name.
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

// The result is cleared first so nothing from an earlier use remains. A null writer tells the
// caller to go by that result as it stands; an empty file name ends that way as Cancelled, before
// the log or a file is touched.
std::unique_ptr<ExportWriter> StartExport(LogReader& log, const ExportChoice& choice, Reporter& reporter,
                                          ExportResult& result) {
    result = {};
    if (choice.fileName.empty()) {
        reporter.info(kExportModule, kExportCancelled);
        result.outcome = ExportOutcome::Cancelled;
        return nullptr;
    }
    switch (choice.pattern) {
    case kExportPatternXml:
        return StartXmlExport(choice.fileName, result);
    case kExportPatternAdif:
        return StartAdifExport(log, choice.fileName, reporter, result);
    case kExportPatternAdif3:
        return StartAdif3Export(log, choice.fileName, Adif3Format::Adi, choice.createdUtc, reporter, result);
    case kExportPatternAdx:
        return StartAdif3Export(log, choice.fileName, Adif3Format::Adx, choice.createdUtc, reporter, result);
    default:
        return nullptr;
    }
}

// Touches neither log nor disk: the file is created when the first contact reaches the sink. A
// name such as "log.XML" stays as it is, while "log.adi" becomes "log.adi.xml".
std::unique_ptr<ExportWriter> StartXmlExport(std::string_view fileName, ExportResult& result) {
    auto writer = std::make_unique<XmlExportWriter>(withExtension(fileName, "xml", ".xml"));
    result = {};
    result.fileName = withExtension(fileName, "xml", ".xml");
    return writer;
}

// Takes over the writer and destroys it on return. finish() is called even after a failed read, so
// that the writer can report the failure and set the outcome.
ExportResult WriteWholeExport(LogReader& log, std::unique_ptr<ExportWriter> writer, const ExportResult& early,
                              Reporter& reporter) {
    if (!writer) {
        return early;
    }
    const std::optional<std::string> failed = writer->wantsKeptFields()
                                                  ? log.everyContactWithKeptFields(writer->contacts())
                                                  : log.everyContact(writer->contacts());
    return writer->finish(failed.has_value(), reporter);
}

ExportResult ExportLogEntries(LogReader& log, const ExportChoice& choice, Reporter& reporter) {
    ExportResult result;
    std::unique_ptr<ExportWriter> writer = StartExport(log, choice, reporter, result);
    return WriteWholeExport(log, std::move(writer), result, reporter);
}

ExportResult ExportLogEntriesXml(LogReader& log, std::string_view fileName, Reporter& reporter) {
    ExportResult result;
    std::unique_ptr<ExportWriter> writer = StartXmlExport(fileName, result);
    return WriteWholeExport(log, std::move(writer), result, reporter);
}

// Joins folder, separator, cleaned callsign and ".qsl". "AB/1" in "/cards" gives "/cards/AB_1.qsl"
// and sets changed; an empty callsign gives "/cards/_.qsl" and counts as changed too.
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

// Exports one stored contact through the same sink as the whole log. The folder is asked for only
// once there is a selection, and an empty answer counts as a cancel.
ExportResult ExportQslCard(LogReader& log, const std::optional<QslCardSelection>& selection,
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
    const auto readCard = [&](ContactSink& sink) -> std::optional<std::string> {
        std::string error;
        const std::optional<ContactRecord> card = log.storedContact(selection->record, error);
        if (!error.empty()) {
            return error;
        }
        // With neither an error nor a card the sink sees no contact, so the outcome is NoContacts
        // and no file is made.
        if (card) {
            sink.contact(ViewOf(*card));
        }
        return std::nullopt;
    };
    bool renamed = false;
    const std::string fileName = qslCardFileName(folder, selection->callsign, &renamed);
    // The braced names are a temporary that lasts until this call returns, long enough for the
    // sink that refers to them.
    result = writeXmlDocument(readCard, fileName, {"QSLCard", "QSLItem", kQslCardModule, kQslNotWritten},
                              reporter);
    if (result.outcome == ExportOutcome::Written && renamed) {
        // A '/' is sure to be found: the folder is not empty and is followed by one. Any '/' in
        // the callsign became '_', so what follows the last one is the card's name alone.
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
