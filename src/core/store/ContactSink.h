#pragma once

#include "core/store/ContactRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vardel {

// A field a contact keeps beside its columns (grid squares, confirmations, zones, contest
// exchanges, other programs' own fields): the name upper-cased, the value as read.
struct KeptField {
    std::string name;
    std::string value;
    bool operator==(const KeptField&) const = default;
};

// One kept field of an existing contact set to a value (added when the contact keeps none of
// that name).
struct KeptFieldChange {
    std::int64_t record = 0;
    std::string name; // upper-case
    std::string value;
};

// A field a file's header declared for its own use, kept with the log so an export declares it
// again: its name, ADIF's type letter and the enumeration or range in braces (empty when none).
struct UserDefinedField {
    std::string name;
    std::string type;
    std::string range;
    bool operator==(const UserDefinedField&) const = default;
};

// One contact as a log's storage hands it over or takes it in; the views are valid only during
// the call that gives them.
struct StoredContactView {
    // Texts in table order; a NULL column has null set and an empty text.
    std::array<std::string_view, kContactTextCount> texts;
    std::array<bool, kContactTextCount> null{};
    // The record number as a number, and as the storage gives it as text when that is not the
    // number's plain decimal text (empty otherwise).
    std::int64_t record = 0;
    std::string_view recordText;
    // The record number was stored as an integer, not only read as one.
    bool recordIsNumber = true;
    // Every text was stored as a text or NULL: memory compares such values exactly as the
    // storage would. A typed server column always is.
    bool plainTexts = true;
    // The fields the contact keeps beside its columns, when it is being written (a storage
    // reading contacts hands them to ContactSink::keptField instead).
    std::span<const KeptField> kept;
};

// The number of a record given as its plain decimal text; false for any other text.
bool ParseRecordNumber(std::string_view text, std::int64_t& number);

// The view of a contact held as texts, none of them NULL.
StoredContactView ViewOf(const ContactRecord& contact);

// Receives contacts one by one as the storage reads them, so memory fills without a copy of the
// whole log in between.
class ContactSink {
public:
    virtual ~ContactSink() = default;
    // How many contacts are about to come at most, when the storage knows (0 when it does not).
    virtual void expect(std::size_t count) { (void)count; }
    virtual void contact(const StoredContactView& stored) = 0;
    // A field a contact already handed over keeps; the fields of one contact come together, in
    // name order, after every contact of the read or right after their own contact.
    virtual void keptField(std::int64_t record, std::string_view name, std::string_view value) {
        (void)record;
        (void)name;
        (void)value;
    }
};

} // namespace vardel
