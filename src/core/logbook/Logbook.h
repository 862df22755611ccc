#pragma once

#include "core/commands/ShortcutTable.h"
#include "core/contacts/ContactLookup.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/FormValues.h"
#include "core/contacts/MultiAddJob.h"
#include "core/interchange/ImportRun.h"
#include "core/interchange/ImportTarget.h"
#include "core/interchange/XmlImport.h"
#include "core/prefs/ColumnWidths.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/ProgramOptions.h"
#include "core/prefs/SettingsWriter.h"
#include "core/search/ContactSearch.h"
#include "core/storage/CopyLog.h"
#include "core/storage/LogStorage.h"
#include "core/store/ContactStore.h"
#include "core/store/LogReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

class Reporter;
struct LocalDateTime;
struct Requester;

// The open log: its storage, the contacts held in memory and the search over them. Every write
// goes through here and follows one rule: the storage first; memory takes in only what the
// storage committed, read back from it; the result says exactly what the log now holds, and a
// window shows that and nothing else. The storage's writes take a key only the Logbook makes.
class Logbook final : public LogReader, public SettingsWriter {
public:
    // Tells the databases opened during a run apart: a window remembers the one it was opened
    // on, and its write is refused once another one has been opened.
    using LogId = std::uint64_t;

    // How long a write waits for another program reading the file before it is refused.
    static constexpr int kDefaultBusyWaitMs = 3000;

    // A log stored in SQLite files.
    explicit Logbook(Reporter& reporter, int busyWaitMs = kDefaultBusyWaitMs);
    // A log stored by the given engine.
    Logbook(Reporter& reporter, std::unique_ptr<LogStorage> storage);
    ~Logbook() override;
    Logbook(const Logbook&) = delete;
    Logbook& operator=(const Logbook&) = delete;

    // Opens the default log at path, remembered for re-opening and backups, and reads its
    // contacts; the requester to show when it could not be opened.
    std::optional<Requester> openDefault(const std::string& path);
    std::optional<Requester> reopenDefault() { return openDefault(m_defaultPath); }
    // True once the default log has been open in this run: its file missing later is no first start.
    bool defaultOpenedThisRun() const { return m_defaultOpened; }
    struct OpenOther {
        bool opened = false;
        // When the file was not a log the default one is open again; this tells why it failed.
        std::optional<Requester> defaultFailure;
    };
    // Opens another operator's log in place of this one. A file that is not one is reported (a
    // file of another version first shown through warn), and the default log is opened again.
    OpenOther openOther(const std::string& file, const std::function<void(const Requester&)>& warn);
    // Opens the log several stations share on a PostgreSQL server in place of this one. The
    // contacts live on the server; this station's settings stay in the log file open now, and
    // contacts logged while the server cannot be reached wait in a journal in journalFolder. A
    // server that cannot be opened is reported (its requester shown through warn) and the log
    // open now stays.
    bool openServer(const std::string& connectionText, const std::string& journalFolder,
                    const std::function<void(const Requester&)>& warn);
    // Copies every contact of the open log, its kept fields and declarations with it, into another
    // log: a log file (made when missing) or a server log. The counts are compared from what each
    // log holds; the result is reported under "CopyLog" and returned.
    CopyResult copyTo(const std::string& location, bool toServer, const std::string& journalFolder);

    // True while the open log is a server log.
    bool onServer() const { return m_serverStorage != nullptr; }
    void close();

    // What happened at the other stations of a shared log since the last call.
    struct StationNews {
        bool contactsChanged = false;        // memory took in other stations' writes (or was read whole)
        std::optional<std::string> linkNews; // the server lost or found again, said once each
        bool waitingChanged = false;         // contacts waiting for the server were sent or added
    };
    // Takes in what other stations committed and sends what waits for the server. Cheap when
    // nothing happened; a file log never has news.
    StationNews pollOtherStations();
    // The socket that becomes readable when another station commits; -1 for none.
    int changeSocket() const { return m_storage->changeSocket(); }
    // Contacts logged here while the server could not be reached, oldest first: logged, kept
    // safely, not yet numbered.
    const std::vector<ContactRecord>& waitingContacts() const { return m_waiting; }

    LogId logId() const { return m_logId; }
    const std::string& defaultPath() const { return m_defaultPath; }
    bool isOpen() const { return m_storage->isOpen(); }
    // The engine, for reading and for tests that reach what only one engine has; its writes take
    // a key only the Logbook makes.
    LogStorage& storage() { return *m_storage; }
    const ContactStore& contacts() const { return m_store; }
    // Rises each time memory is read whole (another log opened, another program's writes taken
    // in): slot numbers from before then mean nothing.
    std::uint64_t readCount() const { return m_readCount; }

    // Takes in what other connections (another program, a second Vardel) committed since memory
    // was read, then answers from memory.
    SearchResult search(int fieldIndex, std::string_view typeLabel, std::string_view text);
    // Reads back what another connection committed since memory was last read; true when memory
    // was read again, which leaves every slot number shown before meaningless.
    bool takeInOtherWrites();

    struct Saved {
        SaveResult result;
        ContactStore::Slot slot = ContactStore::kNoSlot; // the saved contact in memory
    };
    // Inserts the contact typed into the add or duplicate form opened on log `openedOn`, with the
    // fields of its record page (name order) in the same commit; a field that cannot be kept
    // refuses the save (FieldRefused) and nothing is written.
    Saved add(LogId openedOn, FormMode mode, const ContactRecord& typed,
              std::span<const KeptField> kept = {});
    // Rewrites the contact `record` with what the user changed in the edit form: a control still
    // holding what it showed when the form opened keeps the stored text, even one the form could
    // not show (an imported time "25:00"). So does a kept field of the record page: only the
    // fields changed are written (a cleared one removed), in the same commit. The saved contact
    // holds the texts the file now has, the date in its shown form.
    Saved edit(LogId openedOn, std::string_view record, const FormValues& shown, const FormValues& typed);
    // Deletes the contact; reported under "DeleteLogEntry". True when the file no longer has it.
    bool remove(std::string_view record);

    // A contact another program logged (texts as stored, date yyyy-mm-dd), written with no form.
    // Busy while no log is open: nothing written, try again later. Failed carries the storage's
    // reason; the caller decides whether to retry.
    struct FromProgram {
        enum class Outcome { Stored, Busy, Failed };
        Outcome outcome = Outcome::Failed;
        ContactRecord contact; // as the list shows it: shown date, record number once stored
        ContactStore::Slot slot = ContactStore::kNoSlot;
        std::string error;
    };
    FromProgram addFromProgram(const ContactRecord& stored, std::span<const KeptField> kept = {});

    // Adds one contact per typed line (see RunMultiAddJob). With commitEachLine every line is
    // committed on its own, as the user confirms each at human speed; otherwise in batches. Each
    // contact reaches `committed` only after its commit, memory having taken it in, so nothing
    // announced can be lost and nothing rolled back is ever shown. With startedAt (the log's time
    // when the job began) every contact carries that time and date.
    MultiAddOutcome addMany(const std::vector<std::string>& lines, bool commitEachLine,
                            const std::function<void(const ContactRecord&)>& committed,
                            const std::function<bool()>& keepGoing = {},
                            const std::optional<LocalDateTime>& startedAt = std::nullopt);
    static constexpr std::size_t kAddManyBatch = 2000;

    // The import of a file of any format (see StartImport), with the contacts in memory for the
    // duplicate check; run it with importStep() and hand it to endImport() when it has ended or
    // was cancelled. No transaction on the log stays open between steps, so every other write
    // made meanwhile is committed at once and kept whatever becomes of the import.
    ImportStart startImport(const std::string& fileName, const ImportOptions& options);
    // Where an import's contacts go: the storage, memory taking in each commit as it is made.
    ImportTarget& importTarget();
    bool importStep(ImportRun& run);
    // Ends the run (the XML import commits what went in as it ends); memory takes in what it left.
    void endImport(std::unique_ptr<ImportRun> run);

    // Sets kept fields of existing contacts (confirmations, fields filled in from a service's
    // report) in one commit, then memory takes them in. Busy while an import holds its
    // transaction open or no log is open: nothing written. Failed carries the database's reason.
    struct KeptFieldsWritten {
        enum class Outcome { Written, Busy, Failed };
        Outcome outcome = Outcome::Failed;
        std::string error;
    };
    KeptFieldsWritten setKeptFields(std::span<const KeptFieldChange> changes);

    // Copies the default log to today's backup; reported under "BackupDatabase".
    bool backup(const LocalDateTime& today);

    // --- Reading the log beyond memory ---------------------------------------------------------
    // The number the add and duplicate forms show: the highest record number plus 1, 1 for an
    // empty log; a failure is reported under "LastRecord" and gives "1".
    std::string nextRecordNumber();
    // The stored contact, texts as stored; nothing when none has it or the read failed (reported
    // under module with the storage's words).
    std::optional<ContactRecord> loadContact(std::string_view record, std::string_view module);
    // The fields the stored contact keeps beside its columns, in name order; nothing when the read
    // failed (reported under module).
    std::optional<std::vector<KeptField>> loadKeptFields(std::string_view record, std::string_view module);
    // The distinct texts stored in a column, for a form's pick list; a failure is reported under
    // "FillCombo" and gives none.
    std::vector<std::string> pickListValues(ContactField field);
    std::optional<std::string> everyContact(ContactSink& sink) override;
    std::optional<std::string> everyContactWithKeptFields(ContactSink& sink) override;
    std::unique_ptr<ContactCursor> contactCursor(bool withKeptFields) override;
    std::optional<std::string> userDefinedFields(std::vector<UserDefinedField>& fields) override;
    std::optional<ContactRecord> storedContact(std::string_view record, std::string& error) override;
    std::optional<ContactRecord> firstWithCallsign(std::string_view callsign, std::string& error) override;
    std::string operatorCallsign() override;

    // --- Settings --------------------------------------------------------------------------------
    // Each reports a failed read or write in the status line under its own module name.
    void readOptions(ProgramOptions& options);
    // Flips the option from 1 to 0 or 0 to 1 (any other value stays) and writes it; memory takes
    // the new value only when the storage committed it, so a check mark shows what is stored.
    ToggleOutcome toggleOption(ProgramOptions& options, const OptionToggle& toggle);
    // Stores the search in force (field index, type index, text) for the next start.
    void saveRememberedSearch(int fieldIndex, int typeIndex, const std::string& text);
    // Reads every stored preference into memory; the storage's words when the table cannot be read
    // (memory then keeps the defaults).
    PreferenceError loadPreferences(Preferences& memory);
    PreferenceError storePreferences(Preferences& memory,
                                     std::span<const PreferenceSetting> settings) override;
    // A failed read keeps the table as it was.
    void readShortcutKeys(ShortcutTable& table);
    // Reports a failure under "SaveKeysList" with the storage's words.
    bool saveShortcutKeys(const ShortcutTable& table);
    // Widths of list columns 0 to 15; a failed read is reported and keeps the widths.
    void readColumnWidths(ColumnWidths& widths);
    bool saveColumnWidths(const ColumnWidths& widths);
    // The operator's own callsign and location; nothing (reported) when they cannot be read.
    std::optional<OperatorIdentity> operatorIdentity();
    bool saveOperatorCallsign(std::string_view callsign) override;
    bool saveOperatorLocation(std::string_view location) override;

private:
    class Importing;
    class Searching;

    std::optional<Requester> openResult(const OpenResult& opened);
    // Leaves a server log, if one is open, for the station's own log file.
    void useFileStorage();
    bool refreshWaiting();
    void loadContacts();
    // Takes in what this program and every other writer committed since memory last matched the
    // storage; true when memory was read whole again, which leaves every slot number meaningless.
    bool takeInChanges();
    // Reads the contacts with these record numbers back into memory.
    void readBack(const std::vector<std::int64_t>& records);
    // Takes in a write to the contact: its slot, or kNoSlot when the log no longer has it.
    ContactStore::Slot slotAfterWrite(std::string_view record);
    bool refusedAsOtherLog(LogId openedOn, std::string_view module);

    Reporter& m_reporter;
    // The station's own log; it keeps the station's settings while a server log is open.
    std::unique_ptr<LogStorage> m_fileStorage;
    std::unique_ptr<LogStorage> m_serverStorage;
    LogStorage* m_storage = nullptr; // the one holding the contacts now
    std::vector<ContactRecord> m_waiting;
    std::unique_ptr<Importing> m_importing;
    std::unique_ptr<Searching> m_searching;
    bool m_defaultOpened = false;
    ContactStore m_store;
    ContactSearch m_search;
    std::string m_defaultPath;
    std::string m_openLocation; // the file or server text of the log open now
    LogId m_logId = 0;
    std::uint64_t m_readCount = 0;
    // Where memory stands against the storage's writers.
    ChangeToken m_token;
};

} // namespace vardel
