#pragma once

#include "core/logbook/Logbook.h"
#include "core/search/ContactSearch.h"
#include "core/storage/sqlite/SqliteContacts.h"
#include "core/storage/sqlite/SqliteStorage.h"
#include "core/store/ContactStore.h"
#include "support/RecordingReporter.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace vardel::testing {

// The SQLite connection a Logbook writes through.
inline Database& ConnectionOf(Logbook& logbook) {
    return dynamic_cast<SqliteStorage&>(logbook.storage()).connection();
}

// The file a connection is open on.
inline std::string FileOf(Database& db) {
    const char* name = sqlite3_db_filename(db.handle(), "main");
    return name != nullptr ? name : "";
}

// Memory over a test's own connection, read and kept up to date by the SQLite engine's code.
inline void LoadStore(ContactStore& store, Database& db) {
    store.load([&db](ContactSink& sink) { return LoadForMemory(db, sink); });
}

// Takes in the writes made through the connection since the last call; true when anything held
// changed.
inline bool SyncStore(ContactStore& store, Database& db) {
    if (!store.answersFromMemory() || db.inTransaction()) {
        return false;
    }
    const auto touched = TakeTouchedRecords(db);
    return touched && store.apply(*touched, [&](ContactSink& sink) {
               return ReadContactsByRecord(db, *touched, sink);
           });
}

inline SearchResult RunSearch(ContactSearch& search, ContactStore& store, Database& db, int field,
                              std::string_view type, std::string_view text) {
    SqliteSearchFallback fallback(db);
    return search.run(store, fallback, field, type, text);
}

// A Logbook on a log file that a test's own connection may also read and write, as another
// program would.
struct LogbookOn {
    explicit LogbookOn(const std::string& path, Reporter* reports = nullptr)
        : logbook(reports != nullptr ? *reports : reporter) {
        logbook.openDefault(path);
    }
    explicit LogbookOn(Database& db, Reporter* reports = nullptr) : LogbookOn(FileOf(db), reports) {}
    // The Logbook, also from a LogbookOn made for one call.
    Logbook& log() { return logbook; }
    RecordingReporter reporter;
    Logbook logbook;
};

} // namespace vardel::testing
