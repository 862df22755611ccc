#include "core/contacts/StoredContacts.h"

#include "core/shell/Reporter.h"
#include "core/store/Database.h"

namespace vardel {

std::optional<ContactRecord> ReadContact(Database& db, const std::string& record) {
    Statement row = db.query("SELECT * FROM vardel WHERE record=?", {record});
    if (!row.next()) {
        return std::nullopt;
    }
    ContactRecord contact;
    for (int column = 0; column < kContactTextCount; ++column) {
        contact.texts[static_cast<std::size_t>(column)] = row.text(column);
    }
    contact.record = row.text(kContactTextCount);
    return contact;
}

std::optional<std::string> InsertContact(Database& db, const ContactRecord& contact, std::string& error) {
    SqlValues values(contact.texts.begin(), contact.texts.end());
    if (!db.execute(
            "INSERT INTO vardel(callsign, frequency, mode, readability, strength, qslsent, band, radio, "
            "antenna, name, location, country, time, date, note, contacttype, category) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values)) {
        error = db.lastError();
        return std::nullopt;
    }
    return std::to_string(db.lastInsertRowId());
}

bool DeleteContact(Database& db, const std::string& record, Reporter& reporter) {
    if (!db.execute("DELETE FROM vardel WHERE record=?", {record})) {
        reporter.error("DeleteLogEntry", "The selected Vardel(c) v5.00 record could not be deleted.");
        return false;
    }
    reporter.info("DeleteLogEntry", "The selected Vardel(c) v5.00 record was successfully deleted.");
    return true;
}

} // namespace vardel
