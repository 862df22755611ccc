/*
 * Keeps one log open and stands between the program and its storage, a local file or a server.
 * Contacts live in the storage and, where it allows, also in m_store for searching; a contact
 * write goes to the storage first, and memory then asks for what changed since m_token. m_storage
 * points at whichever storage is in use, so an import stage has to be dropped before that pointer
 * moves. Taking up another log raises m_logId, which lets add and edit refuse forms opened
 * earlier. Dates are turned between the shown form and the stored yyyy-mm-dd on the way in and
 * out.
 */
#include "core/logbook/Logbook.h"

#include "core/base/ProgramName.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/contacts/RecordFields.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/storage/postgres/ServerLogStorage.h"
#include "core/storage/sqlite/SqliteStorage.h"
#include "core/store/AdifFields.h"

#include <cstdlib>
#include <filesystem>

namespace vardel {

namespace {

// The texts as the storage keeps them: the date turned round to yyyy-mm-dd.
ContactRecord storedForm(ContactRecord contact) {
    // The parameter is a copy, so the caller's record keeps its date as shown. add() relies on
    // this: it hands the typed contact back to the form while the turned copy goes to the storage.
    contact[ContactField::Date] = ToStoredDate(contact[ContactField::Date]);
    return contact;
}

} // namespace

// Runs a search in the storage when memory cannot answer it.
class Logbook::Searching final : public SearchFallback {
public:
    // Holds the logbook rather than its storage, so a search made after a switch between file and
    // server reaches the storage m_storage points to at that moment.
    explicit Searching(Logbook& logbook) : m_logbook(logbook) {}
    bool select(int fieldIndex, std::string_view typeLabel, std::string_view text,
                ContactSink& sink) override {
        // The storage returns an error that tests true when something failed, so the negation
        // makes true mean that the search went through. The same turn is used for stage(),
        // everyContact() and readBack().
        return !m_logbook.m_storage->searchContacts({fieldIndex, std::string(typeLabel), std::string(text)},
                                                    sink);
    }
    std::size_t patternLimit() const override { return m_logbook.m_storage->capabilities().patternLimit; }

private:
    Logbook& m_logbook;
};

// An import's way into the storage: memory takes in each commit as soon as it is made.
class Logbook::Importing final : public ImportTarget {
public:
    explicit Importing(Logbook& logbook) : m_logbook(logbook) {}
    // Reaches the storage through the logbook, so if a stage is still open m_storage must be valid
    // when this object is destroyed.
    ~Importing() override { discardStage(); }

    // Answers with one flag per contact, in the order given, or with nothing when the batch as a
    // whole failed. SkipRefused lets the other contacts go in when one is refused.
    std::optional<std::vector<bool>> insert(std::span<const StoredContactView> contacts) override {
        const InsertResult stored =
            m_logbook.m_storage->insertContacts(LogbookKey(), contacts, BatchMode::SkipRefused);
        // Runs before the error is looked at, so memory catches up with the storage whichever way
        // the batch ended.
        m_logbook.takeInChanges();
        if (stored.error) {
            return std::nullopt;
        }
        // The flags start as false, so a contact the storage returned no entry for counts as not
        // stored. For three contacts and the records 41, kNotStored, 42 the answer is true, false,
        // true.
        std::vector<bool> each(contacts.size(), false);
        for (std::size_t i = 0; i < each.size() && i < stored.records.size(); ++i) {
            each[i] = stored.records[i] != InsertResult::kNotStored;
        }
        return each;
    }
    bool beginStage(std::size_t memoryBytes, std::uint64_t expectedBytes) override {
        // m_stage has room for one id. Overwriting it while a stage is open would lose the id
        // needed to discard that stage.
        discardStage();
        const StageResult begun = m_logbook.m_storage->beginStage(LogbookKey(), memoryBytes, expectedBytes);
        if (begun.error) {
            return false;
        }
        m_stage = begun.stage;
        return true;
    }
    bool stage(const StoredContactView& contact) override {
        // Without a begun stage the first half is false, so the storage is not called and the
        // contact is reported as not staged.
        return m_stage && !m_logbook.m_storage->addToStage(LogbookKey(), *m_stage, contact);
    }
    bool commitStage(std::span<const UserDefinedField> declared) override {
        if (!m_stage) {
            return false;
        }
        const InsertResult committed = m_logbook.m_storage->commitStage(LogbookKey(), *m_stage, declared);
        // The id is forgotten whether or not the commit worked, so a later discardStage() does not
        // hand the storage an id that was already given to commitStage.
        m_stage.reset();
        m_logbook.takeInChanges();
        return !committed.error;
    }
    // Does nothing when no stage is open, so it can be called more than once. The id belongs to
    // the storage that gave it out, so this has to run while m_storage still points there.
    void discardStage() override {
        if (m_stage) {
            m_logbook.m_storage->discardStage(LogbookKey(), *m_stage);
            m_stage.reset();
        }
    }
    bool everyContact(ContactSink& sink) override { return !m_logbook.m_storage->readAllContacts(sink); }

private:
    Logbook& m_logbook;
    std::optional<StageId> m_stage;
};

Logbook::Logbook(Reporter& reporter, int busyWaitMs)
    : Logbook(reporter, std::make_unique<SqliteStorage>(busyWaitMs)) {
}

// m_storage is set from m_fileStorage, and members are initialized in the order the class declares
// them, so m_fileStorage has to be declared first. The two helpers get *this while it is still
// being built, and their constructors do no more than keep the reference.
Logbook::Logbook(Reporter& reporter, std::unique_ptr<LogStorage> storage)
    : m_reporter(reporter), m_fileStorage(std::move(storage)), m_storage(m_fileStorage.get()),
      m_importing(std::make_unique<Importing>(*this)), m_searching(std::make_unique<Searching>(*this)) {
}

Logbook::~Logbook() = default;

// Goes by the texts alone and not by the error, so an opening that succeeded can still hand back
// something to show, and a failure without texts gives nothing.
std::optional<Requester> Logbook::openResult(const OpenResult& opened) {
    if (opened.requesterTitle.empty() && opened.requesterText.empty()) {
        return std::nullopt;
    }
    return Requester{opened.requesterTitle, opened.requesterText};
}

// Leaves the server, or does nothing when the file storage is already in use. The stage is dropped
// and the server closed while m_storage still points to it; after the reset that pointer would
// dangle, so it is set back at once. Neither m_logId nor the contacts in memory are touched here,
// which leaves both to the caller.
void Logbook::useFileStorage() {
    if (m_serverStorage) {
        m_importing->discardStage();
        m_serverStorage->close(LogbookKey());
        m_serverStorage.reset();
        m_storage = m_fileStorage.get();
        m_waiting.clear();
    }
}

std::optional<Requester> Logbook::openDefault(const std::string& path) {
    useFileStorage();
    m_defaultPath = path;
    m_openLocation = path;
    const OpenResult opened = m_storage->open(LogbookKey(), {path}, true);
    // When the file itself could not be reached the log held so far stays.
    if (opened.error.failure != StorageFailure::Unreachable) {
        ++m_logId;
    }
    // Once the default log has been open this stays true, even if a later attempt fails.
    m_defaultOpened = m_defaultOpened || m_storage->isOpen();
    loadContacts();
    return openResult(opened);
}

Logbook::OpenOther Logbook::openOther(const std::string& file,
                                      const std::function<void(const Requester&)>& warn) {
    OpenOther result;
    useFileStorage();
    // Raised before the outcome is known, because both ways on leave the former log: either the
    // file asked for is opened or the default log takes over.
    ++m_logId;
    const OpenResult opened = m_storage->open(LogbookKey(), {file}, false);
    result.opened = !opened.error;
    if (!result.opened) {
        if (const std::optional<Requester> wrong = openResult(opened)) {
            warn(*wrong);
        }
        m_reporter.error(kOpenOtherDatabaseModule, opened.error.message);
        // Never left without a log: the default one takes over again.
        result.defaultFailure = reopenDefault();
        return result;
    }
    loadContacts();
    return result;
}

bool Logbook::openServer(const std::string& connectionText, const std::string& journalFolder,
                         const std::function<void(const Requester&)>& warn) {
    // The new server is opened in a local pointer first. If that fails, the function returns with
    // m_storage, m_logId and the contacts in memory untouched, and the log in use stays in use.
    auto server = std::make_unique<ServerLogStorage>(*m_fileStorage, journalFolder);
    const OpenResult opened = server->open(LogbookKey(), {connectionText}, true);
    if (opened.error) {
        if (const std::optional<Requester> wrong = openResult(opened)) {
            warn(*wrong);
        }
        m_reporter.error(kOpenOtherDatabaseModule, opened.error.message);
        return false;
    }
    // From here on the switch is certain. An open stage belongs to the storage used so far and is
    // dropped before m_storage moves, and a former server is closed before its pointer is
    // replaced.
    m_importing->discardStage();
    if (m_serverStorage) {
        m_serverStorage->close(LogbookKey());
    }
    m_serverStorage = std::move(server);
    m_storage = m_serverStorage.get();
    m_openLocation = connectionText;
    ++m_logId;
    loadContacts();
    refreshWaiting();
    return true;
}

// Copies through a separate target storage that is opened and closed here, so m_storage goes on
// pointing at the log in use. A refusal, a failed opening and a finished copy all end in the same
// report.
CopyResult Logbook::copyTo(const std::string& location, bool toServer, const std::string& journalFolder) {
    constexpr std::string_view kModule = "CopyLog";
    CopyResult result;
    std::error_code ignored;
    // Two files also count as the same when their paths are merely spelled differently, which
    // equivalent() finds out. It gives false on an error, as when the target does not exist yet,
    // so a copy to a new file goes ahead.
    const bool sameLog = toServer == onServer() &&
                         (location == m_openLocation ||
                          (!toServer && std::filesystem::equivalent(location, m_openLocation, ignored)));
    if (sameLog) {
        result.error = {StorageFailure::Failed, "it is the log open now; choose another one to copy it to."};
    } else {
        std::unique_ptr<LogStorage> target;
        if (toServer) {
            target = std::make_unique<ServerLogStorage>(*m_fileStorage, journalFolder);
        } else {
            target = std::make_unique<SqliteStorage>();
        }
        const OpenResult opened = target->open(LogbookKey(), {location}, true);
        if (opened.error) {
            result.error = opened.error;
        } else {
            result = CopyLog(LogbookKey(), *m_storage, *target);
            target->close(LogbookKey());
        }
    }
    const std::string report = CopyReport(result);
    if (result.countsAgree()) {
        m_reporter.info(kModule, report);
    } else {
        m_reporter.error(kModule, report);
    }
    return result;
}

// Returns true when the list differs from the one held, so a caller can tell whether the display
// needs renewing. The dates are turned before the comparison because m_waiting holds them as
// shown; comparing the stored form would report a change where there is none.
bool Logbook::refreshWaiting() {
    std::vector<ContactRecord> waiting = m_storage->waitingContacts();
    for (ContactRecord& contact : waiting) {
        contact[ContactField::Date] = ToShownDate(contact[ContactField::Date]);
    }
    if (waiting == m_waiting) {
        return false;
    }
    m_waiting = std::move(waiting);
    return true;
}

Logbook::StationNews Logbook::pollOtherStations() {
    StationNews news;
    // Without a server there is nothing to poll, and the news goes back as it was created.
    if (!m_serverStorage) {
        return news;
    }
    // Both numbers are noted before the poll because takeInChanges() returns true just for a full
    // reload. A full reload raises m_readCount, say from 4 to 5, while contacts read back one by
    // one leave it alone and have to show in the store's generation.
    const std::uint64_t readsBefore = m_readCount;
    const std::uint64_t generationBefore = m_store.generation();
    // A notification wakes the window at once; the steady pace catches up one that was missed.
    m_storage->poll(LogbookKey());
    takeInChanges();
    news.waitingChanged = refreshWaiting();
    news.contactsChanged = m_readCount != readsBefore || m_store.generation() != generationBefore;
    news.linkNews = m_storage->takeLinkNews();
    return news;
}

void Logbook::close() {
    useFileStorage();
    // useFileStorage() drops a stage when it leaves a server; this call covers a stage begun on
    // the file storage. It has to come before the close, while the storage can still be told.
    m_importing->discardStage();
    m_storage->close(LogbookKey());
    ++m_logId;
    loadContacts();
}

// Replaces what memory holds with a fresh read. The callback tells the store whether it may answer
// searches itself: that takes a read without error and a storage that says memory is enough. The
// token is filled in by the callback, so it can be taken over only after load() has run.
void Logbook::loadContacts() {
    ++m_readCount;
    LoadResult loaded;
    m_store.load([&](ContactSink& sink) {
        loaded = m_storage->loadContacts(sink);
        return !loaded.error && loaded.memoryAnswersSearches;
    });
    m_token = loaded.token;
}

// Brings memory up to date with the storage. True means that the whole log was read again; false
// covers both single records read back and no change at all. A stale store or a storage that
// reports everything as changed leads to the full read, and otherwise the next call asks from the
// new token onward.
bool Logbook::takeInChanges() {
    if (m_store.stale()) {
        loadContacts();
        return true;
    }
    ChangeSet changes = m_storage->changesSince(m_token);
    if (changes.everything) {
        loadContacts();
        return true;
    }
    m_token = changes.token;
    // A log memory does not hold is searched in the storage each time; only the contacts a write
    // hands back are read into it (see slotAfterWrite).
    if (m_store.answersFromMemory() && !changes.records.empty()) {
        readBack(changes.records);
    }
    return false;
}

bool Logbook::takeInOtherWrites() {
    return takeInChanges();
}

void Logbook::readBack(const std::vector<std::int64_t>& records) {
    m_store.apply(records, [&](ContactSink& sink) { return !m_storage->readContacts(records, sink); });
}

// Finds where a contact just written sits in memory. When memory holds the log, takeInChanges()
// has already fetched the record; otherwise that one record is read back here. A text that is not
// a record number gives kNoSlot, but only after the catch-up has run.
ContactStore::Slot Logbook::slotAfterWrite(std::string_view record) {
    takeInChanges();
    std::int64_t number = 0;
    if (!ParseRecordNumber(record, number)) {
        return ContactStore::kNoSlot;
    }
    if (!m_store.answersFromMemory()) {
        readBack({number});
    }
    return m_store.slotOfRecord(number);
}

SearchResult Logbook::search(int fieldIndex, std::string_view typeLabel, std::string_view text) {
    // Catches up first, so that contacts written since the last call are found too. Searches
    // memory cannot answer go on through m_searching.
    takeInChanges();
    return m_search.run(m_store, *m_searching, fieldIndex, typeLabel, text);
}

// True means refused, with the error already reported, so the caller just sets its outcome. A form
// opened when m_logId was 3 is refused once openServer() has raised it to 4; without this an edit
// could land on a contact of another log that happens to have the same record number.
bool Logbook::refusedAsOtherLog(LogId openedOn, std::string_view module) {
    if (openedOn == m_logId) {
        return false;
    }
    m_reporter.error(module, "This form was opened on another database, which is no longer open; "
                             "the contact was not saved.");
    return true;
}

namespace {

// Returns true when a field is refused and fills in the outcome, the field and the text to show.
// When nothing is wrong the result is left untouched.
bool refusedField(SaveResult& result, std::span<const KeptField> shown, std::span<const KeptField> typed) {
    const std::optional<RecordPageRefusal> refused = RecordPageProblem(shown, typed);
    if (!refused) {
        return false;
    }
    result.outcome = SaveResult::Outcome::FieldRefused;
    result.refusedField = refused->field;
    result.refusal = refused->text;
    return true;
}

} // namespace

Logbook::Saved Logbook::add(LogId openedOn, FormMode mode, const ContactRecord& typed,
                            std::span<const KeptField> kept) {
    const std::string_view module = formMode(mode).module;
    Saved saved;
    // Set before the checks, so whichever one refuses, the form gets back what was typed. Nothing
    // is sent to the storage until the log, the callsign and the kept fields have passed, in that
    // order.
    saved.result.contact = typed;
    if (refusedAsOtherLog(openedOn, module)) {
        saved.result.outcome = SaveResult::Outcome::WrongLog;
        return saved;
    }
    const std::string& callsign = typed[ContactField::Callsign];
    if (callsign.empty()) {
        saved.result.outcome = SaveResult::Outcome::EmptyCallsign;
        return saved;
    }
    // A new contact has no earlier kept fields to compare with, so the shown side is empty.
    if (refusedField(saved.result, {}, kept)) {
        return saved;
    }
    const ContactRecord stored = storedForm(typed);
    StoredContactView view = ViewOf(stored);
    view.kept = kept;
    const InsertResult inserted = m_storage->insertContacts(LogbookKey(), std::span(&view, 1));
    // No error but no record either also counts as failed. A waiting contact therefore needs an
    // entry in records too, or it would end here.
    if (inserted.error || inserted.records.empty()) {
        m_reporter.error(module, inserted.error.message);
        saved.result.outcome = SaveResult::Outcome::Failed;
        takeInChanges();
        return saved;
    }
    // Has to come before the record number is used, since a waiting contact gets none and so has
    // no slot. The list is refreshed first because its new size goes into the confirmation.
    if (!inserted.waiting.empty()) {
        refreshWaiting();
        saved.result.outcome = SaveResult::Outcome::Waiting;
        saved.result.confirmation = WaitingForServerConfirmation(callsign, m_waiting.size());
        m_reporter.info(module, saved.result.confirmation.text);
        return saved;
    }
    saved.result.outcome = SaveResult::Outcome::Inserted;
    saved.result.contact.record = std::to_string(inserted.records.front());
    saved.result.confirmation = NewRecordConfirmation(saved.result.contact.record, callsign);
    saved.slot = slotAfterWrite(saved.result.contact.record);
    return saved;
}

// Sends the storage the contact as the form showed it beside the contact as typed, along with
// which columns differ. The storage can then answer that the record was changed or deleted
// elsewhere, and each of those gets an outcome of its own.
Logbook::Saved Logbook::edit(LogId openedOn, std::string_view record, const FormValues& shown,
                             const FormValues& typed) {
    constexpr std::string_view kModule = "EditLogEntry";
    Saved saved;
    const ContactRecord typedContact = ContactFromForm(typed);
    saved.result.contact = typedContact;
    if (refusedAsOtherLog(openedOn, kModule)) {
        saved.result.outcome = SaveResult::Outcome::WrongLog;
        return saved;
    }
    const std::string& callsign = typedContact[ContactField::Callsign];
    if (callsign.empty()) {
        saved.result.outcome = SaveResult::Outcome::EmptyCallsign;
        return saved;
    }
    if (refusedField(saved.result, shown.kept, typed.kept)) {
        return saved;
    }
    const ContactRecord shownContact = ContactFromForm(shown);
    UpdateRequest request;
    request.record = std::string(record);
    request.shown = storedForm(shownContact);
    request.typed = storedForm(typedContact);
    for (std::size_t i = 0; i < request.changed.size(); ++i) {
        // Both sides are compared as the form holds them, before any date is turned. If just the
        // mode goes from SSB to CW, only the mode's entry becomes true.
        request.changed[i] = typedContact.texts[i] != shownContact.texts[i];
    }
    // What the file said about an edited value no longer stands for it: the export writes the
    // edited column.
    for (std::size_t i = 0; i < request.changed.size(); ++i) {
        if (request.changed[i]) {
            for (const std::string_view name : KeptFieldsBehind(static_cast<ContactField>(i))) {
                request.dropKept.emplace_back(name);
            }
        }
    }
    // Kept fields edited directly join the same request: removed names are added to dropKept,
    // after those dropped because of an edited column, and the values to write go into setKept.
    KeptFieldEdit keptEdit = KeptFieldsChanged(shown.kept, typed.kept);
    for (std::string& name : keptEdit.removed) {
        request.dropKept.push_back(std::move(name));
    }
    request.setKept = std::move(keptEdit.set);
    const UpdateResult updated = m_storage->updateContact(LogbookKey(), request);
    if (updated.error) {
        m_reporter.error(kModule, updated.error.message);
        saved.result.outcome = updated.error.failure == StorageFailure::DeletedElsewhere
                                   ? SaveResult::Outcome::EditedRecordGone
                                   : SaveResult::Outcome::Failed;
        // Replaces the plain Failed set just above. The other version comes from the storage with
        // its date in stored form, so it is turned before the requester shows it.
        if (updated.error.failure == StorageFailure::ChangedElsewhere) {
            ContactRecord theirs = updated.stored;
            theirs[ContactField::Date] = ToShownDate(theirs[ContactField::Date]);
            saved.result.outcome = SaveResult::Outcome::ChangedElsewhere;
            saved.result.confirmation = ChangedElsewhereRequester(theirs);
        }
        // After a refusal the log may hold another version of this contact or none, so memory
        // catches up here as well.
        takeInChanges();
        return saved;
    }
    saved.result.outcome = SaveResult::Outcome::Updated;
    saved.result.contact.record = std::string(record);
    saved.result.confirmation = {
        "Old record: " + std::string(record),
        callsign + "'s edited details have been saved to the database.\r\n\r\nYou can now find "
                   "this record using the search function to list it, edit it again or delete it."};
    saved.slot = slotAfterWrite(record);
    // What the user left alone is shown as the log keeps it, not as the form showed it.
    if (!updated.stored.record.empty()) {
        for (std::size_t i = 0; i < request.changed.size(); ++i) {
            if (!request.changed[i]) {
                const bool isDate = static_cast<ContactField>(i) == ContactField::Date;
                saved.result.contact.texts[i] =
                    isDate ? ToShownDate(updated.stored.texts[i]) : updated.stored.texts[i];
            }
        }
    }
    return saved;
}

// Takes a contact whose date is already in stored form, unlike add(), and turns it only for the
// contact handed back. There is no form behind it, so no log number is compared and no
// confirmation is made. A failure other than Busy leaves the outcome at its initial value and puts
// the reason in error.
Logbook::FromProgram Logbook::addFromProgram(const ContactRecord& stored, std::span<const KeptField> kept) {
    FromProgram added;
    added.contact = stored;
    added.contact[ContactField::Date] = ToShownDate(stored[ContactField::Date]);
    // A storage that is not open is answered like a locked one, so the caller's retries cover
    // both.
    if (!m_storage->isOpen()) {
        added.outcome = FromProgram::Outcome::Busy;
        return added;
    }
    takeInChanges();
    // The caller reports the outcome once, after its retries, not each failed attempt.
    StoredContactView view = ViewOf(stored);
    view.kept = kept;
    const InsertResult inserted = m_storage->insertContacts(LogbookKey(), std::span(&view, 1));
    // Busy is an error too, so it has to be picked out before the general check below.
    if (inserted.error.failure == StorageFailure::Busy) {
        added.outcome = FromProgram::Outcome::Busy;
        return added;
    }
    if (inserted.error || inserted.records.empty()) {
        added.error = inserted.error.message;
        takeInChanges();
        return added;
    }
    if (!inserted.waiting.empty()) {
        // Kept until the server is back: logged, with no record number yet.
        refreshWaiting();
        added.outcome = FromProgram::Outcome::Stored;
        return added;
    }
    added.outcome = FromProgram::Outcome::Stored;
    added.contact.record = std::to_string(inserted.records.front());
    added.slot = slotAfterWrite(added.contact.record);
    return added;
}

bool Logbook::remove(std::string_view record) {
    const StorageError failed = m_storage->deleteContact(LogbookKey(), record);
    if (failed) {
        m_reporter.error("DeleteLogEntry", "The selected " VARDEL_TITLE " record could not be deleted.");
    } else {
        m_reporter.info("DeleteLogEntry", "The selected " VARDEL_TITLE " record was successfully deleted.");
    }
    // Called for the catching up it does; the slot is not needed. It runs after a failed deletion
    // as well.
    slotAfterWrite(record);
    return !failed;
}

MultiAddOutcome Logbook::addMany(const std::vector<std::string>& lines, bool commitEachLine,
                                 const std::function<void(const ContactRecord&)>& committed,
                                 const std::function<bool()>& keepGoing,
                                 const std::optional<LocalDateTime>& startedAt) {
    takeInChanges();
    // Stores one batch for the job below, which sees the storage only through this function.
    // Memory catches up after each batch, whether or not it was committed.
    const auto store = [&](std::span<const ContactRecord> batch) {
        std::vector<ContactRecord> stored;
        std::vector<StoredContactView> views;
        stored.reserve(batch.size());
        for (const ContactRecord& contact : batch) {
            stored.push_back(storedForm(contact));
        }
        // The views are made once stored is complete, so the elements they are made from no longer
        // move as the vector grows.
        views.reserve(stored.size());
        for (const ContactRecord& contact : stored) {
            views.push_back(ViewOf(contact));
        }
        const InsertResult inserted = m_storage->insertContacts(LogbookKey(), views, BatchMode::SkipRefused);
        takeInChanges();
        BatchStored result;
        result.committed = !inserted.error;
        result.refusal = inserted.error.message;
        // The texts keep the order of the storage's records, and a contact that was skipped gets
        // an empty one: 7, kNotStored, 8 become "7", "" and "8".
        for (const std::int64_t record : inserted.records) {
            result.records.push_back(record == InsertResult::kNotStored ? std::string()
                                                                        : std::to_string(record));
        }
        result.refusals = inserted.refusals;
        return result;
    };
    MultiAddOutcome outcome = RunMultiAddJob(
        lines, commitEachLine ? 1 : kAddManyBatch, m_reporter, store,
        [&](std::span<const ContactRecord> batch) {
            // The callback may be left out, and calling an empty std::function would throw.
            if (committed) {
                for (const ContactRecord& contact : batch) {
                    committed(contact);
                }
            }
        },
        keepGoing, startedAt);
    takeInChanges();
    return outcome;
}

ImportStart Logbook::startImport(const std::string& fileName, const ImportOptions& options) {
    // The import is given m_store as well as the target, so memory is brought up to date before it
    // starts.
    takeInChanges();
    return StartImport(*m_importing, &m_store, fileName, options, m_reporter);
}

ImportTarget& Logbook::importTarget() {
    return *m_importing;
}

bool Logbook::importStep(ImportRun& run) {
    // Each commit of the run has been taken into memory as it was made.
    return run.step();
}

void Logbook::endImport(std::unique_ptr<ImportRun> run) {
    // The run goes first, so anything its destructor still does with the import target happens
    // before the stage is dropped.
    run.reset();
    m_importing->discardStage();
    takeInChanges();
}

// Busy covers both a storage that is not open and one that is locked, so the caller can try again.
// Another failure leaves the outcome at its initial value and fills in error.
Logbook::KeptFieldsWritten Logbook::setKeptFields(std::span<const KeptFieldChange> changes) {
    KeptFieldsWritten written;
    if (!m_storage->isOpen()) {
        written.outcome = KeptFieldsWritten::Outcome::Busy;
        return written;
    }
    takeInChanges();
    const StorageError failed = m_storage->writeKeptFields(LogbookKey(), changes);
    if (failed.failure == StorageFailure::Busy) {
        written.outcome = KeptFieldsWritten::Outcome::Busy;
    } else if (failed) {
        written.error = failed.message;
    } else {
        written.outcome = KeptFieldsWritten::Outcome::Written;
    }
    takeInChanges();
    return written;
}

bool Logbook::backup(const LocalDateTime& today) {
    constexpr std::string_view kModule = "BackupDatabase";
    // The storage itself says whether it can make a backup file, and one that cannot is refused
    // before a file name is worked out.
    if (!m_storage->capabilities().backup) {
        m_reporter.error(kModule, "This log's storage makes its own backups.");
        return false;
    }
    const std::string backupFile = BackupFileName(m_defaultPath, today);
    if (const StorageError failed = m_storage->backup(LogbookKey(), {m_defaultPath}, backupFile)) {
        m_reporter.error(kModule, failed.message);
        return false;
    }
    m_reporter.info(kModule, "Database backed up to " + backupFile);
    return true;
}

std::string Logbook::nextRecordNumber() {
    StorageError error;
    const std::optional<std::string> next = m_storage->nextRecordNumber(error);
    if (!next) {
        m_reporter.error("LastRecord", error.message);
        // The caller gets a number to show even when the storage failed, so "1" by itself does not
        // prove that the log is empty.
        return "1";
    }
    return *next;
}

// An empty answer has two causes: the read failed, which is reported under the caller's module, or
// there was no such contact, which is not reported.
std::optional<ContactRecord> Logbook::loadContact(std::string_view record, std::string_view module) {
    std::string error;
    std::optional<ContactRecord> found = storedContact(record, error);
    if (!error.empty()) {
        m_reporter.error(module, error);
    }
    return found;
}

// Reads the contact through a sink that keeps the named fields and ignores the contact itself. An
// empty list and no list differ: a text that is not a record number has no kept fields and gives
// an empty list, while nothing at all means the read failed.
std::optional<std::vector<KeptField>> Logbook::loadKeptFields(std::string_view record,
                                                              std::string_view module) {
    class Collect final : public ContactSink {
    public:
        void contact(const StoredContactView& /*stored*/) override {}
        void keptField(std::int64_t /*record*/, std::string_view name, std::string_view value) override {
            fields.push_back({std::string(name), std::string(value)});
        }
        std::vector<KeptField> fields;
    };
    std::int64_t number = 0;
    if (!ParseRecordNumber(record, number)) {
        return std::vector<KeptField>{};
    }
    Collect collect;
    if (const StorageError failed = m_storage->readContacts(std::span(&number, 1), collect)) {
        m_reporter.error(module, failed.message);
        return std::nullopt;
    }
    // A member of a local object is not moved by a plain return, so without std::move the list
    // would be copied.
    return std::move(collect.fields);
}

std::optional<ContactRecord> Logbook::storedContact(std::string_view record, std::string& error) {
    StorageError failed;
    std::optional<ContactRecord> found = m_storage->readContact(record, failed);
    // Cleared on success, so a text left from an earlier call is not taken for a new failure.
    error = failed ? failed.message : std::string();
    return failed ? std::nullopt : found;
}

std::optional<ContactRecord> Logbook::firstWithCallsign(std::string_view callsign, std::string& error) {
    StorageError failed;
    std::optional<ContactRecord> found = m_storage->firstWithCallsign(callsign, failed);
    error = failed ? failed.message : std::string();
    return failed ? std::nullopt : found;
}

// Returns the error text, so an empty optional means success, the reverse of the bool that
// Importing::everyContact gives.
std::optional<std::string> Logbook::everyContact(ContactSink& sink) {
    if (const StorageError failed = m_storage->readAllContacts(sink)) {
        return failed.message;
    }
    return std::nullopt;
}

std::optional<std::string> Logbook::everyContactWithKeptFields(ContactSink& sink) {
    if (const StorageError failed = m_storage->readAllContactsWithKeptFields(sink)) {
        return failed.message;
    }
    return std::nullopt;
}

std::unique_ptr<ContactCursor> Logbook::contactCursor(bool withKeptFields) {
    std::unique_ptr<ContactCursor> cursor = m_storage->contactCursor(withKeptFields);
    // A storage may offer no cursor of its own. The base class is named outright because a plain
    // call would come back to this function.
    return cursor ? std::move(cursor) : LogReader::contactCursor(withKeptFields);
}

std::optional<std::string> Logbook::userDefinedFields(std::vector<UserDefinedField>& fields) {
    if (const StorageError failed = m_storage->readUserDefinedFields(fields)) {
        return failed.message;
    }
    return std::nullopt;
}

// A read failure is dropped here and looks the same as no callsign; operatorIdentity() reads the
// same details and reports it.
std::string Logbook::operatorCallsign() {
    StorageError error;
    const std::optional<OperatorIdentity> identity = m_storage->readOperatorIdentity(error);
    return identity ? identity->callsign : std::string();
}

std::vector<std::string> Logbook::pickListValues(ContactField field) {
    StorageError error;
    std::vector<std::string> values = m_storage->distinctValues(field, error);
    if (error) {
        m_reporter.error("FillCombo", error.message);
        // On an error, values that may have been read already are dropped, so a partial list is
        // not offered as the full one.
        return {};
    }
    return values;
}

void Logbook::readOptions(ProgramOptions& options) {
    if (const StorageError failed = m_storage->readOptions(options)) {
        m_reporter.error("ReadProgramOptions", failed.message);
    }
}

// Turns 1 into 0 and 0 into 1. Any other value, say 2, is written back as it is and gives
// Unchanged.
ToggleOutcome Logbook::toggleOption(ProgramOptions& options, const OptionToggle& toggle) {
    int& value = options.*toggle.value;
    int next = value;
    ToggleOutcome outcome = ToggleOutcome::Unchanged;
    std::string_view message;
    if (value == 1) {
        next = 0;
        outcome = ToggleOutcome::SwitchedOff;
        message = toggle.switchedOff;
    } else if (value == 0) {
        next = 1;
        outcome = ToggleOutcome::SwitchedOn;
        message = toggle.switchedOn;
    }
    // The option in memory changes only after the storage has taken the new value. If writing 0
    // over 1 fails, the option stays 1 and the caller is told Unchanged.
    if (m_storage->writeOption(LogbookKey(), toggle, next)) {
        m_reporter.error(toggle.name, toggle.failure);
        return ToggleOutcome::Unchanged;
    }
    value = next;
    m_reporter.info(toggle.name, message);
    return outcome;
}

void Logbook::saveRememberedSearch(int fieldIndex, int typeIndex, const std::string& text) {
    // The next start merely begins with another search when this fails.
    (void)m_storage->writeRememberedSearch(LogbookKey(), {fieldIndex, typeIndex, text});
}

PreferenceError Logbook::loadPreferences(Preferences& memory) {
    // Emptied before the read, so after a failure no preferences of a former log remain in use.
    memory.reset();
    const PreferencesRead read = m_storage->readPreferences();
    if (read.error) {
        return read.error.message;
    }
    memory.take(read.values);
    return std::nullopt;
}

PreferenceError Logbook::storePreferences(Preferences& memory, std::span<const PreferenceSetting> settings) {
    // The settings are all turned into rows before anything is written, so one that cannot be
    // turned refuses the whole set and leaves storage and memory as they were.
    std::vector<PreferenceValue> rows(settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (PreferenceError wrong = Preferences::rowFor(settings[i], rows[i])) {
            return wrong;
        }
    }
    if (const StorageError failed = m_storage->writePreferences(LogbookKey(), rows)) {
        return failed.message;
    }
    // Reached only after the write succeeded, so memory does not run ahead of the storage.
    for (const PreferenceSetting& setting : settings) {
        memory.remember(setting);
    }
    return std::nullopt;
}

void Logbook::readShortcutKeys(ShortcutTable& table) {
    // A code that names no usable key reads as 0, so only that command loses its shortcut.
    (void)m_storage->readShortcutKeys(table);
}

bool Logbook::saveShortcutKeys(const ShortcutTable& table) {
    if (const StorageError failed = m_storage->writeShortcutKeys(LogbookKey(), table)) {
        m_reporter.error("SaveKeysList", failed.message);
        return false;
    }
    return true;
}

void Logbook::readColumnWidths(ColumnWidths& widths) {
    if (const StorageError failed = m_storage->readColumnWidths(widths)) {
        m_reporter.error("ReadListIconSetup", failed.message);
    }
}

bool Logbook::saveColumnWidths(const ColumnWidths& widths) {
    if (m_storage->writeColumnWidths(LogbookKey(), widths)) {
        m_reporter.error("SaveColumnWidths", "Changed column widths could not be saved to the database.");
        return false;
    }
    m_reporter.info("SaveColumnWidths", "Changed column widths have been saved to the database.");
    return true;
}

// An absent identity without an error is not reported; the caller just gets nothing.
std::optional<OperatorIdentity> Logbook::operatorIdentity() {
    StorageError error;
    std::optional<OperatorIdentity> identity = m_storage->readOperatorIdentity(error);
    if (error) {
        m_reporter.error("FetchInfobar", error.message);
    }
    return identity;
}

// Unlike the contact writes, this and the other settings writes are not followed by
// takeInChanges(), since m_store holds contacts and not settings.
bool Logbook::saveOperatorCallsign(std::string_view callsign) {
    if (const StorageError failed = m_storage->writeOperatorCallsign(LogbookKey(), callsign)) {
        m_reporter.error("CheckEnterKey", failed.message);
        return false;
    }
    m_reporter.info("CheckEnterKey", "User callsign has been updated in the database.");
    return true;
}

bool Logbook::saveOperatorLocation(std::string_view location) {
    if (const StorageError failed = m_storage->writeOperatorLocation(LogbookKey(), location)) {
        m_reporter.error("CheckEnterKey", failed.message);
        return false;
    }
    m_reporter.info("CheckEnterKey", "User location has been updated in the database.");
    return true;
}

} // namespace vardel
