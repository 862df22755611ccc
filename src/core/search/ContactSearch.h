#pragma once

#include "core/store/ContactStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

class Database;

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

    SearchResult run(ContactStore& store, Database& db, int fieldIndex, std::string_view typeLabel,
                     std::string_view text);
    // Which contacts the previous search looked at: all of them or only earlier hits.
    bool lastRefined() const { return m_lastRefined; }

private:
    struct Previous;

    std::unique_ptr<Previous> m_previous; // none when the last search left nothing to refine
    bool m_lastRefined = false;
};

} // namespace vardel
