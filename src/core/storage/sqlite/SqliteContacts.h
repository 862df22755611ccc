#pragma once

#include "core/search/ContactSearch.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/ContactCursor.h"
#include "core/store/ContactSink.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vardel {

// How the SQLite engine reads contacts for memory, over one connection.

// Memory reproduces SQLite's comparisons and order for this file: this program's table, no index
// on it, UTF-8. Another encoding or collation, an index (whose order could reach the result's
// ties) or a table of another shape would make SQLite answer differently.
bool FileIsExact(Database& db);
// Has this connection note its own writes to the contacts (temporary triggers, which live with
// the connection and leave the file untouched); clears what was noted so far.
bool WatchWrites(Database& db);
// A row of "SELECT * FROM vardel" as a sink takes it.
void ViewRow(const Statement& row, StoredContactView& view);
// Hands the rows of a "SELECT * FROM vardel ..." statement to the sink; false when it failed.
bool ReadContactRows(Database& db, std::string_view sql, const SqlValues& values, ContactSink& sink);
// Hands every contact to the sink in record order, its kept fields right after it.
bool ReadContactsWithKeptFields(Database& db, ContactSink& sink);
// Reads what ReadContactRows reads of "SELECT * FROM vardel" (or, withKeptFields, what
// ReadContactsWithKeptFields reads) a few contacts at a time; db must outlive the cursor.
std::unique_ptr<ContactCursor> OpenContactCursor(Database& db, bool withKeptFields);
// Hands the contacts with these record numbers, those still stored, to the sink.
bool ReadContactsByRecord(Database& db, std::span<const std::int64_t> records, ContactSink& sink);
// The record numbers this connection wrote since the last call (see WatchWrites); nothing when
// they cannot be read.
std::optional<std::vector<std::int64_t>> TakeTouchedRecords(Database& db);
// Every contact of an exact file for memory, having its writes watched from now on; false, handing
// nothing, for a file memory cannot answer for.
bool LoadForMemory(Database& db, ContactSink& sink);
// Hands every kept field of the log to the sink, in record order; true when the log keeps none.
bool ReadEveryKeptField(Database& db, ContactSink& sink);

// A search run by SQLite over one connection.
class SqliteSearchFallback final : public SearchFallback {
public:
    explicit SqliteSearchFallback(Database& db) : m_db(db) {}
    bool select(int fieldIndex, std::string_view typeLabel, std::string_view text,
                ContactSink& sink) override;
    std::size_t patternLimit() const override;

private:
    Database& m_db;
};

} // namespace vardel
