#pragma once

#include <optional>
#include <string>

#include "core/store/ContactRecord.h"

namespace vardel {

class Database;
class Reporter;

// The stored contact with this record number, all seventeen texts as stored; nullopt when
// there is none or the query fails.
std::optional<ContactRecord> ReadContact(Database& db, const std::string& record);

// Stores a new contact, its texts bound in table order; returns its record number, or nullopt
// with the database's error text in `error`.
std::optional<std::string> InsertContact(Database& db, const ContactRecord& contact, std::string& error);

// Deletes the contact with this record number; reports the outcome under "DeleteLogEntry".
bool DeleteContact(Database& db, const std::string& record, Reporter& reporter);

} // namespace vardel
