#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/sqlite/Database.h"
#include "core/store/ContactSink.h"

namespace vardel {

// The fields of a contact that the vardel table has no column for (grid squares, confirmations,
// zones, contest exchanges, other programs' own fields) live beside it in this table, one row a
// field, so the six tables keep their columns and older versions still read and write the log.
// Names are upper-cased; a record holds a name once. Every statement on the table is in here.
inline constexpr std::string_view kKeptFieldTableName = "vardel_fields";

// Creates the table when the log lacks it; false when it could not (a read-only file).
bool CreateKeptFieldTable(Database& db);
bool HasKeptFieldTable(Database& db);

// Statements that note in temp.vardel_store_touched each record whose kept fields this
// connection writes, beside the notes the contact table's triggers leave there.
std::span<const std::string_view> KeptFieldWatchStatements();

// Writes the kept fields of contacts just inserted. Rows are written kBatchRows at a time by one
// statement, which costs SQLite far less than a statement a row; flush() writes the rest and
// must come before the transaction's commit.
class KeptFieldInserter final {
public:
    explicit KeptFieldInserter(Database& db);
    bool ok() const { return m_single.ok() && m_batch.ok(); }
    bool insert(std::int64_t record, std::span<const KeptField> fields);
    bool insert(std::int64_t record, std::string_view name, std::string_view value);
    bool flush();

    static constexpr std::size_t kBatchRows = 256;

private:
    Statement m_single;
    Statement m_batch;
    SqlValues m_values;
    std::size_t m_held = 0;
};

// Every kept field of the log in record order; false when the table could not be read.
using KeptFieldSink = std::function<void(std::int64_t record, std::string_view name, std::string_view value)>;
bool LoadKeptFields(Database& db, const KeptFieldSink& sink);
// The kept fields of one contact; false when they could not be read.
bool ReadKeptFields(Database& db, std::int64_t record, std::vector<KeptField>& fields);
// Puts `fields` in place of everything the contact kept.
bool ReplaceKeptFields(Database& db, std::int64_t record, std::span<const KeptField> fields);
// Removes the named kept fields of one contact (those its edited columns make stale).
// Sets the fields of existing contacts (a record no longer in the log gets none) and notes each
// contact for memory.
bool SetKeptFields(Database& db, std::span<const KeptFieldChange> changes);
bool RemoveKeptFields(Database& db, std::int64_t record, std::span<const std::string_view> names);
bool DeleteKeptFields(Database& db, std::int64_t record);

// The header's declarations of user-defined fields the log holds, by name.
bool LoadUserDefinedFields(Database& db, std::vector<UserDefinedField>& fields);
// Adds declarations of names the log does not hold yet; a name held keeps its first declaration.
bool AddUserDefinedFields(Database& db, std::span<const UserDefinedField> fields);

} // namespace vardel
