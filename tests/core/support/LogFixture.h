#pragma once

#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/store/ContactRecord.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <initializer_list>
#include <utility>

namespace vardel::testing {

// A fresh log file with the program's tables, and a quick way to store contacts in it.
class LogFixture {
public:
    LogFixture() : db(OpenDatabase(folder.file("log.Zep"), reporter).database) {}

    // Stores a contact given as (field, value) pairs; every other column stays NULL.
    std::string add(std::initializer_list<std::pair<ContactField, std::string>> values) {
        std::string columns;
        std::string marks;
        SqlValues bound;
        for (const auto& [field, value] : values) {
            columns += (columns.empty() ? "" : ", ") + std::string(kContactColumns[static_cast<int>(field)]);
            marks += marks.empty() ? "?" : ", ?";
            bound.emplace_back(value);
        }
        db.execute("INSERT INTO vardel(" + columns + ") VALUES(" + marks + ")", bound);
        return std::to_string(db.lastInsertRowId());
    }

    TempFolder folder;
    RecordingReporter reporter;
    Database db;
};

} // namespace vardel::testing
