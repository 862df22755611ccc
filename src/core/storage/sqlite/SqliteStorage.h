#pragma once

#include "core/storage/LogStorage.h"
#include "core/storage/sqlite/Database.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vardel {

class KeptFieldInserter;

// The log as one SQLite file, written through one connection. Other programs writing the same
// file are noticed through PRAGMA data_version and make memory read everything again; this
// connection's own writes are followed by temporary triggers, contact by contact.
class SqliteStorage final : public LogStorage {
public:
    // How long a write waits for another program reading the file before it is refused.
    static constexpr int kDefaultBusyWaitMs = 3000;

    explicit SqliteStorage(int busyWaitMs = kDefaultBusyWaitMs);
    ~SqliteStorage() override;

    StorageCapabilities capabilities() const override;

    // The connection itself, for tests that inspect the file, or break it the way another
    // program or a failing disk would, through the very connection the program uses.
    Database& connection() { return m_db; }

    OpenResult open(LogbookKey, const StorageAddress& address, bool createWhenMissing) override;
    void close(LogbookKey) override;
    bool isOpen() const override;
    std::optional<std::string> version() override;
    StorageError backup(LogbookKey, const StorageAddress& log, const std::string& target) override;

    LoadResult loadContacts(ContactSink& sink) override;
    StorageError readAllContacts(ContactSink& sink) override;
    StorageError readAllContactsWithKeptFields(ContactSink& sink) override;
    std::unique_ptr<ContactCursor> contactCursor(bool withKeptFields) override;
    StorageError readUserDefinedFields(std::vector<UserDefinedField>& fields) override;
    StorageError readContacts(std::span<const std::int64_t> records, ContactSink& sink) override;
    std::optional<ContactRecord> readContact(std::string_view record, StorageError& error) override;
    StorageError searchContacts(const ContactQuery& query, ContactSink& sink) override;
    ChangeSet changesSince(const ChangeToken& token) override;
    std::optional<std::string> nextRecordNumber(StorageError& error) override;
    std::optional<ContactRecord> firstWithCallsign(std::string_view callsign, StorageError& error) override;
    std::vector<std::string> distinctValues(ContactField field, StorageError& error) override;

    InsertResult insertContacts(LogbookKey, std::span<const StoredContactView> contacts,
                                BatchMode mode) override;
    UpdateResult updateContact(LogbookKey, const UpdateRequest& request) override;
    StorageError deleteContact(LogbookKey, std::string_view record) override;
    StorageError writeKeptFields(LogbookKey, std::span<const KeptFieldChange> changes) override;

    StageResult beginStage(LogbookKey, std::size_t memoryBytes, std::uint64_t expectedBytes) override;
    StorageError addToStage(LogbookKey, StageId stage, const StoredContactView& contact) override;
    InsertResult commitStage(LogbookKey, StageId stage, std::span<const UserDefinedField> declared) override;
    void discardStage(LogbookKey, StageId stage) override;

    StorageError readOptions(ProgramOptions& options) override;
    StorageError writeOption(LogbookKey, const OptionToggle& toggle, int value) override;
    StorageError writeRememberedSearch(LogbookKey, const RememberedSearch& search) override;
    PreferencesRead readPreferences() override;
    StorageError writePreferences(LogbookKey, std::span<const PreferenceValue> values) override;
    StorageError readShortcutKeys(ShortcutTable& table) override;
    StorageError writeShortcutKeys(LogbookKey, const ShortcutTable& table) override;
    StorageError readColumnWidths(ColumnWidths& widths) override;
    StorageError writeColumnWidths(LogbookKey, const ColumnWidths& widths) override;
    std::optional<OperatorIdentity> readOperatorIdentity(StorageError& error) override;
    StorageError writeOperatorCallsign(LogbookKey, std::string_view callsign) override;
    StorageError writeOperatorLocation(LogbookKey, std::string_view location) override;

private:
    struct Stage;
    // Sets up a connection just opened on a log.
    void connected();
    // The first contact a "SELECT * FROM vardel ..." statement gives, texts as stored; nothing
    // when it gives none, or (with error set) when it failed.
    std::optional<ContactRecord> firstRowOf(Statement& query, StorageError& error);
    bool flushStage();
    bool publishMemoryStage(Statement& into, KeptFieldInserter& keptInto);
    bool publishTableStage(Statement& into, KeptFieldInserter& keptInto);
    void dropStage();

    int m_busyWaitMs;
    Database m_db;
    // Memory reproduces SQLite's comparisons and order for this file.
    bool m_exact = false;
    // The triggers that note this connection's writes are in place.
    bool m_watching = false;
    std::uint64_t m_nextStage = 1;
    std::unique_ptr<Stage> m_stage;
};

} // namespace vardel
