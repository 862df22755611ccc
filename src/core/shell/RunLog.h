#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/Clock.h"

namespace vardel {

// The label, ": ", and blanks so that every value starts at column 21.
std::string FormatLogLabel(std::string_view label);

// The plain-text log of every error reported in a run, appended to and never truncated, so
// problems can be traced after the program has closed. Lines end in CR LF; text is single-byte.
class RunLog final {
public:
    RunLog(std::string path, const Clock& clock) : m_path(std::move(path)), m_clock(clock) {}

    // Records one entry and writes every pending entry at once. When the file cannot be
    // opened the entries stay pending and go out with the next successful write.
    void write(std::string_view module, std::string_view message);

    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Entry {
        std::string time;
        std::string module;
        std::string message;
    };

    std::string m_path;
    const Clock& m_clock;
    std::vector<Entry> m_pending;
    bool m_headerWritten = false;
};

} // namespace vardel
