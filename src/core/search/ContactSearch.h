#pragma once

#include "core/store/ContactStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// What a search asks of the log's storage when memory cannot answer it.
class SearchFallback {
public:
    virtual ~SearchFallback() = default;
    // Runs the search (see BuildSearchStatement) in the storage, handing its contacts to the sink
    // in the order it lists them; false when it failed.
    virtual bool select(int fieldIndex, std::string_view typeLabel, std::string_view text,
                        ContactSink& sink) = 0;
    // The longest LIKE pattern, in bytes, the storage takes before failing the search.
    virtual std::size_t patternLimit() const = 0;
};

// The contacts a search finds, in the order it lists them; ok is false when the search's
// statement would have failed.
struct SearchResult {
    bool ok = false;
    std::vector<ContactStore::Slot> found;
};

// Answers a search from the contacts in memory with exactly the contacts, in exactly the order,
// that its statement (BuildSearchStatement) gives; for a file memory cannot answer for, the
// statement itself is run. A text that extends the previous one refines the previous hits when
// every hit of the longer text must be among them and they are few.
class ContactSearch final {
public:
    ContactSearch();
    ~ContactSearch();

    // The caller has memory take in every write first (or read the log again when it is stale).
    SearchResult run(ContactStore& store, SearchFallback& storage, int fieldIndex, std::string_view typeLabel,
                     std::string_view text);
    // Which contacts the previous search looked at: all of them or only earlier hits.
    bool lastRefined() const { return m_lastRefined; }

private:
    struct Previous;

    std::unique_ptr<Previous> m_previous; // none when the last search left nothing to refine
    bool m_lastRefined = false;
};

} // namespace vardel
