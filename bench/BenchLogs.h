#pragma once

#include <array>
#include <string>
#include <string_view>

#include "LogGenerator.h"
#include "core/search/ContactSearch.h"
#include "core/search/SearchQuery.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/SqliteContacts.h"
#include "core/store/ContactStore.h"

namespace vardel::bench {

// The searches a user types, timed by the list and the typing benchmarks.
struct Search {
    const char* name;
    int field; // index in the search-field box
    int type;  // index in kSearchTypes, the search-type box's order
    const char* text;

    std::string_view typeLabel() const { return kSearchTypes[static_cast<std::size_t>(type)]; }
};

inline constexpr std::array<Search, 6> kSearches = {{
    {"everything", 0, 0, ""},
    {"one letter", 0, 0, "g"},
    {"callsign fragment", 1, 0, "G4"},
    {"name", 10, 0, "Fred"},
    {"callsign equal", 1, 1, "G4ABC"},
    {"date greater", 14, 3, "2020-01-01"},
}};

// The path of a synthetic log with this many contacts, generated once into the bench data
// folder (VARDEL_BENCH_DATA, or ./bench-data) and reused by later runs.
std::string benchLog(int contacts, LogVariety variety = LogVariety::Plain);

// Memory read from a bench log's connection as the Logbook reads it when it opens the file.
inline void loadStore(ContactStore& store, Database& db) {
    store.load([&db](ContactSink& sink) { return LoadForMemory(db, sink); });
}

// Takes in the writes made through the connection since the last call, as the Logbook does after
// each of its own commits; true when anything held changed.
inline bool syncStore(ContactStore& store, Database& db) {
    if (!store.answersFromMemory() || db.inTransaction()) {
        return false;
    }
    const auto touched = TakeTouchedRecords(db);
    return touched &&
           store.apply(*touched, [&](ContactSink& sink) { return ReadContactsByRecord(db, *touched, sink); });
}

// A search answered from memory, the connection running it when memory cannot.
inline SearchResult runSearch(ContactSearch& search, ContactStore& store, Database& db, const Search& typed) {
    SqliteSearchFallback fallback(db);
    return search.run(store, fallback, typed.field, typed.typeLabel(), typed.text);
}

} // namespace vardel::bench
