/*
 * Runs SQL against SQLite through three cooperating pieces: a connection, a cursor over one
 * prepared statement, and a transaction bound to a scope. The connection prepares and binds the
 * SQL and hands back a cursor, which is stepped to a row before its columns are read. Failures
 * come back as return values or flags, while the message is stored in the connection, which the
 * cursor reaches through a raw pointer. Moving a connection does not update that pointer, so the
 * connection has to stay in place while its cursors are in use.
 */
#include "core/storage/sqlite/Database.h"

#include <sqlite3.h>

#include <utility>

namespace vardel {

namespace {

// SQLite counts parameters from 1, so the values {"A", 5} go to parameters 1 and 2. A value too
// many makes the bind fail; parameters without a value stay NULL.
bool bindAll(sqlite3_stmt* stmt, const SqlValues& values) {
    int index = 1;
    for (const SqlValue& value : values) {
        int rc = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the values may be gone by the time
            // the statement is stepped.
            rc = sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(stmt, index, *number);
        } else {
            rc = sqlite3_bind_null(stmt, index);
        }
        if (rc != SQLITE_OK) {
            return false;
        }
        ++index;
    }
    return true;
}

} // namespace

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

// The source is left with null pointers, so just one of the two objects finalizes the statement;
// finalizing null does nothing.
Statement::Statement(Statement&& other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_failed(other.m_failed) {
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_owner = std::exchange(other.m_owner, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_failed = other.m_failed;
    }
    return *this;
}

// False means either that the rows have run out or that the step failed; m_failed tells the two
// apart.
bool Statement::next() {
    if (m_stmt == nullptr) {
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        m_failed = true;
        if (m_owner != nullptr) {
            m_owner->noteError();
        }
    }
    return false;
}

int Statement::columnCount() const {
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

std::string Statement::columnName(int column) const {
    const char* name = m_stmt ? sqlite3_column_name(m_stmt, column) : nullptr;
    return name ? std::string(name) : std::string();
}

// The view points into SQLite's memory and ends with the next step, rebind or destruction. NULL
// and empty text both give an empty view; isNull() separates them.
std::string_view Statement::textView(int column) const {
    if (m_stmt == nullptr) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (bytes == nullptr) {
        return {};
    }
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size.
    return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

std::string Statement::text(int column) const {
    return std::string(textView(column));
}

// Ask this before reading the column as text: once SQLite has converted a value, the type it
// reports is undefined.
bool Statement::isNull(int column) const {
    return m_stmt == nullptr || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool Statement::rebind(const SqlValues& values) {
    if (m_stmt == nullptr) {
        return false;
    }
    // A statement that has been stepped refuses new bindings until it is reset. Clearing the old
    // ones keeps a shorter list from inheriting values of the previous run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_failed = false;
    if (!bindAll(m_stmt, values)) {
        if (m_owner != nullptr) {
            m_owner->noteError();
        }
        return false;
    }
    return true;
}

// Reruns the prepared statement with new values, dropping the rows it yields, which saves
// preparing the SQL again.
bool Statement::execute(const SqlValues& values) {
    if (!rebind(values)) {
        return false;
    }
    while (next()) {
    }
    return !m_failed;
}

std::int64_t Statement::integer(int column) const {
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

namespace {

Statement::Type typeOf(int sqliteType) {
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return Statement::Type::Integer;
    case SQLITE_FLOAT:
        return Statement::Type::Float;
    case SQLITE_TEXT:
        return Statement::Type::Text;
    case SQLITE_BLOB:
        return Statement::Type::Blob;
    default:
        return Statement::Type::Null;
    }
}

} // namespace

Statement::Type Statement::type(int column) const {
    return typeOf(m_stmt ? sqlite3_column_type(m_stmt, column) : SQLITE_NULL);
}

// Reading through the column's value costs half of what the column calls cost; the connection
// is used by one thread only, which is all the value calls ask.
Statement::Cell Statement::cell(int column) const {
    if (m_stmt == nullptr) {
        return {Type::Null, {}};
    }
    sqlite3_value* value = sqlite3_column_value(m_stmt, column);
    // The type is taken before the text, since the conversion to text may alter it.
    const Type type = typeOf(sqlite3_value_type(value));
    if (type == Type::Null) {
        return {type, {}};
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (bytes == nullptr) {
        return {type, {}};
    }
    return {type, {bytes, static_cast<std::size_t>(sqlite3_value_bytes(value))}};
}

Database::~Database() {
    close();
}

Database::Database(Database&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_lastError(std::move(other.m_lastError)) {
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_lastError = std::move(other.m_lastError);
    }
    return *this;
}

// Each connection is used by one thread only, so SQLite need not lock it on every call.
Database Database::open(const std::string& path) {
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

Database Database::openReadOnly(const std::string& path) {
    return openWith(path, SQLITE_OPEN_READONLY);
}

Database Database::openWith(const std::string& path, int flags) {
    Database db;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // the message is copied first.
        db.m_lastError = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        return db;
    }
    db.m_db = handle;
    return db;
}

void Database::close() {
    if (m_db != nullptr) {
        // Unlike sqlite3_close, this call succeeds while statements are still alive; SQLite frees
        // the connection when the last of them is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::noteError() {
    m_lastError = m_db ? sqlite3_errmsg(m_db) : "no database is open";
}

// Compiles only the first statement in the text; update() takes several. Blank SQL prepares
// without error but gives no statement, so it too ends in an empty Statement.
Statement Database::query(std::string_view sql, const SqlValues& values) {
    if (m_db == nullptr) {
        noteError("no database is open");
        return {};
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK ||
        stmt == nullptr) {
        noteError();
        sqlite3_finalize(stmt);
        return {};
    }
    if (!bindAll(stmt, values)) {
        // The message is saved before finalizing, as it describes the latest SQLite call on the
        // connection.
        noteError();
        sqlite3_finalize(stmt);
        return {};
    }
    return Statement(this, stmt);
}

bool Database::execute(std::string_view sql, const SqlValues& values) {
    Statement statement = query(sql, values);
    if (!statement.ok()) {
        return false;
    }
    while (statement.next()) {
    }
    return !statement.failed();
}

// Runs the statements one after another: for "A; B", preparing A leaves tail at " B", where the
// next round starts. It stops at the first failure, and without a surrounding transaction the
// earlier statements stay in effect. Text holding no statement returns false.
bool Database::update(std::string_view sqlStatements) {
    if (m_db == nullptr) {
        noteError("no database is open");
        return false;
    }
    const char* rest = sqlStatements.data();
    const char* end = rest + sqlStatements.size();
    bool lastOk = false;
    while (rest < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, rest, static_cast<int>(end - rest), &stmt, &tail) != SQLITE_OK) {
            noteError();
            sqlite3_finalize(stmt);
            return false;
        }
        rest = tail;
        if (stmt == nullptr) { // only blanks or a comment were left
            continue;
        }
        Statement statement(this, stmt);
        while (statement.next()) {
        }
        lastOk = !statement.failed();
        if (!lastOk) {
            return false;
        }
    }
    return lastOk;
}

std::int64_t Database::lastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Gives the first column of the last row: rows "a" and "b" give "b". No rows give an empty string,
// whereas nullopt is kept for errors.
std::optional<std::string> Database::lastRowText(std::string_view sql, const SqlValues& values) {
    Statement statement = query(sql, values);
    std::string last;
    while (statement.next()) {
        last = statement.text(0);
    }
    if (!statement.ok() || statement.failed()) {
        return std::nullopt;
    }
    return last;
}

int Database::changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Database::inTransaction() const {
    // SQLite switches autocommit off between BEGIN and the end of the transaction, so 0 means one
    // is open.
    return m_db != nullptr && sqlite3_get_autocommit(m_db) == 0;
}

int Database::likePatternLimit() const {
    // A limit of -1 reads the current value without changing it.
    return m_db ? sqlite3_limit(m_db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1) : 0;
}

void Database::setBusyTimeout(int milliseconds) {
    if (m_db != nullptr) {
        sqlite3_busy_timeout(m_db, milliseconds);
    }
}

// SQLite does not nest transactions, so BEGIN fails inside an open one. This object then stays
// inactive and its destructor leaves the outer transaction alone.
Transaction::Transaction(Database& db) : m_db(db) {
    m_active = m_db.execute("BEGIN TRANSACTION");
}

Transaction::~Transaction() {
    if (m_active) {
        m_db.execute("ROLLBACK");
    }
}

bool Transaction::commit() {
    if (!m_active) {
        return false;
    }
    // If COMMIT fails, the object stays active, so commit() can be tried again or the destructor
    // rolls back.
    m_active = !m_db.execute("COMMIT");
    return !m_active;
}

} // namespace vardel
