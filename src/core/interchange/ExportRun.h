#pragma once

#include "core/base/Reporter.h"
#include "core/interchange/XmlExport.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace vardel {

class ContactBatch;
class ContactCursor;
class LogReader;

// What the commands that would read or replace the log under a running export say instead.
inline constexpr std::string_view kExportUnderWay =
    "An export is being written; wait for it to end or cancel it first.";
// The progress window of a running export.
inline constexpr std::string_view kExportDuringImport =
    "An import is writing to the log; export once it has ended.";
inline constexpr std::string_view kExportProgressTitle = "Exporting log entries";

// One export of the whole log with its reading and its writing on two threads: the thread that
// owns the log reads the contacts a slice at a time (read()), so it is free between slices,
// while another formats and writes them (write()). The writing thread never touches the log, and
// the reading thread never waits for the writing one.
class ExportRun final {
public:
    // Starts the export the requester chose: what the file needs from the log before the contacts,
    // and the file created. Nothing when there is nothing to write; that is reported then.
    static std::unique_ptr<ExportRun> start(LogReader& log, const ExportChoice& choice, Reporter& reporter);
    ~ExportRun();
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // Reading thread: reads up to `count` more contacts for the writer. False once every contact
    // was read, the read failed or the run was cancelled; the log may close after that. While the
    // writer has several slices waiting it reads nothing and returns true.
    bool read(std::size_t count);
    // Writing thread: writes the slices as they come, then ends the file and puts it in place;
    // returns once that is done or the run was cancelled.
    void write();
    // Any thread: the writer stops at its next slice and leaves no file; a file already put in
    // place stays.
    void cancel();

    // True while the writer has several slices waiting: reading more now would only fill memory.
    bool enoughWaiting();
    long long contactsWritten() const { return m_written.load(std::memory_order_relaxed); }
    const std::string& fileName() const { return m_fileName; }
    // Reading thread, once write() has returned: reports how the export ended (the cancel, when it
    // stopped the export) and returns it.
    ExportResult finish(Reporter& reporter);

private:
    ExportRun(std::unique_ptr<ExportWriter> writer, std::unique_ptr<ContactCursor> cursor,
              std::string fileName);
    static constexpr std::size_t kMostWaiting = 8;

    std::unique_ptr<ExportWriter> m_writer;
    std::unique_ptr<ContactCursor> m_cursor;
    std::string m_fileName;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<ContactBatch>> m_waiting;
    bool m_allRead = false;
    bool m_readFailed = false;
    std::atomic<bool> m_cancelled = false;
    std::atomic<long long> m_written = 0;

    // Set by write() once the file was ended; read by finish() after write() returned.
    bool m_finished = false;
    ExportResult m_result;
    // What the writer reported, held for the reading thread to show.
    std::vector<std::tuple<StatusKind, std::string, std::string>> m_reports;
};

} // namespace vardel
