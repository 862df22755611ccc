#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vardel {

// A value bound to a $n of a server statement, sent as text; nullopt is NULL.
using PgValue = std::optional<std::string>;
using PgValues = std::vector<PgValue>;

// Why a server statement or connection failed. connectionLost tells a dead link (the server
// stopped, the network gone) from a refusal by the server, which retrying would not change.
struct PgError {
    std::string message;
    std::string sqlState; // five characters from the server; empty when it never answered
    bool connectionLost = false;

    bool isUniqueViolation() const { return sqlState == "23505"; }
    bool isSerializationFailure() const { return sqlState == "40001" || sqlState == "40P01"; }
};

// The rows of one statement, or why it failed. Every value arrives as text.
class PgResult final {
public:
    PgResult() = default;
    PgResult(PgResult&&) noexcept = default;
    PgResult& operator=(PgResult&&) noexcept = default;

    bool ok() const { return !m_error.has_value(); }
    const PgError& error() const { return *m_error; }
    int rows() const;
    int columns() const;
    // NULL reads as the empty text.
    std::string_view text(int row, int column) const;
    bool isNull(int row, int column) const;
    // The number in a column holding an integer; 0 for NULL or any other text.
    long long integer(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    long long affected() const;

private:
    friend class PgConnection;
    struct Free {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Free> m_result;
    std::optional<PgError> m_error;
};

// One connection to a PostgreSQL server. Every value reaches the server bound, never spliced into
// the statement's text. Connecting never writes the password anywhere; libpq takes it from the
// connection text, PGPASSWORD, ~/.pgpass or a service file.
class PgConnection final {
public:
    PgConnection() = default;
    PgConnection(PgConnection&& other) noexcept = default;
    PgConnection& operator=(PgConnection&& other) noexcept = default;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects with a libpq connection text ("host=... dbname=..." or "postgresql://..."),
    // waiting at most connectTimeoutSeconds. Check isOpen() and lastError().
    static PgConnection connect(const std::string& connectionText, int connectTimeoutSeconds = 5);

    bool isOpen() const { return m_conn != nullptr; }
    // False once the link to the server was found broken.
    bool isAlive() const;
    void close() {
        m_conn.reset();
        m_broken = false;
    }
    const PgError& lastError() const { return m_lastError; }

    // Runs one statement with its $1, $2 ... bound in order.
    PgResult run(std::string_view sql, const PgValues& values = {});
    // Runs statements without values, separated by semicolons, in one round trip.
    PgResult runScript(std::string_view sql);

    // Starts hearing the notifications sent on a channel.
    bool listen(std::string_view channel);
    // The socket to watch for notifications; -1 when closed.
    int socket() const;
    // Reads what arrived on the socket without waiting; the number of notifications received.
    // A broken link shows in isAlive() afterwards.
    int takeNotifications();
    // Waits up to timeoutMs for the socket to have something to read; true when it does.
    bool waitReadable(int timeoutMs) const;

    // The server's name for a text as an identifier, quoted and escaped.
    std::string quoteIdentifier(std::string_view name) const;

private:
    PgResult resultOf(pg_result* raw);
    struct Finish {
        void operator()(pg_conn* conn) const;
    };
    std::unique_ptr<pg_conn, Finish> m_conn;
    PgError m_lastError;
    bool m_broken = false; // a statement found the link dead, whatever libpq still says
};

// The connection text as it may be written to the run log: the password, wherever it was given,
// replaced by "***". A text libpq cannot read is shown only as "(unreadable connection text)".
std::string ConnectionTextForLog(const std::string& connectionText);

} // namespace vardel
