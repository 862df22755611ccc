/*
 * Turns each message into two labelled lines and appends them to a text file that is opened and
 * closed again for every append. write() queues the entry first, then sends the whole queue
 * through appendToFile. The queue is emptied only on success, which is how entries survive a
 * failed call.
 */
#include "core/shell/RunLog.h"
#include "core/base/ProgramName.h"

#include "core/base/Calendar.h"
#include "core/base/SingleByteText.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

namespace {

const std::string kRule(70, '-');

// The log has a fixed name in the shared Temporary folder, so a link or a FIFO planted under
// that name is refused rather than followed or waited on.
bool appendToFile(const std::string& path, const std::string& utf8Text) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that will
    // be written.
    bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const std::string bytes = toSingleByte(utf8Text).bytes;
    std::size_t done = 0;
    // write() may take only part of the bytes, so done marks where to go on. An interrupted call
    // is repeated from the same place; another failure, or zero bytes taken, ends the loop.
    while (written && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    return ::close(fd) == 0 && written;
}

} // namespace

std::string FormatLogLabel(std::string_view label) {
    std::string result(label);
    result += ": ";
    // Signed, so a label longer than 18 gives a negative number instead of wrapping round. "Time"
    // gets 14 blanks: 4 + 2 + 14 = 20 characters before the value.
    const int padding = 18 - static_cast<int>(label.size());
    if (padding >= 2) {
        result.append(static_cast<std::size_t>(padding), ' ');
    }
    return result;
}

void RunLog::write(std::string_view module, std::string_view message) {
    const LocalDateTime now = m_clock.now();
    // The time is taken at the call, so an entry that reaches the file late still shows when it
    // was reported.
    m_pending.push_back({TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second),
                         std::string(module), std::string(message)});

    if (!m_headerWritten) {
        m_headerWritten = true;
        const std::string header = kRule + "\r\n" + "New " VARDEL_TITLE " program run,  " +
                                   LongDateText(now) + "\r\n" + kRule + "\r\n";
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
