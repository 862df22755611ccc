#include "core/storage/sqlite/Schema.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/storage/sqlite/KeptFieldTable.h"

#include <fcntl.h>
#include <unistd.h>

namespace vardel {

namespace {

// The starting row of one table. `values` must hold one entry for each '?' of `insert`, in the
// same order.
struct SeedRow {
    std::string_view table;
    std::string_view insert; // names the seeded columns in table order
    SqlValues values;
};

// The inserts leave out the record column, so in a new table SQLite numbers the row 1, the row
// RecordOneUpdate writes to. The contact table has no entry here and starts empty.
std::vector<SeedRow> seedRows() {
    // Numbers are passed as text too, since the seeded columns are declared TEXT.
    const auto texts = [](std::initializer_list<std::string_view> list) {
        SqlValues values;
        for (const std::string_view text : list) {
            values.emplace_back(std::string(text));
        }
        return values;
    };
    return {
        {"version", "INSERT INTO version(revision) VALUES(?)", texts({kDatabaseVersion})},
        {"userdata", "INSERT INTO userdata(callsign, location) VALUES(?, ?)",
         texts({"ENTER CALLSIGN HERE", "ENTER YOUR LOCATION HERE And PRESS ENTER"})},
        {"settings",
         "INSERT INTO settings(formfade, messagesave, screensnap, titletime, tooltips, lastfield, lasttype, "
         "lastsearch) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
         texts({"1", "1", "1", "1", "1", "", "", ""})},
        {"columns",
         "INSERT INTO columns(callsign, frequency, mode, readability, strength, qslsent, band, radio, "
         "antenna, name, "
         "location, time, date, note, contacttype, category) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
         "?, ?, ?)",
         texts({"90", "115", "85", "0", "35", "25", "0", "0", "0", "160", "156", "75", "90", "0", "0", "0"})},
        {"keyboard",
         "INSERT INTO keyboard(backupdatabase, opendatabase, reopendatabase, exitvardel, addentry, "
         "addmanyentries, "
         "copyentries, deleteentry, duplicateentry, editentry, exportentries, importentries, exportqslentry, "
         "printentries, tagentries, expandcolumns, formfade, messagesave, screensnap, titletime, tooltips, "
         "aboutvardel, helpwanted, shortcuts, quickinfo) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
         "?, ?, "
         "?, ?, ?, ?, ?, ?, ?, ?)",
         texts({"262210", "262223", "262226", "262232", "131137", "131149", "131139", "131140", "262212",
                "131141", "131160", "131145", "131153", "131152", "131156", "113",    "114",    "115",
                "116",    "117",    "118",    "262209", "112",    "262219", "262225"})},
    };
}

// The plain-file check: the file must open for reading and writing, created when missing.
bool fileOpensForReadWrite(const std::string& path) {
    // A file created here is empty, which SQLite accepts as a new database. O_CLOEXEC keeps the
    // descriptor from programs started meanwhile.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// Used when the plain file cannot be opened, before SQLite is involved; kConnectFailure is for a
// file that opens but that SQLite cannot read as a database.
const Requester kFileOpenFailure{
    "Database open error", "There was a serious problem attempting to open the " VARDEL_TITLE " system "
                           "database.\r\n\r\nOr perhaps it is "
                           "still open?.\r\n\r\nTry opening another database instead and see if that works."};
const Requester kConnectFailure{"Database open error",
                                "There was a serious problem attempting to connect to " VARDEL_TITLE
                                " system database, try another one."};

} // namespace

// The empty text returned on failure differs from "0", so callers can tell a failed count from an
// empty table.
std::string CountRecords(Database& db, std::string_view query, Reporter& reporter) {
    std::optional<std::string> count = db.lastRowText(query);
    if (!count) {
        reporter.error("CountRecords", "Could not get the total number of records in the database.");
        return {};
    }
    return *count;
}

OpenDatabaseResult OpenDatabase(const std::string& path, Reporter& reporter) {
    OpenDatabaseResult result;
    if (!fileOpensForReadWrite(path)) {
        // Only this early return clears the flag; the one for a failed SQLite open leaves it true,
        // so a caller can tell the two apart.
        result.fileAccessible = false;
        result.failure = kFileOpenFailure;
        return result;
    }
    Database db = Database::open(path);
    // SQLite opens any file lazily; reading the schema is what shows a file that is no database.
    if (!db.isOpen() || !db.execute("SELECT count(*) FROM sqlite_master")) {
        result.failure = kConnectFailure;
        return result;
    }
    // "on" is not a value this pragma knows (it reads as 0, none); FULL is what switches it on.
    db.update("PRAGMA auto_vacuum = FULL");

    const std::vector<SeedRow> seeds = seedRows();
    for (const TableDefinition& table : kTables) {
        // A table that could not be created is neither counted nor seeded, and the remaining
        // tables are still tried.
        if (!db.update(table.createStatement) || table.name == "vardel") {
            continue;
        }
        const std::string count =
            CountRecords(db, "SELECT COUNT(record) AS totalrecs FROM " + std::string(table.name), reporter);
        // Seeds only on a certain zero. "1" means the user's row is there, and an empty text means
        // the count failed; inserting then could add a second row.
        if (count != "0") {
            continue;
        }
        // Seeds are found by table name, so their order need not follow kTables.
        for (const SeedRow& seed : seeds) {
            if (seed.table == table.name) {
                db.execute(seed.insert, seed.values);
            }
        }
    }
    // A log that cannot take the table (read-only) still opens; its preferences keep their defaults.
    db.update(kPreferencesTable.createStatement);
    CreateKeptFieldTable(db);
    // The connection is handed over only here; both early returns leave result.database unopened.
    result.database = std::move(db);
    return result;
}

// Table and column names go into the SQL text as they are, so they must be fixed identifiers,
// never user input; only the values are bound. At least one column is needed, as an empty SET list
// is not valid SQL. The quoted '1' matches because SQLite converts it to a number when comparing
// it with an INTEGER column.
std::string RecordOneUpdate(std::string_view table, std::span<const std::string_view> columns) {
    std::string sql = "UPDATE " + std::string(table) + " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + std::string(columns[i]) + "=?";
    }
    return sql + " WHERE record='1'";
}

} // namespace vardel
