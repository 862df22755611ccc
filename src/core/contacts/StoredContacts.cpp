/*
 * Deletes one contact from the log by its record number and reports how the statement went.
 */
#include "core/contacts/StoredContacts.h"
#include "core/base/ProgramName.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"

namespace vardel {

bool DeleteContact(Database& db, const std::string& record, Reporter& reporter) {
    // The record number is bound as a parameter, so its characters cannot change the statement.
    if (!db.execute("DELETE FROM vardel WHERE record=?", {record})) {
        reporter.error("DeleteLogEntry", "The selected " VARDEL_TITLE " record could not be deleted.");
        return false;
    }
    reporter.info("DeleteLogEntry", "The selected " VARDEL_TITLE " record was successfully deleted.");
    return true;
}

} // namespace vardel
