#pragma once

#include "core/storage/LogStorage.h"
#include "core/storage/postgres/PgStorage.h"
#include "core/storage/postgres/ServerJournal.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vardel {

// A log several stations share on a PostgreSQL server. The contacts, their record numbers and
// the log's identity live on the server; everything a station decides for itself (options,
// shortcut keys, column widths, the remembered search, the operator, the radio) stays in the
// station's own storage, to which those calls go. Contacts logged while the server cannot be
// reached wait in a journal file in journalFolder and are sent, in order and once, when it is back.
class ServerLogStorage final : public LogStorage {
public:
    ServerLogStorage(LogStorage& station, std::string journalFolder);
    ~ServerLogStorage() override;

    StorageCapabilities capabilities() const override;

    OpenResult open(LogbookKey, const StorageAddress& address, bool createWhenMissing) override;
    void close(LogbookKey) override;
    bool isOpen() const override;
    std::optional<std::string> version() override;
    StorageError backup(LogbookKey, const StorageAddress& log, const std::string& target) override;

    LoadResult loadContacts(ContactSink& sink) override;
    StorageError readAllContacts(ContactSink& sink) override;
    StorageError readAllContactsWithKeptFields(ContactSink& sink) override;
    StorageError readUserDefinedFields(std::vector<UserDefinedField>& fields) override;
    std::optional<ContactRecord> firstWithCallsign(std::string_view callsign, StorageError& error) override;
    StorageError readContacts(std::span<const std::int64_t> records, ContactSink& sink) override;
    std::optional<ContactRecord> readContact(std::string_view record, StorageError& error) override;
    StorageError searchContacts(const ContactQuery& query, ContactSink& sink) override;
    ChangeSet changesSince(const ChangeToken& token) override;
    std::optional<std::string> nextRecordNumber(StorageError& error) override;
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

    int changeSocket() const override;
    bool poll(LogbookKey) override;
    std::vector<ContactRecord> waitingContacts() const override;
    std::optional<std::string> takeLinkNews() override;

    // The journal of the log open now; empty when none is open.
    std::string journalPath() const;

private:
    StorageError lost(const PgError& error);
    void noteLink(bool up);
    // Sends what waits in the journal; true when it is empty afterwards.
    bool sendWaiting();
    // Stores the contacts under the given identities, or keeps them in the journal when the
    // server cannot be reached.
    InsertResult storeOrKeep(std::span<const ContactRecord> contacts, std::vector<std::string> ids,
                             std::span<const std::vector<KeptField>> kept);

    LogStorage& m_station;
    std::string m_journalFolder;
    std::unique_ptr<PgStorage> m_server;
    std::optional<ServerJournal> m_journal;
    bool m_linkUp = true;
    std::optional<std::string> m_linkNews;
    std::uint64_t m_nextStage = 1;
    std::optional<StageId> m_stage;
    std::vector<ContactRecord> m_staged;
    std::vector<std::vector<KeptField>> m_stagedKept;
};

} // namespace vardel
