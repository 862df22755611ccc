#pragma once

#include "core/store/ContactCursor.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// What the subsystems read from the open log beyond the contacts held in memory (exports, the
// print page, quick info, the callsign lookup). The Logbook gives one, reading through the log's
// storage; nothing here writes.
class LogReader {
public:
    virtual ~LogReader() = default;
    // Hands every contact to the sink in the log's order; the storage's error text when the read
    // failed, nothing when it worked.
    virtual std::optional<std::string> everyContact(ContactSink& sink) = 0;
    // The same in record order, each contact's kept fields right after it.
    virtual std::optional<std::string> everyContactWithKeptFields(ContactSink& sink) = 0;
    // What everyContact (or everyContactWithKeptFields) reads, a few contacts at a time where the
    // storage can; the log stays open until the cursor is gone.
    virtual std::unique_ptr<ContactCursor> contactCursor(bool withKeptFields) {
        return WholeReadCursor(*this, withKeptFields);
    }
    // The declarations of fields files made for their own use, kept with the log.
    virtual std::optional<std::string> userDefinedFields(std::vector<UserDefinedField>& fields) = 0;
    // The contact with that record number, texts as stored; nothing when none has it, and
    // `error` set to the storage's words when the read failed.
    virtual std::optional<ContactRecord> storedContact(std::string_view record, std::string& error) = 0;
    // The contact with the lowest record number whose callsign is exactly this one.
    virtual std::optional<ContactRecord> firstWithCallsign(std::string_view callsign, std::string& error) = 0;
    // The operator's own callsign as stored; empty when it cannot be read.
    virtual std::string operatorCallsign() = 0;
};

} // namespace vardel
