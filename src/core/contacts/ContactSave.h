#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/Database.h"
#include "core/contacts/FormModes.h"
#include "core/store/ContactRecord.h"
#include "core/store/Schema.h"

namespace vardel {

class Reporter;

// A statement that writes one contact: the text with the values between quotes, as the run log
// and the tests read it, and the same statement with the values bound, which is what runs.
struct SaveStatement {
    std::string literalText;
    std::string boundText;
    SqlValues values;
};

// The seventeen texts in table column order; the date is turned into its stored form.
SaveStatement BuildInsertStatement(const ContactRecord& typed);
inline constexpr ChangedFields kEveryField = [] {
    ChangedFields all{};
    all.fill(true);
    return all;
}();
SaveStatement BuildUpdateStatement(const ContactRecord& typed, std::string_view editedRecord,
                                   const ChangedFields& changed = kEveryField);

// The highest record number of a table as text; empty when the table has no rows or the query
// failed (reported under "LastRecord").
std::string LastRecord(Database& db, std::string_view table, Reporter& reporter);
// The record number the last insert on this connection received; empty when it cannot be read
// (reported under "DatabaseLastInsertRowId").
std::string DatabaseLastInsertRowId(Database& db, Reporter& reporter);
// The number the add and duplicate forms show: the highest record number plus 1, 1 for an empty
// table. The database may still assign a higher one, as numbers are never reused.
std::string NextRecordNumber(Database& db, Reporter& reporter);

// The stored contact with that record number, texts as stored; nothing when none has it or the
// query failed (reported under module with the database's error text).
std::optional<ContactRecord> LoadStoredContact(Database& db, std::string_view record, std::string_view module,
                                               Reporter& reporter);

// The requester that confirms a new contact when the save message option is on.
Requester NewRecordConfirmation(std::string_view record, std::string_view callsign);

// The requester of a save with an empty callsign.
Requester BadEntryRequester(std::string_view operatorCallsign);

struct SaveResult {
    enum class Outcome {
        EmptyCallsign,    // nothing written; the form stays open
        Inserted,         // a new contact; contact.record is its number
        Updated,          // the edited contact was rewritten
        Failed,           // the statement failed (reported); the form stays open with what was typed
        NoRecordNumber,   // inserted, but its number could not be read (reported)
        EditedRecordGone, // the edited contact was deleted meanwhile (reported); the form stays open
        WrongLog          // the form was opened on a database no longer open (reported); nothing written
    };
    Outcome outcome = Outcome::Failed;
    ContactRecord contact;  // as the list shows a saved contact: texts as typed, shown date
    Requester confirmation; // shown when the save message option is on
};

// Writes the contact typed into the form: an insert for the add and duplicate forms, an update of
// editedRecord for the edit form, of the changed columns only.
SaveResult SaveLogEntry(Database& db, FormMode mode, const ContactRecord& typed,
                        std::string_view editedRecord, Reporter& reporter,
                        const ChangedFields& changed = kEveryField);

} // namespace vardel
