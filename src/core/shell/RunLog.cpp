#include "core/shell/RunLog.h"

#include "core/base/Calendar.h"
#include "core/base/SingleByteText.h"

#include <cstdio>
#include <memory>

namespace vardel {

namespace {

const std::string kRule(70, '-');

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool appendToFile(const std::string& path, const std::string& utf8Text) {
    File file(std::fopen(path.c_str(), "ab"));
    if (!file) {
        return false;
    }
    const std::string bytes = toSingleByte(utf8Text).bytes;
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace

std::string FormatLogLabel(std::string_view label) {
    std::string result(label);
    result += ": ";
    const int padding = 18 - static_cast<int>(label.size());
    if (padding >= 2) {
        result.append(static_cast<std::size_t>(padding), ' ');
    }
    return result;
}

void RunLog::write(std::string_view module, std::string_view message) {
    const LocalDateTime now = m_clock.now();
    m_pending.push_back({TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second),
                         std::string(module), std::string(message)});

    if (!m_headerWritten) {
        m_headerWritten = true;
        const std::string header = kRule + "\r\n" + "New Vardel(c) v5.00 program run,  " + LongDateText(now) +
                                   "\r\n" + kRule + "\r\n";
        appendToFile(m_path, header);
    }

    std::string entries;
    for (const Entry& entry : m_pending) {
        entries += FormatLogLabel("Time:") + entry.time + ", \r\n";
        entries += FormatLogLabel("Module:") + entry.module + ", " + FormatLogLabel("Message:") +
                   entry.message + "\r\n";
    }
    if (appendToFile(m_path, entries)) {
        m_pending.clear();
    }
}

} // namespace vardel
