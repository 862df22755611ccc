#pragma once

#include "core/base/Database.h"
#include "core/storage/LogStorage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vardel {

class Reporter;

// The log as one SQLite file, written through one connection. Other programs writing the same
// file are noticed through PRAGMA data_version and make memory read everything again; this
// connection's own writes are followed by temporary triggers, contact by contact.
class SqliteStorage final : public LogStorage {
public:
    // How long a write waits for another program reading the file before it is refused.
    static constexpr int kDefaultBusyWaitMs = 3000;

    // The run log receives the statements as they run; outcomes are returned, never reported.
    explicit SqliteStorage(Reporter& runLog, int busyWaitMs = kDefaultBusyWaitMs);
    ~SqliteStorage() override;

    StorageCapabilities capabilities() const override;

    OpenResult open(LogbookKey, const StorageAddress& address, bool createWhenMissing) override;
    void close(LogbookKey) override;
    bool isOpen() const override;
    std::optional<std::string> version() override;
    StorageError backup(LogbookKey, const std::string& target) override;

    LoadResult loadContacts(ContactSink& sink) override;
    StorageError readContacts(std::span<const std::int64_t> records, ContactSink& sink) override;
    std::optional<ContactRecord> readContact(std::string_view record, StorageError& error) override;
    StorageError searchContacts(const ContactQuery& query, ContactSink& sink) override;
    ChangeSet changesSince(const ChangeToken& token) override;
    std::optional<std::string> nextRecordNumber(StorageError& error) override;
    std::vector<std::string> distinctValues(ContactField field, StorageError& error) override;

    InsertResult insertContacts(LogbookKey, std::span<const ContactRecord> contacts) override;
    UpdateResult updateContact(LogbookKey, const UpdateRequest& request) override;
    StorageError deleteContact(LogbookKey, std::string_view record) override;

    StageResult beginStage(LogbookKey) override;
    StorageError addToStage(LogbookKey, StageId stage, std::span<const ContactRecord> contacts) override;
    InsertResult commitStage(LogbookKey, StageId stage) override;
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
    Reporter& m_runLog;
    int m_busyWaitMs;
    Database m_db;
    std::uint64_t m_nextStage = 1;
    std::optional<StageId> m_stage;
};

} // namespace vardel
