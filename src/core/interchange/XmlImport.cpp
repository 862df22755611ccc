#include "core/interchange/XmlImport.h"
#include "core/base/ProgramName.h"
#include "core/interchange/XmlTokenWatch.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/interchange/ImportTarget.h"
#include "core/shell/ChildWindowRule.h"
#include "core/store/ContactRecord.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

namespace {

constexpr std::string_view kCancelled = "Nothing to do, user cancelled the " VARDEL_TITLE " import process.";
constexpr std::string_view kCouldNotLoad = "Could not load the " VARDEL_TITLE " XML Data file for importing.";
constexpr std::string_view kNotSaved =
    "The imported " VARDEL_TITLE " contacts could not be saved to the database.";

constexpr std::size_t kReadBytes = std::size_t{64} * 1024;

using ColumnMask = std::uint32_t;
static_assert(kContactTextCount <= 32);

// The vardel text column an element name stands for, matched as SQL matches names (ASCII
// case ignored); -1 for any other name. "record" is no column here: the table numbers new
// contacts itself.
int columnOf(std::string_view name) {
    for (int column = 0; column < kContactTextCount; ++column) {
        if (EqualsIgnoringAsciiCase(name, kContactColumns[column])) {
            return column;
        }
    }
    return -1;
}

// The contacts read since the last commit, each with the columns its element gave; the others
// are stored as NULL.
class PendingContacts {
public:
    void add(std::array<std::string, kContactTextCount>& values, ColumnMask present) {
        m_values.push_back(std::move(values));
        m_present.push_back(present);
    }
    bool empty() const { return m_values.empty(); }
    void clear() {
        m_values.clear();
        m_present.clear();
    }
    std::optional<std::vector<bool>> storeIn(ImportTarget& target) {
        std::vector<StoredContactView> views(m_values.size());
        for (std::size_t i = 0; i < views.size(); ++i) {
            for (std::size_t column = 0; column < kContactTextCount; ++column) {
                views[i].null[column] = (m_present[i] & (ColumnMask{1} << column)) == 0;
                views[i].texts[column] = views[i].null[column] ? std::string_view() : m_values[i][column];
            }
        }
        return target.insert(views);
    }

private:
    std::vector<std::array<std::string, kContactTextCount>> m_values;
    std::vector<ColumnMask> m_present;
};

} // namespace

std::string_view ImportRow::status() const {
    return skipped    ? kImportSkipped
           : imported ? kImportedOkay
           : notSaved ? kImportNotSaved
                      : kImportDuplicate;
}

ImportColour ImportRow::colour() const {
    return skipped ? kImportSkippedColour : imported ? kImportedOkayColour : kImportDuplicateColour;
}

std::string ImportRow::statusText() const {
    return detail.empty() ? std::string(status()) : std::string(status()) + ": " + detail;
}

std::string CleanImportText(std::string_view text) {
    std::string result(text);
    std::erase(result, '\r');
    if (!result.empty() && result.front() == '\n') {
        result.erase(0, 1);
    }
    if (result.find('&') != std::string::npos) {
        result = ReplaceAll(result, "&amp;", "&");
        result = ReplaceAll(result, "&lt;", "<");
        result = ReplaceAll(result, "&gt;", ">");
        result = ReplaceAll(result, "&apos;", "'");
        result = ReplaceAll(result, "&quot;", "\"");
        // The byte 0x80 of the program's single-byte text, which is U+0080 in UTF-8.
        result = ReplaceAll(result, "&#128", "\xC2\x80");
        result = ReplaceAll(result, "&#39;", "'");
    }
    std::erase(result, '\n');
    const std::size_t first = result.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = result.find_last_not_of(' ');
    return result.substr(first, last - first + 1);
}

bool importLogEntriesMayOpen(const ChildWindowState& childWindow, Reporter& reporter) {
    return childWindow.mayOpen(reporter, kImportLogEntriesModule, RefusalWording::NamesOpenWindow);
}

void importWindowOpened(ChildWindowState& childWindow, Reporter& reporter) {
    childWindow.noteOpened(kImportWindowName);
    reporter.info(kImportLogEntriesModule, kImportWindowTitle);
}

void importWindowFailed(Reporter& reporter) {
    reporter.error(kImportLogEntriesModule, kImportWindowFailure);
}

namespace {

// The ImportElements walk, done while the parser reads instead of over a loaded tree:
// an element's step for a child runs when the child's end tag has given its whole text.
// Each open element keeps the lists of its children read so far; a `record` child inserts
// them as one contact and empties them, so every item of a parent imports on its own.
class ImportElements {
public:
    // Called for each record element: the parent's first value (the shown callsign), and the
    // values by column when every child named a vardel column (nullptr otherwise).
    struct Contact {
        std::string_view callsign;
        std::array<std::string, kContactTextCount>* values; // nullptr: the contact fails
        ColumnMask present;
    };
    using ContactSink = std::function<void(const Contact&)>;

    explicit ImportElements(ContactSink sink) : m_sink(std::move(sink)) {}

    int depth() const { return m_depth; }

    // False when the element would be nested deeper than the limit.
    bool open(std::string_view name) {
        if (m_depth >= ImportJob::kMaxDepth) {
            return false;
        }
        if (m_frames.size() <= static_cast<std::size_t>(m_depth)) {
            m_frames.emplace_back();
        }
        Frame& frame = m_frames[m_depth];
        frame.isRecord = name == "record";
        frame.column = frame.isRecord ? -1 : columnOf(name);
        frame.isDate = name == "date";
        frame.text.clear();
        frame.textTooLong = false;
        frame.clearLists();
        frame.keepText = false;
        if (m_depth > 0 && !frame.isRecord) {
            // A text no list will hold is not kept: past the first child, only the values of
            // a parent that can still be inserted matter.
            const Frame& parent = m_frames[m_depth - 1];
            frame.keepText = !parent.hasFirst || (frame.column >= 0 && !parent.failed);
        }
        ++m_depth;
        return true;
    }

    void text(const char* data, std::size_t length) {
        if (m_depth == 0) {
            return;
        }
        Frame& frame = m_frames[m_depth - 1];
        if (!frame.keepText || frame.textTooLong) {
            return;
        }
        const std::size_t room = ImportJob::kMaxValueBytes - frame.text.size();
        if (length > room) {
            frame.text.append(data, room);
            frame.textTooLong = true;
            return;
        }
        frame.text.append(data, length);
    }

    void close() {
        if (m_depth == 0) {
            return;
        }
        --m_depth;
        if (m_depth == 0) {
            return; // the root: it is nobody's child
        }
        childStep(m_frames[m_depth - 1], m_frames[m_depth]);
    }

    // Ends every open element, as if the file had closed them where it stopped.
    void closeAll() {
        while (m_depth > 0) {
            close();
        }
    }

private:
    struct Frame {
        // The element itself, as a child of its parent.
        bool isRecord = false;
        bool isDate = false;
        int column = -1;
        bool keepText = false;
        bool textTooLong = false;
        std::string text;
        // The lists of its children since the last record child.
        std::array<std::string, kContactTextCount> values;
        ColumnMask present = 0;
        bool failed = false; // a child named no column, or its value was too long
        bool hasFirst = false;
        std::string first; // the first child's value up to its first "|": the shown callsign

        void clearLists() {
            present = 0;
            failed = false;
            hasFirst = false;
            first.clear();
        }
    };

    void childStep(Frame& parent, Frame& child) {
        if (child.isRecord) {
            const bool insertable = !parent.failed && parent.present != 0;
            m_sink({parent.first, insertable ? &parent.values : nullptr, parent.present});
            parent.clearLists();
            return;
        }
        std::string value = child.keepText ? CleanImportText(child.text) : std::string();
        if (child.isDate) {
            value = ToStoredDate(value);
        }
        if (!parent.hasFirst) {
            parent.hasFirst = true;
            parent.first.assign(value, 0, value.find('|'));
        }
        if (child.column < 0 || child.textTooLong) {
            parent.failed = true;
            return;
        }
        const ColumnMask bit = ColumnMask{1} << child.column;
        if (parent.present & bit) {
            return; // a column named twice keeps its first value, as SQLite does with such a list
        }
        parent.values[child.column] = std::move(value);
        parent.present |= bit;
    }

    ContactSink m_sink;
    std::vector<Frame> m_frames;
    int m_depth = 0;
};

} // namespace

struct ImportJob::Impl {
    Impl(ImportTarget& importTarget, Reporter& rep)
        : target(importTarget), reporter(rep),
          walk([this](const ImportElements::Contact& contact) { addContact(contact); }) {}

    ~Impl() {
        if (parser != nullptr) {
            XML_ParserFree(parser);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }

    bool openFile(const std::string& fileName) {
        // O_NONBLOCK: a FIFO chosen by mistake is refused below instead of waiting for a writer.
        fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return false;
        }
        fileSize = static_cast<std::uint64_t>(info.st_size);
        parser = XML_ParserCreate(nullptr);
        if (parser == nullptr) {
            return false;
        }
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Impl::onStart, &Impl::onEnd);
        XML_SetCharacterDataHandler(parser, &Impl::onText);
        // No file of ours declares entities; refusing every declaration shuts out entity
        // expansion attacks and external entities at once.
        XML_SetEntityDeclHandler(parser, &Impl::onEntityDeclaration);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        return true;
    }

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
        auto* self = static_cast<Impl*>(data);
        if (self->stopped) {
            return;
        }
        if (self->walk.depth() == 0) {
            self->sawRoot = true;
        }
        if (!self->walk.open(name)) {
            self->stop("elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
    }

    static void XMLCALL onEnd(void* data, const XML_Char* /*name*/) {
        auto* self = static_cast<Impl*>(data);
        if (!self->stopped) {
            self->walk.close();
        }
    }

    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        auto* self = static_cast<Impl*>(data);
        if (!self->stopped && length > 0) {
            self->walk.text(text, static_cast<std::size_t>(length));
        }
    }

    static void XMLCALL onEntityDeclaration(void* data, const XML_Char* name, int /*parameterEntity*/,
                                            const XML_Char* /*value*/, int /*valueLength*/,
                                            const XML_Char* /*base*/, const XML_Char* /*systemId*/,
                                            const XML_Char* /*publicId*/, const XML_Char* /*notation*/) {
        static_cast<Impl*>(data)->stop(std::string("an entity declaration (") + name + ")");
    }

    std::string where() const {
        return " at line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
               std::to_string(XML_GetCurrentColumnNumber(parser) + 1);
    }

    void stop(const std::string& reason) {
        if (stopped) {
            return;
        }
        stopped = true;
        parseError = reason + where();
        XML_StopParser(parser, XML_FALSE);
    }

    void addContact(const ImportElements::Contact& contact) {
        if (givenUp) {
            return;
        }
        ++processed;
        const bool imported = contact.values != nullptr;
        if (imported) {
            pending.add(*contact.values, contact.present);
        }
        pendingRows.emplace_back(std::string(contact.callsign), imported);
        if (imported) {
            ++importedCount;
        } else {
            ++failedCount;
        }
    }

    // The rows of the contacts inserted since the last commit are shown only once they are in
    // the file.
    bool commitPending() {
        if (!pending.empty()) {
            const std::optional<std::vector<bool>> stored = pending.storeIn(target);
            if (!stored) {
                giveUpPending();
                return false;
            }
            // A contact the log refused on its own (a duplicate its constraints forbid) is shown
            // as not imported; the rest went in.
            std::size_t next = 0;
            for (ImportRow& row : pendingRows) {
                if (row.imported && next < stored->size() && !(*stored)[next++]) {
                    row.imported = false;
                    --importedCount;
                    ++failedCount;
                }
            }
        }
        pending.clear();
        listNeedsRefresh = listNeedsRefresh || std::any_of(pendingRows.begin(), pendingRows.end(),
                                                           [](const ImportRow& row) { return row.imported; });
        rows.insert(rows.end(), pendingRows.begin(), pendingRows.end());
        pendingRows.clear();
        return true;
    }

    // Nothing inserted since the last commit is in the file: the rows say so and the job ends.
    void giveUpPending() {
        pending.clear();
        for (ImportRow& row : pendingRows) {
            if (row.imported) {
                row.imported = false;
                row.notSaved = true;
                --importedCount;
                ++failedCount;
            }
        }
        rows.insert(rows.end(), pendingRows.begin(), pendingRows.end());
        pendingRows.clear();
        reporter.error(kRunImportJobModule, kNotSaved);
        givenUp = true;
        stop("the contacts could not be saved");
        parseEnded = true;
    }

    // Feeds the parser about `limit` bytes of the file, or up to the root element's start.
    void parse(std::size_t limit, bool untilRoot) {
        std::size_t consumed = 0;
        while (!parseEnded && consumed < limit && !(untilRoot && sawRoot)) {
            const std::size_t wanted = untilRoot ? kReadBytes : std::min(kReadBytes, limit - consumed);
            void* buffer = XML_GetBuffer(parser, static_cast<int>(wanted));
            if (buffer == nullptr) {
                endParse("the file could not be held in memory");
                return;
            }
            ssize_t count = 0;
            do {
                count = ::read(fd, buffer, wanted);
            } while (count < 0 && errno == EINTR);
            if (count < 0) {
                endParse("the file could not be read");
                return;
            }
            consumed += static_cast<std::size_t>(count);
            bytesRead += static_cast<std::uint64_t>(count);
            const std::size_t allowed =
                tokens.pass({static_cast<const char*>(buffer), static_cast<std::size_t>(count)});
            if (tokens.refused()) {
                // What came before the token is read; the token never reaches expat.
                if (XML_ParseBuffer(parser, static_cast<int>(allowed), XML_FALSE) == XML_STATUS_ERROR) {
                    endParse(XML_ErrorString(XML_GetErrorCode(parser)));
                } else {
                    endParse(XmlTokenWatch::refusal());
                }
                return;
            }
            const bool last = count == 0;
            if (XML_ParseBuffer(parser, static_cast<int>(count), last) == XML_STATUS_ERROR) {
                endParse(XML_ErrorString(XML_GetErrorCode(parser)));
                return;
            }
            if (last) {
                parseEnded = true;
                complete = true;
            }
        }
    }

    void endParse(std::string_view reason) {
        parseEnded = true;
        if (parseError.empty()) {
            parseError = std::string(reason) + where();
        }
    }

    // Ends the job: what the file left open is closed (the tree read so far is walked in
    // full), and everything inserted is committed.
    void finish(bool closeOpenElements) {
        if (finished) {
            return;
        }
        finished = true;
        stopped = true;
        if (closeOpenElements) {
            walk.closeAll();
        }
        commitPending();
        XML_ParserFree(parser);
        parser = nullptr;
        ::close(fd);
        fd = -1;
    }

    ImportTarget& target;
    Reporter& reporter;
    PendingContacts pending;
    ImportElements walk;
    int fd = -1;
    XML_Parser parser = nullptr;
    XmlTokenWatch tokens;
    bool sawRoot = false;
    bool stopped = false;
    bool parseEnded = false;
    bool complete = false;
    bool finished = false;
    bool givenUp = false;
    std::string parseError;
    std::vector<ImportRow> rows;
    std::vector<ImportRow> pendingRows;
    long long processed = 0;
    long long importedCount = 0;
    long long failedCount = 0;
    bool listNeedsRefresh = false;
    std::uint64_t bytesRead = 0;
    std::uint64_t fileSize = 0;
};

ImportJob::ImportJob(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {
}

ImportJob::~ImportJob() {
    // A job given up half-way keeps what went in; a half-read contact is not added.
    m_impl->finish(false);
}

ImportJob::Start ImportJob::start(ImportTarget& target, const std::string& fileName, Reporter& reporter) {
    Start result;
    if (fileName.empty()) {
        reporter.info(kRunImportJobModule, kCancelled);
        result.outcome = ImportOutcome::Cancelled;
        return result;
    }
    auto impl = std::make_unique<Impl>(target, reporter);
    if (impl->openFile(fileName)) {
        // The first block read may hold contacts after the root: they go in, committed, before
        // the window's first turn, as those of every step do.
        impl->parse(SIZE_MAX, true);
        impl->commitPending();
    }
    if (!impl->sawRoot) {
        reporter.error(kRunImportJobModule, kCouldNotLoad);
        result.outcome = ImportOutcome::CouldNotLoad;
        return result;
    }
    result.outcome = ImportOutcome::Imported;
    result.job.reset(new ImportJob(std::move(impl)));
    return result;
}

bool ImportJob::step(std::size_t bytes) {
    Impl& impl = *m_impl;
    if (impl.finished) {
        return false;
    }
    // Each step is one commit made before the step returns, so what the window shows is in the
    // log and no transaction stays open while the window runs: another write made between steps
    // is committed on its own.
    if (!impl.parseEnded) {
        impl.parse(bytes == 0 ? 1 : bytes, false);
    }
    if (!impl.parseEnded) {
        impl.commitPending();
    }
    if (impl.parseEnded) {
        impl.finish(true);
    }
    return !impl.finished;
}

void ImportJob::runToEnd() {
    while (step()) {
    }
}

bool ImportJob::finished() const {
    return m_impl->finished;
}

std::vector<ImportRow> ImportJob::takeRows() {
    std::vector<ImportRow> rows;
    rows.swap(m_impl->rows);
    return rows;
}

long long ImportJob::processed() const {
    return m_impl->processed;
}

long long ImportJob::importedCount() const {
    return m_impl->importedCount;
}

long long ImportJob::failedCount() const {
    return m_impl->failedCount;
}

bool ImportJob::listNeedsRefresh() const {
    return m_impl->listNeedsRefresh;
}

bool ImportJob::fileComplete() const {
    return m_impl->complete;
}

const std::string& ImportJob::parseError() const {
    return m_impl->parseError;
}

std::uint64_t ImportJob::bytesRead() const {
    return m_impl->bytesRead;
}

std::uint64_t ImportJob::fileSize() const {
    return m_impl->fileSize;
}

ImportResult RunImportJob(ImportTarget& target, const std::string& fileName, Reporter& reporter,
                          const ImportProgress& progress) {
    ImportResult result;
    ImportJob::Start start = ImportJob::start(target, fileName, reporter);
    result.outcome = start.outcome;
    if (!start.job) {
        return result;
    }
    ImportJob& job = *start.job;
    for (bool more = true; more;) {
        more = job.step();
        std::vector<ImportRow> rows = job.takeRows();
        if (rows.empty()) {
            continue;
        }
        if (progress) {
            progress(rows, job.processed());
        }
        result.rows.insert(result.rows.end(), std::make_move_iterator(rows.begin()),
                           std::make_move_iterator(rows.end()));
    }
    result.processed = job.processed();
    result.imported = job.importedCount();
    result.failed = job.failedCount();
    result.listNeedsRefresh = job.listNeedsRefresh();
    result.fileComplete = job.fileComplete();
    result.parseError = job.parseError();
    return result;
}

} // namespace vardel
