/*
 * Wraps a real SQLite engine so that a test can make writes to the log fail at will. Calls go on
 * to `m_inner` with their arguments unchanged, and the calls that change the stored log first look
 * at `refuse` and return its error before the engine is reached. Opening, closing, reading and
 * filling a stage ignore it. A test can therefore open and fill a log, set `refuse`, run the
 * operation, and read back through the same object what the log still holds.
 */
#pragma once

#include "core/storage/LogStorage.h"
#include "core/storage/sqlite/SqliteStorage.h"

#include <optional>
#include <string>

namespace vardel::testing {

// The SQLite engine with every write refused on demand, the way a full disk, a lock or a lost
// server refuses it: the call returns the failure and the log is left as it was. Reads go
// through, so memory can be compared with what the file holds.
class FailingStorage final : public LogStorage {
public:
    // The failure each write gives while set; writes go through while empty.
    std::optional<StorageError> refuse;
    // Calls made on this reference go past `refuse`, so a test can still change the log behind the
    // program's back while the wrapper refuses writes.
    SqliteStorage& inner() { return m_inner; }

    StorageCapabilities capabilities() const override { return m_inner.capabilities(); }
    // Not subject to `refuse`, even with `create` set: a log can be opened while writes are
    // already being refused.
    OpenResult open(LogbookKey key, const StorageAddress& address, bool create) override {
        return m_inner.open(key, address, create);
    }
    void close(LogbookKey key) override { m_inner.close(key); }
    bool isOpen() const override { return m_inner.isOpen(); }
    std::optional<std::string> version() override { return m_inner.version(); }
    StorageError backup(LogbookKey key, const StorageAddress& log, const std::string& target) override {
        // The test is whether `refuse` holds a value, not what the value says: even a default
        // StorageError in it stops the call. A refused backup returns before the engine is asked,
        // so this call leaves `target` untouched.
        return refuse ? *refuse : m_inner.backup(key, log, target);
    }
    LoadResult loadContacts(ContactSink& sink) override { return m_inner.loadContacts(sink); }
    StorageError readAllContacts(ContactSink& sink) override { return m_inner.readAllContacts(sink); }
    StorageError readAllContactsWithKeptFields(ContactSink& sink) override {
        return m_inner.readAllContactsWithKeptFields(sink);
    }
    StorageError readUserDefinedFields(std::vector<UserDefinedField>& fields) override {
        return m_inner.readUserDefinedFields(fields);
    }
    StorageError readContacts(std::span<const std::int64_t> records, ContactSink& sink) override {
        return m_inner.readContacts(records, sink);
    }
    // `error` carries the engine's own result; the failure in `refuse` is not copied into it.
    std::optional<ContactRecord> readContact(std::string_view record, StorageError& error) override {
        return m_inner.readContact(record, error);
    }
    StorageError searchContacts(const ContactQuery& query, ContactSink& sink) override {
        return m_inner.searchContacts(query, sink);
    }
    // A refused write did not reach `m_inner`, so it adds nothing to the changes reported here.
    ChangeSet changesSince(const ChangeToken& token) override { return m_inner.changesSince(token); }
    // Counts as a read, so a test can be given a record number and then have the insert that
    // follows refused.
    std::optional<std::string> nextRecordNumber(StorageError& error) override {
        return m_inner.nextRecordNumber(error);
    }
    std::optional<ContactRecord> firstWithCallsign(std::string_view callsign, StorageError& error) override {
        return m_inner.firstWithCallsign(callsign, error);
    }
    std::vector<std::string> distinctValues(ContactField field, StorageError& error) override {
        return m_inner.distinctValues(field, error);
    }

    InsertResult insertContacts(LogbookKey key, std::span<const StoredContactView> contacts,
                                BatchMode mode) override {
        // The batch is refused as a whole, whatever `mode` says: of three contacts none is stored.
        // Apart from `error`, the result keeps its default values.
        if (refuse) {
            InsertResult refused;
            refused.error = *refuse;
            return refused;
        }
        return m_inner.insertContacts(key, contacts, mode);
    }
    UpdateResult updateContact(LogbookKey key, const UpdateRequest& request) override {
        // Returns before `request` is looked at, so a refusal comes even for an update the engine
        // would have turned down for a reason of its own.
        if (refuse) {
            UpdateResult refused;
            refused.error = *refuse;
            return refused;
        }
        return m_inner.updateContact(key, request);
    }
    StorageError deleteContact(LogbookKey key, std::string_view record) override {
        return refuse ? *refuse : m_inner.deleteContact(key, record);
    }
    StorageError writeKeptFields(LogbookKey key, std::span<const KeptFieldChange> changes) override {
        return refuse ? *refuse : m_inner.writeKeptFields(key, changes);
    }
    // A stage can begin and fill while `refuse` is set. What counts is its value when commitStage
    // is called, so a test may set it before the stage or halfway through.
    StageResult beginStage(LogbookKey key, std::size_t memoryBytes, std::uint64_t expectedBytes) override {
        return m_inner.beginStage(key, memoryBytes, expectedBytes);
    }
    StorageError addToStage(LogbookKey key, StageId stage, const StoredContactView& contact) override {
        return m_inner.addToStage(key, stage, contact);
    }
    // The stage fills as usual; its one commit at the end is what fails.
    InsertResult commitStage(LogbookKey key, StageId stage,
                             std::span<const UserDefinedField> declared) override {
        if (refuse) {
            // The engine does not see the commit, so the stage has to be dropped here; otherwise
            // `m_inner` would still hold it after the caller was told that the commit failed.
            m_inner.discardStage(key, stage);
            InsertResult refused;
            refused.error = *refuse;
            return refused;
        }
        return m_inner.commitStage(key, stage, declared);
    }
    void discardStage(LogbookKey key, StageId stage) override { m_inner.discardStage(key, stage); }

    StorageError readOptions(ProgramOptions& options) override { return m_inner.readOptions(options); }
    // Settings follow the same rule as contacts: after a refusal the log keeps its old value, and
    // readOptions on this object shows it.
    StorageError writeOption(LogbookKey key, const OptionToggle& toggle, int value) override {
        return refuse ? *refuse : m_inner.writeOption(key, toggle, value);
    }
    StorageError writeRememberedSearch(LogbookKey key, const RememberedSearch& search) override {
        return refuse ? *refuse : m_inner.writeRememberedSearch(key, search);
    }
    PreferencesRead readPreferences() override { return m_inner.readPreferences(); }
    // One refusal covers the whole span, so none of the values is written.
    StorageError writePreferences(LogbookKey key, std::span<const PreferenceValue> values) override {
        return refuse ? *refuse : m_inner.writePreferences(key, values);
    }
    StorageError readShortcutKeys(ShortcutTable& table) override { return m_inner.readShortcutKeys(table); }
    StorageError writeShortcutKeys(LogbookKey key, const ShortcutTable& table) override {
        return refuse ? *refuse : m_inner.writeShortcutKeys(key, table);
    }
    StorageError readColumnWidths(ColumnWidths& widths) override { return m_inner.readColumnWidths(widths); }
    StorageError writeColumnWidths(LogbookKey key, const ColumnWidths& widths) override {
        return refuse ? *refuse : m_inner.writeColumnWidths(key, widths);
    }
    std::optional<OperatorIdentity> readOperatorIdentity(StorageError& error) override {
        return m_inner.readOperatorIdentity(error);
    }
    StorageError writeOperatorCallsign(LogbookKey key, std::string_view callsign) override {
        return refuse ? *refuse : m_inner.writeOperatorCallsign(key, callsign);
    }
    // Callsign and location are separate writes, and `refuse` is looked at in each call. Setting
    // it between the two lets the first through and stops the second.
    StorageError writeOperatorLocation(LogbookKey key, std::string_view location) override {
        return refuse ? *refuse : m_inner.writeOperatorLocation(key, location);
    }

private:
    // Held by value, so each wrapper has an engine of its own that lives exactly as long as the
    // wrapper.
    SqliteStorage m_inner;
};

} // namespace vardel::testing
