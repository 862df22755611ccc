#pragma once

#include "core/base/Database.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/FormValues.h"
#include "core/contacts/MultiAddJob.h"
#include "core/interchange/ImportRun.h"
#include "core/interchange/XmlImport.h"
#include "core/search/ContactSearch.h"
#include "core/store/ContactStore.h"
#include "core/store/KeptFieldTable.h"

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

// The open log: the database file, the contacts held in memory and the search over them. Every
// write goes through here and follows one rule: the file first; memory takes in only what SQLite
// committed, read back from the file; the result says exactly what the file now holds, and a
// window shows that and nothing else.
class Logbook final {
public:
    // Tells the databases opened during a run apart: a window remembers the one it was opened
    // on, and its write is refused once another one has been opened.
    using LogId = std::uint64_t;

    // How long a write waits for another program reading the file before it is refused.
    static constexpr int kDefaultBusyWaitMs = 3000;

    explicit Logbook(Reporter& reporter, int busyWaitMs = kDefaultBusyWaitMs);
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
    void close();

    LogId logId() const { return m_logId; }
    const std::string& defaultPath() const { return m_defaultPath; }
    // For reading: options, exports, the print page. Contacts are written only through the
    // calls below.
    Database& database() { return m_db; }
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
    // Inserts the contact typed into the add or duplicate form opened on log `openedOn`.
    Saved add(LogId openedOn, FormMode mode, const ContactRecord& typed);
    // Rewrites the contact `record` with what the user changed in the edit form: a control still
    // holding what it showed when the form opened keeps the stored text, even one the form could
    // not show (an imported time "25:00"). The saved contact holds the texts the file now has,
    // the date in its shown form.
    Saved edit(LogId openedOn, std::string_view record, const FormValues& shown, const FormValues& typed);
    // Deletes the contact; reported under "DeleteLogEntry". True when the file no longer has it.
    bool remove(std::string_view record);

    // A contact another program logged (texts as stored, date yyyy-mm-dd), written with no form.
    // Busy while an import holds its transaction open or no log is open: nothing written, try
    // again later. Failed carries the database's reason; the caller decides whether to retry.
    struct FromProgram {
        enum class Outcome { Stored, Busy, Failed };
        Outcome outcome = Outcome::Failed;
        ContactRecord contact; // as the list shows it: shown date, record number once stored
        ContactStore::Slot slot = ContactStore::kNoSlot;
        std::string error;
    };
    FromProgram addFromProgram(const ContactRecord& stored);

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

private:
    void loadContacts();
    void noteFileRead();
    // Takes in this connection's committed writes.
    void takeInOwnWrites();
    bool refusedAsOtherLog(LogId openedOn, std::string_view module);
    void applyBusyWait();

    Reporter& m_reporter;
    int m_busyWaitMs;
    Database m_db;
    bool m_defaultOpened = false;
    ContactStore m_store;
    ContactSearch m_search;
    std::string m_defaultPath;
    LogId m_logId = 0;
    std::uint64_t m_readCount = 0;
    // PRAGMA data_version when memory last matched the file; another connection's commit
    // changes it.
    std::optional<std::int64_t> m_dataVersion;
};

} // namespace vardel
