/*
 * Saves typed lines as contacts in batches and records which lines were not saved. RunMultiAddJob
 * goes from the last line to the first, parses and stamps each, and hands a full batch to store;
 * commitBatch then sorts the answer into saved contacts and refused lines. The lists pending and
 * pendingLines must stay in step, as a position in one finds the line in the other. A failed
 * commit or a stop ends the job, and the filled lines not yet reached are counted as unsaved.
 */
#include "core/contacts/MultiAddJob.h"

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

// Batches committed before the refusal stay saved, hence the second wording with their number.
void reportRefusal(const MultiAddOutcome& outcome, const std::string& why, Reporter& reporter) {
    const std::string reason = why.empty() ? std::string("the database refused the commit") : why;
    reporter.error(kModule, outcome.added.empty()
                                ? "None of the lines were saved (" + reason + "); they stay in the editor."
                                : std::to_string(outcome.added.size()) +
                                      " contacts were saved; the other lines were not (" + reason +
                                      ") and stay in the editor.");
}

} // namespace

MultiAddOutcome RunMultiAddJob(const std::vector<std::string>& lines, std::size_t batchSize,
                               Reporter& reporter, const StoreBatch& store,
                               const std::function<void(std::span<const ContactRecord>)>& committed,
                               const std::function<bool()>& keepGoing,
                               const std::optional<LocalDateTime>& startedAt) {
    MultiAddOutcome outcome;
    // Every line of one job is stamped alike: the moment the operator started it.
    const std::string time =
        startedAt ? FormatTime({.hour = startedAt->hour, .minute = startedAt->minute}) : std::string();
    // Without a start moment, time and date both stay empty in the saved contacts.
    const std::string date =
        startedAt
            ? FormatShownDate({.year = startedAt->year, .month = startedAt->month, .day = startedAt->day})
            : std::string();
    batchSize = std::max<std::size_t>(batchSize, 1);
    // One commit for each batch: a job of many lines does not wait for the disk once per line,
    // and a line refused on its own undoes only itself.
    std::vector<ContactRecord> pending;
    std::vector<std::size_t> pendingLines;
    std::string refusal;

    const auto commitBatch = [&] {
        const BatchStored stored = store(pending);
        if (!stored.committed) {
            // Both lists are left filled, as the code after the loop still needs pendingLines to
            // count this batch as unsaved.
            refusal = stored.refusal;
            return false;
        }
        const std::size_t first = outcome.added.size();
        std::size_t refused = 0;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            // Only the next refusal is compared, so refusals must come in ascending order of
            // position. With three contacts and a refusal at 1, contacts 0 and 2 are saved and the
            // line of contact 1 is noted.
            if (refused < stored.refusals.size() && stored.refusals[refused].first == i) {
                reporter.error(kModule, stored.refusals[refused].second);
                outcome.unsavedLines.push_back(pendingLines[i]);
                ++refused;
                continue;
            }
            // Records are looked up by position in the batch, refused contacts included, not by
            // the number saved so far. A position past their end leaves the record number empty.
            pending[i].record = i < stored.records.size() ? stored.records[i] : std::string();
            outcome.added.push_back(std::move(pending[i]));
        }
        if (committed && outcome.added.size() > first) {
            // The span covers just this batch and points into outcome.added, which may move when a
            // later batch is added, so the receiver must not keep it.
            committed(std::span<const ContactRecord>(outcome.added).subspan(first));
        }
        pending.clear();
        pendingLines.clear();
        return true;
    };

    std::size_t line = lines.size();
    while (line > 0 && !outcome.commitFailed) {
        // Asked only while no contact is waiting, so a stop does not abandon a batch that is
        // partly filled.
        if (pending.empty() && keepGoing && !keepGoing()) {
            outcome.stopped = true;
            break;
        }
        --line;
        // Empty lines are passed over without a message and are not counted as unsaved.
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
        pending.push_back(std::move(*contact));
        pendingLines.push_back(line);
        if (pending.size() >= batchSize && !commitBatch()) {
            outcome.commitFailed = true;
        }
    }
    // Commits the last batch, which may be smaller than batchSize.
    if (!outcome.commitFailed && !pending.empty() && !commitBatch()) {
        outcome.commitFailed = true;
    }
    if (outcome.commitFailed || outcome.stopped) {
        // After a stop pendingLines is empty, so this adds lines only after a failed commit. With
        // five filled lines and batches of two, a failure in the second batch adds 2 and 1 here,
        // and the loop below adds 0.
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
    // Refused, unparsed and unreached lines were gathered in mixed order; sorting puts their
    // indexes back in the order of the input.
    std::sort(outcome.unsavedLines.begin(), outcome.unsavedLines.end());
    return outcome;
}

} // namespace vardel
