/*
 * Stores extra name and value pairs of contacts in the table vardel_fields, one row per record
 * number and name. Contacts use numbers from 0 up, while declarations of user-defined fields share
 * the table under -1, so reads over many records must filter by number. The table has to exist
 * before the other calls run. A failure comes back as false, and nothing here undoes rows already
 * written.
 */
#include "core/store/KeptFieldTable.h"

#include <array>

namespace vardel {

namespace {

// A clustered key: a contact's fields sit together, are found by its number, and its
// name cannot repeat.
constexpr std::string_view kCreate =
    "CREATE TABLE IF NOT EXISTS vardel_fields(record INTEGER NOT NULL, "
    "name TEXT NOT NULL, value TEXT, PRIMARY KEY(record, name)) WITHOUT ROWID";
// A name given twice for one record overwrites the earlier value instead of failing on the primary
// key. Names differing only in letter case stay separate rows.
constexpr std::string_view kInsert =
    "INSERT OR REPLACE INTO vardel_fields(record, name, value) VALUES(?, ?, ?)";

// Declarations of user-defined fields sit under a record number no contact has: the log keeps them
// without a table of their own.
constexpr std::int64_t kDeclarationRecord = -1;

// Temporary triggers belong to one connection, so each connection has to run these itself. They
// put the number of a contact whose fields change into vardel_store_touched; the test for 0 or
// more keeps declarations out.
constexpr std::array<std::string_view, 3> kWatch = {
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_kept_inserted AFTER INSERT ON main.vardel_fields "
    "WHEN new.record >= 0 BEGIN INSERT INTO vardel_store_touched VALUES(new.record); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_kept_updated AFTER UPDATE ON main.vardel_fields "
    "WHEN new.record >= 0 BEGIN INSERT INTO vardel_store_touched VALUES(new.record); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_kept_deleted AFTER DELETE ON main.vardel_fields "
    "WHEN old.record >= 0 BEGIN INSERT INTO vardel_store_touched VALUES(old.record); END",
};

} // namespace

bool CreateKeptFieldTable(Database& db) {
    return db.execute(kCreate);
}

bool HasKeptFieldTable(Database& db) {
    return db.lastRowText("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='vardel_fields'")
               .value_or("0") != "0";
}

std::span<const std::string_view> KeptFieldWatchStatements() {
    return kWatch;
}

KeptFieldInserter::KeptFieldInserter(Database& db) : m_insert(db.query(kInsert)) {
    m_values.resize(3);
}

bool KeptFieldInserter::insert(std::int64_t record, std::string_view name, std::string_view value) {
    m_values[0] = record;
    // A slot that already holds a string is assigned in place, which reuses its memory over a long
    // run of inserts.
    if (auto* held = std::get_if<std::string>(&m_values[1])) {
        held->assign(name);
    } else {
        m_values[1] = std::string(name);
    }
    if (auto* held = std::get_if<std::string>(&m_values[2])) {
        held->assign(value);
    } else {
        m_values[2] = std::string(value);
    }
    return m_insert.execute(m_values);
}

bool KeptFieldInserter::insert(std::int64_t record, std::span<const KeptField> fields) {
    for (const KeptField& field : fields) {
        if (!insert(record, field.name, field.value)) {
            return false;
        }
    }
    return true;
}

bool LoadKeptFields(Database& db, const KeptFieldSink& sink) {
    Statement rows = db.query("SELECT record, name, value FROM vardel_fields WHERE record >= 0");
    if (!rows.ok()) {
        return false;
    }
    while (rows.next()) {
        sink(rows.integer(0), rows.textView(1), rows.textView(2));
    }
    // The loop ends at the last row and on an error alike; failed() tells them apart. The sink may
    // have received rows before a false result.
    return !rows.failed();
}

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

bool ReplaceKeptFields(Database& db, std::int64_t record, std::span<const KeptField> fields) {
    // Deleting first drops names missing from the new fields, which the insert alone would leave
    // standing.
    if (!DeleteKeptFields(db, record)) {
        return false;
    }
    KeptFieldInserter inserter(db);
    return inserter.ok() && inserter.insert(record, fields);
}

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
        // "E{A,B}" splits into type "E" and range "{A,B}". Without a brace, find gives npos,
        // clamped to the length so that "N" gets an empty range; substr would throw on npos.
        const std::size_t brace = std::min(value.find('{'), value.size());
        fields.push_back(
            {rows.text(0), std::string(value.substr(0, brace)), std::string(value.substr(brace))});
    }
    return !rows.failed();
}

bool AddUserDefinedFields(Database& db, std::span<const UserDefinedField> fields) {
    for (const UserDefinedField& field : fields) {
        // An existing declaration of the same name stays, unlike with kInsert. Type and range are
        // stored joined, so a type must hold no brace and a non-empty range must start with one to
        // be split again on loading.
        if (!db.execute("INSERT OR IGNORE INTO vardel_fields(record, name, value) VALUES(?, ?, ?)",
                        {kDeclarationRecord, field.name, field.type + field.range})) {
            return false;
        }
    }
    return true;
}

} // namespace vardel
