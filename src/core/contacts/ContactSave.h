#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/contacts/FormModes.h"
#include "core/store/ContactRecord.h"
#include "core/store/Requester.h"

namespace vardel {

inline constexpr ChangedFields kEveryField = [] {
    ChangedFields all{};
    all.fill(true);
    return all;
}();

// The requester that confirms a new contact when the save message option is on.
Requester NewRecordConfirmation(std::string_view record, std::string_view callsign);

// What the list's record column shows for a contact waiting for the server log.
inline constexpr std::string_view kWaitingRecordMark = "waiting";

// The requester of an edit refused because another station saved the contact first: what the
// contact now holds (texts as the list shows them), so the operator sees what would be lost.
Requester ChangedElsewhereRequester(const ContactRecord& stored);

// "3 contacts waiting for the server"; empty for none.
std::string WaitingForServerText(std::size_t count);

// The requester that says a new contact waits for the server log, with how many do.
Requester WaitingForServerConfirmation(std::string_view callsign, std::size_t waiting);

// The requester of a save with an empty callsign.
Requester BadEntryRequester(std::string_view operatorCallsign);

struct SaveResult {
    enum class Outcome {
        EmptyCallsign,    // nothing written; the form stays open
        Inserted,         // a new contact; contact.record is its number
        Waiting,          // logged while the server log cannot be reached: kept, numbered later
        Updated,          // the edited contact was rewritten
        Failed,           // the statement failed (reported); the form stays open with what was typed
        NoRecordNumber,   // inserted, but its number could not be read (reported)
        EditedRecordGone, // the edited contact was deleted meanwhile (reported); the form stays open
        // another station saved the contact first: nothing written, the form stays open and
        // confirmation says what the contact now holds
        ChangedElsewhere,
        WrongLog,    // the form was opened on a database no longer open (reported); nothing written
        FieldRefused // a field of the record page cannot be kept; nothing written, the form stays open
    };
    Outcome outcome = Outcome::Failed;
    ContactRecord contact;  // as the list shows a saved contact: texts as typed, shown date
    Requester confirmation; // shown when the save message option is on
    // For FieldRefused: the ADIF name of the field and why it was refused.
    std::string refusedField;
    std::string refusal;
};

} // namespace vardel
