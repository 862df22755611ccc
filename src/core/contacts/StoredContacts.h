#pragma once

#include <optional>
#include <string>

#include "core/store/ContactRecord.h"

namespace vardel {

class Database;
class Reporter;

// Deletes the contact with this record number; reports the outcome under "DeleteLogEntry".
bool DeleteContact(Database& db, const std::string& record, Reporter& reporter);

} // namespace vardel
