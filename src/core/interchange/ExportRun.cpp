/*
 * Runs one export across two threads joined by a bounded queue of contact batches. start() builds
 * the writer and the cursor, repeated read() calls fill m_waiting, and write() drains it, ends the
 * file and leaves its result and reports in members. finish() hands these over once write() has
 * returned, which is why they need no lock. The mutex guards the queue and the two end-of-reading
 * flags, and the condition variable wakes the one writing thread.
 */
#include "core/interchange/ExportRun.h"

#include "core/base/Reporter.h"
#include "core/store/ContactCursor.h"
#include "core/store/LogReader.h"

#include <utility>

namespace vardel {

namespace {

// Keeps what the writer reports on its thread until the reading thread shows it.
class HoldingReporter final : public Reporter {
public:
    using Held = std::vector<std::tuple<StatusKind, std::string, std::string>>;
    explicit HoldingReporter(Held& held) : m_held(held) {}
    void reportStatus(StatusKind kind, std::string_view module, std::string_view message) override {
        m_held.emplace_back(kind, std::string(module), std::string(message));
    }

private:
    Held& m_held;
};

} // namespace

std::unique_ptr<ExportRun> ExportRun::start(LogReader& log, const ExportChoice& choice, Reporter& reporter) {
    ExportResult early;
    std::unique_ptr<ExportWriter> writer = StartExport(log, choice, reporter, early);
    if (!writer) {
        return nullptr;
    }
    std::unique_ptr<ContactCursor> cursor = log.contactCursor(writer->wantsKeptFields());
    return std::unique_ptr<ExportRun>(new ExportRun(std::move(writer), std::move(cursor), early.fileName));
}

ExportRun::ExportRun(std::unique_ptr<ExportWriter> writer, std::unique_ptr<ContactCursor> cursor,
                     std::string fileName)
    : m_writer(std::move(writer)), m_cursor(std::move(cursor)), m_fileName(std::move(fileName)) {
}

// Defaulted here because the header only declares ContactBatch and ContactCursor, and unique_ptr
// needs the full types to delete them.
ExportRun::~ExportRun() = default;

bool ExportRun::read(std::size_t count) {
    if (!m_cursor) {
        return false;
    }
    if (enoughWaiting()) {
        return true;
    }
    auto batch = std::make_unique<ContactBatch>();
    const bool more = !m_cancelled && m_cursor->read(*batch, count);
    // Asked before the reset below, which would take the failure with it.
    const bool failed = m_cursor->failure().has_value();
    if (!more) {
        // The log may close once the reading is over, and the cursor goes with it.
        m_cursor.reset();
    }
    {
        const std::scoped_lock lock(m_mutex);
        if (batch->contacts() > 0) {
            m_waiting.push_back(std::move(batch));
        }
        // Set even when the batch was empty, or write() would wait for a slice that never comes.
        m_allRead = !more;
        m_readFailed = failed;
    }
    m_changed.notify_one();
    return more;
}

bool ExportRun::enoughWaiting() {
    const std::scoped_lock lock(m_mutex);
    // A cancelled run never counts as full, so read() goes on to release the cursor instead of
    // returning true.
    return m_waiting.size() >= kMostWaiting && !m_cancelled;
}

void ExportRun::write() {
    for (;;) {
        std::unique_ptr<ContactBatch> batch;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_cancelled || m_allRead || !m_waiting.empty(); });
            // m_allRead alone does not end the loop: three slices still queued after the last read
            // mean three more rounds.
            if (m_cancelled || m_waiting.empty()) {
                break;
            }
            batch = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        batch->replay(m_writer->contacts());
        m_written.fetch_add(static_cast<long long>(batch->contacts()), std::memory_order_relaxed);
    }
    bool readFailed = false;
    {
        const std::scoped_lock lock(m_mutex);
        readFailed = m_readFailed;
    }
    if (!m_cancelled) {
        HoldingReporter holding(m_reports);
        m_result = m_writer->finish(readFailed, holding);
        m_finished = true;
    }
    // An unfinished writer removes its temporary file as it goes.
    m_writer.reset();
}

void ExportRun::cancel() {
    {
        // Taking the lock keeps the flag from changing between the writer's check of it and its
        // going to sleep, when the wake-up would be lost.
        const std::scoped_lock lock(m_mutex);
        m_cancelled = true;
    }
    m_changed.notify_one();
}

ExportResult ExportRun::finish(Reporter& reporter) {
    if (!m_finished) {
        reporter.info(kExportModule, kExportCancelled);
        ExportResult result;
        result.fileName = m_fileName;
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    for (const auto& [kind, module, message] : m_reports) {
        reporter.reportStatus(kind, module, message);
    }
    return m_result;
}

} // namespace vardel
