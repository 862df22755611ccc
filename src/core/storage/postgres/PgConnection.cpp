/*
 * Wraps libpq so that callers handle owned connections and results instead of raw pointers. A
 * failed connect() returns a closed connection with the reason in lastError(). Statements pass
 * through resultOf(), which takes over the raw result, turns a failure into a PgError and
 * remembers a dead link in m_broken for isAlive() to report. For notifications, listen()
 * subscribes, waitReadable() polls the socket and takeNotifications() reads and counts what came.
 */
#include "core/storage/postgres/PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <array>
#include <charconv>
#include <string>

namespace vardel {

namespace {

std::string trimmedMessage(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

} // namespace

void PgResult::Free::operator()(pg_result* result) const {
    PQclear(result);
}

int PgResult::rows() const {
    return m_result ? PQntuples(m_result.get()) : 0;
}

int PgResult::columns() const {
    return m_result ? PQnfields(m_result.get()) : 0;
}

// The view points into memory the result owns, so it is good only while this PgResult lives; copy
// it to keep it longer.
std::string_view PgResult::text(int row, int column) const {
    if (!m_result || PQgetisnull(m_result.get(), row, column) != 0) {
        return {};
    }
    return {PQgetvalue(m_result.get(), row, column),
            static_cast<std::size_t>(PQgetlength(m_result.get(), row, column))};
}

bool PgResult::isNull(int row, int column) const {
    return !m_result || PQgetisnull(m_result.get(), row, column) != 0;
}

long long PgResult::integer(int row, int column) const {
    const std::string_view digits = text(row, column);
    long long value = 0;
    const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be the number: "12" gives 12, while "12a", an empty text and a number
    // too large for the type give 0.
    return failed == std::errc{} && end == digits.data() + digits.size() ? value : 0;
}

long long PgResult::affected() const {
    if (!m_result) {
        return 0;
    }
    const char* count = PQcmdTuples(m_result.get());
    long long value = 0;
    // The count is empty after a statement that touches no rows, such as BEGIN; parsing then fails
    // and leaves the 0 set above.
    std::from_chars(count, count + std::char_traits<char>::length(count), value);
    return value;
}

void PgConnection::Finish::operator()(pg_conn* conn) const {
    PQfinish(conn);
}

PgConnection PgConnection::connect(const std::string& connectionText, int connectTimeoutSeconds) {
    PgConnection connection;
    // Kept in a local because the values array only points at its characters, which must last
    // through the connect call.
    const std::string timeout = std::to_string(connectTimeoutSeconds);
    // The whole text goes in as dbname, which libpq expands as a connection text of either form;
    // the values after it apply only where the text gives none.
    const std::array<const char*, 4> keywords = {"dbname", "connect_timeout", "fallback_application_name",
                                                 nullptr};
    const std::array<const char*, 4> values = {connectionText.c_str(), timeout.c_str(), "vardel", nullptr};
    pg_conn* conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (conn == nullptr) {
        connection.m_lastError = {"Out of memory while connecting", {}, true};
        return connection;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message lives inside conn, so it is copied before PQfinish frees it; a connection
        // that failed still has to be finished.
        connection.m_lastError = {trimmedMessage(PQerrorMessage(conn)), {}, true};
        PQfinish(conn);
        return connection;
    }
    // Texts travel as UTF-8 whatever the server's or the client's locale.
    PQsetClientEncoding(conn, "UTF8");
    // Ownership passes only here, so isOpen() stays false after every failure above.
    connection.m_conn.reset(conn);
    return connection;
}

bool PgConnection::isAlive() const {
    return m_conn && !m_broken && PQstatus(m_conn.get()) == CONNECTION_OK;
}

// Takes ownership of raw, which may be null, and needs m_conn set, since the error text and link
// status are read from it; both callers check that first.
PgResult PgConnection::resultOf(pg_result* raw) {
    PgResult result;
    result.m_result.reset(raw);
    const ExecStatusType status = raw != nullptr ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return result;
    }
    PgError error;
    const char* message = raw != nullptr ? PQresultErrorMessage(raw) : nullptr;
    error.message =
        trimmedMessage(message != nullptr && *message != '\0' ? message : PQerrorMessage(m_conn.get()));
    if (raw != nullptr) {
        const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        error.sqlState = state != nullptr ? state : "";
    }
    // No code from the server means it never answered; class 08 is a broken connection and 57P
    // a server shutting down or restarting under it.
    error.connectionLost = PQstatus(m_conn.get()) != CONNECTION_OK || error.sqlState.empty() ||
                           error.sqlState.starts_with("08") || error.sqlState.starts_with("57P");
    // Once set, the flag outlasts later successes; close() or assigning another connection to this
    // one clears it.
    m_broken = m_broken || error.connectionLost;
    m_lastError = error;
    result.m_error = std::move(error);
    return result;
}

PgResult PgConnection::run(std::string_view sql, const PgValues& values) {
    if (!m_conn) {
        PgResult closed;
        closed.m_error = PgError{"Not connected to the server", {}, true};
        return closed;
    }
    // These pointers borrow from values, which outlives the call; a null pointer is how libpq
    // takes an SQL NULL.
    std::vector<const char*> bound;
    bound.reserve(values.size());
    for (const PgValue& value : values) {
        bound.push_back(value ? value->c_str() : nullptr);
    }
    // libpq wants text ending in NUL, which a string_view does not promise.
    const std::string text(sql);
    // The null type list leaves the server to infer each type, null lengths suit text values, and
    // the final 0 asks for results as text.
    return resultOf(PQexecParams(m_conn.get(), text.c_str(), static_cast<int>(bound.size()), nullptr,
                                 bound.data(), nullptr, nullptr, 0));
}

PgResult PgConnection::runScript(std::string_view sql) {
    if (!m_conn) {
        PgResult closed;
        closed.m_error = PgError{"Not connected to the server", {}, true};
        return closed;
    }
    const std::string text(sql);
    // Only the last statement's result comes back. Statements sent together with no BEGIN or
    // COMMIT among them run as one transaction.
    return resultOf(PQexec(m_conn.get(), text.c_str()));
}

bool PgConnection::listen(std::string_view channel) {
    // The server folds unquoted names to lower case; quoting keeps the channel exactly as given.
    return runScript("LISTEN " + quoteIdentifier(channel)).ok();
}

int PgConnection::socket() const {
    return m_conn ? PQsocket(m_conn.get()) : -1;
}

int PgConnection::takeNotifications() {
    if (!m_conn || PQconsumeInput(m_conn.get()) == 0) {
        return 0;
    }
    int count = 0;
    // PQnotifies hands out one queued notification at a time and null when none are left. Each is
    // the caller's to free; channel and payload are dropped.
    while (PGnotify* notice = PQnotifies(m_conn.get())) {
        ++count;
        PQfreemem(notice);
    }
    return count;
}

bool PgConnection::waitReadable(int timeoutMs) const {
    const int fd = socket();
    if (fd < 0) {
        return false;
    }
    pollfd watched{fd, POLLIN, 0};
    // A timeout (0) and a failed poll (-1) both read as false. A hang-up also counts as readable,
    // so true may mean the link has gone.
    return ::poll(&watched, 1, timeoutMs) > 0;
}

std::string PgConnection::quoteIdentifier(std::string_view name) const {
    // The same rule libpq's escaping follows, without needing a connection: double quotes doubled.
    std::string quoted = "\"";
    for (const char c : name) {
        // The name a"b comes out as "a""b".
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string ConnectionTextForLog(const std::string& connectionText) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionText.c_str(), &error);
    if (options == nullptr) {
        PQfreemem(error);
        return "(unreadable connection text)";
    }
    std::string shown;
    // The array ends at an entry with a null keyword. Options the text did not set have a null
    // value and are skipped.
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (option->val == nullptr) {
            continue;
        }
        const std::string_view keyword = option->keyword;
        if (!shown.empty()) {
            shown += ' ';
        }
        shown += keyword;
        shown += '=';
        shown += keyword == "password" ? std::string("***") : std::string(option->val);
    }
    PQconninfoFree(options);
    return shown;
}

} // namespace vardel
