#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vardel {

// A value bound to a '?' of a statement. Texts are UTF-8.
using SqlValue = std::variant<std::nullptr_t, std::string, std::int64_t>;
using SqlValues = std::vector<SqlValue>;

class Database;

// One prepared statement; finalized when it goes out of scope.
class Statement final {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False when preparing or binding failed; the database's last error says why.
    bool ok() const { return m_stmt != nullptr; }
    // Steps to the next row; false after the last one or on an error.
    bool next();
    // True when stepping stopped because of an error rather than at the end.
    bool failed() const { return m_failed; }

    int columnCount() const;
    std::string columnName(int column) const;
    // NULL reads as the empty text.
    std::string text(int column) const;
    // The same bytes without a copy; valid until the next step.
    std::string_view textView(int column) const;
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    enum class Type { Integer, Float, Text, Blob, Null };
    Type type(int column) const;
    // A column's type and its bytes as text (empty for NULL) in one quicker read, for passes over
    // whole tables; the text is valid until the next step.
    struct Cell {
        Type type;
        std::string_view text;
    };
    Cell cell(int column) const;

    // Starts the statement again with new values, for statements prepared once and reused;
    // the rows are then read with next(). False when binding failed.
    bool rebind(const SqlValues& values);
    // rebind() and step through to the end; false when binding or stepping failed.
    bool execute(const SqlValues& values);

private:
    friend class Database;
    Statement(Database* owner, sqlite3_stmt* stmt) : m_owner(owner), m_stmt(stmt) {}

    Database* m_owner = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_failed = false;
};

// One open SQLite connection. Every value reaches SQLite bound, never spliced into the text.
class Database final {
public:
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) the file at path. Check isOpen() and lastError().
    static Database open(const std::string& path);
    // Opens an existing file for reading only; a missing file is an error, never created.
    static Database openReadOnly(const std::string& path);

    bool isOpen() const { return m_db != nullptr; }
    void close();

    // Prepares a statement that returns rows, with its '?' bound in order.
    Statement query(std::string_view sql, const SqlValues& values = {});
    // Runs one statement that returns no rows, with its '?' bound in order.
    bool execute(std::string_view sql, const SqlValues& values = {});
    // The first column of the last row a statement returns, as text (empty when it returns no
    // row); nullopt when the statement fails.
    std::optional<std::string> lastRowText(std::string_view sql, const SqlValues& values = {});
    // Runs statements separated by semicolons one after the other until one fails;
    // true when the last one completed.
    bool update(std::string_view sqlStatements);

    std::string lastError() const { return m_lastError; }
    std::int64_t lastInsertRowId() const;
    int changes() const;
    // True between BEGIN and COMMIT or ROLLBACK.
    bool inTransaction() const;
    // How long a statement waits for another connection's lock (a reader at a commit) before it
    // fails; 0 fails at once.
    void setBusyTimeout(int milliseconds);
    // The longest LIKE pattern, in bytes, this connection accepts before failing the statement.
    int likePatternLimit() const;
    sqlite3* handle() const { return m_db; }

private:
    friend class Statement;
    static Database openWith(const std::string& path, int flags);
    void noteError();
    void noteError(std::string message) { m_lastError = std::move(message); }

    sqlite3* m_db = nullptr;
    std::string m_lastError;
};

// Begins a transaction and rolls it back unless commit() succeeded.
class Transaction final {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return m_active; }
    bool commit();

private:
    Database& m_db;
    bool m_active = false;
};

} // namespace vardel
