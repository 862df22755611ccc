#pragma once

#include <memory>
#include <string>

#include "core/interchange/ImportRun.h"

namespace vardel {

inline constexpr std::string_view kAdifImportReportName = "adif-import-report.txt";

// The import of an ADI or ADX file. Every record read gives a row: imported, a duplicate (of a
// contact in the log or of an earlier record of the file, by callsign ignoring case, date, time to
// the minute, band and mode) or skipped with its reason. The contacts wait in a stage of the log's
// storage and go into the log in one commit once the file has been read; a cancel, or the job's
// end before that, drops the stage and leaves the log as it was. Rows are handed out only then, an imported
// one as "Not saved" when that commit failed. The end writes a plain-text report of the counts, the skipped
// records and the fields not imported into the temporary folder.
class AdifImportJob final : public ImportRun {
public:
    // nullptr when the file cannot be opened (reported, as for the XML import).
    static std::unique_ptr<AdifImportJob> start(ImportTarget& target, const ContactStore* known,
                                                const std::string& fileName, ImportFormat format,
                                                const ImportOptions& options, Reporter& reporter);
    ~AdifImportJob() override;

    bool step() override;
    bool step(std::size_t bytes);
    void runToEnd();
    std::vector<ImportRow> takeRows() override;
    long long processed() const override;
    std::uint64_t bytesRead() const override;
    std::uint64_t fileSize() const override;
    bool listNeedsRefresh() const override;
    void cancel() override;
    std::string summary() const override;
    bool commitsOnlyAtTheEnd() const override { return true; }

    long long importedCount() const;
    long long duplicateCount() const;
    long long skippedCount() const;
    bool cancelled() const;
    bool finished() const;
    // The report's full name once written; empty before, or when it could not be written.
    const std::string& reportFile() const;

    static constexpr std::size_t kStepBytes = std::size_t{256} * 1024;

    struct Impl;

private:
    explicit AdifImportJob(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace vardel
