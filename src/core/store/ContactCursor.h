#pragma once

#include "core/store/ContactSink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vardel {

class LogReader;

// Reads the contacts of a log a few at a time, so a long read can go on between turns of the
// event loop. The log it reads must stay open until the cursor is gone.
class ContactCursor {
public:
    virtual ~ContactCursor() = default;
    // Hands up to `count` more contacts to the sink (each with its kept fields right after it,
    // when the cursor reads them). True while more may follow; false once the last was handed
    // over or the read failed.
    virtual bool read(ContactSink& sink, std::size_t count) = 0;
    // The storage's words when the read failed.
    virtual std::optional<std::string> failure() const = 0;
};

// Reads the whole log through LogReader::everyContact (or everyContactWithKeptFields) at its
// first step: for a storage that cannot read a few contacts at a time.
std::unique_ptr<ContactCursor> WholeReadCursor(LogReader& log, bool withKeptFields);

// A compact copy of contacts and their kept fields, handed over again in the same order: lets
// one thread read the log and another write what was read.
class ContactBatch final : public ContactSink {
public:
    void contact(const StoredContactView& stored) override;
    void keptField(std::int64_t record, std::string_view name, std::string_view value) override;

    std::size_t contacts() const { return m_contacts.size(); }
    // Hands every contact and kept field to the sink as they came.
    void replay(ContactSink& sink) const;

private:
    // Offsets into m_bytes: the texts of a contact (and the record's text), or a field's name
    // and value.
    struct Span {
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Contact {
        std::array<Span, kContactTextCount> texts;
        std::array<bool, kContactTextCount> null;
        std::int64_t record;
        Span recordText;
        bool recordIsNumber;
        bool plainTexts;
        std::size_t firstKept; // index of its first kept field in m_kept
    };
    struct Kept {
        std::int64_t record;
        Span name;
        Span value;
    };
    Span keep(std::string_view text);
    std::string_view text(Span span) const { return {m_bytes.data() + span.offset, span.size}; }

    std::string m_bytes;
    std::vector<Contact> m_contacts;
    std::vector<Kept> m_kept;
};

} // namespace vardel
