/*
 * Reads contacts and their kept fields from SQLite into a ContactSink, and tracks which records
 * this connection writes. LoadForMemory accepts only a file whose answers would match a byte
 * comparison in memory, installs the temporary triggers and then passes on the whole log;
 * TakeTouchedRecords later collects the record numbers those triggers noted. Other readers go
 * through the log with a cursor, by a list of records, or by a search run in SQLite. They all fill
 * a StoredContactView that points into the current row, so a sink must copy whatever it keeps.
 */
#include "core/storage/sqlite/SqliteContacts.h"

#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteSearch.h"

#include <limits>

namespace vardel {

namespace {

// Writes through this connection are noted here by temporary triggers, which live with the
// connection and leave the file untouched; a rolled-back write takes its notes with it.
constexpr std::string_view kWatchStatements[] = {
    "CREATE TEMP TABLE IF NOT EXISTS vardel_store_touched(record INTEGER)",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_inserted AFTER INSERT ON main.vardel BEGIN "
    "INSERT INTO vardel_store_touched VALUES(new.record); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_updated AFTER UPDATE ON main.vardel BEGIN "
    "INSERT INTO vardel_store_touched VALUES(old.record); INSERT INTO vardel_store_touched "
    "VALUES(new.record); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_deleted AFTER DELETE ON main.vardel BEGIN "
    "INSERT INTO vardel_store_touched VALUES(old.record); END",
    "DELETE FROM temp.vardel_store_touched",
};

// The table as this program creates it, in the form SQLite keeps it in sqlite_master.
const std::string& createdVardelSchema() {
    // Built once, by creating the table in a memory database and reading back its stored text. The
    // constant itself would not compare equal, as SQLite drops IF NOT EXISTS from what it stores.
    // If any step fails the text stays empty, and fileIsExactFor then refuses every file.
    static const std::string schema = [] {
        Database memory = Database::open(":memory:");
        for (const TableDefinition& table : kTables) {
            if (table.name == "vardel") {
                memory.update(table.createStatement);
            }
        }
        Statement sql = memory.query("SELECT sql FROM sqlite_master WHERE type='table' AND name='vardel'");
        return sql.next() ? sql.text(0) : std::string();
    }();
    return schema;
}

// No row and a failed statement both give the empty text, which matches neither "UTF-8" nor "0",
// so a failing check in fileIsExactFor counts as not exact.
std::string firstText(Database& db, std::string_view sql) {
    Statement statement = db.query(sql);
    return statement.next() ? statement.text(0) : std::string();
}

// Another encoding or collation, an index (whose order could reach the result's ties) or a table
// of another shape would make SQLite answer differently from memory's byte comparison.
bool fileIsExactFor(Database& db) {
    // The test for an empty schema matters: without it, a file lacking the table would compare
    // empty with empty and pass. The last query looks for a temporary object called vardel, which
    // would hide the file's table from statements that do not write main.vardel.
    return firstText(db, "PRAGMA encoding") == "UTF-8" && !createdVardelSchema().empty() &&
           firstText(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='vardel'") ==
               createdVardelSchema() &&
           firstText(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name='vardel' "
                         "COLLATE NOCASE") == "0" &&
           firstText(db, "SELECT COUNT(*) FROM sqlite_temp_master WHERE name='vardel' COLLATE NOCASE") == "0";
}

// A row of "SELECT * FROM vardel" as the sink takes it.
void viewRowOf(const Statement& row, StoredContactView& view) {
    // Stays true only while each text column is TEXT or NULL; one number or blob among them clears
    // it for the row.
    view.plainTexts = true;
    // Columns are read by position, so the query must return them in the order the table declares
    // them, with the record number straight after the texts.
    for (int column = 0; column < kContactTextCount; ++column) {
        const auto at = static_cast<std::size_t>(column);
        const Statement::Cell cell = row.cell(column);
        view.null[at] = cell.type == Statement::Type::Null;
        view.texts[at] = cell.text;
        view.plainTexts = view.plainTexts && (view.null[at] || cell.type == Statement::Type::Text);
    }
    // The type is read before the number, which may convert the value.
    view.recordIsNumber = row.type(kContactTextCount) == Statement::Type::Integer;
    view.record = row.integer(kContactTextCount);
    // Filled only when the record is not stored as an integer, and then holds its bytes as text.
    view.recordText = view.recordIsNumber ? std::string_view() : row.textView(kContactTextCount);
}

} // namespace

bool FileIsExact(Database& db) {
    return fileIsExactFor(db);
}

// The notes table comes first, as the triggers write to it, and the closing DELETE drops notes
// left from before. IF NOT EXISTS allows repeated calls. If vardel_fields is created only later,
// its writes go unnoted until this runs again.
bool WatchWrites(Database& db) {
    for (const std::string_view statement : kWatchStatements) {
        if (!db.execute(statement)) {
            return false;
        }
    }
    if (HasKeptFieldTable(db)) {
        for (const std::string_view statement : KeptFieldWatchStatements()) {
            if (!db.execute(statement)) {
                return false;
            }
        }
    }
    return true;
}

void ViewRow(const Statement& row, StoredContactView& view) {
    viewRowOf(row, view);
}

// `sql` must select whole vardel rows, as viewRowOf reads by position. On false the sink may
// already have received some rows.
bool ReadContactRows(Database& db, std::string_view sql, const SqlValues& values, ContactSink& sink) {
    Statement rows = db.query(sql, values);
    if (!rows.ok()) {
        return false;
    }
    StoredContactView view;
    while (rows.next()) {
        viewRowOf(rows, view);
        sink.contact(view);
    }
    return !rows.failed();
}

namespace {

// Steps through every contact, in the table's order or in record order each with its kept fields.
class SqliteContactCursor final : public ContactCursor {
public:
    SqliteContactCursor(Database& db, bool withKeptFields) : m_db(db) {
        if (!withKeptFields) {
            m_rows = db.query("SELECT * FROM vardel");
            m_failed = !m_rows.ok();
        } else {
            // Both queries run in record order so that read() can merge them in a single pass,
            // without a lookup for each contact.
            m_rows = db.query("SELECT * FROM vardel ORDER BY record");
            m_keptTable = HasKeptFieldTable(db);
            // Both in record order: the contacts by their key, the kept fields by theirs (record, name).
            if (m_keptTable) {
                m_kept = db.query(
                    "SELECT record, name, value FROM vardel_fields WHERE record >= 0 ORDER BY record, name");
            }
            m_failed = !m_rows.ok() || (m_keptTable && !m_kept.ok());
            // Steps to the first kept field now, since read() expects m_kept to stand on a row not
            // yet delivered. Should this step fail, read() reports it once the contacts are
            // through.
            m_keptAhead = !m_failed && m_keptTable && m_kept.next();
        }
        if (m_failed) {
            // Copied at once, because another statement on the same connection may replace the
            // last error before failure() is asked.
            m_failure = m_db.lastError();
        }
    }

    // True means that `count` contacts were delivered and more may follow. With 5 contacts and a
    // count of 2, the calls deliver 2, 2 and 1 and return true, true, false; contacts delivered
    // before a false are still valid. Later calls return false at once.
    bool read(ContactSink& sink, std::size_t count) override {
        if (m_failed || m_done) {
            return false;
        }
        for (std::size_t n = 0; n < count; ++n) {
            if (!m_rows.next()) {
                m_done = true;
                // A kept-field error merely clears m_keptAhead while contacts are being read, so
                // it has to be looked for here at the end.
                m_failed = m_rows.failed() || (m_keptTable && m_kept.failed());
                if (m_failed) {
                    m_failure = m_db.lastError();
                }
                return false;
            }
            viewRowOf(m_rows, m_view);
            sink.contact(m_view);
            // Fields of contacts no longer in the log are passed over.
            while (m_keptAhead && m_kept.integer(0) < m_view.record) {
                m_keptAhead = m_kept.next();
            }
            // Contacts 3 and 7 with kept fields of 3, 5 and 7: contact 3 takes its own and stops
            // at 5; for contact 7 the loop above skips 5, and this one delivers 7. The kept row
            // that ends the loop stays current for the next contact.
            while (m_keptAhead && m_kept.integer(0) == m_view.record) {
                sink.keptField(m_view.record, m_kept.textView(1), m_kept.textView(2));
                m_keptAhead = m_kept.next();
            }
        }
        return true;
    }

    // Empty while reading and after a normal end, so this is what tells the end of the log from an
    // error once read() returns false.
    std::optional<std::string> failure() const override { return m_failure; }

private:
    // Held by reference, so the database must outlive the cursor and stay at the same address.
    Database& m_db;
    Statement m_rows;
    Statement m_kept;
    bool m_keptTable = false;
    // True while m_kept stands on a row that has not been delivered or skipped.
    bool m_keptAhead = false;
    bool m_failed = false;
    bool m_done = false;
    std::optional<std::string> m_failure;
    StoredContactView m_view;
};

} // namespace

// A cursor is returned even when its queries could not be prepared; failure() is then set and
// read() gives false.
std::unique_ptr<ContactCursor> OpenContactCursor(Database& db, bool withKeptFields) {
    return std::make_unique<SqliteContactCursor>(db, withKeptFields);
}

bool ReadContactsWithKeptFields(Database& db, ContactSink& sink) {
    SqliteContactCursor cursor(db, true);
    // The count is the largest possible, so one call normally runs through the whole log and
    // returns false at its end.
    while (cursor.read(sink, std::numeric_limits<std::size_t>::max())) {
    }
    return !cursor.failure();
}

// Contacts arrive in the order of `records`, and a number given twice is delivered twice. A
// failure makes the result false, but the remaining records are still read. A caller's open
// transaction is used as it is and not ended here.
bool ReadContactsByRecord(Database& db, std::span<const std::int64_t> records, ContactSink& sink) {
    Statement read = db.query("SELECT * FROM vardel WHERE record=?");
    if (!read.ok()) {
        return false;
    }
    // One read transaction for all the rows: the file is locked once, not once per row.
    const bool reading = !db.inTransaction() && db.execute("BEGIN");
    bool ok = true;
    const bool keptTable = HasKeptFieldTable(db);
    std::vector<KeptField> kept;
    StoredContactView view;
    for (const std::int64_t record : records) {
        if (!read.rebind({SqlValue(record)})) {
            ok = false;
            continue;
        }
        // A record no longer in the log gives no row and no error: it is passed over and the
        // result stays true.
        if (read.next()) {
            viewRowOf(read, view);
            sink.contact(view);
            if (keptTable) {
                // ReadKeptFields stands before && so that it runs even after an earlier failure;
                // the other way round, later contacts would be sent with the previous contact's
                // fields.
                ok = ReadKeptFields(db, record, kept) && ok;
                for (const KeptField& field : kept) {
                    sink.keptField(record, field.name, field.value);
                }
            }
        } else if (read.failed()) {
            ok = false;
        }
    }
    // Ends only the transaction begun here. The rollback keeps a failed COMMIT from leaving it
    // open, and as nothing was written, the result does not change.
    if (reading && !db.execute("COMMIT")) {
        db.execute("ROLLBACK");
    }
    return ok;
}

// An empty list means nothing was written; nullopt means the notes could not be read or cleared.
// DISTINCT is needed because one update of a contact notes its number twice, as old and as new.
std::optional<std::vector<std::int64_t>> TakeTouchedRecords(Database& db) {
    std::vector<std::int64_t> records;
    Statement touched = db.query("SELECT DISTINCT record FROM temp.vardel_store_touched");
    while (touched.next()) {
        records.push_back(touched.integer(0));
    }
    if (!touched.ok() || touched.failed()) {
        return std::nullopt;
    }
    // Clearing comes after reading, so if it fails the notes are still there for the next call.
    if (!records.empty() && !db.execute("DELETE FROM temp.vardel_store_touched")) {
        return std::nullopt;
    }
    return records;
}

bool LoadForMemory(Database& db, ContactSink& sink) {
    // The triggers are in place before the first row is read, so writes made through this
    // connection from then on are noted. On false after this point the sink may hold part of the
    // log and should not be used.
    if (!db.isOpen() || !fileIsExactFor(db) || !WatchWrites(db)) {
        return false;
    }
    // The highest record number is at hand at once and never below the number of contacts.
    sink.expect(static_cast<std::size_t>(
        std::max<long long>(0, std::atoll(firstText(db, "SELECT MAX(record) FROM vardel").c_str()))));
    // Contacts come first and kept fields second, so the sink can match each field to a contact it
    // already has.
    return ReadContactRows(db, "SELECT * FROM vardel", {}, sink) && ReadEveryKeptField(db, sink);
}

// A log without the table simply has no kept fields, which is success. Unlike the cursor, this
// does not skip fields whose contact is gone, so the sink may be given a record number it does not
// know.
bool ReadEveryKeptField(Database& db, ContactSink& sink) {
    if (!HasKeptFieldTable(db)) {
        return true;
    }
    return LoadKeptFields(db, [&sink](std::int64_t record, std::string_view name, std::string_view value) {
        sink.keptField(record, name, value);
    });
}

// Lets SQLite do the search and delivers the matching contacts without their kept fields.
bool SqliteSearchFallback::select(int fieldIndex, std::string_view typeLabel, std::string_view text,
                                  ContactSink& sink) {
    const SearchStatement statement = BuildSearchStatement(fieldIndex, typeLabel, text);
    return ReadContactRows(m_db, statement.boundText,
                           SqlValues(statement.values.begin(), statement.values.end()), sink);
}

// Counted in bytes, not characters, so a pattern with accented letters reaches the limit sooner.
std::size_t SqliteSearchFallback::patternLimit() const {
    return static_cast<std::size_t>(m_db.likePatternLimit());
}

} // namespace vardel
