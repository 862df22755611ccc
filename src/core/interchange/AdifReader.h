#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/ContactSink.h"

namespace vardel {

// One field of an ADIF record: the name upper-cased, the value as UTF-8.
struct AdifField {
    std::string name;
    std::string value;
};

// One record as a reader hands it over. The reader reuses the object from record to record.
class AdifRecord final {
public:
    std::span<const AdifField> fields() const { return {m_fields.data(), m_count}; }
    // The value of the first field of that (upper-case) name; nullptr when the record has none.
    const std::string* find(std::string_view name) const;

    long long number = 0;     // 1 for the file's first record
    std::uint64_t offset = 0; // the byte of the file where the record starts
    std::string problem;      // why the record could not be read; empty when it was read whole
    // What was left out of a record that is kept otherwise (a field over the limits, a name that
    // breaks ADIF's rules); at most kMaxDropNotes, the rest counted in the last.
    std::vector<std::string> dropped;
    static constexpr std::size_t kMaxDropNotes = 8;
    void noteDropped(std::string what);
    bool tooManyFields = false;

    void clear();
    // A field whose name and value are filled in place, keeping their buffers from earlier records.
    AdifField& addField();
    std::size_t fieldCount() const { return m_count; }
    std::size_t valueBytes() const { return m_valueBytes; }
    void noteValueBytes(std::size_t bytes) { m_valueBytes += bytes; }

private:
    std::vector<AdifField> m_fields;
    std::size_t m_count = 0;
    std::size_t m_valueBytes = 0;
};

// What a reader noticed about the file as a whole, for the import report.
struct AdifFileNotes {
    long long characterCountedFields = 0; // lengths that counted characters, not bytes
    long long singleByteValues = 0;       // values that were not UTF-8, read as Windows-1252
    bool headerWithoutEnd = false;        // text before the first record and no <EOH>
    std::string fileProblem;              // why reading stopped early (ADX); empty otherwise
    // The header's declarations of user-defined fields, each name once, and what was wrong with
    // the header's fields (a name declared again with another type).
    std::vector<UserDefinedField> userDefined;
    std::vector<std::string> headerProblems;
};

// The two ADIF readers share this shape: the file is fed in pieces of any size, and every
// record met, read whole or spoilt, goes to the sink as soon as it ends. Memory stays bounded
// whatever the file holds: values and records beyond the limits are dropped while they stream by.
class AdifReader {
public:
    using RecordSink = std::function<void(const AdifRecord&)>;

    explicit AdifReader(RecordSink sink) : m_sink(std::move(sink)) {}
    virtual ~AdifReader() = default;
    AdifReader(const AdifReader&) = delete;
    AdifReader& operator=(const AdifReader&) = delete;

    virtual void feed(std::string_view bytes) = 0;
    // The end of the file: a record left open is handed over as cut off.
    virtual void finish() = 0;

    const AdifFileNotes& notes() const { return m_notes; }
    long long recordCount() const { return m_recordCount; }

    // A longer value is dropped; the rest of its record is kept.
    static constexpr std::size_t kMaxValueBytes = std::size_t{1024} * 1024;
    // Fields of a record beyond these are dropped; the ones before are kept.
    static constexpr std::size_t kMaxFields = 1000;
    static constexpr std::size_t kMaxRecordBytes = std::size_t{4} * 1024 * 1024;

protected:
    // Hands the record to the sink and starts the next one.
    void emit();
    // Marks the record spoilt, keeping the first reason; its later fields are not kept.
    void spoil(std::string reason);
    // Adds a field unless the record is spoilt or full; the name is upper-cased.
    void addField(std::string_view name, std::string_view utf8Value);
    // A header's USERDEFn field: "NAME" or "NAME,{range}" of the type given.
    void declareUserField(std::string_view declaration, std::string_view type, std::string_view range = {});

    AdifRecord m_record;
    AdifFileNotes m_notes;
    long long m_recordCount = 0;

private:
    RecordSink m_sink;
};

// Windows-1252 bytes to UTF-8; the five bytes that code leaves unassigned keep their Latin-1 meaning.
void AppendWindows1252AsUtf8(std::string_view bytes, std::string& out);

} // namespace vardel
