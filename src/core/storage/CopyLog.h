#pragma once

#include "core/storage/LogStorage.h"

#include <cstddef>
#include <string>

namespace vardel {

struct CopyResult {
    StorageError error;
    std::size_t read = 0;         // contacts read from the source
    std::size_t committed = 0;    // contacts the target stored
    std::size_t targetBefore = 0; // contacts the target held before
    std::size_t targetAfter = 0;  // and after, counted again from the target itself
    bool countsAgree() const {
        return !error && read == committed && targetAfter == targetBefore + committed;
    }
};

// Copies every contact of one open log into another (a file to a server log or back), all in one
// commit at the end, with the record numbers the target gives. The counts are compared from
// what each log itself holds, not from what was sent.
CopyResult CopyLog(LogbookKey key, LogStorage& from, LogStorage& to);

// "Copied 1,234 contacts; the log now holds 1,234." or what did not agree.
std::string CopyReport(const CopyResult& result);

} // namespace vardel
