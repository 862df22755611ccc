/*
 * Gathers fields into a record within fixed size limits and passes finished records to a sink,
 * independent of the file's syntax. A concrete reader calls addField and spoil while it parses,
 * then emit, which numbers the record, runs the sink on it and clears it for reuse. Field storage
 * stays allocated between records, so a sink must copy whatever it wants to keep after it returns.
 * Header declarations take a separate path into the file notes and touch no record.
 */
#include "core/interchange/AdifReader.h"

#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"

namespace vardel {

namespace {

// The characters of Windows-1252 at 0x80..0x9F; 0 where it assigns none.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else if (byte < 0xA0 && kWindows1252High[byte - 0x80] != 0) {
            appendUtf8(out, kWindows1252High[byte - 0x80]);
        } else {
            // Takes 0xA0 to 0xFF and the table's zero entries, where the code point equals the
            // byte: 0x81 becomes U+0081, whereas 0x80 has already taken entry 0, 0x20AC.
            appendUtf8(out, byte);
        }
    }
}

const std::string* AdifRecord::find(std::string_view name) const {
    for (const AdifField& field : fields()) {
        if (field.name == name) {
            return &field.value;
        }
    }
    return nullptr;
}

void AdifRecord::noteDropped(std::string what) {
    if (dropped.size() < kMaxDropNotes) {
        // The first eight notes are kept as given, the ninth call adds the fixed closing line, and
        // at size nine neither branch runs, so the list stops growing.
        dropped.push_back(std::move(what));
    } else if (dropped.size() == kMaxDropNotes) {
        dropped.emplace_back("and more left out");
    }
}

void AdifRecord::clear() {
    dropped.clear();
    tooManyFields = false;
    // Only the count is reset; the old AdifField objects stay in m_fields, outside what fields()
    // shows, so addField can reuse their buffers.
    m_count = 0;
    m_valueBytes = 0;
    problem.clear();
    offset = 0;
}

// The slot returned may still hold an earlier record's text, so the caller must assign both name
// and value.
AdifField& AdifRecord::addField() {
    if (m_count == m_fields.size()) {
        m_fields.emplace_back();
    }
    return m_fields[m_count++];
}

void AdifReader::emit() {
    m_record.number = ++m_recordCount;
    m_sink(m_record);
    m_record.clear();
}

void AdifReader::spoil(std::string reason) {
    if (m_record.problem.empty()) {
        m_record.problem = std::move(reason);
    }
}

void AdifReader::addField(std::string_view name, std::string_view utf8Value) {
    if (!m_record.problem.empty()) {
        return;
    }
    if (m_record.fieldCount() >= kMaxFields) {
        if (!m_record.tooManyFields) {
            m_record.tooManyFields = true;
            m_record.noteDropped("more than " + std::to_string(kMaxFields) +
                                 " fields; the rest were left out");
        }
        return;
    }
    // Names do not count towards the limit. A refused field adds nothing to the total, so a
    // shorter one after it can still fit.
    if (m_record.valueBytes() + utf8Value.size() > kMaxRecordBytes) {
        m_record.noteDropped("the field " + std::string(name) + " was left out: the record holds more than " +
                             std::to_string(kMaxRecordBytes) + " bytes of values");
        return;
    }
    AdifField& field = m_record.addField();
    field.name.assign(name);
    for (char& c : field.name) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    field.value.assign(utf8Value);
    m_record.noteValueBytes(utf8Value.size());
}

} // namespace vardel

namespace vardel {

void AdifReader::declareUserField(std::string_view declaration, std::string_view type,
                                  std::string_view range) {
    // Cuts at the first comma only: "Size,{S,M,L}" gives the name SIZE and, if no range was passed
    // separately, the range {S,M,L}.
    std::string name(declaration.substr(0, declaration.find(',')));
    for (char& c : name) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (range.empty() && declaration.find(',') != std::string_view::npos) {
        range = declaration.substr(declaration.find(',') + 1);
    }
    std::string upperType(type);
    for (char& c : upperType) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (name.empty()) {
        m_notes.headerProblems.emplace_back("a user-defined field without a name");
        return;
    }
    for (const UserDefinedField& held : m_notes.userDefined) {
        if (held.name == name) {
            constexpr std::size_t kMaxHeaderProblems = 100;
            // An identical repeat passes silently; a conflicting one is noted, up to the cap, and
            // the first declaration stands either way.
            if ((held.type != upperType || held.range != range) &&
                m_notes.headerProblems.size() < kMaxHeaderProblems) {
                std::string problem = "the user-defined field ";
                problem.append(name).append(" is declared again as \"").append(upperType);
                problem.append("\"; its first declaration (\"").append(held.type).append("\") is kept");
                m_notes.headerProblems.push_back(std::move(problem));
            }
            return;
        }
    }
    constexpr std::size_t kMaxUserFields = 1000;
    if (m_notes.userDefined.size() < kMaxUserFields) {
        m_notes.userDefined.push_back({name, upperType, std::string(range)});
    }
}

} // namespace vardel
