#pragma once

#include "core/storage/postgres/PgConnection.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// A contact as the server holds it: texts in their stored form (date yyyy-mm-dd), the record
// number the server gave it, and its version, which every write to it raises, so a station can
// tell whether anyone changed it since it was read.
struct ServerContact {
    ContactRecord contact;
    std::array<bool, kContactTextCount> null{}; // the column holds NULL (read as an empty text)
    std::int64_t version = 0;
    std::vector<KeptField> kept; // the fields the contact table has no column for, by name
    bool operator==(const ServerContact&) const = default;
};

// What other stations changed since a station last looked, in the order they committed.
struct ServerChanges {
    std::vector<ServerContact> written; // added or edited
    std::vector<std::string> deleted;   // record numbers
    std::int64_t token = 0;             // hand to the next changesSince()
    std::optional<PgError> error;
};

// A log several stations share on a PostgreSQL server. Every write is one statement or one
// transaction on the server, which gives out the record numbers; what a call returns is what the
// server committed, read back from it.
class PgStorage final {
public:
    struct Opened {
        enum class Failure { None, CannotConnect, NotALog, NewerLog };
        std::unique_ptr<PgStorage> storage; // empty when it failed
        Failure why = Failure::None;
        std::string failure; // in words, for the user: refused, wrong password, newer log
    };
    // Connects, makes an empty database a log (or brings an older one up to date) and starts
    // hearing the other stations' commits.
    static Opened open(const std::string& connectionText);

    const std::string& connectionText() const { return m_connectionText; }
    const std::string& logIdentity() const { return m_logIdentity; }
    // False once the server or the network went away; reconnect() tries again.
    bool connected() const { return m_connection.isAlive(); }
    // Tries the server again in the background, so a host that does not answer never holds up
    // the caller: starts an attempt when none runs and takes its outcome once it has one. True
    // once the link is back.
    bool reconnect();

    // Hands every contact to the sink, in record order, then every kept field in record order,
    // all from one moment of the log (the contacts' own `kept` stay empty); the token to follow
    // the changes made after that moment, nullopt when reading failed.
    using KeptFieldSink =
        std::function<void(std::int64_t record, std::string_view name, std::string_view value)>;
    std::optional<std::int64_t> loadAll(const std::function<void(const ServerContact&)>& sink,
                                        const KeptFieldSink& keptSink = {});
    // Every contact in record order with its kept fields in it, all from one moment of the log;
    // false when reading failed.
    bool readAllWithKept(const std::function<void(const ServerContact&)>& sink);

    struct Inserted {
        std::vector<ServerContact> committed; // in the order given
        std::optional<PgError> error;         // nothing was stored
    };
    // Stores the contacts (texts in stored form) in one transaction. Each carries a unique text of
    // the station's (clientIds, one per contact, or none): a contact sent again with the same one
    // is not stored twice, and its row as first stored comes back.
    // `kept` holds each contact's kept fields (or is empty for none), stored in the same commit.
    Inserted insert(std::span<const ContactRecord> contacts, std::span<const std::string> clientIds = {},
                    std::span<const std::vector<KeptField>> kept = {});

    struct Updated {
        enum class Outcome { Saved, ChangedElsewhere, DeletedElsewhere, Failed };
        Outcome outcome = Outcome::Failed;
        // Saved: the contact as now stored; ChangedElsewhere: what the other station saved.
        ServerContact contact;
        std::optional<PgError> error;
    };
    // Writes the changed fields of a contact whose form showed `shown`; refused when another
    // station changed any of those fields or deleted the contact since, never overwriting it.
    // The kept fields named in dropKept (what an imported file said for an edited column) go in
    // the same commit.
    // setKept (what the form set) is written after dropKept.
    Updated update(std::string_view record, const ContactRecord& shown, const ContactRecord& edited,
                   const ChangedFields& changed, std::span<const std::string> dropKept = {},
                   std::span<const KeptField> setKept = {});

    // Sets kept fields of existing contacts in one commit (a contact no longer there gets none);
    // the other stations hear of each contact changed.
    std::optional<PgError> setKept(std::span<const KeptFieldChange> changes);
    // The user-defined fields imported files declared; nullopt when reading failed.
    std::optional<std::vector<UserDefinedField>> userDefinedFields();
    // Adds declarations of names the log does not hold yet.
    std::optional<PgError> addUserDefinedFields(std::span<const UserDefinedField> fields);

    enum class Removed { Deleted, DeletedElsewhere, Failed };
    Removed remove(std::string_view record);

    // The contacts with these record numbers that are still stored, in record order.
    std::optional<PgError> read(std::span<const std::int64_t> records,
                                const std::function<void(const ServerContact&)>& sink);
    // One above the highest record number given out so far (never reused).
    std::optional<std::int64_t> nextRecordNumber();
    // The distinct texts a column holds, in byte order; nullopt when reading failed.
    std::optional<std::vector<std::string>> distinctValues(ContactField field);

    // What anyone (this station too) committed after `token`.
    ServerChanges changesSince(std::int64_t token);

    // The socket that becomes readable when another station commits; watch it and then call
    // takeNotifications(). -1 while disconnected.
    int socket() const { return m_connection.socket(); }
    // Reads the notifications that arrived without waiting; true when any did (changes wait),
    // or when the link broke (connected() then says false).
    bool takeNotifications();
    // Waits up to timeoutMs for a notification; true when one arrived.
    bool waitForNotification(int timeoutMs);

    const PgError& lastError() const { return m_connection.lastError(); }

private:
    PgStorage(PgConnection connection, std::string connectionText, std::string logIdentity);
    // Reads the kept fields of these contacts into them.
    std::optional<PgError> attachKept(std::vector<ServerContact>& contacts);
    // Stores kept fields of contacts inside the caller's transaction, many rows a statement.
    // With replace a name the record holds takes the new value; otherwise the first one stays.
    PgResult insertKept(std::span<const std::pair<std::int64_t, const KeptField*>> fields,
                        bool replace = false);

    PgConnection m_connection;
    std::future<PgConnection> m_attempt;
    std::string m_connectionText;
    std::string m_logIdentity;
};

// A unique text for one contact a station logs (random, 128 bits in hex).
std::string NewClientId();

} // namespace vardel
