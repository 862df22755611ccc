/*
 * Creates or upgrades the tables of a shared log and returns its identity. Everything runs in one
 * transaction on the caller's connection: take a lock, create the version 1 tables if missing,
 * read the version, apply the later steps in order, read the identity, commit. A new log therefore
 * takes the same upgrade path as an old one. A failure on the way rolls the whole lot back, and
 * ready is set only after the commit.
 */
#include "core/storage/postgres/PgSchema.h"

#include <string>

namespace vardel {

// The trigger gives a written contact the next change number and adds a row to changes; a delete
// adds a row too, so a number whose record is no longer in contacts means a deletion. The server
// delivers pg_notify only at commit, so a station that hears it can already read the change.
const char* const kServerSchemaVersion1 = R"sql(
CREATE TABLE vardel_schema(version INTEGER NOT NULL);
INSERT INTO vardel_schema VALUES(1);
CREATE TABLE log_identity(id TEXT NOT NULL, created TIMESTAMPTZ NOT NULL DEFAULT now());
INSERT INTO log_identity(id) VALUES(gen_random_uuid()::text);
CREATE SEQUENCE record_numbers;
CREATE SEQUENCE change_numbers;
CREATE TABLE contacts(
    record BIGINT PRIMARY KEY DEFAULT nextval('record_numbers'),
    "callsign" TEXT, "frequency" TEXT, "mode" TEXT, "readability" TEXT, "strength" TEXT,
    "qslsent" TEXT, "band" TEXT, "radio" TEXT, "antenna" TEXT, "name" TEXT, "location" TEXT,
    "country" TEXT, "time" TEXT, "date" TEXT, "note" TEXT, "contacttype" TEXT, "category" TEXT,
    change_no BIGINT NOT NULL DEFAULT 0);
CREATE TABLE kept_fields(
    record BIGINT NOT NULL REFERENCES contacts(record) ON DELETE CASCADE,
    name TEXT NOT NULL, value TEXT, PRIMARY KEY(record, name));
CREATE TABLE changes(change_no BIGINT PRIMARY KEY, record BIGINT NOT NULL);
CREATE FUNCTION vardel_note_change() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    number BIGINT;
BEGIN
    -- Writers take their change numbers one transaction at a time, held until the commit, so a
    -- number seen committed is never followed by a smaller one committing later: a station that
    -- has read up to a number has missed nothing below it.
    PERFORM pg_advisory_xact_lock(730510);
    number := nextval('change_numbers');
    PERFORM pg_notify('vardel_changes', '');
    IF TG_OP = 'DELETE' THEN
        INSERT INTO changes VALUES(number, OLD.record);
        RETURN OLD;
    END IF;
    NEW.change_no := number;
    INSERT INTO changes VALUES(number, NEW.record);
    RETURN NEW;
END
$$;
CREATE TRIGGER contacts_changed BEFORE INSERT OR UPDATE OR DELETE ON contacts
    FOR EACH ROW EXECUTE FUNCTION vardel_note_change();
)sql";

namespace {

// Each step brings a log from the version before it to its own; they run in order, in the same
// transaction as the check, so a log is never left half upgraded.
struct UpgradeStep {
    // Entries must stay in ascending order, end at kServerSchemaVersion and set the stored version
    // themselves; the loop that runs them does not.
    int toVersion;
    const char* statements;
};

// Version 2: contacts logged while the server was away carry the station's own identity, so
// sending them again after a broken connection stores each once.
constexpr UpgradeStep kUpgradeSteps[] = {
    {2, "ALTER TABLE contacts ADD COLUMN client_id TEXT UNIQUE;"
        "UPDATE vardel_schema SET version = 2;"},
    // Version 3: the user-defined fields imported files declared, so an export declares them again.
    {3, "CREATE TABLE user_fields(name TEXT PRIMARY KEY, type TEXT NOT NULL, range TEXT NOT NULL);"
        "UPDATE vardel_schema SET version = 3;"},
};

// Also serves a query that succeeded with an unexpected number of rows, which has no error text
// and so reads "no answer".
SchemaCheck failed(const std::string& what, const PgResult& result) {
    SchemaCheck check;
    check.failure = what + ": " + (result.ok() ? std::string("no answer") : result.error().message);
    return check;
}

} // namespace

SchemaCheck PrepareServerSchema(PgConnection& connection) {
    if (const PgResult begun = connection.runScript("BEGIN"); !begun.ok()) {
        return failed("The server log could not be read", begun);
    }
    // Two stations opening a new log at once must not both create it.
    connection.run("SELECT pg_advisory_xact_lock(730509)");
    // to_regclass gives NULL for a missing table, where selecting from it would raise an error and
    // abort the transaction.
    const PgResult exists = connection.run("SELECT to_regclass('vardel_schema') IS NOT NULL");
    if (!exists.ok() || exists.rows() != 1) {
        connection.runScript("ROLLBACK");
        return failed("The server log could not be read", exists);
    }
    // A boolean arrives as the text "t" or "f".
    if (exists.text(0, 0) != "t") {
        if (const PgResult created = connection.runScript(kServerSchemaVersion1); !created.ok()) {
            connection.runScript("ROLLBACK");
            return failed("The server log could not be created", created);
        }
    }
    const PgResult version = connection.run("SELECT version FROM vardel_schema");
    if (!version.ok() || version.rows() != 1) {
        connection.runScript("ROLLBACK");
        return failed("The server log's version could not be read", version);
    }
    const long long found = version.integer(0, 0);
    if (found > kServerSchemaVersion) {
        connection.runScript("ROLLBACK");
        SchemaCheck newer;
        // This flag lets PgStorage::open() tell a newer log from a database that holds no log.
        newer.newer = true;
        newer.failure = "This server log was made by a newer Vardel (version " + std::to_string(found) +
                        "); this one reads up to version " + std::to_string(kServerSchemaVersion) + ".";
        return newer;
    }
    for (const UpgradeStep& step : kUpgradeSteps) {
        // A log found at version 1 runs steps 2 and 3, one at version 2 only step 3, and one at
        // version 3 none.
        if (step.toVersion <= found) {
            continue;
        }
        if (const PgResult upgraded = connection.runScript(step.statements); !upgraded.ok()) {
            connection.runScript("ROLLBACK");
            return failed("The server log could not be brought up to version " +
                              std::to_string(step.toVersion),
                          upgraded);
        }
    }
    const PgResult identity = connection.run("SELECT id FROM log_identity");
    if (!identity.ok() || identity.rows() != 1) {
        connection.runScript("ROLLBACK");
        return failed("The server log's identity could not be read", identity);
    }
    SchemaCheck check;
    // Copied, because the view belongs to the identity result, which ends with this function.
    check.logIdentity = std::string(identity.text(0, 0));
    if (const PgResult committed = connection.runScript("COMMIT"); !committed.ok()) {
        // Returns a fresh SchemaCheck, so no identity is handed out for a log whose commit failed.
        return failed("The server log could not be prepared", committed);
    }
    check.ready = true;
    return check;
}

} // namespace vardel
