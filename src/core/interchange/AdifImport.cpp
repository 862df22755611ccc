/*
 * Reads an ADIF or ADX file in slices and adds its contacts to the log in one commit at the end.
 * start() opens the file, begins a stage in the import target and loads the keys of the contacts
 * already known. Each step() feeds blocks to the reader, which passes records to take(); there
 * they are mapped, compared with the known keys and staged. The last step commits the stage, while
 * cancel() discards it. Both then release the rows held back for the window, write the report and
 * send the summary.
 */
#include "core/interchange/AdifImport.h"

#include "core/base/Reporter.h"
#include "core/contacts/CountryFile.h"
#include "core/contacts/LoggingAids.h"
#include "core/interchange/AdiReader.h"
#include "core/interchange/AdifContact.h"
#include "core/interchange/AdxReader.h"
#include "core/interchange/ImportTarget.h"
#include "core/store/ContactStore.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

namespace {

constexpr std::string_view kNotSaved = "The imported ADIF contacts could not be saved to the database.";
// Serves as the size of one read and as the amount of report text gathered before it is written
// out.
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;
// Changes a to z only and does not depend on the locale; bytes of multi-byte characters stay as
// they are.
std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return result;
}

// A file opened for writing that never follows a link planted under its name: the text goes to a
// new file made beside it, which then replaces whatever the name held.
class ReportWriter {
public:
    bool open(const std::string& target) {
        m_target = target;
        // The temporary file lies in the target's own folder, so the rename() in commit() stays
        // within one file system.
        m_temporary = target + ".XXXXXX";
        // mkstemp() replaces the six X in place, so m_temporary holds the real name afterwards. It
        // creates a new file and fails rather than open an existing one.
        m_fd = ::mkstemp(m_temporary.data());
        return m_fd >= 0;
    }
    ~ReportWriter() {
        // Reached with an open descriptor only when commit() was not called; the temporary file is
        // then removed.
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temporary.c_str());
        }
    }
    // Repeats until all is written, because write() may take only a part. Also false when open()
    // failed, even for an empty text, so callers can chain the calls with &&.
    bool write(std::string_view text) {
        while (!text.empty() && m_fd >= 0) {
            const ssize_t written = ::write(m_fd, text.data(), text.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return false;
            }
            text.remove_prefix(static_cast<std::size_t>(written));
        }
        return m_fd >= 0;
    }
    // Appends what another (temporary) file holds.
    bool copyFrom(const std::string& fileName) {
        const int in = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (in < 0) {
            return false;
        }
        char buffer[kReadBytes];
        bool ok = true;
        // Ends on 0, the end of the file. An interrupted read leaves `ok` true and is tried again;
        // another error or a failed write ends the loop with false.
        for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
            if (n < 0) {
                ok = errno == EINTR;
                continue;
            }
            ok = write({buffer, static_cast<std::size_t>(n)});
        }
        ::close(in);
        return ok;
    }
    const std::string& temporaryName() const { return m_temporary; }
    bool commit() {
        // close() can report a write error that came late, so its result decides whether the file
        // may replace the target.
        const bool closed = ::close(m_fd) == 0;
        // Cleared whether or not close() succeeded, so the destructor does not close the same
        // number again.
        m_fd = -1;
        if (!closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            ::unlink(m_temporary.c_str());
            return false;
        }
        return true;
    }

private:
    int m_fd = -1;
    std::string m_target;
    std::string m_temporary;
};

} // namespace

// The whole state of one import. The target, the reporter and the country data behind the options
// are referred to, not copied, and must outlive the job.
struct AdifImportJob::Impl {
    Impl(ImportTarget& importTarget, const ImportOptions& importOptions, Reporter& rep)
        : target(importTarget), options(importOptions), reporter(rep) {}

    ~Impl() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    // The duplicate check: every key seen, by its hash, with what it names (a record number of the
    // log when positive, minus the file's record number when negative). Two different keys with one
    // 64-bit hash are as good as impossible among a few million contacts.
    std::size_t keyHash(std::string_view callsign, std::string_view date, std::string_view time,
                        std::string_view band, std::string_view mode) {
        // One buffer for all keys, so a file with many records does not allocate a new string for
        // each.
        key.clear();
        for (const char c : callsign) {
            key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        // The separator keeps neighbouring parts apart: without it "AB" followed by "C" would give
        // the same key as "A" followed by "BC".
        key += '\x1F';
        key += date;
        key += '\x1F';
        // Compares to the minute: "14:05" and "14:05:30" give the same key.
        key += time.substr(0, 5);
        key += '\x1F';
        key += band;
        key += '\x1F';
        key += mode;
        return std::hash<std::string_view>{}(key);
    }

    void loadKnownContacts(const ContactStore* known) {
        // A store that answers from memory spares a pass over the log's storage; otherwise the
        // target hands over each contact. Both ways build the key from the same five fields as
        // take() does.
        if (known != nullptr && known->answersFromMemory()) {
            seen.reserve(known->size());
            for (const ContactStore::Slot slot : known->order()) {
                const std::size_t hash =
                    keyHash(known->value(slot, ContactField::Callsign),
                            known->value(slot, ContactField::Date), known->value(slot, ContactField::Time),
                            known->value(slot, ContactField::Band), known->value(slot, ContactField::Mode));
                // try_emplace() keeps the first entry, so of several equal contacts in the log the
                // first one met is named in the duplicate message.
                seen.try_emplace(hash, std::strtoll(known->recordText(slot).c_str(), nullptr, 10));
            }
            return;
        }
        class Keys final : public ContactSink {
        public:
            explicit Keys(Impl& impl) : m_impl(impl) {}
            void contact(const StoredContactView& stored) override {
                const auto text = [&stored](ContactField field) {
                    return stored.texts[static_cast<std::size_t>(field)];
                };
                const std::size_t hash = m_impl.keyHash(text(ContactField::Callsign),
                                                        text(ContactField::Date), text(ContactField::Time),
                                                        text(ContactField::Band), text(ContactField::Mode));
                m_impl.seen.try_emplace(hash, stored.record);
            }

        private:
            Impl& m_impl;
        };
        Keys keys(*this);
        target.everyContact(keys);
    }

    bool openFile(const std::string& fileName, ImportFormat format) {
        // O_NONBLOCK: a FIFO is refused below instead of waiting for a writer.
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        // Only a regular file is accepted; a folder or a device is refused, and the destructor
        // closes the descriptor.
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return false;
        }
        size = static_cast<std::uint64_t>(info.st_size);
        // The reader keeps this callback with a pointer to the Impl, so the Impl must stay at its
        // address; the job holds it through a unique_ptr.
        auto sink = [this](const AdifRecord& record) { take(record); };
        if (format == ImportFormat::Adx) {
            reader = std::make_unique<AdxReader>(sink);
        } else {
            reader = std::make_unique<AdiReader>(sink);
        }
        const std::string folder = options.temporaryFolder;
        reportName = folder + std::string(kAdifImportReportName);
        // A failure here does not stop the import. It is remembered, and the import ends without a
        // report file.
        skippedListWritten = skippedList.open(reportName);
        // The records wait in a stage of the log's storage until the file has been read, so no
        // transaction on the log stays open while the window runs: every other write goes through
        // at once, and a cancel drops the stage without touching the log. The packed texts are
        // smaller than the file, so the file's size bounds what waits in memory.
        return target.beginStage(options.memoryStageBytes, size);
    }

    void dropStage() { target.discardStage(); }

    // Every row is handed out only now: an imported one says so only when its commit is done.
    void releaseRows(bool saved) {
        // take() marks a staged row as imported in advance. When the commit failed or the import
        // was cancelled, that is turned into "not saved" here.
        if (!saved) {
            for (ImportRow& row : heldRows) {
                if (row.imported) {
                    row.imported = false;
                    row.notSaved = true;
                }
            }
        }
        // Rows the window has not fetched yet stay in front; when there are none, a swap avoids
        // copying.
        if (rows.empty()) {
            rows.swap(heldRows);
        } else {
            rows.insert(rows.end(), heldRows.begin(), heldRows.end());
        }
        heldRows.clear();
        heldRows.shrink_to_fit();
    }

    // Something dropped from a record that is kept otherwise.
    void note(const AdifRecord& record, const std::string& what) {
        skippedText += "Record " + std::to_string(record.number) + " at byte " +
                       std::to_string(record.offset) + " (kept): " + what + "\n";
        if (skippedText.size() >= kReadBytes) {
            // write() stands first so that it runs in any case, and the && keeps an earlier
            // failure from being forgotten.
            skippedListWritten = skippedList.write(skippedText) && skippedListWritten;
            skippedText.clear();
        }
    }

    // Counts a record that is left out, gives the window a row with the reason and adds a line to
    // the report. note() shares the text buffer but leaves the counts alone.
    void skip(const AdifRecord& record, std::string callsign, const std::string& why) {
        ++skipped;
        heldRows.emplace_back(std::move(callsign), false, why, true);
        skippedText += "Record " + std::to_string(record.number) + " at byte " +
                       std::to_string(record.offset) + ": " + why + "\n";
        if (skippedText.size() >= kReadBytes) {
            skippedListWritten = skippedList.write(skippedText) && skippedListWritten;
            skippedText.clear();
        }
    }

    void take(const AdifRecord& record) {
        // After a failed stage the reader may still deliver the rest of the block it was fed;
        // those records are ignored.
        if (stopped) {
            return;
        }
        // A record that is skipped has no reliable mapped callsign, so its row shows CALL from the
        // file, or nothing.
        const std::string* call = record.find("CALL");
        if (!record.problem.empty()) {
            skip(record, call != nullptr ? upperAscii(*call) : std::string(), record.problem);
            return;
        }
        std::string reason;
        if (!mapper.map(record, texts, kept, reason)) {
            skip(record, call != nullptr ? upperAscii(*call) : std::string(), reason);
            return;
        }
        const auto text = [this](ContactField field) -> const std::string& {
            return texts[static_cast<std::size_t>(field)];
        };
        const std::size_t hash =
            keyHash(text(ContactField::Callsign), text(ContactField::Date), text(ContactField::Time),
                    text(ContactField::Band), text(ContactField::Mode));
        // The minus sign marks a record of this file. If record 3 was stored as -3 and record 7
        // has the same key, record 7 is reported as "same as record 3 of this file".
        const auto [entry, added] = seen.try_emplace(hash, -record.number);
        // With importDuplicates the record goes on and is staged as well; the entry keeps naming
        // the first one.
        if (!added && !options.importDuplicates) {
            ++duplicates;
            const std::string of = entry->second > 0
                                       ? "record " + std::to_string(entry->second) + " of the log"
                                       : "record " + std::to_string(-entry->second) + " of this file";
            heldRows.emplace_back(text(ContactField::Callsign), false, "same as " + of, false);
            return;
        }
        // Comes after the duplicate check, so what was dropped is listed only for records that go
        // on to the stage.
        for (const std::string& name : mapper.repeatedNames()) {
            note(record, "the field " + name + " appears more than once; its first value is kept");
        }
        for (const std::string& dropped : record.dropped) {
            note(record, dropped);
        }
        // Only when the record gives neither a country nor a DXCC field; what the file says is not
        // overruled. The country is not part of the key, so filling it in now does not affect the
        // duplicate check.
        if (options.countries != nullptr && texts[static_cast<std::size_t>(ContactField::Country)].empty() &&
            record.find("DXCC") == nullptr) {
            workOutEntity(text(ContactField::Callsign));
        }
        // One failed stage ends the whole import: finish() sees `failed` and commits nothing.
        if (!stage(texts)) {
            stopped = true;
            failed = true;
            return;
        }
        // Counts what has been staged. The log itself gets these contacts only from commitStage()
        // in finish().
        ++imported;
        heldRows.push_back({text(ContactField::Callsign), true, {}, false});
    }

    // A record that names neither its entity nor its country (an FT8 program's own log) gets
    // both from its callsign, as a contact typed into the form does: one look-up, and the
    // texts' and fields' buffers are reused from record to record.
    void workOutEntity(std::string_view callsign) {
        const std::optional<CallsignCountry> found = options.countries->resolve(callsign);
        if (!found || found->kind != CallsignCountry::Kind::Entity) {
            return;
        }
        const std::string_view country = AidedCountry(*found);
        // 0 stands for "no entity number"; the DXCC field is added below only for a positive one.
        const int dxcc = found->dxccEntity != nullptr ? found->dxccEntity->dxcc : 0;
        if (country.empty() && dxcc <= 0) {
            return;
        }
        texts[static_cast<std::size_t>(ContactField::Country)].assign(country);
        if (dxcc > 0) {
            // `kept` holds the fields of the current record that have no column, and stage()
            // passes it on, so the number is stored along with them.
            kept.push_back({"DXCC", std::to_string(dxcc)});
        }
        ++workedOut;
    }

    // Hands over the texts and, from the member `kept`, the other fields of the same record. It
    // must therefore run before the next map() call.
    bool stage(const ContactTexts& contact) {
        StoredContactView view;
        for (std::size_t i = 0; i < view.texts.size(); ++i) {
            view.texts[i] = contact[i];
        }
        view.kept = kept;
        return target.stage(view);
    }

    void readMore(std::size_t limit) { readSlice(limit); }

    // The limit is tested between blocks, so a slice can exceed it: a limit of 1 still reads up to
    // 65536 bytes.
    void readSlice(std::size_t limit) {
        char buffer[kReadBytes];
        std::size_t consumed = 0;
        while (!ended && consumed < limit && !stopped) {
            ssize_t count = 0;
            do {
                count = ::read(fd, buffer, sizeof buffer);
            } while (count < 0 && errno == EINTR);
            if (count <= 0) {
                if (count < 0) {
                    // The reader is finished as at a normal end, but finish() commits nothing, so
                    // a file read in part leaves no contacts in the log.
                    readError = true;
                }
                reader->finish();
                ended = true;
                break;
            }
            consumed += static_cast<std::size_t>(count);
            bytes += static_cast<std::uint64_t>(count);
            // The reader calls take() from within feed(), which is how `stopped` can change
            // between two rounds of the loop.
            reader->feed({buffer, static_cast<std::size_t>(count)});
        }
    }

    void finish() {
        if (done) {
            return;
        }
        done = true;
        // The order counts: the stage is committed only when nothing failed before and there is
        // something to save. A file with nothing but duplicates is no failure, yet commits
        // nothing.
        if (failed || readError || (imported > 0 && !target.commitStage(reader->notes().userDefined))) {
            imported = 0;
            reporter.error(kRunImportJobModule, kNotSaved);
            failed = true;
        } else {
            committed = imported > 0;
        }
        dropStage();
        // Must follow the commit, whose outcome decides what the rows say.
        releaseRows(!failed);
        // Comes before summaryText(), which names the report file only if this call managed to
        // write it.
        writeReport();
        reporter.info(kRunImportJobModule, summaryText());
    }

    // Does nothing once the job is done, so a finished import is not undone. Otherwise no contact
    // reaches the log, and the rows read so far are released as not saved.
    void cancel() {
        if (done) {
            return;
        }
        done = true;
        wasCancelled = true;
        dropStage();
        releaseRows(false);
        writeReport();
        reporter.info(kRunImportJobModule, summaryText());
    }

    void writeReport() {
        const AdifFileNotes& notes = reader->notes();
        std::string text = "ADIF import report\n\nFile: " + fileName + "\n";
        if (wasCancelled) {
            text += "The import was cancelled: nothing of this file was kept.\n";
        } else if (failed) {
            text += "The contacts could not be saved: nothing of this file was kept.\n";
        }
        text += "Records read: " + std::to_string(reader->recordCount()) + "\n";
        text += "Imported: " + std::to_string(imported) + "\n";
        text += "Duplicates: " + std::to_string(duplicates) + "\n";
        text += "Skipped: " + std::to_string(skipped) + "\n";
        if (workedOut > 0 && !failed && !wasCancelled) {
            text += "Entity worked out from the callsign (no DXCC or COUNTRY in the record): " +
                    std::to_string(workedOut) + "\n";
        }
        if (reader->recordCount() == 0) {
            text += "The file holds no records.\n";
        }
        if (notes.headerWithoutEnd) {
            text += "The header has no <EOH>.\n";
        }
        if (notes.characterCountedFields > 0) {
            text += "Lengths counted in characters rather than bytes: " +
                    std::to_string(notes.characterCountedFields) + " fields.\n";
        }
        if (notes.singleByteValues > 0) {
            text += "Values that were not UTF-8, read as Windows-1252: " +
                    std::to_string(notes.singleByteValues) + ".\n";
        }
        if (!notes.fileProblem.empty()) {
            text += "Reading stopped early: " + notes.fileProblem + ".\n";
        }
        for (const std::string& problem : notes.headerProblems) {
            text += "Header: " + problem + ".\n";
        }
        text += "\nSkipped records, and what was dropped from records kept (position in the file and why):\n";
        ReportWriter report;
        // The remaining lines are written to the skipped list first, because copyFrom() reads that
        // file by its name. The counts belong at the top but are known only at the end, hence the
        // second file. Any failure in the chain leaves reportFile empty.
        const bool written = skippedList.write(skippedText) && skippedListWritten &&
                             report.open(reportName) && report.write(text) &&
                             report.copyFrom(skippedList.temporaryName()) && report.commit();
        skippedText.clear();
        reportFile = written ? reportName : std::string();
    }

    std::string summaryText() const {
        if (wasCancelled) {
            return "Import cancelled: nothing of this file was kept.";
        }
        // The numbers describe the file as read; the sentence added after them tells whether
        // saving failed.
        std::string text = "Read " + std::to_string(reader->recordCount()) +
                           " records: " + std::to_string(imported) + " imported, " +
                           std::to_string(duplicates) + " duplicates, " + std::to_string(skipped) +
                           " skipped.";
        if (failed) {
            text += " Nothing could be saved.";
        } else if (workedOut > 0) {
            text += " Entities worked out: " + std::to_string(workedOut) + ".";
        }
        if (!reportFile.empty()) {
            text += " Report: " + reportFile;
        }
        return text;
    }

    ImportTarget& target;
    ImportOptions options;
    Reporter& reporter;
    std::string fileName;
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t bytes = 0;
    std::unique_ptr<AdifReader> reader;
    AdifContactMapper mapper;
    ContactTexts texts;
    std::vector<KeptField> kept;
    // Key hash to record number: positive for the log, negative for this file.
    std::unordered_map<std::size_t, long long> seen;
    std::string key;
    std::vector<ImportRow> heldRows; // read, waiting for the commit at the end
    std::vector<ImportRow> rows;     // ready for the window
    // Not committed: it lives as a temporary file, is copied into the report, and disappears with
    // the Impl.
    ReportWriter skippedList;
    std::string skippedText;
    bool skippedListWritten = false;
    std::string reportName;
    std::string reportFile;
    long long imported = 0;
    long long duplicates = 0;
    long long skipped = 0;
    long long workedOut = 0; // records given their entity from the callsign
    bool ended = false;
    bool stopped = false;
    // Set when staging or saving failed; nothing of the file is then in the log.
    bool failed = false;
    bool readError = false;
    bool done = false;
    bool wasCancelled = false;
    // True only after a commit that added at least one contact.
    bool committed = false;
};

AdifImportJob::AdifImportJob(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {
}

// A job dropped before its end counts as cancelled, with report and summary, so the target and the
// reporter must still exist at this point.
AdifImportJob::~AdifImportJob() {
    m_impl->cancel();
}

std::unique_ptr<AdifImportJob> AdifImportJob::start(ImportTarget& target, const ContactStore* known,
                                                    const std::string& fileName, ImportFormat format,
                                                    const ImportOptions& options, Reporter& reporter) {
    auto impl = std::make_unique<Impl>(target, options, reporter);
    impl->fileName = fileName;
    // On failure the Impl goes away without a job around it, so no cancel() runs and no report is
    // written.
    if (!impl->openFile(fileName, format)) {
        reporter.error(kRunImportJobModule, "Could not load the ADIF file for importing.");
        return nullptr;
    }
    // `known` is read here and not kept, so it may change or go away once start() has returned.
    impl->loadKnownContacts(known);
    return std::unique_ptr<AdifImportJob>(new AdifImportJob(std::move(impl)));
}

bool AdifImportJob::step() {
    return step(kStepBytes);
}

// True while there is more to do. The call that reaches the end also commits and reports, so it
// can take longer than the others.
bool AdifImportJob::step(std::size_t bytes) {
    Impl& impl = *m_impl;
    if (impl.done) {
        return false;
    }
    // 0 is raised to 1: with a limit of 0 nothing would be read, and a caller looping on step()
    // would never get to the end.
    impl.readMore(bytes == 0 ? 1 : bytes);
    if (impl.ended || impl.stopped) {
        impl.finish();
    }
    return !impl.done;
}

void AdifImportJob::runToEnd() {
    while (step()) {
    }
}

// Hands the rows over and leaves the list empty. Nothing is there before finish() or cancel() has
// released them.
std::vector<ImportRow> AdifImportJob::takeRows() {
    std::vector<ImportRow> rows;
    rows.swap(m_impl->rows);
    return rows;
}

long long AdifImportJob::processed() const {
    return m_impl->reader->recordCount();
}

std::uint64_t AdifImportJob::bytesRead() const {
    return m_impl->bytes;
}

std::uint64_t AdifImportJob::fileSize() const {
    return m_impl->size;
}

bool AdifImportJob::listNeedsRefresh() const {
    return m_impl->committed;
}

void AdifImportJob::cancel() {
    m_impl->cancel();
}

std::string AdifImportJob::summary() const {
    // Empty until the job is done, because the counts are still changing.
    return m_impl->done ? m_impl->summaryText() : std::string();
}

long long AdifImportJob::importedCount() const {
    // While the job runs this is the number of staged contacts; a failed save sets it to 0.
    return m_impl->imported;
}

long long AdifImportJob::duplicateCount() const {
    return m_impl->duplicates;
}

long long AdifImportJob::skippedCount() const {
    return m_impl->skipped;
}

bool AdifImportJob::cancelled() const {
    return m_impl->wasCancelled;
}

bool AdifImportJob::finished() const {
    return m_impl->done;
}

const std::string& AdifImportJob::reportFile() const {
    return m_impl->reportFile;
}

} // namespace vardel
