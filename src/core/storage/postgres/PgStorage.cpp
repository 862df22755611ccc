/*
 * Keeps contacts on a shared PostgreSQL server and reports what other stations changed. open()
 * connects, prepares the schema and subscribes to the change channel before it hands out a
 * storage. loadAll() returns a change number as a token; changesSince() takes it and returns the
 * next one, while a notification says only that something changed. Kept fields live in their own
 * table, so attachKept() adds them to contacts already read. All methods share one connection and
 * several hold a transaction open on it, so a sink must not call back into the storage.
 */
#include "core/storage/postgres/PgStorage.h"

#include "core/storage/postgres/PgSchema.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <unordered_map>
#include <utility>

namespace vardel {

namespace {

// The columns read back for a contact: record number, the seventeen texts, the version.
const std::string& contactColumns() {
    // Built once, on first use. The order is what contactAt() relies on: record at 0, the texts
    // from 1, change_no last.
    static const std::string columns = [] {
        std::string list = "record";
        for (int i = 0; i < kContactTextCount; ++i) {
            list += ", \"" + std::string(kContactColumns[i]) + "\"";
        }
        return list + ", change_no";
    }();
    return columns;
}
// With seventeen texts this is 18; insert() appends client_id after it, at 19.
constexpr int kVersionColumn = kContactTextCount + 1;

// Reads a contact from the row's columns from `first` on, laid out as contactColumns().
ServerContact contactAt(const PgResult& rows, int row, int first = 0) {
    ServerContact read;
    read.contact.record = std::string(rows.text(row, first));
    for (int i = 0; i < kContactTextCount; ++i) {
        read.contact.texts[i] = std::string(rows.text(row, first + 1 + i));
        // Kept apart because text() gives an empty text for NULL, which would otherwise look like
        // a stored empty value.
        read.null[i] = rows.isNull(row, first + 1 + i);
    }
    read.version = rows.integer(row, first + kVersionColumn);
    return read;
}

// Rows per INSERT statement: eighteen values each stays well inside the server's limit of 65535.
constexpr std::size_t kRowsPerInsert = 2000;
// Kept fields per statement: three values each.
constexpr std::size_t kKeptPerInsert = 10000;

// A server array literal of the texts, each quoted, so any byte but NUL survives.
std::string arrayLiteral(std::span<const std::string> texts) {
    // The texts a"b and c give {"a\"b","c"}. Quoting also keeps commas, braces, empty texts and
    // the word NULL from being read as array syntax.
    std::string literal = "{";
    for (const std::string& text : texts) {
        // Only the opening brace is there before the first text, so a size above 1 means a comma
        // is due.
        literal += literal.size() > 1 ? ",\"" : "\"";
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                literal += '\\';
            }
            literal += c;
        }
        literal += '"';
    }
    return literal + "}";
}

std::string recordArray(std::span<const std::int64_t> records) {
    // Records 5 and 9 give {5,9}; no records give {}, which matches no row.
    std::string list = "{";
    for (const std::int64_t record : records) {
        list += (list.size() > 1 ? "," : "") + std::to_string(record);
    }
    return list + "}";
}

std::int64_t recordNumber(const ServerContact& contact) {
    return std::strtoll(contact.contact.record.c_str(), nullptr, 10);
}

} // namespace

std::string NewClientId() {
    // One generator for each thread, so no lock is needed. The seed joins two draws, the second
    // shifted into the upper 32 bits.
    static thread_local std::mt19937_64 generator{std::random_device{}() ^
                                                  (std::uint64_t{std::random_device{}()} << 32)};
    // Two numbers of 16 hex digits each, plus the closing NUL.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                  static_cast<unsigned long long>(generator()));
    return text;
}

PgStorage::PgStorage(PgConnection connection, std::string connectionText, std::string logIdentity)
    : m_connection(std::move(connection)), m_connectionText(std::move(connectionText)),
      m_logIdentity(std::move(logIdentity)) {
}

PgStorage::Opened PgStorage::open(const std::string& connectionText) {
    Opened opened;
    PgConnection connection = PgConnection::connect(connectionText);
    if (!connection.isOpen()) {
        opened.why = Opened::Failure::CannotConnect;
        opened.failure = connection.lastError().message;
        return opened;
    }
    const SchemaCheck schema = PrepareServerSchema(connection);
    if (!schema.ready) {
        // Asked after the schema check failed: a dead link is reported as CannotConnect, and only
        // a live server with unsuitable contents as NotALog.
        const bool linkBroke = !connection.isAlive();
        opened.why = schema.newer ? Opened::Failure::NewerLog
                     : linkBroke  ? Opened::Failure::CannotConnect
                                  : Opened::Failure::NotALog;
        opened.failure = schema.failure;
        return opened;
    }
    // Subscribing before the storage is handed out means a change committed after the caller's
    // first load is announced.
    if (!connection.listen(kChangeChannel)) {
        opened.why = Opened::Failure::CannotConnect;
        opened.failure = connection.lastError().message;
        return opened;
    }
    opened.storage.reset(new PgStorage(std::move(connection), connectionText, schema.logIdentity));
    return opened;
}

// Meant to be called repeatedly, as it does not wait for the server: the first call starts an
// attempt in the background, later calls return false until it has finished, and the call that
// finds it finished takes the outcome.
bool PgStorage::reconnect() {
    if (!m_attempt.valid()) {
        // The task works on its own copy of the connection text and its own connection, so the
        // calling thread can go on using this object meanwhile.
        m_attempt = std::async(std::launch::async, [text = m_connectionText] {
            PgConnection connection = PgConnection::connect(text, 2);
            if (connection.isOpen() && !connection.listen(kChangeChannel)) {
                // A connection that cannot listen would never announce changes, so it is closed
                // and counts as a failed attempt.
                connection.close();
            }
            return connection;
        });
    }
    if (m_attempt.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    // get() leaves m_attempt without a state, so after a failure the next call starts a new
    // attempt.
    PgConnection connection = m_attempt.get();
    if (!connection.isAlive()) {
        return false;
    }
    // Assigning finishes the old connection and replaces its broken flag as well. Notifications
    // sent while the link was down are not delivered later; changesSince() with the last token
    // finds those changes.
    m_connection = std::move(connection);
    return true;
}

// Hands over all contacts first, then the kept fields if keptSink is set. On nullopt the sinks may
// already have received part of the log, so the caller must discard it.
std::optional<std::int64_t> PgStorage::loadAll(const std::function<void(const ServerContact&)>& sink,
                                               const KeptFieldSink& keptSink) {
    // One snapshot for the contacts and the change number, so nothing falls between the two.
    if (!m_connection.runScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").ok()) {
        return std::nullopt;
    }
    // As the first query it fixes the snapshot that the cursors below read from. An empty change
    // table gives 0.
    const PgResult token = m_connection.run("SELECT coalesce(max(change_no), 0) FROM changes");
    // Read in pieces through a cursor, so a large log never sits whole in the client library too.
    bool read = token.ok() && m_connection
                                  .runScript("DECLARE whole_log NO SCROLL CURSOR FOR SELECT " +
                                             contactColumns() + " FROM contacts ORDER BY record")
                                  .ok();
    while (read) {
        const PgResult rows = m_connection.runScript("FETCH 20000 FROM whole_log");
        read = rows.ok();
        for (int row = 0; row < rows.rows(); ++row) {
            sink(contactAt(rows, row));
        }
        // An empty piece marks the end: 45000 contacts come as 20000, 20000, 5000 and 0 rows. A
        // failed fetch has no rows either and leaves with read false.
        if (rows.rows() == 0) {
            break;
        }
    }
    read =
        read && (!keptSink || m_connection
                                  .runScript("DECLARE whole_kept NO SCROLL CURSOR FOR SELECT record, name, "
                                             "value FROM kept_fields ORDER BY record, name")
                                  .ok());
    while (read && keptSink) {
        const PgResult rows = m_connection.runScript("FETCH 50000 FROM whole_kept");
        read = rows.ok();
        for (int row = 0; row < rows.rows(); ++row) {
            // The two views last only as long as this piece, so a sink that keeps them has to
            // copy.
            keptSink(rows.integer(row, 0), rows.text(row, 1), rows.text(row, 2));
        }
        if (rows.rows() == 0) {
            break;
        }
    }
    // Either way the transaction ends here, which also closes the cursors and frees the connection
    // for other work.
    m_connection.runScript(read ? "COMMIT" : "ROLLBACK");
    if (!read) {
        return std::nullopt;
    }
    return token.integer(0, 0);
}

// Unlike loadAll(), hands each contact over with its kept fields in place. They are fetched piece
// by piece inside the same snapshot, so contact and fields match. After a false return the
// contacts already passed on are an incomplete log.
bool PgStorage::readAllWithKept(const std::function<void(const ServerContact&)>& sink) {
    if (!m_connection.runScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").ok()) {
        return false;
    }
    bool read = m_connection
                    .runScript("DECLARE whole_log NO SCROLL CURSOR FOR SELECT " + contactColumns() +
                               " FROM contacts ORDER BY record")
                    .ok();
    std::vector<ServerContact> piece;
    while (read) {
        const PgResult rows = m_connection.runScript("FETCH 20000 FROM whole_log");
        read = rows.ok();
        piece.clear();
        for (int row = 0; row < rows.rows(); ++row) {
            piece.push_back(contactAt(rows, row));
        }
        // attachKept() returns an error or nothing, so the negation means success.
        read = read && !attachKept(piece);
        for (const ServerContact& contact : piece) {
            sink(contact);
        }
        if (rows.rows() == 0) {
            break;
        }
    }
    m_connection.runScript(read ? "COMMIT" : "ROLLBACK");
    return read;
}

// Fills in kept for all the contacts with a single query, in order of name. The contacts keep
// their positions, which insert() relies on, and nullopt means success.
std::optional<PgError> PgStorage::attachKept(std::vector<ServerContact>& contacts) {
    if (contacts.empty()) {
        return std::nullopt;
    }
    std::unordered_map<std::int64_t, std::size_t> byRecord;
    std::vector<std::int64_t> records;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        records.push_back(recordNumber(contacts[i]));
        // Maps a record number to its place: records 5 and 9 become 5 to 0 and 9 to 1, so each row
        // below finds its contact without a search.
        byRecord[records.back()] = i;
        // Emptied first, so contacts that already carry fields do not get them twice.
        contacts[i].kept.clear();
    }
    const PgResult rows = m_connection.run("SELECT record, name, value FROM kept_fields WHERE record = "
                                           "ANY($1::bigint[]) ORDER BY record, name",
                                           {recordArray(records)});
    if (!rows.ok()) {
        return rows.error();
    }
    for (int row = 0; row < rows.rows(); ++row) {
        if (const auto found = byRecord.find(rows.integer(row, 0)); found != byRecord.end()) {
            contacts[found->second].kept.push_back(
                {std::string(rows.text(row, 1)), std::string(rows.text(row, 2))});
        }
    }
    return std::nullopt;
}

// Runs inside the caller's transaction. With replace set, a record and name may appear only once
// in a batch, because the server refuses to update one row twice in a single statement.
PgResult PgStorage::insertKept(std::span<const std::pair<std::int64_t, const KeptField*>> fields,
                               bool replace) {
    // Gives an empty list a successful result to return, and gives the loop condition something to
    // test.
    PgResult last = m_connection.run("SELECT 1");
    for (std::size_t first = 0; first < fields.size() && last.ok(); first += kKeptPerInsert) {
        const std::size_t end = std::min(fields.size(), first + kKeptPerInsert);
        std::string sql = "INSERT INTO kept_fields(record, name, value) VALUES ";
        PgValues values;
        values.reserve((end - first) * 3);
        for (std::size_t i = first; i < end; ++i) {
            values.emplace_back(std::to_string(fields[i].first));
            values.emplace_back(fields[i].second->name);
            values.emplace_back(fields[i].second->value);
            // Counted after the three values went in: the first row has n = 3 and yields
            // ($1::bigint,$2,$3), the second ($4::bigint,$5,$6).
            const std::size_t n = values.size();
            sql += (i == first ? "($" : ",($") + std::to_string(n - 2) + "::bigint,$" +
                   std::to_string(n - 1) + ",$" + std::to_string(n) + ")";
        }
        // A record holds a name once: the first of a name a file repeated is kept, unless the
        // value is set anew.
        last = m_connection.run(
            sql + (replace ? " ON CONFLICT (record, name) DO UPDATE SET value = EXCLUDED.value"
                           : " ON CONFLICT (record, name) DO NOTHING"),
            values);
    }
    return last;
}

// Stores all the contacts in one transaction or none of them. The client ids make a repeat
// harmless: a contact the server already has is not inserted again but read back as stored.
PgStorage::Inserted PgStorage::insert(std::span<const ContactRecord> contacts,
                                      std::span<const std::string> clientIds,
                                      std::span<const std::vector<KeptField>> kept) {
    Inserted inserted;
    std::vector<std::string> ids(clientIds.begin(), clientIds.end());
    // Contacts without an id from the caller get a new one, so the steps below can match rows to
    // contacts by id alone.
    while (ids.size() < contacts.size()) {
        ids.push_back(NewClientId());
    }
    std::unordered_map<std::string, ServerContact> stored;
    // Rows are keyed by client_id, which follows the version column in both queries that feed this
    // map.
    const auto keep = [&](const PgResult& rows) {
        for (int row = 0; row < rows.rows(); ++row) {
            stored[std::string(rows.text(row, kVersionColumn + 1))] = contactAt(rows, row);
        }
    };
    const auto fail = [&](const PgResult& result) {
        m_connection.runScript("ROLLBACK");
        inserted.error = result.ok() ? PgError{"no answer", {}, !m_connection.isAlive()} : result.error();
        return inserted;
    };
    if (const PgResult begun = m_connection.runScript("BEGIN"); !begun.ok()) {
        return fail(begun);
    }
    std::string head = "INSERT INTO contacts(";
    for (int i = 0; i < kContactTextCount; ++i) {
        head += "\"" + std::string(kContactColumns[i]) + "\", ";
    }
    head += "client_id) VALUES ";
    // RETURNING gives only rows really inserted. An id skipped by the conflict rule stays out of
    // stored, which is how a resend is noticed below.
    const std::string tail =
        " ON CONFLICT (client_id) DO NOTHING RETURNING " + contactColumns() + ", client_id";
    // A full statement of 2000 contacts binds 2000 × 18 = 36000 values.
    for (std::size_t first = 0; first < contacts.size(); first += kRowsPerInsert) {
        const std::size_t last = std::min(contacts.size(), first + kRowsPerInsert);
        std::string sql = head;
        PgValues values;
        values.reserve((last - first) * (kContactTextCount + 1));
        for (std::size_t c = first; c < last; ++c) {
            sql += c == first ? "(" : ",(";
            // Runs one past the texts on purpose: the last round binds the client id.
            for (int i = 0; i <= kContactTextCount; ++i) {
                values.emplace_back(i < kContactTextCount ? contacts[c].texts[i] : ids[c]);
                sql += (i == 0 ? "$" : ",$") + std::to_string(values.size());
            }
            sql += ")";
        }
        const PgResult rows = m_connection.run(sql + tail, values);
        if (!rows.ok()) {
            return fail(rows);
        }
        keep(rows);
    }
    // Kept fields go with the contacts this commit stores; one sent before has its own already.
    std::vector<std::pair<std::int64_t, const KeptField*>> keptRows;
    // The kept list may be shorter than the contacts; those beyond its end have no fields to
    // store.
    for (std::size_t c = 0; c < contacts.size() && c < kept.size(); ++c) {
        if (const auto found = stored.find(ids[c]); found != stored.end() && found->second.kept.empty()) {
            // Copied into the answer so it need not be read back. The pointers collected below
            // refer to the caller's own list, which outlives the insert.
            found->second.kept = kept[c];
            for (const KeptField& field : kept[c]) {
                keptRows.emplace_back(recordNumber(found->second), &field);
            }
        }
    }
    if (!keptRows.empty()) {
        if (const PgResult written = insertKept(keptRows); !written.ok()) {
            return fail(written);
        }
    }
    // Contacts sent before (a resend after the link broke in the middle of a commit) were left
    // alone; their rows as first stored are what the server holds.
    if (stored.size() < contacts.size()) {
        // Also reached when a batch repeats an id, as stored is then smaller than the batch. The
        // list may end up as {}, and the query finds nothing.
        std::string known = "{";
        for (const std::string& id : ids) {
            if (!stored.contains(id)) {
                known += (known.size() > 1 ? "," : "") + id;
            }
        }
        const PgResult rows = m_connection.run(
            "SELECT " + contactColumns() + ", client_id FROM contacts WHERE client_id = ANY($1::text[])",
            {known + "}"});
        if (!rows.ok()) {
            return fail(rows);
        }
        std::vector<ServerContact> before;
        before.reserve(static_cast<std::size_t>(rows.rows()));
        for (int row = 0; row < rows.rows(); ++row) {
            before.push_back(contactAt(rows, row));
        }
        // Read before the commit, over the same connection, so a failure here still undoes the
        // whole batch.
        if (const std::optional<PgError> failed = attachKept(before)) {
            m_connection.runScript("ROLLBACK");
            inserted.error = failed;
            return inserted;
        }
        for (int row = 0; row < rows.rows(); ++row) {
            stored[std::string(rows.text(row, kVersionColumn + 1))] =
                std::move(before[static_cast<std::size_t>(row)]);
        }
    }
    if (const PgResult committed = m_connection.runScript("COMMIT"); !committed.ok()) {
        // If the link breaks here, the server may or may not have committed. Sending the same
        // contacts with the same client ids settles it without storing any twice.
        return fail(committed);
    }
    // The answer follows the order of the ids, not the order in which the server returned rows.
    inserted.committed.reserve(contacts.size());
    for (const std::string& id : ids) {
        // Two contacts of one batch with the same identity are one contact.
        if (const auto found = stored.find(id); found != stored.end()) {
            inserted.committed.push_back(found->second);
        }
    }
    return inserted;
}

// Writes only the fields marked as changed, and only if the server still holds what the form
// showed for them. Another station's edit to a different column does not stand in the way.
PgStorage::Updated PgStorage::update(std::string_view record, const ContactRecord& shown,
                                     const ContactRecord& edited, const ChangedFields& changed,
                                     std::span<const std::string> dropKept,
                                     std::span<const KeptField> setKept) {
    Updated updated;
    std::string assignments;
    std::string unchangedSince;
    // The record is $1. Each changed field then adds two values, the new and the shown one: the
    // first uses $2 and $3, the second $4 and $5.
    PgValues values = {std::string(record)};
    for (int i = 0; i < kContactTextCount; ++i) {
        if (!changed[i]) {
            continue;
        }
        const std::string column = "\"" + std::string(kContactColumns[i]) + "\"";
        values.emplace_back(edited.texts[i]);
        assignments += (assignments.empty() ? "" : ", ") + column + " = $" + std::to_string(values.size());
        // NULL was shown as an empty field.
        values.emplace_back(shown.texts[i]);
        unchangedSince += " AND coalesce(" + column + ", '') = $" + std::to_string(values.size());
    }
    // Needs a result with at least one row. The kept fields are read afresh, so the caller gets
    // the contact as the server has it.
    const auto readBack = [&](const PgResult& rows, Updated::Outcome outcome) {
        std::vector<ServerContact> contact{contactAt(rows, 0)};
        if (const std::optional<PgError> failed = attachKept(contact)) {
            updated.error = failed;
            updated.outcome = Updated::Outcome::Failed;
            return updated;
        }
        updated.outcome = outcome;
        updated.contact = std::move(contact.front());
        return updated;
    };
    const bool keptChanges = !dropKept.empty() || !setKept.empty();
    if (!assignments.empty() || keptChanges) {
        // The columns and the kept fields the form changed go in one commit. A change of kept
        // fields alone writes the contact's row too, so every station hears of it.
        if (keptChanges && !m_connection.runScript("BEGIN").ok()) {
            updated.error = m_connection.lastError();
            return updated;
        }
        // Setting change_no to itself still fires the table's trigger, which puts a new number in
        // its place and sends the notification. With only kept fields to change, the contact
        // merely has to exist.
        const std::string write =
            assignments.empty()
                ? "UPDATE contacts SET change_no = change_no WHERE record = $1"
                : "UPDATE contacts SET " + assignments + " WHERE record = $1" + unchangedSince;
        const PgResult rows = m_connection.run(write + " RETURNING " + contactColumns(),
                                               assignments.empty() ? PgValues{std::string(record)} : values);
        // No row means the contact is gone or a compared column differs; the query further down
        // finds out which.
        bool written = rows.ok() && rows.rows() == 1;
        if (written && keptChanges) {
            std::vector<std::pair<std::int64_t, const KeptField*>> fields;
            const std::int64_t number = std::strtoll(std::string(record).c_str(), nullptr, 10);
            for (const KeptField& field : setKept) {
                fields.emplace_back(number, &field);
            }
            // Dropping comes before setting, so a name in both lists ends up with its new value.
            const PgResult dropped =
                dropKept.empty()
                    ? m_connection.run("SELECT 1")
                    : m_connection.run("DELETE FROM kept_fields WHERE record = $1 AND name = ANY($2::text[])",
                                       {std::string(record), arrayLiteral(dropKept)});
            std::optional<PgError> failed;
            if (!dropped.ok()) {
                failed = dropped.error();
            } else if (const PgResult set = insertKept(fields, true); !set.ok()) {
                failed = set.error();
            } else if (!m_connection.runScript("COMMIT").ok()) {
                // Saved before the ROLLBACK below, which could replace lastError() if it failed
                // too.
                failed = m_connection.lastError();
            }
            if (failed) {
                updated.error = std::move(failed);
                // Takes back the contact's column changes as well, so the form's edit is stored
                // whole or not at all.
                m_connection.runScript("ROLLBACK");
                return updated;
            }
        } else if (keptChanges) {
            // Ends the transaction that wrote nothing, so the read below runs outside it.
            m_connection.runScript("ROLLBACK");
        }
        if (!rows.ok()) {
            updated.error = rows.error();
            return updated;
        }
        if (written) {
            return readBack(rows, Updated::Outcome::Saved);
        }
    }
    // Nothing written: nothing was changed, or someone else wrote or deleted the contact first.
    const PgResult current = m_connection.run(
        "SELECT " + contactColumns() + " FROM contacts WHERE record = $1", {std::string(record)});
    if (!current.ok()) {
        updated.error = current.error();
        return updated;
    }
    if (current.rows() == 0) {
        updated.outcome = Updated::Outcome::DeletedElsewhere;
        return updated;
    }
    const bool nothingAsked = assignments.empty() && !keptChanges;
    // With nothing to change, the current contact counts as Saved. Otherwise the caller gets the
    // server's present version to show beside its own.
    return readBack(current, nothingAsked ? Updated::Outcome::Saved : Updated::Outcome::ChangedElsewhere);
}

// Sets values on many contacts in one transaction. Fields not named in the changes stay as they
// are.
std::optional<PgError> PgStorage::setKept(std::span<const KeptFieldChange> changes) {
    // One value a field: the last change of a name wins, as writing them in turn would leave it.
    std::map<std::pair<std::int64_t, std::string>, const std::string*> latest;
    for (const KeptFieldChange& change : changes) {
        // Changes to "x" and then "y" for the same record and name leave only "y". This also keeps
        // a statement from updating one row twice, which the server would refuse. The pointers
        // refer to the caller's changes.
        latest[{change.record, change.name}] = &change.value;
    }
    if (latest.empty()) {
        return std::nullopt;
    }
    const auto fail = [&](const PgResult& result) -> std::optional<PgError> {
        const PgError error = result.ok() ? m_connection.lastError() : result.error();
        m_connection.runScript("ROLLBACK");
        return error;
    };
    if (const PgResult begun = m_connection.runScript("BEGIN"); !begun.ok()) {
        return fail(begun);
    }
    std::vector<std::int64_t> records;
    auto next = latest.begin();
    while (next != latest.end()) {
        // Records deleted in the meantime are filtered out by the EXISTS test; inserting a field
        // for one would break the foreign key and fail the whole batch.
        std::string sql = "INSERT INTO kept_fields(record, name, value) SELECT v.r, v.n, v.v FROM (VALUES ";
        PgValues values;
        for (std::size_t rows = 0; next != latest.end() && rows < kKeptPerInsert; ++next, ++rows) {
            // The map is sorted by record first, so equal numbers are neighbours and comparing
            // with the last one is enough to list each once.
            if (records.empty() || records.back() != next->first.first) {
                records.push_back(next->first.first);
            }
            values.emplace_back(std::to_string(next->first.first));
            values.emplace_back(next->first.second);
            values.emplace_back(*next->second);
            const std::size_t n = values.size();
            sql += (rows == 0 ? "($" : ",($") + std::to_string(n - 2) + "::bigint,$" + std::to_string(n - 1) +
                   ",$" + std::to_string(n) + ")";
        }
        const PgResult written =
            m_connection.run(sql + ") AS v(r, n, v) WHERE EXISTS (SELECT 1 FROM contacts c WHERE c.record = "
                                   "v.r) ON CONFLICT (record, name) DO UPDATE SET value = EXCLUDED.value",
                             values);
        if (!written.ok()) {
            return fail(written);
        }
    }
    // The contact's own row is written too, so its change reaches every station like an edit.
    const PgResult touched = m_connection.run(
        "UPDATE contacts SET change_no = change_no WHERE record = ANY($1::bigint[])", {recordArray(records)});
    if (!touched.ok()) {
        return fail(touched);
    }
    if (const PgResult committed = m_connection.runScript("COMMIT"); !committed.ok()) {
        return fail(committed);
    }
    return std::nullopt;
}

// A nullopt means the query failed; an empty list means no fields are declared.
std::optional<std::vector<UserDefinedField>> PgStorage::userDefinedFields() {
    const PgResult rows = m_connection.run("SELECT name, type, range FROM user_fields ORDER BY name");
    if (!rows.ok()) {
        return std::nullopt;
    }
    std::vector<UserDefinedField> fields;
    fields.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row) {
        fields.push_back(
            {std::string(rows.text(row, 0)), std::string(rows.text(row, 1)), std::string(rows.text(row, 2))});
    }
    return fields;
}

// There is no transaction around the loop, so fields added before a failure stay. Calling again is
// harmless: a name already declared keeps its first type and range.
std::optional<PgError> PgStorage::addUserDefinedFields(std::span<const UserDefinedField> fields) {
    for (const UserDefinedField& field : fields) {
        const PgResult added = m_connection.run(
            "INSERT INTO user_fields(name, type, range) VALUES ($1, $2, $3) ON CONFLICT (name) DO NOTHING",
            {field.name, field.type, field.range});
        if (!added.ok()) {
            return added.error();
        }
    }
    return std::nullopt;
}

PgStorage::Removed PgStorage::remove(std::string_view record) {
    // RETURNING yields a row only if the contact was still there. Its kept fields go with it
    // through the cascade, and the trigger records the deletion for the other stations.
    const PgResult deleted =
        m_connection.run("DELETE FROM contacts WHERE record = $1 RETURNING record", {std::string(record)});
    if (!deleted.ok()) {
        return Removed::Failed;
    }
    return deleted.rows() == 1 ? Removed::Deleted : Removed::DeletedElsewhere;
}

// Records no longer on the server are left out without an error, so the sink may get fewer
// contacts than were asked for.
std::optional<PgError> PgStorage::read(std::span<const std::int64_t> records,
                                       const std::function<void(const ServerContact&)>& sink) {
    const PgResult rows = m_connection.run(
        "SELECT " + contactColumns() + " FROM contacts WHERE record = ANY($1::bigint[]) ORDER BY record",
        {recordArray(records)});
    if (!rows.ok()) {
        return rows.error();
    }
    std::vector<ServerContact> read;
    read.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row) {
        read.push_back(contactAt(rows, row));
    }
    // Done before the first call to the sink, so a failure hands over nothing.
    if (std::optional<PgError> failed = attachKept(read)) {
        return failed;
    }
    for (const ServerContact& contact : read) {
        sink(contact);
    }
    return std::nullopt;
}

std::optional<std::int64_t> PgStorage::nextRecordNumber() {
    // Looks at the sequence without taking a number, so another station may use it first. A fresh
    // sequence has last_value 1 and is_called false, giving 1; once 1 is taken, the answer is 2.
    const PgResult next = m_connection.run(
        "SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM record_numbers");
    if (!next.ok() || next.rows() != 1) {
        return std::nullopt;
    }
    return next.integer(0, 0);
}

std::optional<std::vector<std::string>> PgStorage::distinctValues(ContactField field) {
    const std::string column = "\"" + std::string(kContactColumns[static_cast<int>(field)]) + "\"";
    // The C collation sorts by byte value, so the order does not depend on the database's locale.
    // Empty texts are included, NULL is not.
    const PgResult rows =
        m_connection.run("SELECT DISTINCT " + column + " COLLATE \"C\" AS value FROM contacts WHERE " +
                         column + " IS NOT NULL ORDER BY value");
    if (!rows.ok()) {
        return std::nullopt;
    }
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row) {
        values.emplace_back(rows.text(row, 0));
    }
    return values;
}

// With token 10 and changes 11 to record 5, 12 to record 7 and 13 to record 5, the rows are 7 and
// then 5, once each, and the new token is 13. With no changes the token comes back as given.
ServerChanges PgStorage::changesSince(std::int64_t token) {
    ServerChanges changes;
    changes.token = token;
    // Each contact once, as it is now, in the order of its last change; a contact no longer
    // there was deleted.
    const PgResult rows = m_connection.run(
        "SELECT r.record, r.last, c.record, c.\"" + std::string(kContactColumns[0]) + "\"" +
            [] {
                std::string rest;
                for (int i = 1; i < kContactTextCount; ++i) {
                    rest += ", c.\"" + std::string(kContactColumns[i]) + "\"";
                }
                return rest;
            }() +
            ", c.change_no FROM (SELECT record, max(change_no) AS last FROM changes WHERE change_no > $1 "
            "GROUP BY record) r LEFT JOIN contacts c ON c.record = r.record ORDER BY r.last",
        {std::to_string(token)});
    if (!rows.ok()) {
        changes.error = rows.error();
        return changes;
    }
    for (int row = 0; row < rows.rows(); ++row) {
        changes.token = std::max<std::int64_t>(changes.token, rows.integer(row, 1));
        // The left join leaves the contact's columns NULL when it is gone; the record number then
        // comes from the change row in column 0.
        if (rows.isNull(row, 2)) {
            changes.deleted.emplace_back(rows.text(row, 0));
        } else {
            // The contact's columns start at 2, after the changed record and its last change
            // number.
            changes.written.push_back(contactAt(rows, row, 2));
        }
    }
    if (std::optional<PgError> failed = attachKept(changes.written)) {
        changes.error = std::move(failed);
    }
    return changes;
}

bool PgStorage::takeNotifications() {
    const int arrived = m_connection.takeNotifications();
    // A dead link also counts as true, so that the caller wakes up and can see to reconnecting.
    return arrived > 0 || !m_connection.isAlive();
}

bool PgStorage::waitForNotification(int timeoutMs) {
    // libpq may have read a notification off the socket along with an earlier answer. Polling
    // would not report that one, so the queue is checked before waiting.
    if (takeNotifications()) {
        return true;
    }
    // The socket can wake for something other than a notification, so false may come back before
    // the time is up.
    return m_connection.waitReadable(timeoutMs) && takeNotifications();
}

} // namespace vardel
