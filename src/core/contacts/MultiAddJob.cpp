#include "core/contacts/MultiAddJob.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/MultiAdd.h"

#include <algorithm>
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
                               const std::function<void(std::span<const ContactRecord>)>& committed) {
    MultiAddOutcome outcome;
    batchSize = std::max<std::size_t>(batchSize, 1);
    // A savepoint for each line inside a transaction for each batch: a failing line undoes only
    // itself, and a job of many lines does not wait for the disk once per line.
    std::optional<Transaction> batch;
    std::vector<ContactRecord> pending;
    std::vector<std::size_t> pendingLines;
    std::string refusal;

    const auto commitBatch = [&] {
        if (!batch || !batch->commit()) {
            refusal = db.lastError();
            batch.reset(); // rolls back whatever is left of it
            return false;
        }
        batch.reset();
        outcome.added.insert(outcome.added.end(), pending.begin(), pending.end());
        if (committed) {
            committed(std::span<const ContactRecord>(outcome.added).last(pending.size()));
        }
        pending.clear();
        pendingLines.clear();
        return true;
    };

    std::size_t line = lines.size();
    while (line > 0 && !outcome.commitFailed) {
        --line;
        if (lines[line].empty()) {
            continue;
        }
        const std::optional<ContactRecord> contact = ParseMultiAddLine(lines[line]);
        if (!contact) {
            reporter.error(kModule, "Incorrect number of items on this line, need 6. Skipping line.");
            outcome.unsavedLines.push_back(line);
            continue;
        }
        if (!batch) {
            batch.emplace(db);
        }
        db.execute("SAVEPOINT multiadd");
        const SaveStatement insert = BuildInsertStatement(*contact);
        if (!db.execute(insert.boundText, insert.values)) {
            reporter.error(kModule, db.lastError());
            outcome.unsavedLines.push_back(line);
            if (!db.inTransaction()) {
                // SQLite gave up the whole batch (a full disk does that): none of it is saved.
                refusal = db.lastError();
                batch.reset();
                outcome.commitFailed = true;
                break;
            }
            db.execute("ROLLBACK TO multiadd");
            db.execute("RELEASE multiadd");
            continue;
        }
        db.execute("RELEASE multiadd");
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
    if (outcome.commitFailed) {
        outcome.unsavedLines.insert(outcome.unsavedLines.end(), pendingLines.begin(), pendingLines.end());
        while (line > 0) {
            --line;
            if (!lines[line].empty()) {
                outcome.unsavedLines.push_back(line);
            }
        }
        reportRefusal(outcome, refusal, reporter);
    }
    std::sort(outcome.unsavedLines.begin(), outcome.unsavedLines.end());
    return outcome;
}

} // namespace vardel
