#pragma once

#include "core/base/ProgramName.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vardel {

class ImportTarget;
class Reporter;
struct ChildWindowState;

// The import window's fixed texts, for the window side.
inline constexpr std::string_view kImportLogEntriesModule = "ImportLogEntries";
inline constexpr std::string_view kRunImportJobModule = "RunImportJob";
inline constexpr std::string_view kImportWindowTitle = "Import log entries into " VARDEL_TITLE;
inline constexpr std::string_view kImportWindowName = "Import entries";
inline constexpr std::string_view kImportWindowFailure =
    "Cannot open the " VARDEL_TITLE " import record window, program error.";
// The open-file requester of the import button; the proposed file is FileLocations::exportBaseName.
inline constexpr std::string_view kImportRequesterTitle = "Import file from";
// Every format the import reads is offered first, so a file of another logger shows at once.
inline constexpr std::string_view kImportPatterns =
    "All logbook files (*.adi *.adif *.adx *.xml *.ADI *.ADIF *.ADX *.XML)|*.adi;*.adif;*.adx;*.xml|"
    "XML file (*.xml)|*.xml|QSL card file (*.qsl)|*.qsl|"
    "ADIF file (*.adi *.ADI *.adif *.ADIF *.Adif *.adx *.ADX)|*.adi;*.adif;*.adx";

struct ImportColour {
    int red;
    int green;
    int blue;
};
inline constexpr std::string_view kImportedOkay = "Imported okay";
inline constexpr std::string_view kImportDuplicate = "Duplicate";
inline constexpr std::string_view kImportNotSaved = "Not saved";
inline constexpr ImportColour kImportedOkayColour{13, 15, 242};
inline constexpr ImportColour kImportDuplicateColour{248, 34, 34};
inline constexpr std::string_view kImportSkipped = "Skipped";
inline constexpr ImportColour kImportSkippedColour{200, 90, 0};

// ImportLogEntries, the steps around building the window: true when no other child window
// is open (else the refusal is reported); once the window is built, importWindowOpened notes
// it in the child-window state and reports the window's title; importWindowFailed reports a
// window that could not be built.
bool importLogEntriesMayOpen(const ChildWindowState& childWindow, Reporter& reporter);
void importWindowOpened(ChildWindowState& childWindow, Reporter& reporter);
void importWindowFailed(Reporter& reporter);

// One row of the import window's list.
struct ImportRow {
    ImportRow() = default;
    ImportRow(std::string callsign_, bool imported_, std::string detail_ = {}, bool skipped_ = false)
        : callsign(std::move(callsign_)), imported(imported_), detail(std::move(detail_)), skipped(skipped_) {
    }

    std::string callsign;
    bool imported = false; // "Imported okay" in blue, else "Duplicate" in red
    std::string detail;    // what a duplicate repeats, or why a record was skipped
    bool skipped = false;  // "Skipped" in orange: the record could not become a contact
    bool notSaved = false; // went in, but its commit failed: "Not saved" in red

    std::string_view status() const;
    ImportColour colour() const;
    // The status with its detail, as the list shows it.
    std::string statusText() const;
    bool operator==(const ImportRow&) const = default;
};

// The character content of an element as the import stores it: carriage returns removed, one
// leading line feed removed, the entity texts that survived parsing turned into characters,
// line feeds removed and spaces trimmed at both ends.
std::string CleanImportText(std::string_view text);

enum class ImportOutcome {
    Cancelled,    // no file was chosen
    CouldNotLoad, // the file cannot be read, is empty or holds no root element
    Imported,     // the file was walked; see the rows
};

// The import of one file, run in steps so the window can show the rows and the processed
// counter while it goes. Every record element met adds a row; every contact goes in through
// bound values under the vardel column its element names, in a transaction committed at the
// end of each step and when the job ends (at the end of the file, after a parse error or when
// the job is destroyed early). A row is handed out only once its contact's commit is done; when
// a commit fails, the rows of that step say "Not saved" and the job ends.
class ImportJob final {
public:
    struct Start {
        ImportOutcome outcome = ImportOutcome::Cancelled;
        std::unique_ptr<ImportJob> job; // set only when the outcome is Imported
    };

    // Steps 2 and 3 of RunImportJob: an empty file name reports the cancel; a file that cannot
    // be opened or that holds no root element reports that it cannot be loaded, and nothing
    // else is done. Otherwise the file has been read up to its root element: the window
    // clears its list and calls step() until it returns false.
    static Start start(ImportTarget& target, const std::string& fileName, Reporter& reporter);

    ~ImportJob();
    ImportJob(const ImportJob&) = delete;
    ImportJob& operator=(const ImportJob&) = delete;

    // Reads and imports about `bytes` more of the file. False once the job has ended.
    bool step(std::size_t bytes = kStepBytes);
    // Runs the job to its end.
    void runToEnd();
    bool finished() const;

    // The rows added since the last call, in list order.
    std::vector<ImportRow> takeRows();
    long long processed() const;
    long long importedCount() const;
    long long failedCount() const;
    // True once a contact went in; the list is searched again when the window closes.
    bool listNeedsRefresh() const;
    // False when the file ended in an XML error, nesting beyond the limit or an entity
    // declaration; parseError() then says what and where. The import window reports none of this.
    bool fileComplete() const;
    const std::string& parseError() const;
    std::uint64_t bytesRead() const;
    std::uint64_t fileSize() const;

    static constexpr std::size_t kStepBytes = std::size_t{256} * 1024;
    // Deeper elements end the walk as a parse error would; the program's files are 3 deep.
    static constexpr int kMaxDepth = 256;
    // A longer value fails its contact rather than growing without bound.
    static constexpr std::size_t kMaxValueBytes = std::size_t{1024} * 1024;

private:
    struct Impl;
    explicit ImportJob(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::Cancelled;
    std::vector<ImportRow> rows;
    long long processed = 0; // the counter's last value, which the window goes on showing
    long long imported = 0;
    long long failed = 0;
    bool listNeedsRefresh = false;
    bool fileComplete = false;
    std::string parseError;
};

// Called after each step with the rows it added and the processed counter.
using ImportProgress = std::function<void(std::span<const ImportRow> newRows, long long processed)>;

// RunImportJob after its requester, in one call: the rows are collected in the result as well
// as handed to `progress`.
ImportResult RunImportJob(ImportTarget& target, const std::string& fileName, Reporter& reporter,
                          const ImportProgress& progress = {});

} // namespace vardel
