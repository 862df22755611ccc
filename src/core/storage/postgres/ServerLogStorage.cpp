/*
 * Lets the program use a log on a PostgreSQL server through the same storage interface as a local
 * one. Open creates the server link and a journal file for that log; contacts logged while the
 * link is down go to the journal and are sent, in order, before newer ones. Poll has to be called
 * repeatedly, since it notices a broken link, reconnects and empties the journal. Failures
 * reported by the server pass through one place that also records a lost link. Imports are
 * gathered in memory and sent at their end, while options, preferences and the operator's identity
 * stay with the station's own storage.
 */
#include "core/storage/postgres/ServerLogStorage.h"

#include "core/storage/sqlite/Schema.h"

#include <charconv>
#include <utility>

namespace vardel {

namespace {

// Fills the texts, the NULL marks and the record number, but not the kept fields; callers that
// need those pass them to the sink separately, as handTo does.
StoredContactView viewOf(const ServerContact& stored) {
    StoredContactView view;
    for (int i = 0; i < kContactTextCount; ++i) {
        view.texts[i] = stored.contact.texts[i];
    }
    view.null = stored.null;
    // The server's record numbers are integers, so their text is always the plain decimal one.
    const std::string& text = stored.contact.record;
    std::from_chars(text.data(), text.data() + text.size(), view.record);
    return view;
}

// Takes over only the texts, so the contact has no record number yet; the server gives it one when
// it is stored.
ContactRecord recordOf(const StoredContactView& view) {
    ContactRecord contact;
    for (std::size_t i = 0; i < contact.texts.size(); ++i) {
        contact.texts[i] = view.texts[i];
    }
    return contact;
}

StorageError failure(StorageFailure kind, std::string message) {
    return {kind, std::move(message)};
}

StorageError notOpen() {
    return failure(StorageFailure::NotOpen, "No server log is open");
}

std::optional<std::int64_t> tokenNumber(const ChangeToken& token) {
    std::int64_t number = 0;
    const std::string& text = token.value;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be a number: 42 is accepted, while an empty text or 42x gives nullopt,
    // which changesSince answers by asking for a full reload.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// The contact, then each of its kept fields, as every reader of a log expects them.
void handTo(ContactSink& sink, const ServerContact& stored) {
    const StoredContactView view = viewOf(stored);
    sink.contact(view);
    for (const KeptField& field : stored.kept) {
        sink.keptField(view.record, field.name, field.value);
    }
}

} // namespace

ServerLogStorage::ServerLogStorage(LogStorage& station, std::string journalFolder)
    : m_station(station), m_journalFolder(std::move(journalFolder)) {
}

ServerLogStorage::~ServerLogStorage() = default;

StorageCapabilities ServerLogStorage::capabilities() const {
    StorageCapabilities can;
    can.backup = false;
    can.severalWriters = true;
    return can;
}

// An empty database is made into a log whatever the caller asks about creating, because
// PgStorage::open does that itself. When opening fails, the server and journal held before are
// left as they were.
OpenResult ServerLogStorage::open(LogbookKey, const StorageAddress& address, bool /*createWhenMissing*/) {
    OpenResult result;
    PgStorage::Opened opened = PgStorage::open(address.location);
    if (!opened.storage) {
        using Failure = PgStorage::Opened::Failure;
        result.error = failure(opened.why == Failure::NewerLog  ? StorageFailure::OtherVersion
                               : opened.why == Failure::NotALog ? StorageFailure::NotALog
                                                                : StorageFailure::Unreachable,
                               opened.failure);
        result.requesterTitle = "Server log";
        result.requesterText = "The server log could not be opened.\n\n" + opened.failure;
        return result;
    }
    m_server = std::move(opened.storage);
    // The log's identity is part of the file name, so contacts waiting for one log are not sent to
    // another that the station opens later.
    m_journal.emplace(m_journalFolder + "/server-journal-" + m_server->logIdentity() + ".txt");
    // The link has to count as up before sendWaiting runs, because a failure there may mark it
    // down again. Opening succeeds even if the waiting contacts cannot be sent; they stay in the
    // journal.
    m_linkUp = true;
    m_linkNews.reset();
    // Contacts a station kept while the server was away in an earlier run go first.
    sendWaiting();
    return result;
}

// Drops the import in progress, but the journal file stays on the disk, so contacts still waiting
// are sent when the same log is opened again.
void ServerLogStorage::close(LogbookKey) {
    m_server.reset();
    m_journal.reset();
    m_stage.reset();
    m_staged.clear();
    m_stagedKept.clear();
}

bool ServerLogStorage::isOpen() const {
    // Stays true while the link is down, since the server object is kept for reconnecting; only
    // close() makes it false.
    return m_server != nullptr;
}

std::optional<std::string> ServerLogStorage::version() {
    // The server's tables were checked and brought up to date when the log was opened.
    return m_server ? std::optional<std::string>(kDatabaseVersion) : std::nullopt;
}

StorageError ServerLogStorage::backup(LogbookKey, const StorageAddress& /*log*/,
                                      const std::string& /*target*/) {
    return failure(StorageFailure::Unsupported, "A server log is backed up on the server");
}

// Turns a server error into the storage's own kind and, as a side effect, marks the link as down
// when the connection was lost. Errors of a statement on a working link leave the link state
// alone.
StorageError ServerLogStorage::lost(const PgError& error) {
    if (error.connectionLost) {
        noteLink(false);
        return failure(StorageFailure::Unreachable, error.message);
    }
    return failure(StorageFailure::Failed, error.message);
}

void ServerLogStorage::noteLink(bool up) {
    // Only a change of state makes news, so repeated failures tell the user once. A later change
    // replaces news not yet taken: a link that went down and came back in between reports only
    // that it is back.
    if (up == m_linkUp) {
        return;
    }
    m_linkUp = up;
    m_linkNews = up ? "The connection to the server is back."
                    : "The connection to the server was lost; contacts logged now wait for it.";
}

LoadResult ServerLogStorage::loadContacts(ContactSink& sink) {
    LoadResult result;
    if (!m_server) {
        result.error = notOpen();
        return result;
    }
    // The sink gets all contacts first and the kept fields after them, matched by record number.
    // The token belongs to the same moment as the contacts, so following changes from it misses
    // nothing committed in between.
    const std::optional<std::int64_t> token =
        m_server->loadAll([&sink](const ServerContact& stored) { sink.contact(viewOf(stored)); },
                          [&sink](std::int64_t record, std::string_view name, std::string_view value) {
                              sink.keptField(record, name, value);
                          });
    if (!token) {
        result.error = lost(m_server->lastError());
        return result;
    }
    result.token.value = std::to_string(*token);
    // Every column is a text and memory orders and compares them as the program does.
    result.memoryAnswersSearches = true;
    return result;
}

StorageError ServerLogStorage::readAllContacts(ContactSink& sink) {
    if (!m_server) {
        return notOpen();
    }
    // No sink for kept fields is passed, and the token serves only to tell success from failure.
    if (!m_server->loadAll([&sink](const ServerContact& stored) { sink.contact(viewOf(stored)); })) {
        return lost(m_server->lastError());
    }
    return {};
}

StorageError ServerLogStorage::readAllContactsWithKeptFields(ContactSink& sink) {
    if (!m_server) {
        return notOpen();
    }
    if (!m_server->readAllWithKept([&sink](const ServerContact& stored) { handTo(sink, stored); })) {
        return lost(m_server->lastError());
    }
    return {};
}

StorageError ServerLogStorage::readUserDefinedFields(std::vector<UserDefinedField>& fields) {
    // Cleared before any check, so the caller finds an empty list rather than old entries when
    // reading fails.
    fields.clear();
    if (!m_server) {
        return notOpen();
    }
    std::optional<std::vector<UserDefinedField>> read = m_server->userDefinedFields();
    if (!read) {
        return lost(m_server->lastError());
    }
    fields = std::move(*read);
    return {};
}

std::optional<ContactRecord> ServerLogStorage::firstWithCallsign(std::string_view callsign,
                                                                 StorageError& error) {
    if (!m_server) {
        error = notOpen();
        return std::nullopt;
    }
    std::optional<ContactRecord> first;
    std::int64_t firstRecord = 0;
    // Reads the whole log and compares each callsign exactly. The lowest record number wins
    // whatever the order of arrival: if 7 and then 3 match, 3 replaces 7. When none matches, the
    // result is nullopt and the error is left untouched.
    const bool read = m_server
                          ->loadAll([&](const ServerContact& stored) {
                              const StoredContactView view = viewOf(stored);
                              if (view.texts[static_cast<std::size_t>(ContactField::Callsign)] == callsign &&
                                  (!first || view.record < firstRecord)) {
                                  first = stored.contact;
                                  firstRecord = view.record;
                              }
                          })
                          .has_value();
    if (!read) {
        error = lost(m_server->lastError());
        return std::nullopt;
    }
    return first;
}

StorageError ServerLogStorage::readContacts(std::span<const std::int64_t> records, ContactSink& sink) {
    if (!m_server) {
        return notOpen();
    }
    // Here each contact is followed at once by its own kept fields, unlike loadContacts. Records
    // no longer stored are simply not handed over, which is how a caller learns that a number from
    // changesSince was deleted.
    if (const auto error =
            m_server->read(records, [&sink](const ServerContact& stored) { handTo(sink, stored); })) {
        return lost(*error);
    }
    return {};
}

std::optional<ContactRecord> ServerLogStorage::readContact(std::string_view record, StorageError& error) {
    std::int64_t number = 0;
    // A text that does not start with a number cannot name a record, so it counts as not found and
    // sets no error.
    if (std::from_chars(record.data(), record.data() + record.size(), number).ec != std::errc{}) {
        return std::nullopt;
    }
    if (!m_server) {
        error = notOpen();
        return std::nullopt;
    }
    // Stays empty without an error when the contact is no longer stored, so the caller must look
    // at the error to tell a missing contact from a failed read.
    std::optional<ContactRecord> found;
    if (const auto failed = m_server->read(
            std::span(&number, 1), [&found](const ServerContact& stored) { found = stored.contact; })) {
        error = lost(*failed);
    }
    return found;
}

StorageError ServerLogStorage::searchContacts(const ContactQuery& /*query*/, ContactSink& /*sink*/) {
    // Memory answers every search of a server log (see loadContacts).
    return failure(StorageFailure::Unsupported, "A server log is searched in memory");
}

ChangeSet ServerLogStorage::changesSince(const ChangeToken& token) {
    ChangeSet changes;
    const std::optional<std::int64_t> since = tokenNumber(token);
    if (!m_server) {
        changes.error = notOpen();
        return changes;
    }
    // Without a usable token there is no point to follow changes from, so the caller is told to
    // read everything again; loadContacts then gives it a new token.
    if (!since) {
        changes.everything = true;
        return changes;
    }
    const ServerChanges read = m_server->changesSince(*since);
    if (read.error) {
        changes.error = lost(*read.error);
        // The old token goes back to the caller, so the next attempt starts at the same point and
        // the changes of this interval are not skipped.
        changes.token = token;
        return changes;
    }
    // Written and deleted contacts end up in one list of record numbers, the written ones first.
    // The list does not say which is which; reading the records back shows which still exist.
    for (const ServerContact& written : read.written) {
        changes.records.push_back(viewOf(written).record);
    }
    for (const std::string& deleted : read.deleted) {
        std::int64_t number = 0;
        if (std::from_chars(deleted.data(), deleted.data() + deleted.size(), number).ec == std::errc{}) {
            changes.records.push_back(number);
        }
    }
    changes.token.value = std::to_string(read.token);
    return changes;
}

std::optional<std::string> ServerLogStorage::nextRecordNumber(StorageError& error) {
    if (!m_server) {
        error = notOpen();
        return std::nullopt;
    }
    const std::optional<std::int64_t> next = m_server->nextRecordNumber();
    if (!next) {
        error = lost(m_server->lastError());
        return std::nullopt;
    }
    return std::to_string(*next);
}

std::vector<std::string> ServerLogStorage::distinctValues(ContactField field, StorageError& error) {
    if (!m_server) {
        error = notOpen();
        return {};
    }
    std::optional<std::vector<std::string>> values = m_server->distinctValues(field);
    if (!values) {
        error = lost(m_server->lastError());
        return {};
    }
    return std::move(*values);
}

// Sends all journal entries to the server and removes them once they are committed. True means
// nothing is left waiting, which includes an empty journal and a closed log; false means the
// entries are still in the file.
bool ServerLogStorage::sendWaiting() {
    if (!m_server || !m_journal) {
        return true;
    }
    const std::vector<ServerJournal::Entry> waiting = m_journal->entries();
    if (waiting.empty()) {
        return true;
    }
    std::vector<ContactRecord> contacts;
    std::vector<std::string> ids;
    std::vector<std::vector<KeptField>> kept;
    for (const ServerJournal::Entry& entry : waiting) {
        contacts.push_back(entry.contact);
        ids.push_back(entry.clientId);
        kept.push_back(entry.kept);
    }
    // All in one commit. Should the link break before its answer arrives, the same identities
    // go again next time and the server keeps what it already has.
    const PgStorage::Inserted sent = m_server->insert(contacts, ids, kept);
    if (sent.error) {
        // Called for its effect on the link state; the error itself is not passed on, as the
        // contacts remain in the journal.
        lost(*sent.error);
        return false;
    }
    // The entries leave the file only after the commit. If they cannot be removed, they are sent
    // again later, and their identities keep the server from storing them twice.
    return m_journal->dropFirst(waiting.size());
}

// Stores the contacts on the server or, when the link is down or earlier contacts could not be
// sent, in the journal. Needs one identity for each contact; kept may be shorter than contacts,
// and those beyond its end have no kept fields.
InsertResult ServerLogStorage::storeOrKeep(std::span<const ContactRecord> contacts,
                                           std::vector<std::string> ids,
                                           std::span<const std::vector<KeptField>> kept) {
    InsertResult result;
    // Contacts waiting go first, so the server numbers everything in the order logged.
    const bool nothingWaiting = m_linkUp && sendWaiting();
    if (nothingWaiting) {
        const PgStorage::Inserted stored = m_server->insert(contacts, ids, kept);
        if (!stored.error) {
            for (const ServerContact& committed : stored.committed) {
                result.records.push_back(viewOf(committed).record);
            }
            result.count = result.records.size();
            return result;
        }
        // The server answered and refused, so the contacts are not put in the journal and the
        // caller gets the reason.
        if (!stored.error->connectionLost) {
            result.error = failure(StorageFailure::Failed, stored.error->message);
            return result;
        }
        // The link broke during the insert, and the commit may still have gone through. The
        // journal entries below therefore carry the same identities, so sending them again does
        // not make second copies.
        noteLink(false);
    }
    std::vector<ServerJournal::Entry> entries;
    entries.reserve(contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        ServerJournal::Entry entry{ids[i], contacts[i], i < kept.size() ? kept[i] : std::vector<KeptField>{}};
        entry.contact.record.clear();
        entries.push_back(std::move(entry));
    }
    // Append returns true only after the file is synced, so contacts are reported as waiting only
    // once they are on the disk.
    if (!m_journal->append(entries)) {
        result.error = failure(StorageFailure::Unreachable,
                               "The server cannot be reached and the contacts could not be kept in " +
                                   m_journal->path());
        return result;
    }
    // Each waiting contact gets a kNotStored mark in place of a record number. Two contacts logged
    // without a link give two marks and two waiting contacts, and the count is not raised.
    for (ServerJournal::Entry& entry : entries) {
        result.records.push_back(InsertResult::kNotStored);
        result.waiting.push_back(std::move(entry.contact));
    }
    return result;
}

InsertResult ServerLogStorage::insertContacts(LogbookKey, std::span<const StoredContactView> views,
                                              BatchMode /*mode*/) {
    if (!m_server) {
        InsertResult closed;
        closed.error = notOpen();
        return closed;
    }
    // A batch goes in one commit on the server, all or nothing, whatever the mode asks.
    std::vector<ContactRecord> contacts;
    std::vector<std::vector<KeptField>> kept;
    contacts.reserve(views.size());
    kept.reserve(views.size());
    for (const StoredContactView& view : views) {
        contacts.push_back(recordOf(view));
        kept.emplace_back(view.kept.begin(), view.kept.end());
    }
    // The identities are made once, before the first attempt, so that the attempt on the server
    // and a later one from the journal use the same ones.
    std::vector<std::string> ids;
    ids.reserve(contacts.size());
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        ids.push_back(NewClientId());
    }
    return storeOrKeep(contacts, std::move(ids), kept);
}

UpdateResult ServerLogStorage::updateContact(LogbookKey, const UpdateRequest& request) {
    UpdateResult result;
    if (!m_server) {
        result.error = notOpen();
        return result;
    }
    // The server compares the changed fields with what the form showed before writing. An edit is
    // not put in the journal: without a link it fails and the caller has to try again.
    const PgStorage::Updated updated = m_server->update(request.record, request.shown, request.typed,
                                                        request.changed, request.dropKept, request.setKept);
    // Set before the outcome is looked at, so that when another station saved first the caller
    // gets that station's version along with the error.
    result.stored = updated.contact.contact;
    switch (updated.outcome) {
    case PgStorage::Updated::Outcome::Saved:
        break;
    case PgStorage::Updated::Outcome::ChangedElsewhere:
        result.error = failure(StorageFailure::ChangedElsewhere, "Another station saved this contact first");
        break;
    case PgStorage::Updated::Outcome::DeletedElsewhere:
        result.error = failure(StorageFailure::DeletedElsewhere, "Another station deleted this contact");
        break;
    case PgStorage::Updated::Outcome::Failed:
        // A failure that brings no error of its own is reported as no answer, so the caller still
        // gets a message.
        result.error = lost(updated.error.value_or(PgError{"no answer", {}, true}));
        break;
    }
    return result;
}

StorageError ServerLogStorage::deleteContact(LogbookKey, std::string_view record) {
    if (!m_server) {
        return notOpen();
    }
    // The outcome carries no error text, so for a failure the message is taken from the
    // connection's last error below.
    switch (m_server->remove(record)) {
    case PgStorage::Removed::Deleted:
        return {};
    case PgStorage::Removed::DeletedElsewhere:
        return failure(StorageFailure::DeletedElsewhere, "Another station deleted this contact");
    case PgStorage::Removed::Failed:
        break;
    }
    return lost(m_server->lastError());
}

StorageError ServerLogStorage::writeKeptFields(LogbookKey, std::span<const KeptFieldChange> changes) {
    if (!m_server) {
        return notOpen();
    }
    if (const std::optional<PgError> failed = m_server->setKept(changes)) {
        return lost(*failed);
    }
    return {};
}

StageResult ServerLogStorage::beginStage(LogbookKey, std::size_t /*memoryBytes*/,
                                         std::uint64_t /*expectedBytes*/) {
    StageResult result;
    if (!m_server) {
        result.error = notOpen();
        return result;
    }
    // The station holds an import's records and sends them in one commit at its end; nothing
    // stays open on the server meanwhile.
    m_stage = StageId{m_nextStage++};
    m_staged.clear();
    m_stagedKept.clear();
    result.stage = *m_stage;
    return result;
}

StorageError ServerLogStorage::addToStage(LogbookKey, StageId stage, const StoredContactView& contact) {
    // With no stage open the optional is empty and differs from every number, so this one
    // comparison covers both an ended and a replaced stage.
    if (m_stage != stage) {
        return failure(StorageFailure::Failed, "The import's stage has ended");
    }
    // Both lists grow together, so the same index in each belongs to the same contact; commitStage
    // relies on that when it hands them to the server.
    m_staged.push_back(recordOf(contact));
    m_stagedKept.emplace_back(contact.kept.begin(), contact.kept.end());
    return {};
}

InsertResult ServerLogStorage::commitStage(LogbookKey, StageId stage,
                                           std::span<const UserDefinedField> declared) {
    InsertResult result;
    if (m_stage != stage || !m_server) {
        result.error = failure(StorageFailure::Failed, "The import's stage has ended");
        return result;
    }
    // The stage ends before the server is asked, so the same number cannot be committed twice.
    // After a failure the staged records are gone and the import has to start again.
    m_stage.reset();
    std::vector<ContactRecord> staged = std::move(m_staged);
    std::vector<std::vector<KeptField>> stagedKept = std::move(m_stagedKept);
    // A moved-from vector has no promised content, so both are emptied explicitly for the next
    // stage.
    m_staged.clear();
    m_stagedKept.clear();
    // Declarations first: an export of the contacts must find them, and one left over by a
    // failed commit declares a field no contact holds, which harms nothing.
    if (const std::optional<PgError> failed = m_server->addUserDefinedFields(declared)) {
        result.error = lost(*failed);
        return result;
    }
    // Imports bypass the journal: the contacts go without identities, and any failure, a lost link
    // included, goes back to the caller.
    const PgStorage::Inserted stored = m_server->insert(staged, {}, stagedKept);
    if (stored.error) {
        result.error = lost(*stored.error);
        return result;
    }
    for (const ServerContact& committed : stored.committed) {
        result.records.push_back(viewOf(committed).record);
    }
    result.count = result.records.size();
    return result;
}

void ServerLogStorage::discardStage(LogbookKey, StageId stage) {
    // A late call for an older stage does nothing, so it cannot throw away the records of a newer
    // one.
    if (m_stage == stage) {
        m_stage.reset();
        m_staged.clear();
        m_stagedKept.clear();
    }
}

// From here to writeOperatorLocation each call is passed on unchanged to the station's storage.
// None of them looks at the server, so they do not depend on the link or on a server log being
// open.
StorageError ServerLogStorage::readOptions(ProgramOptions& options) {
    return m_station.readOptions(options);
}

StorageError ServerLogStorage::writeOption(LogbookKey key, const OptionToggle& toggle, int value) {
    return m_station.writeOption(key, toggle, value);
}

StorageError ServerLogStorage::writeRememberedSearch(LogbookKey key, const RememberedSearch& search) {
    return m_station.writeRememberedSearch(key, search);
}

PreferencesRead ServerLogStorage::readPreferences() {
    return m_station.readPreferences();
}

StorageError ServerLogStorage::writePreferences(LogbookKey key, std::span<const PreferenceValue> values) {
    return m_station.writePreferences(key, values);
}

StorageError ServerLogStorage::readShortcutKeys(ShortcutTable& table) {
    return m_station.readShortcutKeys(table);
}

StorageError ServerLogStorage::writeShortcutKeys(LogbookKey key, const ShortcutTable& table) {
    return m_station.writeShortcutKeys(key, table);
}

StorageError ServerLogStorage::readColumnWidths(ColumnWidths& widths) {
    return m_station.readColumnWidths(widths);
}

StorageError ServerLogStorage::writeColumnWidths(LogbookKey key, const ColumnWidths& widths) {
    return m_station.writeColumnWidths(key, widths);
}

std::optional<OperatorIdentity> ServerLogStorage::readOperatorIdentity(StorageError& error) {
    return m_station.readOperatorIdentity(error);
}

StorageError ServerLogStorage::writeOperatorCallsign(LogbookKey key, std::string_view callsign) {
    return m_station.writeOperatorCallsign(key, callsign);
}

StorageError ServerLogStorage::writeOperatorLocation(LogbookKey key, std::string_view location) {
    return m_station.writeOperatorLocation(key, location);
}

// The socket is -1 while there is no link, and reconnecting may bring a different one, so a
// watcher should ask again after the link changes.
int ServerLogStorage::changeSocket() const {
    return m_server ? m_server->socket() : -1;
}

// Takes in notifications, follows the link and sends waiting contacts. True tells the caller to
// read the changes since its token; while the link is down, each call gives reconnecting another
// chance without waiting for it.
bool ServerLogStorage::poll(LogbookKey) {
    if (!m_server) {
        return false;
    }
    bool changed = false;
    if (m_server->connected()) {
        changed = m_server->takeNotifications();
    }
    // Asked again because reading the notifications may itself reveal that the link broke.
    if (!m_server->connected()) {
        noteLink(false);
        if (!m_server->reconnect()) {
            return changed;
        }
        // Whatever happened while the link was down is read from the change sequence.
        changed = true;
    }
    // Marked as up before sending, because sendWaiting may find the link broken again; the other
    // way round, that loss would be overwritten.
    noteLink(true);
    // SendWaiting also returns true when nothing waited, so without this check every quiet poll on
    // a working link would report a change.
    const bool hadWaiting = !waitingContacts().empty();
    if (sendWaiting() && hadWaiting) {
        changed = true;
    }
    return changed;
}

// Reads the journal file on every call, so the list matches what is on the disk, in the order
// logged; it is empty when no log is open.
std::vector<ContactRecord> ServerLogStorage::waitingContacts() const {
    std::vector<ContactRecord> waiting;
    if (m_journal) {
        for (ServerJournal::Entry& entry : m_journal->entries()) {
            waiting.push_back(std::move(entry.contact));
        }
    }
    return waiting;
}

std::optional<std::string> ServerLogStorage::takeLinkNews() {
    // Hands the message over once and clears it, so asking again gives nothing until the link
    // changes.
    return std::exchange(m_linkNews, std::nullopt);
}

std::string ServerLogStorage::journalPath() const {
    return m_journal ? m_journal->path() : std::string();
}

} // namespace vardel
