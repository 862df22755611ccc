/*
 * Chooses how to import a file from its first bytes rather than its name, then starts the matching
 * job. StartImport() reads up to 4096 bytes, DetectImportFormat() sorts them into ADX, ADI or XML,
 * and the caller gets an ImportRun to step through. The XML job is wrapped in an adapter that adds
 * cancelling, while the ADIF job already is an ImportRun. The known contacts and the import
 * options reach the ADIF job only.
 */
#include "core/interchange/ImportRun.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/interchange/AdifImport.h"

#include <cctype>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

namespace {

constexpr std::size_t kSniffBytes = 4096;

// The XML import as an ImportRun: it keeps what went in when stopped early.
class XmlImportRun final : public ImportRun {
public:
    explicit XmlImportRun(std::unique_ptr<ImportJob> job) : m_job(std::move(job)) {}

    // After a cancel the job is not stepped again, so the caller's loop ends on its next call.
    bool step() override { return !m_cancelled && m_job->step(); }
    std::vector<ImportRow> takeRows() override { return m_job->takeRows(); }
    long long processed() const override { return m_job->processed(); }
    std::uint64_t bytesRead() const override { return m_job->bytesRead(); }
    std::uint64_t fileSize() const override { return m_job->fileSize(); }
    bool listNeedsRefresh() const override { return m_job->listNeedsRefresh(); }
    // What went in so far is committed when the run is destroyed.
    void cancel() override { m_cancelled = true; }
    std::string summary() const override { return {}; }

private:
    std::unique_ptr<ImportJob> m_job;
    bool m_cancelled = false;
};

// The first bytes of the file; nothing when it is not a regular file. O_NONBLOCK: a FIFO chosen by
// mistake is refused at once instead of waiting for a writer.
std::optional<std::string> readStart(const std::string& fileName) {
    std::string bytes(kSniffBytes, '\0');
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that cannot be opened counts as empty, not as refused: empty text is detected as
        // XML, so ImportJob::start() decides the outcome.
        return std::string();
    }
    struct stat info {};
    // The open descriptor is examined, not the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    ssize_t count = 0;
    do {
        count = ::read(fd, bytes.data(), bytes.size());
    } while (count < 0 && errno == EINTR);
    ::close(fd);
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return bytes;
}

bool containsIgnoringCase(std::string_view text, std::string_view what) {
    if (what.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
        if (EqualsIgnoringAsciiCase(text.substr(i, what.size()), what)) {
            return true;
        }
    }
    return false;
}

// An ADIF field tag: '<', a name of letters, digits and '_', ':', a digit.
bool hasFieldTag(std::string_view text) {
    // In "<CALL:5>" the name ends at index 5, a ':' followed by a digit, so it counts; "<CALL>"
    // and "<a:b>" do not.
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        std::size_t i = at + 1;
        while (i < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '_')) {
            ++i;
        }
        if (i > at + 1 && i + 1 < text.size() && text[i] == ':' && text[i + 1] >= '0' && text[i + 1] <= '9') {
            return true;
        }
    }
    return false;
}

} // namespace

ImportFormat DetectImportFormat(std::string_view firstBytes) {
    std::string_view text = firstBytes;
    // A UTF-8 byte order mark would otherwise be the first non-blank text and hide the '<' that
    // the ADX test needs.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const bool looksXml = first != std::string_view::npos && text[first] == '<';
    if (looksXml && containsIgnoringCase(text, "<ADX")) {
        return ImportFormat::Adx;
    }
    // Text starting with '<' can still be ADI, since a file without a header may open with a field
    // tag.
    if (containsIgnoringCase(text, "<EOH>") || containsIgnoringCase(text, "<EOR>") || hasFieldTag(text)) {
        return ImportFormat::Adi;
    }
    return ImportFormat::Xml;
}

ImportStart StartImport(ImportTarget& target, const ContactStore* known, const std::string& fileName,
                        const ImportOptions& options, Reporter& reporter) {
    ImportStart result;
    // An empty name gives an empty string rather than nullopt, so it passes the check below and
    // goes to the XML import.
    const std::optional<std::string> start = fileName.empty() ? std::string() : readStart(fileName);
    if (!start) {
        reporter.error(kRunImportJobModule,
                       "Could not load the file for importing: it is not a regular file.");
        result.outcome = ImportOutcome::CouldNotLoad;
        return result;
    }
    const ImportFormat format = fileName.empty() ? ImportFormat::Xml : DetectImportFormat(*start);
    if (format == ImportFormat::Xml) {
        ImportJob::Start start = ImportJob::start(target, fileName, reporter);
        result.outcome = start.outcome;
        if (start.job) {
            result.run = std::make_unique<XmlImportRun>(std::move(start.job));
        }
        return result;
    }
    std::unique_ptr<AdifImportJob> job =
        AdifImportJob::start(target, known, fileName, format, options, reporter);
    // Worked out before the move below, which leaves job null.
    result.outcome = job ? ImportOutcome::Imported : ImportOutcome::CouldNotLoad;
    result.run = std::move(job);
    return result;
}

} // namespace vardel
