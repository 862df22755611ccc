#pragma once

#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"

#include <span>
#include <string>
#include <vector>

namespace vardel {

// Contacts logged while the server could not be reached, kept in a file of the station's until
// the server has them. Each carries a unique text of the station's, so sending it again after a
// connection broke in the middle of a commit stores it once. A contact is in the file, on the
// disk, before the operator is told it was logged.
class ServerJournal final {
public:
    struct Entry {
        std::string clientId;
        ContactRecord contact; // texts in stored form, no record number yet
        std::vector<KeptField> kept;
        bool operator==(const Entry&) const = default;
    };

    explicit ServerJournal(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }
    // Adds the entries at the end and syncs the file; false when they could not be kept.
    bool append(std::span<const Entry> entries);
    // Every entry kept, in the order logged. A last line a crash cut short was never confirmed to
    // the operator and is left out.
    std::vector<Entry> entries() const;
    // Removes the first `count` entries, which the server now has; the file goes when empty.
    bool dropFirst(std::size_t count);

private:
    std::string m_path;
};

} // namespace vardel
