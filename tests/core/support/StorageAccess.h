#pragma once

#include "core/logbook/Logbook.h"
#include "core/search/ContactSearch.h"
#include "core/storage/sqlite/SqliteContacts.h"
#include "core/storage/sqlite/SqliteStorage.h"
#include "core/store/ContactStore.h"
#include "support/RecordingReporter.h"

#include <sqlite3.h>

#include <map>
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
    return touched &&
           store.apply(*touched, [&](ContactSink& sink) { return ReadContactsByRecord(db, *touched, sink); });
}

inline SearchResult RunSearch(ContactSearch& search, ContactStore& store, Database& db, int field,
                              std::string_view type, std::string_view text) {
    // Memory first takes in what was committed through the connection, as the Logbook's search does.
    SyncStore(store, db);
    SqliteSearchFallback fallback(db);
    return search.run(store, fallback, field, type, text);
}

// The Logbooks of LogbookOn by the connection they write through, so a test that breaks that
// connection (drops a table, makes it read-only) reaches the same Logbook through it.
inline std::map<Database*, Logbook*>& LogbooksByConnection() {
    static std::map<Database*, Logbook*> logbooks;
    return logbooks;
}

// A Logbook on a log file that a test's own connection may also read and write, as another
// program would.
struct LogbookOn {
    explicit LogbookOn(const std::string& path, Reporter* reports = nullptr)
        : logbook(reports != nullptr ? *reports : reporter) {
        logbook.openDefault(path);
        LogbooksByConnection()[&ConnectionOf(logbook)] = &logbook;
    }
    explicit LogbookOn(Database& db, Reporter* reports = nullptr) : LogbookOn(FileOf(db), reports) {}
    ~LogbookOn() { LogbooksByConnection().erase(&ConnectionOf(logbook)); }
    LogbookOn(const LogbookOn&) = delete;
    LogbookOn& operator=(const LogbookOn&) = delete;
    // The Logbook, also from a LogbookOn made for one call.
    Logbook& log() { return logbook; }
    RecordingReporter reporter;
    Logbook logbook;
};

} // namespace vardel::testing
