/*
 * Stores the contact fields that have no column of their own as one row per field in
 * vardel_fields, and holds the SQL that creates, reads and changes that table. Bulk writes go
 * through KeptFieldInserter, which gathers rows in memory and sends a full batch as one statement,
 * so flush() must follow the last insert. Updates and deletes are noted by temporary triggers,
 * while the functions that put fields on existing contacts touch the contact row instead.
 * Functions that run several statements open no transaction, so a caller wanting all or nothing
 * must hold one.
 */
#include "core/storage/sqlite/KeptFieldTable.h"

#include <array>

namespace vardel {

namespace {

// A clustered key: a contact's fields sit together, are found by its number, and its
// name cannot repeat.
constexpr std::string_view kCreate =
    "CREATE TABLE IF NOT EXISTS vardel_fields(record INTEGER NOT NULL, "
    "name TEXT NOT NULL, value TEXT, PRIMARY KEY(record, name)) WITHOUT ROWID";
constexpr std::string_view kInsert = "INSERT INTO vardel_fields(record, name, value) VALUES";

// Declarations of user-defined fields sit under a record number no contact has: the log keeps them
// without a table of their own.
constexpr std::int64_t kDeclarationRecord = -1;

// No trigger on insert: fields are inserted with their new contact, whose own insert is noted,
// or in place of a contact's fields (ReplaceKeptFields), which notes the contact itself. A note per
// field would cost an import of 40-field records a temporary row for each of them.
constexpr std::array<std::string_view, 2> kWatch = {
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_kept_updated AFTER UPDATE ON main.vardel_fields "
    "WHEN new.record >= 0 BEGIN INSERT INTO vardel_store_touched VALUES(new.record); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_kept_deleted AFTER DELETE ON main.vardel_fields "
    "WHEN old.record >= 0 BEGIN INSERT INTO vardel_store_touched VALUES(old.record); END",
};

} // namespace

bool CreateKeptFieldTable(Database& db) {
    return db.execute(kCreate);
}

// A failed query counts as "0", so an unreadable schema looks the same as a missing table.
bool HasKeptFieldTable(Database& db) {
    return db.lastRowText("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='vardel_fields'")
               .value_or("0") != "0";
}

// The triggers can only be created once vardel_fields exists, and they write to
// vardel_store_touched, which the caller must create before they first fire.
std::span<const std::string_view> KeptFieldWatchStatements() {
    return kWatch;
}

namespace {

// Two rows give "... VALUES(?, ?, ?), (?, ?, ?)". The '?' are bound in order, so the values must
// lie row after row as record, name, value.
std::string insertRows(std::size_t rows) {
    std::string sql(kInsert);
    for (std::size_t i = 0; i < rows; ++i) {
        sql += i == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
    }
    return sql;
}

// Overwrites a string already held in the slot, so its buffer can be reused from batch to batch; a
// slot still holding null gets a new string.
void assignText(SqlValue& target, std::string_view text) {
    if (auto* held = std::get_if<std::string>(&target)) {
        held->assign(text);
    } else {
        target = std::string(text);
    }
}

} // namespace

KeptFieldInserter::KeptFieldInserter(Database& db)
    : m_single(db.query(insertRows(1))), m_batch(db.query(insertRows(kBatchRows))) {
    // 3 * 256 = 768 slots, the exact number of '?' in the batch statement.
    m_values.resize(3 * kBatchRows);
}

// True may only mean that the row is held: an error such as a repeated name can surface at a later
// insert() or at flush(). With 600 rows, two batches of 256 are written on the way and 88 wait for
// flush().
bool KeptFieldInserter::insert(std::int64_t record, std::string_view name, std::string_view value) {
    const std::size_t at = 3 * m_held;
    m_values[at] = record;
    assignText(m_values[at + 1], name);
    assignText(m_values[at + 2], value);
    if (++m_held < kBatchRows) {
        return true;
    }
    // Reset before the batch runs, so the next row starts at slot 0 whether or not the batch
    // succeeds.
    m_held = 0;
    return m_batch.execute(m_values);
}

// The batch statement fits only a full 256 rows, so the remainder goes out one row at a time.
// After a failure the rows still held are dropped.
bool KeptFieldInserter::flush() {
    SqlValues one(3);
    for (std::size_t row = 0; row < m_held; ++row) {
        for (std::size_t i = 0; i < 3; ++i) {
            one[i] = std::move(m_values[3 * row + i]);
        }
        if (!m_single.execute(one)) {
            m_held = 0;
            return false;
        }
    }
    m_held = 0;
    return true;
}

bool KeptFieldInserter::insert(std::int64_t record, std::span<const KeptField> fields) {
    for (const KeptField& field : fields) {
        if (!insert(record, field.name, field.value)) {
            return false;
        }
    }
    return true;
}

// The views handed to the sink last until the next step, so the sink must copy what it keeps. The
// condition leaves out the declarations stored under record -1.
bool LoadKeptFields(Database& db, const KeptFieldSink& sink) {
    Statement rows = db.query("SELECT record, name, value FROM vardel_fields WHERE record >= 0");
    if (!rows.ok()) {
        return false;
    }
    while (rows.next()) {
        sink(rows.integer(0), rows.textView(1), rows.textView(2));
    }
    return !rows.failed();
}

// When stepping fails midway, `fields` keeps the rows read so far, so use it only after true.
bool ReadKeptFields(Database& db, std::int64_t record, std::vector<KeptField>& fields) {
    fields.clear();
    Statement rows = db.query("SELECT name, value FROM vardel_fields WHERE record=?", {record});
    if (!rows.ok()) {
        return false;
    }
    while (rows.next()) {
        fields.push_back({rows.text(0), rows.text(1)});
    }
    return !rows.failed();
}

bool DeleteKeptFields(Database& db, std::int64_t record) {
    return db.execute("DELETE FROM vardel_fields WHERE record=?", {record});
}

// The old rows go first because (record, name) is the primary key and a name kept again would
// clash. Empty `fields` simply leaves the contact with none.
bool ReplaceKeptFields(Database& db, std::int64_t record, std::span<const KeptField> fields) {
    if (!DeleteKeptFields(db, record)) {
        return false;
    }
    KeptFieldInserter inserter(db);
    // Touching the contact notes it for memory, as no trigger follows inserted fields.
    return inserter.ok() && inserter.insert(record, fields) && inserter.flush() &&
           db.execute("UPDATE vardel SET record=record WHERE record=?", {record});
}

bool SetKeptFields(Database& db, std::span<const KeptFieldChange> changes) {
    // The EXISTS test turns a change for a vanished contact into an insert of no rows, which still
    // succeeds. An existing name has its value overwritten in place.
    Statement set = db.query("INSERT INTO vardel_fields(record, name, value) SELECT ?1, ?2, ?3 "
                             "WHERE EXISTS(SELECT 1 FROM vardel WHERE record=?1) "
                             "ON CONFLICT(record, name) DO UPDATE SET value=excluded.value");
    // Touching the contact notes it for memory, as no trigger follows inserted fields.
    Statement touch = db.query("UPDATE vardel SET record=record WHERE record=?");
    if (!set.ok() || !touch.ok()) {
        return false;
    }
    // Remembers the last contact touched, so a run of changes to one contact touches it once:
    // records 7, 7, 9 cause two touches. Unsorted changes still work and only touch more often.
    std::int64_t touched = -1;
    for (const KeptFieldChange& change : changes) {
        if (!set.execute({change.record, change.name, change.value})) {
            return false;
        }
        if (change.record != touched && !touch.execute({change.record})) {
            return false;
        }
        touched = change.record;
    }
    return true;
}

// Names must match byte for byte, in the upper case they are stored in. A name the contact lacks
// deletes nothing and is no failure.
bool RemoveKeptFields(Database& db, std::int64_t record, std::span<const std::string_view> names) {
    for (const std::string_view name : names) {
        if (!db.execute("DELETE FROM vardel_fields WHERE record=? AND name=?", {record, std::string(name)})) {
            return false;
        }
    }
    return true;
}

bool LoadUserDefinedFields(Database& db, std::vector<UserDefinedField>& fields) {
    fields.clear();
    Statement rows = db.query("SELECT name, value FROM vardel_fields WHERE record=?", {kDeclarationRecord});
    if (!rows.ok()) {
        return false;
    }
    while (rows.next()) {
        const std::string_view value = rows.textView(1);
        // Type and range share one value and are split at the first brace: "E{A,B}" gives "E" and
        // "{A,B}". Without a brace find() returns npos, which min() cuts to the length, so the
        // whole value is the type and the range is empty.
        const std::size_t brace = std::min(value.find('{'), value.size());
        fields.push_back(
            {rows.text(0), std::string(value.substr(0, brace)), std::string(value.substr(brace))});
    }
    return !rows.failed();
}

bool AddUserDefinedFields(Database& db, std::span<const UserDefinedField> fields) {
    for (const UserDefinedField& field : fields) {
        // Joined without a separator, so the range must be empty or begin with '{' for
        // LoadUserDefinedFields to split it again.
        if (!db.execute("INSERT OR IGNORE INTO vardel_fields(record, name, value) VALUES(?, ?, ?)",
                        {kDeclarationRecord, field.name, field.type + field.range})) {
            return false;
        }
    }
    return true;
}

} // namespace vardel
