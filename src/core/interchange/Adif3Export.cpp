#include "core/interchange/Adif3Export.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"
#include "core/interchange/ExportFile.h"
#include "core/store/AdifFields.h"
#include "core/store/LogReader.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace vardel {

namespace {

constexpr std::string_view kNotCreated = "Could not create the output ADIF file.";
constexpr std::string_view kNotWritten = "Could not write the output ADIF file.";
constexpr std::string_view kProgramId = "Vardel";
constexpr std::string_view kProgramVersion = "5.00";
// Text before the first '<' is the header's free text; it must not start as this program's
// older export does, which is read as single-byte text.
constexpr std::string_view kAdiPreamble = "ADIF 3 export of a Vardel log";

// The fields ADIF gives an _INTL twin for text outside ASCII, which only ADX may carry.
constexpr std::string_view kIntlFields[] = {
    "ADDRESS",        "COMMENT", "COUNTRY", "MY_ANTENNA",  "MY_CITY",   "MY_COUNTRY", "MY_NAME",
    "MY_POSTAL_CODE", "MY_RIG",  "MY_SIG",  "MY_SIG_INFO", "MY_STREET", "NAME",       "NOTES",
    "QSLMSG",         "QTH",     "RIG",     "SIG",         "SIG_INFO",
};

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool hasIntlTwin(std::string_view name) {
    return std::find(std::begin(kIntlFields), std::end(kIntlFields), name) != std::end(kIntlFields);
}

void appendXmlText(std::string& out, std::string_view text) {
    for (const char c : text) {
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
        case '"':
            out += "&quot;";
            break;
        case '\r':
            // A raw CR would be read back as a line feed.
            out += "&#13;";
            break;
        default:
            // XML 1.0 carries no other control character.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t') {
                out += c;
            }
            break;
        }
    }
}

class Adif3Writer {
public:
    Adif3Writer(std::string& out, Adif3Format format, const std::vector<UserDefinedField>& declared)
        : m_out(out), m_format(format) {
        for (const UserDefinedField& field : declared) {
            m_declared.insert(field.name);
        }
    }

    void header(std::string_view createdUtc, const std::vector<UserDefinedField>& declared) {
        if (m_format == Adif3Format::Adi) {
            m_out += kAdiPreamble;
            m_out += "\r\n";
            adiField("ADIF_VER", kAdif3Version);
            adiField("PROGRAMID", kProgramId);
            adiField("PROGRAMVERSION", kProgramVersion);
            adiField("CREATED_TIMESTAMP", createdUtc);
            int number = 0;
            for (const UserDefinedField& field : declared) {
                const std::string value = field.range.empty() ? field.name : field.name + "," + field.range;
                m_out += "<USERDEF";
                m_out += std::to_string(++number);
                m_out += ':';
                m_out += std::to_string(value.size());
                if (!field.type.empty()) {
                    m_out += ':';
                    m_out += field.type;
                }
                m_out += '>';
                m_out += value;
                m_out += "\r\n";
            }
            m_out += "<EOH>\r\n";
            return;
        }
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ADX>\r\n  <HEADER>\r\n";
        xmlElement("ADIF_VER", kAdif3Version, "    ");
        xmlElement("PROGRAMID", kProgramId, "    ");
        xmlElement("PROGRAMVERSION", kProgramVersion, "    ");
        xmlElement("CREATED_TIMESTAMP", createdUtc, "    ");
        int number = 0;
        for (const UserDefinedField& field : declared) {
            m_out += "    <USERDEF FIELDID=\"" + std::to_string(++number) + "\"";
            if (!field.type.empty()) {
                m_out += " TYPE=\"";
                appendXmlText(m_out, field.type);
                m_out += "\"";
            }
            if (!field.range.empty()) {
                m_out += field.type == "E" ? " ENUM=\"" : " RANGE=\"";
                appendXmlText(m_out, field.range);
                m_out += "\"";
            }
            m_out += ">";
            appendXmlText(m_out, field.name);
            m_out += "</USERDEF>\r\n";
        }
        m_out += "  </HEADER>\r\n  <RECORDS>\r\n";
    }

    void startRecord() {
        m_names.clear();
        if (m_format == Adif3Format::Adx) {
            m_out += "    <RECORD>\r\n";
        }
    }
    // Names of the record, so a field's _INTL twin is only used where the record has none.
    void noteName(std::string_view name) { m_names.push_back(name); }

    void field(std::string_view name, std::string_view value) {
        if (value.empty()) {
            return;
        }
        if (m_format == Adif3Format::Adi) {
            // _INTL fields belong to ADX; in ADI the plain name carries the UTF-8 text.
            if (name.ends_with("_INTL") && !has(name.substr(0, name.size() - 5))) {
                name.remove_suffix(5);
            }
            adiField(name, value);
            return;
        }
        if (!isAscii(value) && hasIntlTwin(name) && !has(std::string(name) + "_INTL")) {
            m_twin.assign(name);
            m_twin += "_INTL";
            xmlElement(m_twin, value, "      ");
        } else if (name.starts_with("APP_") && name.find('_', 4) != std::string_view::npos) {
            const std::size_t split = name.find('_', 4);
            m_out += "      <APP PROGRAMID=\"";
            appendXmlText(m_out, name.substr(4, split - 4));
            m_out += "\" FIELDNAME=\"";
            appendXmlText(m_out, name.substr(split + 1));
            m_out += value.find('\n') == std::string_view::npos ? "\" TYPE=\"S\">" : "\" TYPE=\"M\">";
            appendXmlText(m_out, value);
            m_out += "</APP>\r\n";
        } else if (m_declared.contains(std::string(name))) {
            m_out += "      <USERDEF FIELDNAME=\"";
            appendXmlText(m_out, name);
            m_out += "\">";
            appendXmlText(m_out, value);
            m_out += "</USERDEF>\r\n";
        } else {
            xmlElement(name, value, "      ");
        }
    }

    void endRecord() { m_out += m_format == Adif3Format::Adi ? "<EOR>\r\n" : "    </RECORD>\r\n"; }

    void footer() {
        if (m_format == Adif3Format::Adx) {
            m_out += "  </RECORDS>\r\n</ADX>\r\n";
        }
    }

private:
    bool has(std::string_view name) const {
        return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
    }

    void adiField(std::string_view name, std::string_view value) {
        char length[24];
        char* end = std::to_chars(length, length + sizeof length, value.size()).ptr;
        m_out += '<';
        m_out += name;
        m_out += ':';
        m_out.append(length, static_cast<std::size_t>(end - length));
        m_out += '>';
        m_out += value;
        m_out += ' ';
    }

    void xmlElement(std::string_view name, std::string_view value, std::string_view indent) {
        m_out += indent;
        m_out += '<';
        m_out += name;
        m_out += '>';
        appendXmlText(m_out, value);
        m_out += "</";
        m_out += name;
        m_out += ">\r\n";
    }

    std::string& m_out;
    Adif3Format m_format;
    std::unordered_set<std::string> m_declared;
    std::vector<std::string_view> m_names;
    std::string m_twin;
};

ExportResult failed(ExportResult& result, ExportOutcome outcome, std::string_view message,
                    Reporter& reporter) {
    reporter.error(kAdif3Module, message);
    result.outcome = outcome;
    result.contacts = 0;
    return result;
}

// Writes each contact once its kept fields, which follow it, have all come.
class Adif3Records final : public ContactSink {
public:
    Adif3Records(Adif3Writer& writer, OutputFile& file, std::function<bool(std::int64_t)> include)
        : m_writer(writer), m_file(file), m_include(std::move(include)) {}

    void contact(const StoredContactView& stored) override {
        flush();
        if (m_include && !m_include(stored.record)) {
            return;
        }
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            // Older versions stored quotes doubled.
            if (stored.texts[i].find("''") == std::string_view::npos) {
                m_texts[i].assign(stored.texts[i]);
            } else {
                m_texts[i] = SqlUnquote(stored.texts[i]);
            }
        }
        m_fields.clear();
        m_pending = true;
    }
    void keptField(std::int64_t, std::string_view name, std::string_view value) override {
        if (m_pending) {
            m_fields.push_back({std::string(name), std::string(value)});
        }
    }

    // Writes the contact still held.
    void flush() {
        if (!m_pending) {
            return;
        }
        m_pending = false;
        ColumnTexts texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = m_texts[i];
        }
        AdifFromColumns(texts, m_derived);
        m_writer.startRecord();
        m_standIn.fill(false);
        for (const KeptField& field : m_fields) {
            m_writer.noteName(field.name);
            const auto column = std::find(kColumnAdifNames.begin(), kColumnAdifNames.end(), field.name);
            if (column != kColumnAdifNames.end()) {
                m_standIn[static_cast<std::size_t>(column - kColumnAdifNames.begin())] = true;
            }
        }
        for (std::size_t i = 0; i < kColumnAdifCount; ++i) {
            if (!m_standIn[i] && !m_derived[i].empty()) {
                m_writer.noteName(kColumnAdifNames[i]);
            }
        }
        for (std::size_t i = 0; i < kColumnAdifCount; ++i) {
            if (!m_standIn[i]) {
                m_writer.field(kColumnAdifNames[i], m_derived[i]);
            }
        }
        for (const KeptField& field : m_fields) {
            m_writer.field(field.name, field.value);
        }
        m_writer.endRecord();
        m_file.flushWhenFull();
        ++m_count;
    }
    long long count() const { return m_count; }

private:
    Adif3Writer& m_writer;
    OutputFile& m_file;
    std::function<bool(std::int64_t)> m_include;
    std::array<std::string, kContactTextCount> m_texts;
    std::vector<KeptField> m_fields;
    ColumnAdifValues m_derived;
    std::array<bool, kColumnAdifCount> m_standIn{};
    bool m_pending = false;
    long long m_count = 0;
};

// The ADIF 3 file of one export: created, with its header, before the contacts come.
class Adif3ExportWriter final : public ExportWriter {
public:
    Adif3ExportWriter(ExportResult result, Adif3Format format, const std::vector<UserDefinedField>& declared,
                      std::function<bool(std::int64_t)> include)
        : m_result(std::move(result)), m_writer(m_file.buffer(), format, declared),
          m_records(m_writer, m_file, std::move(include)) {}

    bool create(std::string_view createdUtc, const std::vector<UserDefinedField>& declared) {
        if (!m_file.create(m_result.fileName)) {
            return false;
        }
        m_writer.header(createdUtc, declared);
        return true;
    }

    bool wantsKeptFields() const override { return true; }
    ContactSink& contacts() override { return m_records; }

    ExportResult finish(bool readFailed, Reporter& reporter) override {
        ExportResult result = m_result;
        if (readFailed) {
            return failed(result, ExportOutcome::QueryFailed, kExportQueryFailed, reporter);
        }
        m_records.flush();
        result.contacts = m_records.count();
        m_writer.footer();
        if (!m_file.commit()) {
            return failed(result, ExportOutcome::FileNotWritten, kNotWritten, reporter);
        }
        result.outcome = ExportOutcome::Written;
        return result;
    }

private:
    ExportResult m_result;
    OutputFile m_file;
    Adif3Writer m_writer;
    Adif3Records m_records;
};

} // namespace

std::unique_ptr<ExportWriter> StartAdif3Export(LogReader& log, std::string_view fileName, Adif3Format format,
                                               std::string_view createdUtc, Reporter& reporter,
                                               ExportResult& result,
                                               const std::function<bool(std::int64_t record)>& include) {
    result = {};
    result.fileName = format == Adif3Format::Adi ? withExtension(fileName, "adi", ".adi")
                                                 : withExtension(fileName, "adx", ".adx");
    std::vector<UserDefinedField> declared;
    if (log.userDefinedFields(declared)) {
        failed(result, ExportOutcome::QueryFailed, kExportQueryFailed, reporter);
        return nullptr;
    }
    auto writer = std::make_unique<Adif3ExportWriter>(result, format, declared, include);
    if (!writer->create(createdUtc, declared)) {
        failed(result, ExportOutcome::FileNotWritten, kNotCreated, reporter);
        return nullptr;
    }
    return writer;
}

ExportResult ExportAdif3(LogReader& log, std::string_view fileName, Adif3Format format,
                         std::string_view createdUtc, Reporter& reporter,
                         const std::function<bool(std::int64_t record)>& include) {
    ExportResult result;
    std::unique_ptr<ExportWriter> writer =
        StartAdif3Export(log, fileName, format, createdUtc, reporter, result, include);
    return WriteWholeExport(log, std::move(writer), result, reporter);
}

} // namespace vardel
