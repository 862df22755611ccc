#pragma once

#include "core/commands/ShortcutTable.h"
#include "core/prefs/ColumnWidths.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/ProgramOptions.h"
#include "core/store/ContactCursor.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardel {

class Logbook;

// Only the Logbook can make one, and every call that writes takes one: the compiler keeps
// windows, jobs and subsystems from writing around the Logbook. Reads need none.
class LogbookKey final {
    friend class Logbook;
    LogbookKey() = default;
};

// What went wrong, as a value the Logbook reports; the engine never reports itself.
enum class StorageFailure {
    None,
    NotOpen,          // no log is open
    Unreachable,      // the file or server cannot be reached; the log held so far stays
    NotALog,          // it is reachable but holds no log of this program
    OtherVersion,     // a log of another version
    Busy,             // this program's own work on the log is still under way; try again after it
    Locked,           // another writer holds a lock longer than the wait allowed
    ReadOnly,         // the log may be read but not written
    Full,             // no room left on the disk or server
    ChangedElsewhere, // another writer changed the contact since the form read it
    DeletedElsewhere, // another writer deleted it
    Unsupported,      // the engine cannot do this (see StorageCapabilities)
    Failed,           // any other error; the message says what
};

struct StorageError {
    StorageFailure failure = StorageFailure::None;
    std::string message; // the engine's own words, for the status line and the run log

    explicit operator bool() const { return failure != StorageFailure::None; }
};

// What an engine can do beyond what every engine does.
struct StorageCapabilities {
    // A consistent copy of the log can be made while it is open (BackupDatabase).
    bool backup = false;
    // Several programs write the log at once, so a save may meet another's change
    // (StorageFailure::ChangedElsewhere) and changesSince() is worth asking often.
    bool severalWriters = false;
    // The longest LIKE pattern, in bytes, a search may use before the engine fails it.
    std::size_t patternLimit = SIZE_MAX;
};

// Which log to open: a file path for a file engine, a connection text for a server.
struct StorageAddress {
    std::string location;
};

struct OpenResult {
    StorageError error;
    // The title and text of the requester the window shows when opening failed; empty when it
    // worked or the failure needs none.
    std::string requesterTitle;
    std::string requesterText;
};

// Where a reader stands against the other writers: opaque to everyone but the engine that gave
// it (for SQLite the file's data version, for a server the last change number it had read).
struct ChangeToken {
    std::string value;
    bool operator==(const ChangeToken&) const = default;
};

struct LoadResult {
    StorageError error;
    ChangeToken token; // where memory stands once it has taken in what was loaded
    // Memory reproduces the engine's comparisons and order for this log, so searches may be
    // answered from it; otherwise each search is run by the engine (searchContacts).
    bool memoryAnswersSearches = false;
};

// What changed in the log since a token, by this program's writes and everyone else's.
struct ChangeSet {
    StorageError error;
    // The engine cannot name what changed (another writer of a file, a lost change log): read
    // everything again.
    bool everything = false;
    // The record numbers written, added or deleted; read each one back.
    std::vector<std::int64_t> records;
    ChangeToken token; // where memory stands once it has taken these in
    bool empty() const { return !everything && records.empty(); }
};

// How a batch of new contacts is committed.
enum class BatchMode {
    AllOrNothing, // one contact refused refuses the batch
    SkipRefused,  // a contact refused on its own is left out; the rest are committed
};

// A batch committed, or not (error): for each contact in the order given the record number the
// engine gave it, or kNotStored for one refused on its own (BatchMode::SkipRefused, its reason in
// refusals).
struct InsertResult {
    static constexpr std::int64_t kNotStored = 0;
    StorageError error;
    std::vector<std::int64_t> records;
    std::vector<std::pair<std::size_t, std::string>> refusals;
    std::size_t count = 0; // how many contacts were committed
    // Contacts an engine whose log could not be reached keeps safely (a server engine's journal)
    // and stores, in order, once it can: logged, but with no record number yet (their entries
    // in records are kNotStored).
    std::vector<ContactRecord> waiting;
};

struct UpdateRequest {
    std::string record;
    ContactRecord shown; // what the form showed when it opened, texts as stored
    ContactRecord typed; // what it holds now, texts as stored
    ChangedFields changed{};
    // Kept fields the edit makes stale (what an imported file said for an edited column),
    // removed in the same commit.
    std::vector<std::string> dropKept;
    // Kept fields the user set in the form, written in the same commit after dropKept (added
    // when the contact keeps none of that name).
    std::vector<KeptField> setKept;
};

struct UpdateResult {
    StorageError error;   // ChangedElsewhere and DeletedElsewhere are refusals, not faults
    ContactRecord stored; // the contact as the log now holds it, texts as stored
};

// An import's records wait here until they become visible in one short commit, or are dropped;
// nothing of a stage is seen by a reader, and writes made meanwhile are never undone by it.
struct StageId {
    std::uint64_t value = 0;
    bool operator==(const StageId&) const = default;
};

struct StageResult {
    StorageError error;
    StageId stage;
};

struct PreferencesRead {
    StorageError error;
    std::vector<PreferenceValue> values;
};

struct RememberedSearch {
    int fieldIndex = 0;
    int typeIndex = 0;
    std::string text;
};

// The contacts a search selects, in the order it lists them, for a log memory cannot answer for.
struct ContactQuery {
    int fieldIndex = 0;
    std::string typeLabel;
    std::string text;
};

// The one place every engine implements: the Logbook holds one and is its only writer. Every
// call returns its outcome as a value and none leaves a transaction open when it returns.
class LogStorage {
public:
    virtual ~LogStorage() = default;
    LogStorage() = default;
    LogStorage(const LogStorage&) = delete;
    LogStorage& operator=(const LogStorage&) = delete;

    virtual StorageCapabilities capabilities() const = 0;

    // --- The log ---------------------------------------------------------------------------
    // Opens the log, creating an empty one when the engine may (the default log), and brings its
    // tables up to date. On StorageFailure::Unreachable the log open before stays open.
    virtual OpenResult open(LogbookKey, const StorageAddress& address, bool createWhenMissing) = 0;
    virtual void close(LogbookKey) = 0;
    virtual bool isOpen() const = 0;
    // The revision the log says it was made by; nullopt when it cannot be read.
    virtual std::optional<std::string> version() = 0;
    // A consistent copy of the log at `log` (open or not) at target, checked to open
    // (capabilities().backup).
    virtual StorageError backup(LogbookKey, const StorageAddress& log, const std::string& target) = 0;

    // --- Reading contacts ------------------------------------------------------------------
    // Hands every contact to the sink, in the engine's order, for memory to hold. An engine
    // whose comparisons memory cannot reproduce for this log hands none and says so.
    virtual LoadResult loadContacts(ContactSink& sink) = 0;
    // Hands every contact to the sink in the engine's order (exports): a cursor, nothing kept.
    virtual StorageError readAllContacts(ContactSink& sink) = 0;
    // The same in record order, each contact's kept fields right after it (the exports that
    // write every field).
    virtual StorageError readAllContactsWithKeptFields(ContactSink& sink) = 0;
    // What readAllContacts (or readAllContactsWithKeptFields) reads, a few contacts at a time, so
    // a long read can go on between turns of the event loop; nothing when the engine cannot. The
    // log stays open until the cursor is gone.
    virtual std::unique_ptr<ContactCursor> contactCursor(bool withKeptFields) {
        (void)withKeptFields;
        return nullptr;
    }
    // The declarations of fields files made for their own use, kept with the log.
    virtual StorageError readUserDefinedFields(std::vector<UserDefinedField>& fields) = 0;
    // Hands the contacts with these record numbers to the sink, those still stored.
    virtual StorageError readContacts(std::span<const std::int64_t> records, ContactSink& sink) = 0;
    // One contact, texts as stored; nullopt with no error when none has that number.
    virtual std::optional<ContactRecord> readContact(std::string_view record, StorageError& error) = 0;
    // Runs a search for a log memory cannot answer for (see LoadResult::memoryAnswersSearches).
    virtual StorageError searchContacts(const ContactQuery& query, ContactSink& sink) = 0;
    // What this program and every other writer changed since the token.
    virtual ChangeSet changesSince(const ChangeToken& token) = 0;
    // The number the add form shows: one above the highest given so far. The engine may still
    // give a higher one when the contact is stored.
    virtual std::optional<std::string> nextRecordNumber(StorageError& error) = 0;
    // The contact with the lowest record number whose callsign is exactly this one.
    virtual std::optional<ContactRecord> firstWithCallsign(std::string_view callsign,
                                                           StorageError& error) = 0;
    // The distinct texts stored in a column (the form's pick lists), in the engine's order.
    virtual std::vector<std::string> distinctValues(ContactField field, StorageError& error) = 0;

    // --- Writing contacts ------------------------------------------------------------------
    // Stores the batch in one commit, texts as stored; the record numbers of the contacts are
    // ignored and given by the engine.
    virtual InsertResult insertContacts(LogbookKey, std::span<const StoredContactView> contacts,
                                        BatchMode mode = BatchMode::AllOrNothing) = 0;
    // Writes the changed fields of one contact, refusing when another writer changed any of them
    // (or deleted the contact) since the form read what it showed.
    virtual UpdateResult updateContact(LogbookKey, const UpdateRequest& request) = 0;
    // Deletes one contact; deleting one already gone is DeletedElsewhere.
    virtual StorageError deleteContact(LogbookKey, std::string_view record) = 0;
    // Sets kept fields of existing contacts in one commit (a contact no longer stored gets none).
    virtual StorageError writeKeptFields(LogbookKey, std::span<const KeptFieldChange> changes) = 0;

    // --- Staged import ---------------------------------------------------------------------
    // One stage at a time; memoryBytes is how much of it may wait in this program's memory
    // before the engine puts the rest where it costs less memory and more time; expectedBytes
    // about how much the contacts' texts will take, when known (0 otherwise).
    virtual StageResult beginStage(LogbookKey, std::size_t memoryBytes, std::uint64_t expectedBytes) = 0;
    virtual StorageError addToStage(LogbookKey, StageId stage, const StoredContactView& contact) = 0;
    // Makes every staged contact visible in one commit, in the order staged, and ends the stage
    // whatever the outcome; the result gives the count only.
    virtual InsertResult commitStage(LogbookKey, StageId stage,
                                     std::span<const UserDefinedField> declared) = 0;
    virtual void discardStage(LogbookKey, StageId stage) = 0;

    // --- Settings --------------------------------------------------------------------------
    // The settings row: five on/off options and the remembered search.
    virtual StorageError readOptions(ProgramOptions& options) = 0;
    // One option, by the command that flips it (one of kOptionToggles).
    virtual StorageError writeOption(LogbookKey, const OptionToggle& toggle, int value) = 0;
    virtual StorageError writeRememberedSearch(LogbookKey, const RememberedSearch& search) = 0;
    // Every preferences row stored; rows of unknown names are handed over too.
    virtual PreferencesRead readPreferences() = 0;
    // Stores the rows in one commit: all of them or none (the radio's and listener's settings).
    virtual StorageError writePreferences(LogbookKey, std::span<const PreferenceValue> values) = 0;
    // Fills the table from what is stored; a failed read keeps the table as it was.
    virtual StorageError readShortcutKeys(ShortcutTable& table) = 0;
    virtual StorageError writeShortcutKeys(LogbookKey, const ShortcutTable& table) = 0;
    virtual StorageError readColumnWidths(ColumnWidths& widths) = 0;
    virtual StorageError writeColumnWidths(LogbookKey, const ColumnWidths& widths) = 0;
    virtual std::optional<OperatorIdentity> readOperatorIdentity(StorageError& error) = 0;
    virtual StorageError writeOperatorCallsign(LogbookKey, std::string_view callsign) = 0;
    virtual StorageError writeOperatorLocation(LogbookKey, std::string_view location) = 0;

    // --- A log on a server (the defaults suit a file) --------------------------------------
    // The socket that becomes readable when another station commits, for the window to watch;
    // -1 when there is none.
    virtual int changeSocket() const { return -1; }
    // Takes in what arrived on that socket; when the link was lost, tries it again and sends the
    // contacts waiting for it. True when changesSince() may have something new.
    virtual bool poll(LogbookKey) { return false; }
    // The contacts logged while the log could not be reached, in the order logged.
    virtual std::vector<ContactRecord> waitingContacts() const { return {}; }
    // What the status line says about the link to the log ("lost", "back"), each change once;
    // nullopt when nothing changed since the last call.
    virtual std::optional<std::string> takeLinkNews() { return std::nullopt; }
};

} // namespace vardel
