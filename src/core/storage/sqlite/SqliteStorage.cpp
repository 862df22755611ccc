/*
 * Keeps a log in one SQLite connection, m_db, and turns the Logbook's requests into statements on
 * it, reporting failures as StorageError values. open() has to succeed before the rest is of use;
 * connected() then notes whether memory can answer for the file and starts watching this
 * connection's writes, which loadContacts and changesSince build on. Writes that belong together
 * share one Transaction. An import goes through beginStage, addToStage and commitStage or
 * discardStage, with m_stage holding its contacts away from the log's file until the commit.
 */
#include "core/storage/sqlite/SqliteStorage.h"

#include "core/base/ProgramName.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/commands/ShortcutCode.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteContacts.h"
#include "core/storage/sqlite/SqliteStatements.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace vardel {

namespace {

// The order here has to match kInsertContact and the index order of a contact's texts: values are
// bound by position when a contact is staged, and copied by position from the stage to the log.
constexpr std::string_view kTextColumns =
    "callsign, frequency, mode, readability, strength, qslsent, band, radio, antenna, name, location, "
    "country, time, date, note, contacttype, category";
constexpr std::string_view kInsertContact = "INSERT INTO vardel (callsign, frequency, mode, readability, "
                                            "strength, qslsent, band, radio, antenna, name, location, "
                                            "country, time, date, note, contacttype, category) "
                                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr std::string_view kStageTable = "vardel_import_stage";
// How many staged contacts wait in the table's insert before they are written in one transaction.
constexpr std::size_t kStageFlushCount = 4096;

StorageError failure(StorageFailure kind, std::string message) {
    return {kind, std::move(message)};
}

// What SQLite's last error means to the Logbook.
StorageError failureOf(Database& db) {
    // The kind is found by words in SQLite's message, such as "database is locked" or "database or
    // disk is full"; other messages stay Failed. The connection keeps only its latest error, so
    // this has to be called before another statement runs on it.
    const std::string message = db.lastError();
    StorageFailure kind = StorageFailure::Failed;
    if (message.find("locked") != std::string::npos || message.find("busy") != std::string::npos) {
        kind = StorageFailure::Locked;
    } else if (message.find("readonly") != std::string::npos ||
               message.find("read-only") != std::string::npos) {
        kind = StorageFailure::ReadOnly;
    } else if (message.find("full") != std::string::npos) {
        kind = StorageFailure::Full;
    }
    return {kind, message};
}

// Fills one value per text column. A caller that passes the same values for contact after contact
// lets the strings keep their buffers; a slot that last held NULL gets a new string.
void bindView(const StoredContactView& contact, SqlValues& values) {
    values.resize(kContactTextCount);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (contact.null[i]) {
            values[i] = nullptr;
        } else if (auto* held = std::get_if<std::string>(&values[i])) {
            held->assign(contact.texts[i]);
        } else {
            values[i] = std::string(contact.texts[i]);
        }
    }
}

// An entry is a four-byte length followed by the bytes, so "K1AB" takes 8 bytes and an empty text
// 4. The length is in the machine's own byte order, which is enough because a stage does not
// outlive the connection.
void appendPacked(std::string& out, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    out.append(reinterpret_cast<const char*>(&length), sizeof length);
    out.append(text);
}

// Expects rest to start with a whole entry written by appendPacked, and moves it past that entry.
// The returned view points into the packed buffer, so it is valid only while that buffer is
// unchanged. The length is copied out because it may lie at an unaligned address.
std::string_view takePacked(std::string_view& rest) {
    std::uint32_t length = 0;
    std::memcpy(&length, rest.data(), sizeof length);
    const std::string_view text = rest.substr(sizeof length, length);
    rest.remove_prefix(sizeof length + length);
    return text;
}

// The kept fields of a staged contact: their count, then each name and value.
void packKept(std::string& out, std::span<const KeptField> kept) {
    const auto count = static_cast<std::uint32_t>(kept.size());
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const KeptField& field : kept) {
        appendPacked(out, field.name);
        appendPacked(out, field.value);
    }
}

// Moves rest past the kept fields as it reads them. In the memory stage that leaves it at the
// first text of the next contact, so the fields have to be read even when their count is 0.
bool insertPackedKept(KeptFieldInserter& into, std::int64_t record, std::string_view& rest) {
    if (rest.size() < sizeof(std::uint32_t)) {
        return false; // the stage lost its bytes
    }
    std::uint32_t count = 0;
    std::memcpy(&count, rest.data(), sizeof count);
    rest.remove_prefix(sizeof count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view name = takePacked(rest);
        const std::string_view value = takePacked(rest);
        if (!into.insert(record, name, value)) {
            return false;
        }
    }
    return true;
}

// SQLite changes this number when another connection commits to the file, but not for this
// connection's own commits; those are followed through WatchWrites instead.
std::optional<std::int64_t> readDataVersion(Database& db) {
    Statement version = db.query("PRAGMA data_version");
    if (!version.next()) {
        return std::nullopt;
    }
    return version.integer(0);
}

// An unreadable version becomes an empty token, which differs from the token of a version that
// could be read.
ChangeToken tokenOf(std::optional<std::int64_t> version) {
    return {version ? std::to_string(*version) : std::string()};
}

} // namespace

// An import's contacts wait here: the first ones in memory, packed as length and bytes of each
// text, which costs far less than a table; past a bound the rest in a temporary table of this
// connection's own, which leaves the log's file untouched until the commit.
struct SqliteStorage::Stage {
    StageId id;
    // The bound on the packed bytes. It is tested before a contact is added, so the last one taken
    // may carry memory past it.
    std::size_t memoryBytes = 0;
    std::string memory;
    // Counts contacts in memory and in the table together; commitStage reports it as the number
    // stored.
    std::size_t count = 0;
    // Set when the first contact goes to the table and not cleared for the life of the stage.
    bool inTable = false;
    bool tableCreated = false;
    Statement insert;
    // Bound rows not yet in the temporary table. Each holds the contact's texts and then its
    // packed kept fields as one more value.
    std::vector<SqlValues> waiting;
};

SqliteStorage::SqliteStorage(int busyWaitMs) : m_busyWaitMs(busyWaitMs) {
}

SqliteStorage::~SqliteStorage() = default;

StorageCapabilities SqliteStorage::capabilities() const {
    StorageCapabilities capabilities;
    capabilities.backup = true;
    capabilities.severalWriters = false;
    // With no connection to ask, the limit is reported as the largest size, which means no limit.
    capabilities.patternLimit = m_db.isOpen() ? static_cast<std::size_t>(m_db.likePatternLimit()) : SIZE_MAX;
    return capabilities;
}

void SqliteStorage::connected() {
    // Another program merely reading the log at the moment of a commit is waited for a little.
    m_db.setBusyTimeout(m_busyWaitMs);
    // Both answers belong to the connection just opened, so they are worked out again after each
    // successful open.
    m_exact = FileIsExact(m_db);
    m_watching = WatchWrites(m_db);
}

OpenResult SqliteStorage::open(LogbookKey, const StorageAddress& address, bool createWhenMissing) {
    OpenResult result;
    // The stage's prepared insert belongs to the connection held so far, so it goes before that
    // connection can be replaced.
    m_stage.reset();
    if (createWhenMissing) {
        SilentReporter quiet;
        OpenDatabaseResult opened = OpenDatabase(address.location, quiet);
        // When the file itself could not be reached the connection held so far stays.
        if (opened.database.isOpen() || opened.fileAccessible) {
            m_db = std::move(opened.database);
        }
        if (opened.failure) {
            result.error =
                failure(opened.fileAccessible ? StorageFailure::NotALog : StorageFailure::Unreachable,
                        opened.failure->text);
            result.requesterTitle = opened.failure->title;
            result.requesterText = opened.failure->text;
        }
        // This also runs when the new file could not be reached and the earlier connection stayed,
        // so a failed open can still leave a working log behind it.
        if (m_db.isOpen()) {
            connected();
        }
        return result;
    }
    // Unlike the branch above, this one gives up the earlier connection at once, and a failure
    // below does not bring it back.
    m_db.close();
    // A file that is not there would be created empty by the open; only existing files are taken.
    std::error_code error;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // examined; a directory is turned away here as well.
    if (std::filesystem::is_regular_file(address.location, error)) {
        m_db = Database::open(address.location);
    }
    if (!m_db.isOpen()) {
        result.error = failure(StorageFailure::Unreachable,
                               "Cannot open " + address.location + ", could not get a database handle.");
        return result;
    }
    // The version is checked before CreateKeptFieldTable, the first write of this branch, so a
    // database that is not a log of this version does not get the table added.
    const std::optional<std::string> revision = ReadDatabaseVersion(m_db);
    if (!revision) {
        result.error = failure(StorageFailure::NotALog,
                               "Could not retrieve database version number from foreign database.");
        return result;
    }
    if (*revision != kDatabaseVersion) {
        result.error = failure(StorageFailure::OtherVersion,
                               "This is not a " VARDEL_TITLE " database, reopening the system default one.");
        result.requesterTitle = "Wrong database version";
        result.requesterText = result.error.message;
        return result;
    }
    // A log written by an older version gets the table for fields kept beside the columns (a
    // file opened read-only simply goes without).
    CreateKeptFieldTable(m_db);
    connected();
    return result;
}

void SqliteStorage::close(LogbookKey) {
    // The stage holds a statement prepared on this connection, so it is released before the
    // connection closes.
    m_stage.reset();
    m_db.close();
}

bool SqliteStorage::isOpen() const {
    return m_db.isOpen();
}

std::optional<std::string> SqliteStorage::version() {
    return ReadDatabaseVersion(m_db);
}

StorageError SqliteStorage::backup(LogbookKey, const StorageAddress& log, const std::string& target) {
    // The copy opens the log by its path rather than through m_db, so it does not depend on which
    // log is open here.
    if (!CopyDatabase(log.location, target)) {
        return failure(StorageFailure::Failed,
                       log.location + " could not be backed up to disk, disk or program error.");
    }
    return {};
}

// There are three outcomes. An error means that the log is closed or the load failed; no error
// with memoryAnswersSearches false means that no contact was handed over and searches have to go
// to SQLite; with it true the sink has the contacts.
LoadResult SqliteStorage::loadContacts(ContactSink& sink) {
    LoadResult result;
    if (!m_db.isOpen()) {
        result.error = failure(StorageFailure::NotOpen, "No log is open.");
        return result;
    }
    // The token is taken before the contacts are read. If another program commits during the load,
    // the next changesSince sees a different version and asks for a full reread; a token taken
    // afterwards would hide that commit.
    result.token = tokenOf(readDataVersion(m_db));
    if (!m_exact || !m_watching) {
        return result;
    }
    if (!LoadForMemory(m_db, sink)) {
        result.error = failureOf(m_db);
        return result;
    }
    result.memoryAnswersSearches = true;
    return result;
}

StorageError SqliteStorage::readAllContacts(ContactSink& sink) {
    if (!ReadContactRows(m_db, "SELECT * FROM vardel", {}, sink)) {
        return failureOf(m_db);
    }
    return {};
}

StorageError SqliteStorage::readAllContactsWithKeptFields(ContactSink& sink) {
    if (!ReadContactsWithKeptFields(m_db, sink)) {
        return failureOf(m_db);
    }
    return {};
}

std::unique_ptr<ContactCursor> SqliteStorage::contactCursor(bool withKeptFields) {
    return OpenContactCursor(m_db, withKeptFields);
}

StorageError SqliteStorage::readUserDefinedFields(std::vector<UserDefinedField>& fields) {
    fields.clear();
    // A log without the table has no declared fields, which gives an empty list and no error.
    if (HasKeptFieldTable(m_db) && !LoadUserDefinedFields(m_db, fields)) {
        return failureOf(m_db);
    }
    return {};
}

StorageError SqliteStorage::readContacts(std::span<const std::int64_t> records, ContactSink& sink) {
    if (!ReadContactsByRecord(m_db, records, sink)) {
        return failureOf(m_db);
    }
    return {};
}

std::optional<ContactRecord> SqliteStorage::firstRowOf(Statement& query, StorageError& error) {
    std::optional<ContactRecord> found;
    // The queries use SELECT *, so the column count depends on the file's table; one with too few
    // columns gives no contact instead of reads past the row's end. Only the first row is looked
    // at.
    if (query.next() && query.columnCount() >= kContactColumnCount) {
        found.emplace();
        for (int i = 0; i < kContactTextCount; ++i) {
            found->texts[static_cast<std::size_t>(i)] = query.text(i);
        }
        found->record = query.text(kContactTextCount);
    }
    // next() returns false both at the end of the rows and on a failure, so the two are told apart
    // here. Finding no contact returns nullopt with the error left clear.
    if (!query.ok() || query.failed()) {
        error = failureOf(m_db);
        return std::nullopt;
    }
    return found;
}

std::optional<ContactRecord> SqliteStorage::readContact(std::string_view record, StorageError& error) {
    error = {};
    Statement query = m_db.query("SELECT * FROM vardel WHERE record=?", {std::string(record)});
    return firstRowOf(query, error);
}

StorageError SqliteStorage::searchContacts(const ContactQuery& query, ContactSink& sink) {
    SqliteSearchFallback search(m_db);
    if (!search.select(query.fieldIndex, query.typeLabel, query.text, sink)) {
        return failureOf(m_db);
    }
    return {};
}

// Compares the caller's token with the current version. With token "5" and version 5, only the
// records this connection wrote are listed; with version 6 another connection has committed, so
// everything is reported as changed and "6" becomes the new token.
ChangeSet SqliteStorage::changesSince(const ChangeToken& token) {
    ChangeSet changes;
    changes.token = token;
    // Writes still inside a transaction wait for the next call after it.
    if (!m_db.isOpen() || m_db.inTransaction()) {
        return changes;
    }
    const ChangeToken now = tokenOf(readDataVersion(m_db));
    if (now != token || !m_watching) {
        // Another connection's changes leave no trace this one could follow.
        changes.everything = now != token;
        changes.token = now;
        // When the token has moved, the caller takes everything anew, which covers the writes
        // noted here too; keeping them would report them a second time.
        m_db.execute("DELETE FROM temp.vardel_store_touched");
        return changes;
    }
    // Taking the records also clears them, so each write is reported once.
    std::optional<std::vector<std::int64_t>> touched = TakeTouchedRecords(m_db);
    if (!touched) {
        changes.error = failureOf(m_db);
        changes.everything = true;
        return changes;
    }
    changes.records = std::move(*touched);
    // A commit of this connection does not change data_version.
    return changes;
}

std::optional<std::string> SqliteStorage::nextRecordNumber(StorageError& error) {
    error = {};
    std::optional<std::string> last = m_db.lastRowText("SELECT MAX(record) AS LASTREC FROM 'vardel'");
    if (!last) {
        error = failure(StorageFailure::Failed,
                        "No last record number detected in the database, maybe no records exist?.");
        return std::nullopt;
    }
    // If the highest record is "41" this gives "42". The number is only worked out, not reserved:
    // the insert statement names no record column, so SQLite assigns the number when the contact
    // is written.
    return std::to_string(static_cast<long long>(LeadingNumber(*last)) + 1);
}

std::vector<std::string> SqliteStorage::distinctValues(ContactField field, StorageError& error) {
    error = {};
    // A column name cannot be bound as a parameter, so it is spliced in; it comes from the fixed
    // column table and not from typed text.
    const std::string column(kContactColumns[static_cast<std::size_t>(field)]);
    std::vector<std::string> values;
    Statement statement = m_db.query("SELECT DISTINCT " + column + " FROM vardel ORDER BY " + column);
    while (statement.next()) {
        std::string value = SqlUnquote(statement.textView(0));
        if (!value.empty()) {
            values.push_back(std::move(value));
        }
    }
    // Values read before a failure are dropped, so the caller gets a whole list or an empty one.
    if (!statement.ok() || statement.failed()) {
        error = failure(StorageFailure::Failed, "Could not fill ComboBox values, SQLite query failed.");
        return {};
    }
    return values;
}

std::optional<ContactRecord> SqliteStorage::firstWithCallsign(std::string_view callsign,
                                                              StorageError& error) {
    error = {};
    Statement query =
        m_db.query("SELECT * FROM vardel WHERE callsign=? ORDER BY record LIMIT 1", {std::string(callsign)});
    return firstRowOf(query, error);
}

InsertResult SqliteStorage::insertContacts(LogbookKey, std::span<const StoredContactView> contacts,
                                           BatchMode mode) {
    InsertResult result;
    if (!m_db.isOpen()) {
        result.error = failure(StorageFailure::NotOpen, "No log is open.");
        return result;
    }
    // Something else holds a transaction open on this connection (only tests do now): a write would
    // join it and go with it.
    if (m_db.inTransaction()) {
        result.error = failure(StorageFailure::Busy, "The log is busy.");
        return result;
    }
    Statement insert = m_db.query(kInsertContact);
    if (!insert.ok()) {
        result.error = failureOf(m_db);
        return result;
    }
    // A savepoint for each contact inside one transaction: a refused contact undoes only itself,
    // and a batch does not wait for the disk once per contact.
    const bool eachOnItsOwn = mode == BatchMode::SkipRefused && contacts.size() > 1;
    Statement savepoint;
    Statement release;
    Statement rollBack;
    if (eachOnItsOwn) {
        savepoint = m_db.query("SAVEPOINT storage_insert");
        release = m_db.query("RELEASE storage_insert");
        rollBack = m_db.query("ROLLBACK TO storage_insert");
    }
    Transaction transaction(m_db);
    if (!transaction.active()) {
        result.error = failureOf(m_db);
        return result;
    }
    KeptFieldInserter keptInto(m_db);
    SqlValues values;
    result.records.reserve(contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        bindView(contacts[i], values);
        if (eachOnItsOwn) {
            savepoint.execute({});
        }
        // The kept fields are flushed for each contact and not at the end of the batch, so that a
        // refused field shows up while this contact's savepoint can still undo it.
        if (insert.execute(values) &&
            (contacts[i].kept.empty() ||
             (keptInto.ok() && keptInto.insert(m_db.lastInsertRowId(), contacts[i].kept) &&
              keptInto.flush()))) {
            if (eachOnItsOwn) {
                release.execute({});
            }
            result.records.push_back(m_db.lastInsertRowId());
            ++result.count;
            continue;
        }
        // Read first, because the rollback statements below would replace the connection's last
        // error.
        const StorageError refused = failureOf(m_db);
        if (mode == BatchMode::AllOrNothing || !m_db.inTransaction()) {
            // SQLite gave up the whole transaction (a full disk does that): none of it is saved.
            result = {};
            result.error = refused;
            return result;
        }
        if (eachOnItsOwn) {
            // ROLLBACK TO undoes the work but leaves the savepoint standing, so it still has to be
            // released before the next contact sets one of the same name.
            rollBack.execute({});
            release.execute({});
        }
        // A refused contact keeps its place, so records lines up with contacts. If the second of
        // three is refused, records holds a number, kNotStored and a number, count is 2, and
        // refusals names index 1.
        result.records.push_back(InsertResult::kNotStored);
        result.refusals.emplace_back(i, refused.message);
    }
    // Nothing is stored until this commit, so a failure here takes back the record numbers and
    // count collected so far.
    if (!transaction.commit()) {
        result = {};
        result.error = failureOf(m_db);
    }
    return result;
}

UpdateResult SqliteStorage::updateContact(LogbookKey, const UpdateRequest& request) {
    UpdateResult result;
    std::string sql = "UPDATE vardel SET";
    SqlValues values;
    for (std::size_t i = 0; i < request.changed.size(); ++i) {
        if (request.changed[i]) {
            // The name and its value are added in the same pass, which keeps the question marks
            // and values in step. The record is appended after the loop because its question mark
            // comes last.
            sql += (values.empty() ? " " : ", ") + std::string(kContactColumns[i]) + "=?";
            values.emplace_back(request.typed.texts[i]);
        }
    }
    if (values.empty()) {
        // Nothing changed: the statement still tells whether the contact is there.
        sql += " record=record";
    }
    sql += " Where record=?";
    values.emplace_back(request.record);
    // One file writer: the contact as the form read it is the one in the file, so no check of
    // what the form showed is needed here.
    Transaction transaction(m_db);
    if (!transaction.active() || !m_db.execute(sql, values)) {
        result.error = failureOf(m_db);
        return result;
    }
    // SQLite counts the rows that the WHERE clause matched, even if their values stay the same, so
    // 0 means that the record is gone. This is also what makes the record=record form work as a
    // test.
    if (m_db.changes() == 0) {
        result.error = failure(StorageFailure::DeletedElsewhere,
                               "The edited " VARDEL_TITLE " record is no longer in the database.");
        return result;
    }
    // The contact's own table is addressed with the record as text, the kept fields with it as a
    // number, so "12" becomes 12 here.
    const std::int64_t number = std::strtoll(request.record.c_str(), nullptr, 10);
    std::vector<std::string_view> stale(request.dropKept.begin(), request.dropKept.end());
    std::vector<KeptFieldChange> set;
    set.reserve(request.setKept.size());
    for (const KeptField& field : request.setKept) {
        set.push_back({number, field.name, field.value});
    }
    // Removal comes before setting, so a name in both lists ends up with its new value. The table
    // is created only when there is something to set. The commit is last in the chain: a failed
    // step before it leaves the contact's columns unchanged as well.
    if ((!stale.empty() && HasKeptFieldTable(m_db) && !RemoveKeptFields(m_db, number, stale)) ||
        (!set.empty() && (!CreateKeptFieldTable(m_db) || !SetKeptFields(m_db, set))) ||
        !transaction.commit()) {
        result.error = failureOf(m_db);
        return result;
    }
    // The contact is read back after the commit. If that fails, the update is still saved, so the
    // read error is not passed on and result.stored stays empty.
    StorageError readBack;
    if (std::optional<ContactRecord> stored = readContact(request.record, readBack)) {
        result.stored = std::move(*stored);
    }
    return result;
}

StorageError SqliteStorage::deleteContact(LogbookKey, std::string_view record) {
    // The contact's kept fields go in the same commit: record numbers are never given again, so
    // fields left behind would only take room.
    Transaction transaction(m_db);
    // Deleting a record that is no longer there is not an error, unlike updating one: the number
    // of changed rows is not looked at.
    if (!transaction.active() || !m_db.execute("DELETE FROM vardel WHERE record=?", {std::string(record)}) ||
        (HasKeptFieldTable(m_db) &&
         !DeleteKeptFields(m_db, std::strtoll(std::string(record).c_str(), nullptr, 10))) ||
        !transaction.commit()) {
        return failureOf(m_db);
    }
    return {};
}

StorageError SqliteStorage::writeKeptFields(LogbookKey, std::span<const KeptFieldChange> changes) {
    if (!m_db.isOpen()) {
        return failure(StorageFailure::NotOpen, "No log is open.");
    }
    if (m_db.inTransaction()) {
        return failure(StorageFailure::Busy, "The log is busy.");
    }
    Transaction transaction(m_db);
    // The table is created inside the transaction, so if writing the fields fails, a newly created
    // table is not committed either.
    if (!transaction.active() || !CreateKeptFieldTable(m_db) || !SetKeptFields(m_db, changes) ||
        !transaction.commit()) {
        return failureOf(m_db);
    }
    return {};
}

StageResult SqliteStorage::beginStage(LogbookKey, std::size_t memoryBytes, std::uint64_t expectedBytes) {
    StageResult result;
    if (!m_db.isOpen()) {
        result.error = failure(StorageFailure::NotOpen, "No log is open.");
        return result;
    }
    // A stage still held is replaced here, its prepared insert released before its table is
    // dropped below. The new number makes calls that carry the earlier stage's id fail.
    m_stage = std::make_unique<Stage>();
    m_stage->id = StageId{m_nextStage++};
    m_stage->memoryBytes = memoryBytes;
    // Reserving spares the copies of a growing buffer; pages never written are never taken from
    // the system.
    m_stage->memory.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(2 * expectedBytes + 4096, memoryBytes)));
    // With memoryBytes at 64 MiB, 1,000,000 expected bytes reserve 2,004,096, while 100,000,000
    // would ask for 200,004,096 and are held to 67,108,864.
    const std::string table = "temp." + std::string(kStageTable);
    m_db.execute("DROP TABLE IF EXISTS " + table);
    if (!m_db.execute("CREATE TEMP TABLE " + std::string(kStageTable) + " (" + std::string(kTextColumns) +
                      ", kept)")) {
        result.error = failureOf(m_db);
        m_stage.reset();
        return result;
    }
    // Set as soon as the table exists, so that dropStage, called if preparing the insert fails,
    // knows to remove it.
    m_stage->tableCreated = true;
    m_stage->insert = m_db.query("INSERT INTO " + table + " (" + std::string(kTextColumns) +
                                 ", kept) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!m_stage->insert.ok()) {
        result.error = failureOf(m_db);
        dropStage();
        return result;
    }
    result.stage = m_stage->id;
    return result;
}

bool SqliteStorage::flushStage() {
    Stage& stage = *m_stage;
    if (stage.waiting.empty()) {
        return true;
    }
    // Short transactions on the staging table only: the log's file is not locked by them.
    Transaction staging(m_db);
    bool written = staging.active();
    for (const SqlValues& values : stage.waiting) {
        // After the first failure the remaining rows are skipped and the commit below is not
        // reached, so the batch enters the staging table whole or not at all.
        written = written && stage.insert.execute(values);
    }
    stage.waiting.clear();
    return written && staging.commit();
}

StorageError SqliteStorage::addToStage(LogbookKey, StageId id, const StoredContactView& contact) {
    if (!m_stage || m_stage->id != id) {
        return failure(StorageFailure::Failed, "No import is being staged.");
    }
    Stage& stage = *m_stage;
    ++stage.count;
    // The packed form has no mark for NULL and would turn it into an empty text, so a contact with
    // a NULL goes to the table, which can hold one.
    const bool hasNull = std::find(contact.null.begin(), contact.null.end(), true) != contact.null.end();
    // The bound is compared with the size before this contact. With a bound of 1000 and 990 bytes
    // used, a contact of 200 bytes still goes in, making 1190, and the next one goes to the table.
    if (!stage.inTable && !hasNull && stage.memory.size() < stage.memoryBytes) {
        for (const std::string_view text : contact.texts) {
            appendPacked(stage.memory, text);
        }
        packKept(stage.memory, contact.kept);
        return {};
    }
    // Once one contact waits in the table all later ones do, so the order staged is kept.
    stage.inTable = true;
    stage.waiting.emplace_back();
    bindView(contact, stage.waiting.back());
    std::string packed;
    packKept(packed, contact.kept);
    // The packed fields become the value after the last text, matching the "kept" column at the
    // end of the stage's insert.
    stage.waiting.back().emplace_back(std::move(packed));
    if (stage.waiting.size() >= kStageFlushCount && !flushStage()) {
        return failureOf(m_db);
    }
    return {};
}

bool SqliteStorage::publishMemoryStage(Statement& into, KeptFieldInserter& keptInto) {
    std::string_view rest = m_stage->memory;
    // One set of values serves the whole loop, so the strings keep their buffers from contact to
    // contact.
    SqlValues values(kContactTextCount);
    while (!rest.empty()) {
        for (SqlValue& value : values) {
            const std::string_view text = takePacked(rest);
            if (auto* held = std::get_if<std::string>(&value)) {
                held->assign(text);
            } else {
                value = std::string(text);
            }
        }
        // The kept fields need the number that the log has just given this contact, so it is read
        // straight after the insert, before a kept field is written. The call also moves rest on
        // to the next contact.
        if (!into.execute(values) || !insertPackedKept(keptInto, m_db.lastInsertRowId(), rest)) {
            return false;
        }
    }
    return true;
}

bool SqliteStorage::publishTableStage(Statement& into, KeptFieldInserter& keptInto) {
    // The rowid grows with each staged insert, so this order is the one in which the contacts were
    // added.
    Statement staged = m_db.query("SELECT " + std::string(kTextColumns) + ", kept FROM temp." +
                                  std::string(kStageTable) + " ORDER BY rowid");
    SqlValues values(kContactTextCount);
    while (staged.next()) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (staged.isNull(static_cast<int>(i))) {
                values[i] = nullptr;
            } else {
                values[i] = std::string(staged.textView(static_cast<int>(i)));
            }
        }
        if (!into.execute(values)) {
            return false;
        }
        // The view belongs to the current row, so it has to be used up before staged.next() moves
        // on.
        std::string_view kept = staged.textView(kContactTextCount);
        if (!insertPackedKept(keptInto, m_db.lastInsertRowId(), kept)) {
            return false;
        }
    }
    // The loop also ends when reading fails; without this check a partly read stage would be
    // committed as if it were complete.
    return staged.ok() && !staged.failed();
}

InsertResult SqliteStorage::commitStage(LogbookKey, StageId id, std::span<const UserDefinedField> declared) {
    InsertResult result;
    if (!m_stage || m_stage->id != id) {
        result.error = failure(StorageFailure::Failed, "No import is being staged.");
        return result;
    }
    // Fewer than kStageFlushCount contacts may still be waiting, and they have to be in the table
    // before it is read.
    if (!flushStage()) {
        result.error = failureOf(m_db);
        dropStage();
        return result;
    }
    // No more contacts are staged after this point, so the prepared insert is released ahead of
    // the log's own transaction.
    m_stage->insert = Statement();
    {
        // The block ends the transaction and its prepared statements before dropStage removes the
        // staging table.
        Transaction transaction(m_db);
        Statement into = m_db.query(kInsertContact);
        // Created ahead of the inserter, which writes to this table, and inside the transaction,
        // so a failed import does not leave it behind.
        const bool keptTable = CreateKeptFieldTable(m_db);
        KeptFieldInserter keptInto(m_db);
        // Memory is published before the table because its contacts were staged first. The commit
        // stands last, so a failure in an earlier step means that no contact, kept field or
        // declaration of this import is saved.
        const bool committed = transaction.active() && into.ok() && keptTable && keptInto.ok() &&
                               publishMemoryStage(into, keptInto) &&
                               (!m_stage->inTable || publishTableStage(into, keptInto)) && keptInto.flush() &&
                               AddUserDefinedFields(m_db, declared) && transaction.commit();
        if (!committed) {
            // Read while the transaction is still open, before ending it or dropping the stage can
            // replace the connection's last error.
            result.error = failureOf(m_db);
        } else {
            result.count = m_stage->count;
        }
    }
    dropStage();
    return result;
}

void SqliteStorage::discardStage(LogbookKey, StageId id) {
    // An id from an earlier stage is ignored, so a late discard cannot remove the stage now in
    // use.
    if (m_stage && m_stage->id == id) {
        dropStage();
    }
}

void SqliteStorage::dropStage() {
    if (!m_stage) {
        return;
    }
    // The flag is copied because the reset destroys the stage. The reset comes before the drop so
    // that the prepared insert on the table is gone by then.
    const bool created = m_stage->tableCreated;
    m_stage.reset();
    if (created) {
        m_db.execute("DROP TABLE IF EXISTS temp." + std::string(kStageTable));
    }
}

StorageError SqliteStorage::readOptions(ProgramOptions& options) {
    Statement row = m_db.query("SELECT * FROM settings WHERE record='1'");
    if (!row.ok()) {
        return failure(StorageFailure::Failed, "Could not read the program options from the database.");
    }
    while (row.next()) {
        // Columns are read by position, so this order has to match the settings table. Without a
        // row 1 the options keep the values they came in with.
        options.formfade = LeadingNumber(row.textView(0));
        options.messagesave = LeadingNumber(row.textView(1));
        options.screensnap = LeadingNumber(row.textView(2));
        options.titletime = LeadingNumber(row.textView(3));
        options.tooltips = LeadingNumber(row.textView(4));
        options.lastfield = LeadingNumber(row.textView(5));
        options.lasttype = LeadingNumber(row.textView(6));
        options.lastsearch = SqlUnquote(row.textView(7));
    }
    return {};
}

StorageError SqliteStorage::writeOption(LogbookKey, const OptionToggle& toggle, int value) {
    if (!m_db.execute(RecordOneUpdate("settings", {toggle.column}), {std::to_string(value)})) {
        return failureOf(m_db);
    }
    return {};
}

StorageError SqliteStorage::writeRememberedSearch(LogbookKey, const RememberedSearch& search) {
    // The values have to follow the order of the column names, since each question mark is filled
    // by position.
    if (!m_db.execute(RecordOneUpdate("settings", {"lastfield", "lasttype", "lastsearch"}),
                      {std::to_string(search.fieldIndex), std::to_string(search.typeIndex), search.text})) {
        return failureOf(m_db);
    }
    return {};
}

PreferencesRead SqliteStorage::readPreferences() {
    PreferencesRead read;
    Statement rows = m_db.query(kPreferencesSelect);
    if (!rows.ok()) {
        read.error = failureOf(m_db);
        return read;
    }
    while (rows.next()) {
        read.values.push_back({rows.text(0), rows.text(1)});
    }
    if (rows.failed()) {
        read.error = failureOf(m_db);
        // Values read before the failure are dropped, so an error does not come with half of the
        // preferences.
        read.values.clear();
    }
    return read;
}

StorageError SqliteStorage::writePreferences(LogbookKey, std::span<const PreferenceValue> values) {
    Transaction transaction(m_db);
    bool written = transaction.active();
    for (const PreferenceValue& value : values) {
        // After a failed write the rest are skipped and the commit is not reached, so the
        // preferences are saved together or not at all.
        written = written && m_db.execute(kPreferencesUpsert, {value.name, value.value});
    }
    if (!written || !transaction.commit()) {
        return failureOf(m_db);
    }
    return {};
}

// Codes come from two places: the keyboard row, by slot position, and the preferences table for
// commands without a column there. Codes from both pass through ShortcutCode::usable, while a
// missing or empty preference gives the command's default.
StorageError SqliteStorage::readShortcutKeys(ShortcutTable& table) {
    Statement row = m_db.query("SELECT * FROM keyboard WHERE record='1'");
    while (row.next()) {
        for (int slot = 0; slot < kKeyboardSlotCount; ++slot) {
            table[static_cast<std::size_t>(slot)] = ShortcutCode::usable(LeadingNumber(row.textView(slot)));
        }
    }
    // Kept now because the preference queries below would replace the last error. They run even
    // after a failure here, so those commands get their codes all the same.
    StorageError error = row.ok() && !row.failed() ? StorageError{} : failureOf(m_db);
    for (const CommandSlot& slot : kCommandSlots) {
        if (slot.inKeyboardTable()) {
            continue;
        }
        // A log from before the command has no row: the command keeps its default.
        const std::optional<std::string> stored =
            m_db.lastRowText("SELECT value FROM preferences WHERE name=?", {LaterShortcutName(slot.slot)});
        table[static_cast<std::size_t>(slot.slot)] =
            stored && !stored->empty() ? ShortcutCode::usable(LeadingNumber(*stored)) : slot.defaultShortcut;
    }
    return error;
}

StorageError SqliteStorage::writeShortcutKeys(LogbookKey, const ShortcutTable& table) {
    // The codes are in slot order, the order in which KeysListStatement lists its columns.
    SqlValues codes;
    for (int slot = 0; slot < kKeyboardSlotCount; ++slot) {
        codes.emplace_back(std::to_string(table[static_cast<std::size_t>(slot)]));
    }
    Transaction transaction(m_db);
    // The keyboard row and the preferences are written in one transaction, so the stored shortcuts
    // are not left half old and half new.
    bool saved = transaction.active() && m_db.execute(KeysListStatement(), codes);
    for (const CommandSlot& slot : kCommandSlots) {
        if (saved && !slot.inKeyboardTable()) {
            saved = m_db.execute(
                kPreferencesUpsert,
                {LaterShortcutName(slot.slot), std::to_string(table[static_cast<std::size_t>(slot.slot)])});
        }
    }
    if (!saved || !transaction.commit()) {
        return failureOf(m_db);
    }
    return {};
}

StorageError SqliteStorage::readColumnWidths(ColumnWidths& widths) {
    Statement row = m_db.query("SELECT * FROM columns WHERE record='1'");
    if (!row.ok()) {
        return failure(StorageFailure::Failed,
                       "Could not read the master list setup values from the database.");
    }
    while (row.next()) {
        for (std::size_t i = 0; i < kStoredWidthColumns.size(); ++i) {
            // Widths are matched by position, so kStoredWidthColumns has to be in the order of the
            // table's own columns. Without a row 1 the widths stay as they were passed in.
            widths[i] = LeadingNumber(row.textView(static_cast<int>(i)));
        }
    }
    return {};
}

StorageError SqliteStorage::writeColumnWidths(LogbookKey, const ColumnWidths& widths) {
    SqlValues values;
    for (std::size_t i = 0; i < kStoredWidthColumns.size(); ++i) {
        values.emplace_back(std::to_string(widths[i]));
    }
    if (!m_db.execute(RecordOneUpdate("columns", kStoredWidthColumns), values)) {
        return failureOf(m_db);
    }
    return {};
}

std::optional<OperatorIdentity> SqliteStorage::readOperatorIdentity(StorageError& error) {
    error = {};
    Statement row = m_db.query("SELECT callsign, location FROM userdata WHERE record='1'");
    if (!row.ok()) {
        error = failure(StorageFailure::Failed,
                        "Could not retrieve " VARDEL_TITLE " callsign and location info from the database.");
        return std::nullopt;
    }
    // Stays empty when the table has no row 1. The caller then gets nullopt with a clear error,
    // which sets a missing identity apart from a query that could not run.
    std::optional<OperatorIdentity> identity;
    while (row.next()) {
        identity = OperatorIdentity{SqlUnquote(row.textView(0)), SqlUnquote(row.textView(1))};
    }
    return identity;
}

StorageError SqliteStorage::writeOperatorCallsign(LogbookKey, std::string_view callsign) {
    if (!m_db.execute(RecordOneUpdate("userdata", {"callsign"}), {std::string(callsign)})) {
        return failureOf(m_db);
    }
    return {};
}

StorageError SqliteStorage::writeOperatorLocation(LogbookKey, std::string_view location) {
    if (!m_db.execute(RecordOneUpdate("userdata", {"location"}), {std::string(location)})) {
        return failureOf(m_db);
    }
    return {};
}

} // namespace vardel
