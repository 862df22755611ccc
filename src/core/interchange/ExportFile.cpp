#include "core/interchange/ExportFile.h"

#include "core/base/TextHelpers.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace vardel {

namespace {

std::atomic<unsigned> g_temporaryCounter{0};

} // namespace

std::string_view fileExtension(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : last.substr(dot + 1);
}

std::string withExtension(std::string_view fileName, std::string_view extension, std::string_view appended) {
    std::string result(fileName);
    if (!EqualsIgnoringAsciiCase(fileExtension(fileName), extension)) {
        result += appended;
    }
    return result;
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::create(const std::string& target) {
    discard();
    m_target = target;
    m_failed = false;
    m_buffer.clear();
    m_buffer.reserve(kBlockBytes + (kBlockBytes >> 2));
    // A name of our own beside the target, so the rename stays on one file system. O_EXCL
    // keeps a file that happens to carry the name safe.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_temporary = target + ".part-" + std::to_string(::getpid()) + "-" +
                      std::to_string(g_temporaryCounter.fetch_add(1));
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (m_fd < 0) {
        m_temporary.clear();
        return false;
    }
    return true;
}

void OutputFile::flush() {
    std::size_t written = 0;
    while (!m_failed && written < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + written, m_buffer.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_failed = true;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    m_buffer.clear();
}

bool OutputFile::commit() {
    if (m_fd < 0) {
        return false;
    }
    flush();
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    // The old file is removed before the rename: a rename over an existing file makes ext4
    // write the new one out at once (its auto_da_alloc), which for a large export doubles the
    // time the user waits. The old file was to be replaced anyway; a folder or a file that
    // cannot be removed makes the rename fail as it would have.
    if (!m_failed && closed) {
        ::unlink(m_target.c_str());
    }
    if (m_failed || !closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    m_buffer.clear();
}

} // namespace vardel
