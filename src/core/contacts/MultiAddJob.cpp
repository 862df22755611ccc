#include "core/contacts/MultiAddJob.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/FormValues.h"
#include "core/contacts/MultiAdd.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace vardel {

namespace {

constexpr const char* kModule = "RunMultiAddJob";

void reportRefusal(const MultiAddOutcome& outcome, const std::string& why, Reporter& reporter) {
    const std::string reason = why.empty() ? std::string("the database refused the commit") : why;
    reporter.error(kModule, outcome.added.empty()
                                ? "None of the lines were saved (" + reason + "); they stay in the editor."
                                : std::to_string(outcome.added.size()) +
                                      " contacts were saved; the other lines were not (" + reason +
                                      ") and stay in the editor.");
}

} // namespace

MultiAddOutcome RunMultiAddJob(Database& db, const std::vector<std::string>& lines, std::size_t batchSize,
                               Reporter& reporter,
                               const std::function<void(std::span<const ContactRecord>)>& committed,
                               const std::function<bool()>& keepGoing,
                               const std::optional<LocalDateTime>& startedAt) {
    MultiAddOutcome outcome;
    // Every line of one job is stamped alike: the moment the operator started it.
    const std::string time =
        startedAt ? FormatTime({.hour = startedAt->hour, .minute = startedAt->minute}) : std::string();
    const std::string date =
        startedAt
            ? FormatShownDate({.year = startedAt->year, .month = startedAt->month, .day = startedAt->day})
            : std::string();
    batchSize = std::max<std::size_t>(batchSize, 1);
    // A savepoint for each line inside a transaction for each batch: a failing line undoes only
    // itself, and a job of many lines does not wait for the disk once per line.
    std::optional<Transaction> batch;
    std::vector<ContactRecord> pending;
    std::vector<std::size_t> pendingLines;
    std::string refusal;
    // Prepared once: a job of many lines spends its time writing, not parsing statements.
    Statement savepoint = db.query("SAVEPOINT multiadd");
    Statement release = db.query("RELEASE multiadd");
    Statement rollBack = db.query("ROLLBACK TO multiadd");
    Statement insert = db.query(BuildInsertStatement(ContactRecord{}).boundText);

    const auto commitBatch = [&] {
        if (!batch || !batch->commit()) {
            refusal = db.lastError();
            batch.reset(); // rolls back whatever is left of it
            return false;
        }
        batch.reset();
        outcome.added.insert(outcome.added.end(), std::make_move_iterator(pending.begin()),
                             std::make_move_iterator(pending.end()));
        if (committed) {
            committed(std::span<const ContactRecord>(outcome.added).last(pending.size()));
        }
        pending.clear();
        pendingLines.clear();
        return true;
    };

    std::size_t line = lines.size();
    while (line > 0 && !outcome.commitFailed) {
        if (!batch && keepGoing && !keepGoing()) {
            outcome.stopped = true;
            break;
        }
        --line;
        if (lines[line].empty()) {
            continue;
        }
        std::optional<ContactRecord> contact = ParseMultiAddLine(lines[line]);
        if (!contact) {
            reporter.error(kModule, "Incorrect number of items on this line, need 6. Skipping line.");
            outcome.unsavedLines.push_back(line);
            continue;
        }
        (*contact)[ContactField::Time] = time;
        (*contact)[ContactField::Date] = date;
        if (!batch) {
            batch.emplace(db);
        }
        savepoint.execute({});
        if (!insert.execute(BuildInsertStatement(*contact).values)) {
            reporter.error(kModule, db.lastError());
            outcome.unsavedLines.push_back(line);
            if (!db.inTransaction()) {
                // SQLite gave up the whole batch (a full disk does that): none of it is saved.
                refusal = db.lastError();
                batch.reset();
                outcome.commitFailed = true;
                break;
            }
            rollBack.execute({});
            release.execute({});
            continue;
        }
        release.execute({});
        ContactRecord added = *contact;
        added.record = DatabaseLastInsertRowId(db, reporter);
        pending.push_back(std::move(added));
        pendingLines.push_back(line);
        if (pending.size() >= batchSize && !commitBatch()) {
            outcome.commitFailed = true;
        }
    }
    if (!outcome.commitFailed && batch && !commitBatch()) {
        outcome.commitFailed = true;
    }
    if (outcome.commitFailed || outcome.stopped) {
        outcome.unsavedLines.insert(outcome.unsavedLines.end(), pendingLines.begin(), pendingLines.end());
        while (line > 0) {
            --line;
            if (!lines[line].empty()) {
                outcome.unsavedLines.push_back(line);
            }
        }
    }
    if (outcome.commitFailed) {
        reportRefusal(outcome, refusal, reporter);
    } else if (outcome.stopped) {
        reporter.info(kModule, "The job was stopped: " + std::to_string(outcome.added.size()) +
                                   " contacts were saved; the other lines were not.");
    }
    std::sort(outcome.unsavedLines.begin(), outcome.unsavedLines.end());
    return outcome;
}

} // namespace vardel
