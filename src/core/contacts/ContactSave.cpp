/*
 * Builds the texts an operator reads when a contact is saved, refused or kept waiting. The
 * functions work from their arguments and fixed wording alone, so they hold no state and can be
 * called in any order. The waiting confirmation takes its count phrase from WaitingForServerText,
 * which keeps the wording of the two the same.
 */
#include "core/contacts/ContactSave.h"
#include "core/base/ProgramName.h"

#include "core/base/TextHelpers.h"
#include "core/search/SearchQuery.h"

namespace vardel {

Requester BadEntryRequester(std::string_view operatorCallsign) {
    return {"This is a bad log entry.",
            "Nothing to save " + std::string(operatorCallsign) +
                "\r\n\r\nThere is no point saving this record as the callsign area is empty.\r\n\r\n Either "
                "enter a callsign in the callsign field or exit this form."};
}

Requester NewRecordConfirmation(std::string_view record, std::string_view callsign) {
    return {"New record: " + std::string(record),
            "Added " + std::string(callsign) +
                " to the database.\r\n\r\nYou can now find this record using the search function "
                "to list it, edit it or delete it."};
}

Requester ChangedElsewhereRequester(const ContactRecord& stored) {
    std::string held;
    for (int i = 0; i < kContactTextCount; ++i) {
        const std::string& text = stored.texts[static_cast<std::size_t>(i)];
        // Empty columns are left out, so the message lists just what the stored contact holds, one
        // line for each filled column.
        if (!text.empty()) {
            // The search field names the columns in their order, after "All Fields".
            held += "\r\n" + std::string(kSearchFields[static_cast<std::size_t>(i) + 1].label) + ": " + text;
        }
    }
    return {
        "Saved at another station",
        "Another station saved this contact while it was open here, so these changes were not written over "
        "theirs. The contact now holds:\r\n" +
            held +
            "\r\n\r\nWhat you typed is still in the form: close it and edit the contact again to change "
            "what is stored."};
}

std::string WaitingForServerText(std::size_t count) {
    if (count == 0) {
        return {};
    }
    // One contact takes the singular: 1 gives "1 contact waiting for the server", 2 gives "2
    // contacts waiting for the server".
    return std::to_string(count) + (count == 1 ? " contact" : " contacts") + " waiting for the server";
}

// The count phrase stands in parentheses, so waiting should be at least 1; for 0 the phrase is
// empty and the parentheses would hold nothing.
Requester WaitingForServerConfirmation(std::string_view callsign, std::size_t waiting) {
    return {"Waiting for the server",
            "Added " + std::string(callsign) +
                ". The server cannot be reached now, so the contact is kept on this computer and sent "
                "as soon as the server is back (" +
                WaitingForServerText(waiting) + ")."};
}

} // namespace vardel
