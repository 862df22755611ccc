#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Clock.h"
#include "core/store/ContactRecord.h"

namespace vardel {

class Reporter;

// What became of a batch handed to be stored: committed or not (refusal says why); when
// committed, each contact's record number in the order given, empty for one refused on its own
// (refusals gives its position and reason).
struct BatchStored {
    bool committed = false;
    std::string refusal;
    std::vector<std::string> records;
    std::vector<std::pair<std::size_t, std::string>> refusals;
};
// Stores a batch of contacts (texts as typed) in one commit.
using StoreBatch = std::function<BatchStored(std::span<const ContactRecord>)>;

// What a typed-lines job left in the file.
struct MultiAddOutcome {
    std::vector<ContactRecord> added;      // committed, as typed with their record numbers
    std::vector<std::size_t> unsavedLines; // positions of the non-empty lines the file lacks, rising
    bool commitFailed = false;             // a commit was refused, or SQLite gave up a batch
    bool stopped = false;                  // keepGoing said no before every line was tried
};

// Adds one contact for each typed line, from the last line up, reporting under "RunMultiAddJob".
// Empty lines are passed over and lines without six items reported and skipped; a line whose
// insert fails undoes only itself. The lines are committed batchSize at a time (1: each on its
// own), and `committed` gets a batch's contacts only once they are in the file. When a commit is
// refused, that batch and every line still to come are not saved and the job ends. keepGoing is
// asked before each line that would open a new batch; once it says no (the program is ending),
// no further line is written and the job ends with what was committed. With startedAt every
// contact carries that time and date, as the form stores them; without it, neither.
MultiAddOutcome RunMultiAddJob(const std::vector<std::string>& lines, std::size_t batchSize,
                               Reporter& reporter, const StoreBatch& store,
                               const std::function<void(std::span<const ContactRecord>)>& committed,
                               const std::function<bool()>& keepGoing = {},
                               const std::optional<LocalDateTime>& startedAt = std::nullopt);

} // namespace vardel
