/*
 * Builds a random SQLite log, changes it and searches it, holding what RunSearch finds against
 * what the statement from BuildSearchStatement returns. An answer is a success flag and an ordered
 * list of record numbers, so a different order counts as a disagreement too. runLog() creates the
 * table first, because inserting contacts depends on the file kind kept there, then fills it and
 * loads the store. Each step may write, may reload, and then compares; a write otherwise reaches
 * memory through the sync at the start of RunSearch. One ContactSearch serves the whole log, so a
 * search can build on the one before.
 */
#pragma once

#include "core/search/ContactSearch.h"
#include "core/search/SearchQuery.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteSearch.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactStore.h"
#include "support/StorageAccess.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vardel::testing {

// Random logs and random searches, each answered twice: by SQLite running the search's own
// statement, and by the search in memory. Between searches the log is written to as the program
// writes to it, and now and then a text is typed one byte after another so that the previous
// hits are refined. runLog() describes the first disagreement, or returns nothing.
class SearchDifferential {
public:
    // contacts is the upper bound for the log's starting size and must be at least 1, since it is
    // used as a divisor. Later writes can take the log past it. With steps at 0 only the file
    // checks run.
    struct Settings {
        int contacts = 60;
        int steps = 150;
        bool foreignFiles = true; // now and then a file memory cannot answer for
    };

    // The seed starts the generator and is also kept by itself, because the failure texts print
    // it.
    explicit SearchDifferential(std::uint32_t seed) : m_seed(seed), m_random(seed) {}

    // An empty string means every comparison agreed. A second call on the same object makes a new
    // log but goes on with the same generator and comparison count.
    std::string runLog(const Settings& settings) {
        Database db = Database::open(":memory:");
        // Without foreign files no kind is drawn at all, and the log is a plain program file.
        const FileKind kind = settings.foreignFiles ? pickFileKind() : FileKind::Program;
        createTable(db, kind);
        // Gives 1 up to settings.contacts, so 1 to 60 by default. The log never starts empty,
        // which the blob update below needs to have a row to change.
        const int contacts = 1 + static_cast<int>(m_random() % static_cast<unsigned>(settings.contacts));
        for (int i = 0; i < contacts; ++i) {
            insertContact(db);
        }
        // One blob in one row is enough to make the whole file one that memory must decline. It
        // has to be written before the store is loaded, or the check on answersFromMemory() would
        // not see it.
        if (kind == FileKind::WithBlob) {
            db.execute("UPDATE vardel SET note = X'00FF41' WHERE record = (SELECT MIN(record) FROM vardel)");
        }
        if (chance(5)) {
            // A short limit makes "pattern too complex" failures common.
            sqlite3_limit(db.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH,
                          4 + static_cast<int>(m_random() % 20));
        }
        ContactStore store;
        LoadStore(store, db);
        // The foreign kinds must be refused. Their searches are still compared afterwards, with
        // the SQLite fallback that RunSearch passes along.
        if (kind != FileKind::Program && kind != FileKind::ProgramWithRecordGaps &&
            store.answersFromMemory()) {
            return describeFile("memory claims to answer for a file it cannot", kind);
        }
        // The opposite mistake would hide itself: if memory declined a file it should handle, the
        // fallback could answer in its place and the two sides would agree without testing
        // anything.
        if ((kind == FileKind::Program || kind == FileKind::ProgramWithRecordGaps) &&
            !store.answersFromMemory()) {
            return describeFile("memory refuses this program's own file", kind);
        }
        // Declared outside the loop so that what it remembers of one search is still there for the
        // next, across writes and reloads.
        ContactSearch search;
        for (int step = 0; step < settings.steps; ++step) {
            if (chance(10)) {
                write(db);
            }
            // A full reload now and then mixes with the usual path, where only the touched records
            // are taken in, so both ways of filling the store are compared.
            if (chance(60)) {
                LoadStore(store, db);
            }
            const int field = pickField();
            const std::string type = pickType();
            const std::string text = pickText(db);
            if (chance(4)) {
                // Typed one byte at a time, then taken back a little.
                for (std::size_t length = 1; length <= text.size(); ++length) {
                    // Prefixes are cut by bytes, not characters, so a two-byte letter is first
                    // searched for as its lone first byte. An empty text makes no comparison in
                    // this branch.
                    if (std::string failure = compare(db, store, search, field, type, text.substr(0, length));
                        !failure.empty()) {
                        return failure;
                    }
                }
                // Between none and all of the bytes are taken back; the + 1 makes the whole length
                // possible.
                const std::size_t back = text.empty() ? 0 : m_random() % (text.size() + 1);
                // The test reads the old length and the body sees it one smaller. With 5 bytes and
                // back at 2, the prefixes searched are 4 and then 3 bytes long. With back at 5 the
                // last one is empty and the loop still ends, because 0 > 0 is false.
                for (std::size_t length = text.size(); length-- > text.size() - back;) {
                    if (std::string failure = compare(db, store, search, field, type, text.substr(0, length));
                        !failure.empty()) {
                        return failure;
                    }
                }
            } else if (std::string failure = compare(db, store, search, field, type, text);
                       !failure.empty()) {
                return failure;
            }
        }
        return {};
    }

    // Counts every prefix typed or taken back as a search of its own, and includes the one that
    // failed.
    long long comparisons() const { return m_comparisons; }

private:
    // describeFile() prints these by number, so the order matters when reading a failure: kind 4
    // is Utf16, for example.
    enum class FileKind { Program, ProgramWithRecordGaps, WithIndex, NoCaseDate, Utf16, Untyped, WithBlob };

    // The defaulted comparison covers the flag, the records and their order. A failed search that
    // still carried hits would differ from SQLite's failure, whose records are cleared.
    struct Answer {
        bool ok = false;
        std::vector<std::string> records;
        bool operator==(const Answer&) const = default;
    };

    // True about once in oneIn calls, which must be at least 1. Each call uses up one number, so
    // adding or moving a call changes everything drawn after it for the same seed.
    bool chance(int oneIn) { return m_random() % static_cast<unsigned>(oneIn) == 0; }

    // The list must not be empty, as its size is the divisor. The result refers into the list and
    // lives no longer than it does.
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[m_random() % items.size()];
    }

    // Out of 12, the five foreign kinds get one share each, files with record gaps get three and
    // plain program files the remaining four. Most logs therefore test memory itself and not the
    // fallback.
    FileKind pickFileKind() {
        switch (m_random() % 12) {
        case 0:
            return FileKind::WithIndex;
        case 1:
            return FileKind::NoCaseDate;
        case 2:
            return FileKind::Utf16;
        case 3:
            return FileKind::Untyped;
        case 4:
            return FileKind::WithBlob;
        case 5:
        case 6:
        case 7:
            return FileKind::ProgramWithRecordGaps;
        default:
            return FileKind::Program;
        }
    }

    // Taken from the program's own table definitions, so the test's table follows any change made
    // to the schema.
    static std::string programSchema() {
        for (const TableDefinition& table : kTables) {
            if (table.name == "vardel") {
                return std::string(table.createStatement);
            }
        }
        return {};
    }

    void createTable(Database& db, FileKind kind) {
        // Kept for insertContact(), which chooses record numbers by it, so this must run before
        // the first insert.
        m_kind = kind;
        switch (kind) {
        case FileKind::Utf16:
            db.execute("PRAGMA encoding = 'UTF-16le'");
            db.update(programSchema());
            break;
        case FileKind::NoCaseDate: {
            std::string schema = programSchema();
            // The 9 is the length of "date TEXT". If the schema stops containing that text, find()
            // returns npos and replace() throws, so a changed schema shows up here at once.
            schema.replace(schema.find("date TEXT"), 9, "date TEXT COLLATE NOCASE");
            db.update(schema);
            break;
        }
        case FileKind::Untyped:
            // Columns without a declared type have no text affinity, so SQLite stores values as
            // they are bound and converts none of them to text.
            db.update(
                "CREATE TABLE vardel(callsign, frequency, mode, readability, strength, qslsent, band, radio, "
                "antenna, name, location, country, time, date, note, contacttype, category, record "
                "INTEGER PRIMARY KEY)");
            break;
        case FileKind::WithIndex:
            db.update(programSchema());
            // With an index SQLite may visit rows in another order than the table's own, which
            // shows wherever a statement leaves the order of equal rows open.
            db.update(m_random() % 2 ? "CREATE INDEX byCallsign ON vardel(callsign)"
                                     : "CREATE INDEX byDate ON vardel(date, time DESC)");
            break;
        default:
            db.update(programSchema());
            break;
        }
        // Fields kept beside the columns are searched too.
        CreateKeptFieldTable(db);
    }

    // Pieces texts are made of: quotes, wildcards, letters of both cases, non-ASCII characters,
    // and bytes that are not UTF-8 at all.
    const std::vector<std::string>& pieces() {
        // Built once and shared by all instances. Entries with a zero byte give their length
        // explicitly, since a plain literal would end at that byte. Words come in several cases
        // because SQLite's LIKE by default ignores case for ASCII letters only.
        static const std::vector<std::string> kPieces = {"G4ABC",
                                                         "g4abc",
                                                         "MG4",
                                                         "G4X",
                                                         "Fred",
                                                         "fred",
                                                         "FRED",
                                                         "O'Neil",
                                                         "O''Neil",
                                                         "'",
                                                         "''",
                                                         "a%b",
                                                         "100%",
                                                         "_x_",
                                                         "a_b",
                                                         "%",
                                                         "_",
                                                         "7.1",
                                                         "14.2",
                                                         "3.750",
                                                         "1",
                                                         "9",
                                                         "0",
                                                         " ",
                                                         "\n",
                                                         "\r\n",
                                                         "é",
                                                         "É",
                                                         "école",
                                                         "ÉCOLE",
                                                         "straße",
                                                         "STRASSE",
                                                         "日本",
                                                         "😀",
                                                         "Ω",
                                                         "ω",
                                                         "ÿ",
                                                         "\xC3\xA9\x80",
                                                         "\x80",
                                                         "\xC3",
                                                         "a\xC3",
                                                         "\xE0\x83\xA9",
                                                         "\xED\xA0\x80",
                                                         "\xEF\xBF\xBD",
                                                         "\xEF\xBF\xBE",
                                                         "\xF8\x88\x80\x80\x80",
                                                         "\xFF",
                                                         "\xFE",
                                                         "\xC0\x80",
                                                         "\xC1\xBF",
                                                         "\xF4\x90\x80\x80",
                                                         std::string("a\0b", 3),
                                                         std::string(1, '\0'),
                                                         std::string("G4\0ABC", 6),
                                                         "Leeds",
                                                         "leeds",
                                                         "York",
                                                         "Police",
                                                         "Amateur",
                                                         "Netherlands",
                                                         "SSB",
                                                         "CW",
                                                         "20m",
                                                         "Dipole",
                                                         "IC-7300",
                                                         "abc",
                                                         "ABC",
                                                         "x",
                                                         "X",
                                                         "z",
                                                         "[",
                                                         "`",
                                                         "@"};
        return kPieces;
    }

    // Joins 0 to 3 parts, so about one text in four is empty.
    std::string randomText() {
        std::string text;
        const int parts = static_cast<int>(m_random() % 4);
        for (int i = 0; i < parts; ++i) {
            if (chance(3)) {
                // The literal holds 20 characters, so the remainder must stay 20 to reach each of
                // them and leave out the closing zero.
                text += static_cast<char>("aAbBgG4_%' xyzXYZ.-:"[m_random() % 20]);
            } else {
                text += pick(pieces());
            }
        }
        return text;
    }

    // NULL comes up once in 7. For a date, 5 in 7 values come from the list below and the last 1
    // in 7 is free text; times work the same way.
    SqlValue randomValue(ContactField field) {
        if (chance(7)) {
            return nullptr;
        }
        // The repeated date makes ties likely, so contacts often have to be ordered by something
        // else. The near misses, a character short, a character long or ending in a zero byte,
        // test code that expects every date to have the same shape.
        static const std::vector<std::string> kDates = {"2012-03-13",
                                                        "2012-03-13",
                                                        "2012-03-14",
                                                        "2011-12-31",
                                                        "2012-3-5",
                                                        "",
                                                        "2012-03-13x",
                                                        "2012-03-1",
                                                        "20120313",
                                                        "abc",
                                                        std::string("2012-03-13\0", 11),
                                                        "\xC3\xA9",
                                                        "2012-03-13 ",
                                                        "2012-03-1300000"};
        static const std::vector<std::string> kTimes = {
            "09:05", "09:05", "12:00",    "00:00", "23:59",
            "9:5",   "",      "09:05:00", "0905",  std::string("09:05\0", 6),
            "09:0"};
        if (field == ContactField::Date && !chance(6)) {
            return pick(kDates);
        }
        if (field == ContactField::Time && !chance(6)) {
            return pick(kTimes);
        }
        return randomText();
    }

    // Goes through the columns by number, so values line up with kContactColumns, which
    // insertContact() names in the same order.
    SqlValues randomContact() {
        SqlValues values;
        for (int column = 0; column < kContactTextCount; ++column) {
            values.push_back(randomValue(static_cast<ContactField>(column)));
        }
        return values;
    }

    // Builds the column names and the question marks side by side. An extra column must be added
    // to both and to the values, in the same place, or the binding shifts.
    void insertContact(Database& db) {
        std::string columns;
        std::string marks;
        for (int column = 0; column < kContactTextCount; ++column) {
            columns += std::string(column == 0 ? "" : ", ") + std::string(kContactColumns[column]);
            marks += column == 0 ? "?" : ", ?";
        }
        SqlValues values = randomContact();
        // Record numbers out of insertion order put the table's own order apart from the order
        // the contacts were added in.
        if (m_kind == FileKind::ProgramWithRecordGaps && chance(2)) {
            columns += ", record";
            marks += ", ?";
            values.emplace_back(static_cast<std::int64_t>(1 + m_random() % 100000));
        }
        // A drawn record number may already be taken. IGNORE then skips the row instead of failing
        // the run.
        db.execute("INSERT OR IGNORE INTO vardel(" + columns + ") VALUES(" + marks + ")", values);
        // After a skipped insert the last row id would still be that of an earlier contact, and
        // the fields would be attached to the wrong one.
        if (db.changes() > 0) {
            keepFields(db, db.lastInsertRowId());
        }
    }

    // Some of the kept fields the search offers, with the same random texts as the columns.
    void keepFields(Database& db, std::int64_t record) {
        // Search fields from kFirstKeptSearchField on live in vardel_fields and not in a column.
        // About half are written on each call, replacing any value the record already had.
        for (std::size_t field = kFirstKeptSearchField; field < kSearchFields.size(); ++field) {
            if (chance(2)) {
                db.execute("INSERT OR REPLACE INTO vardel_fields(record, name, value) VALUES(?, ?, ?)",
                           {record, std::string(kSearchFields[field].keptField), randomText()});
            }
        }
        // As the program's own writes do: inserted fields reach memory through their contact.
        db.execute("UPDATE vardel SET record=record WHERE record=?", {record});
    }

    std::vector<std::int64_t> records(Database& db) {
        std::vector<std::int64_t> found;
        Statement rows = db.query("SELECT record FROM vardel");
        while (rows.next()) {
            found.push_back(rows.integer(0));
        }
        return found;
    }

    // The writes the program makes: one contact added, edited or deleted, many added at once as
    // an import adds them, and now and then a transaction that is rolled back.
    void write(Database& db) {
        // Read before anything is written, so the picks below hit contacts that exist.
        const std::vector<std::int64_t> existing = records(db);
        const unsigned what = m_random() % 6;
        // An empty log always gets a contact, which also keeps pick() away from an empty list in
        // the branches below.
        if (what == 0 || existing.empty()) {
            insertContact(db);
        } else if (what == 5) {
            Transaction transaction(db);
            // All 70 are committed together, so memory meets them as one large batch. The update
            // then gives about a third of the log the same date, making many ties.
            for (int i = 0; i < 70; ++i) {
                insertContact(db);
            }
            db.execute("UPDATE vardel SET date = ? WHERE record % 3 = 0", {randomValue(ContactField::Date)});
            transaction.commit();
        } else if (what == 1) {
            // Drawn once and copied, so both deletes hit the same contact and no kept fields stay
            // behind for a later contact with that number.
            const std::int64_t record = pick(existing);
            db.execute("DELETE FROM vardel WHERE record = ?", {record});
            db.execute("DELETE FROM vardel_fields WHERE record = ?", {record});
        } else if (what == 2) {
            // There is no commit here, so the insert and the delete are undone when the
            // transaction goes out of scope. Memory must end up showing neither.
            Transaction transaction(db);
            insertContact(db);
            db.execute("DELETE FROM vardel WHERE record = ?", {pick(existing)});
        } else if (what == 3 && chance(2)) {
            keepFields(db, pick(existing));
        } else {
            // Reached by one of the six draws and by half of another. The new value may be NULL,
            // so edits also empty cells.
            const int column = static_cast<int>(m_random() % kContactTextCount);
            db.execute("UPDATE vardel SET " + std::string(kContactColumns[column]) + " = ? WHERE record = ?",
                       {randomValue(static_cast<ContactField>(column)), pick(existing)});
        }
    }

    // Once in 25 the number lies just outside the list, at -1 or one past the end, to check that
    // both sides treat an unknown field alike.
    int pickField() {
        if (chance(25)) {
            return chance(2) ? -1 : static_cast<int>(kSearchFields.size());
        }
        return static_cast<int>(m_random() % kSearchFields.size());
    }

    std::string pickType() {
        if (chance(40)) {
            return "sounds like"; // no such label: the statement compares the column's truth
        }
        return std::string(kSearchTypes[m_random() % kSearchTypes.size()]);
    }

    std::string someStoredText(Database& db) {
        // The typeof test leaves out NULLs and blobs. If the chosen column holds no text at all, a
        // random text stands in.
        const int column = static_cast<int>(m_random() % kContactTextCount);
        Statement rows =
            db.query("SELECT " + std::string(kContactColumns[column]) + " FROM vardel WHERE typeof(" +
                     std::string(kContactColumns[column]) + ") = 'text' ORDER BY random() LIMIT 1");
        return rows.next() ? rows.text(0) : randomText();
    }

    // Five draws in nine start from a stored text, because purely random texts would seldom find
    // anything and two empty answers prove little.
    std::string pickText(Database& db) {
        std::string text;
        switch (m_random() % 9) {
        case 0:
            return {};
        case 1:
            return randomText();
        case 2: {
            text.resize(1 + m_random() % 4);
            for (char& c : text) {
                // Zero bytes are drawn separately, about one in 8; the other bytes run from 1 to
                // 255 and seldom form valid UTF-8.
                c = static_cast<char>(chance(8) ? 0 : 1 + m_random() % 255);
            }
            return text;
        }
        case 3:
            // 20 to 29 letters, more than many of the pattern limits runLog() may set, so this
            // text often makes a limited search fail.
            return std::string(20 + m_random() % 10, 'a');
        default:
            text = someStoredText(db);
            break;
        }
        // Keeps at least one byte: with 5 bytes and from at 3, the piece is 1 or 2 bytes long. The
        // cut may fall inside a character.
        if (!text.empty() && chance(2)) {
            const std::size_t from = m_random() % text.size();
            text = text.substr(from, 1 + m_random() % (text.size() - from));
        }
        if (chance(3)) {
            for (char& c : text) {
                if (chance(2) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                    // ASCII upper and lower case differ only in this bit: 'a' is 0x61 and 'A' is
                    // 0x41. The range test keeps other bytes from being changed.
                    c = static_cast<char>(c ^ 0x20);
                }
            }
        }
        if (chance(4)) {
            text.insert(m_random() % (text.size() + 1), 1, chance(2) ? '%' : '_');
        }
        return text;
    }

    // Runs on the same connection as the search in memory, so the pattern limit and the latest
    // writes apply to it as well.
    Answer sqliteAnswer(Database& db, int field, const std::string& type, const std::string& text) {
        const SearchStatement statement = BuildSearchStatement(field, type, text);
        Statement rows =
            db.query(statement.boundText, SqlValues(statement.values.begin(), statement.values.end()));
        Answer answer;
        while (rows.next()) {
            // Columns count from 0, so this is the one after the contact's text columns, read as
            // the record number.
            answer.records.push_back(rows.text(kContactTextCount));
        }
        // Asked only after the last row, because SQLite can report an error such as a too complex
        // pattern while stepping.
        answer.ok = rows.ok() && !rows.failed();
        // Rows read before the failure are dropped, so that two failed searches count as equal.
        if (!answer.ok) {
            answer.records.clear();
        }
        return answer;
    }

    std::string compare(Database& db, ContactStore& store, ContactSearch& search, int field,
                        const std::string& type, const std::string& text) {
        // Raised first, so the number in a failure text counts from 1.
        ++m_comparisons;
        // Must run before the records are read from the store, since it first takes in new writes.
        // Nothing writes between the two answers, so both see the same log.
        const SearchResult result = RunSearch(search, store, db, field, type, text);
        Answer memory;
        memory.ok = result.ok;
        for (const ContactStore::Slot slot : result.found) {
            memory.records.emplace_back(store.recordText(slot));
        }
        const Answer sqlite = sqliteAnswer(db, field, type, text);
        if (memory == sqlite) {
            return {};
        }
        std::ostringstream out;
        // Says whether the search was refined from earlier hits, since such a failure may need the
        // searches before it to show again.
        out << "seed " << m_seed << ", comparison " << m_comparisons << ": field " << field << ", type \""
            << type << "\", text \"" << escaped(text) << "\"" << (search.lastRefined() ? " (refined)" : "")
            << "\n  sqlite " << describe(sqlite) << "\n  memory " << describe(memory) << "\n  log:\n"
            << dump(db);
        return out.str();
    }

    // Keeps printable ASCII and writes other bytes as \xHH, so a newline becomes \x0A. Backslash
    // and quote are written that way too, so the output can be read in only one way.
    static std::string escaped(std::string_view text) {
        static const char* kHex = "0123456789ABCDEF";
        std::string out;
        for (const char c : text) {
            // char may be signed, and a byte from 0x80 up would then be a negative index into
            // kHex.
            const auto b = static_cast<unsigned char>(c);
            if (b >= 0x20 && b < 0x7F && c != '\\' && c != '"') {
                out += c;
            } else {
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
        }
        return out;
    }

    static std::string describe(const Answer& answer) {
        std::string out = answer.ok ? "ok:" : "failed:";
        for (const std::string& record : answer.records) {
            out += " " + record;
        }
        return out;
    }

    static std::string dump(Database& db) {
        std::string out;
        Statement rows = db.query("SELECT * FROM vardel ORDER BY record");
        while (rows.next()) {
            out += "   ";
            for (int column = 0; column < kContactColumnCount; ++column) {
                // NULL is printed without quotes to tell it from an empty text, which appears as
                // "".
                out += rows.isNull(column) ? "NULL" : "\"" + escaped(rows.textView(column)) + "\"";
                out += column + 1 < kContactColumnCount ? "," : "\n";
            }
        }
        return out;
    }

    // For failures found before any search has run, when there is no comparison to report.
    std::string describeFile(const std::string& problem, FileKind kind) const {
        return "seed " + std::to_string(m_seed) + ": " + problem + " (kind " +
               std::to_string(static_cast<int>(kind)) + ")";
    }

    std::uint32_t m_seed;
    std::mt19937 m_random;
    // Set by createTable() and read by insertContact().
    FileKind m_kind = FileKind::Program;
    long long m_comparisons = 0;
};

} // namespace vardel::testing
