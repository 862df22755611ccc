#include "core/base/OutputFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vardel {

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder's new entries survive a crash only once the folder itself is synced. Some file
// systems refuse to sync a folder; the file is in place by then, so that is not a failure.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// One rename replaces the target, so a crash leaves either the old file or the new one.
bool renameIntoPlace(const std::string& temporary, const std::string& target) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}

} // namespace

std::string TemporaryPathFor(const std::string& target) {
    // FNV-1a of the whole target: different targets in one folder get different names.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : target) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    const std::string folder = folderOf(target);
    return (folder == "/" ? "" : folder) + "/.vardel-" + hex + ".part";
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& target) {
    if (!syncFile(temporary)) {
        ::unlink(temporary.c_str());
        return false;
    }
    return renameIntoPlace(temporary, target);
}

bool IsFileOrMissing(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(status.st_mode);
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::create(const std::string& target) {
    discard();
    m_target = target;
    m_failed = false;
    m_buffer.clear();
    if (!IsFileOrMissing(target)) {
        return false;
    }
    m_temporary = TemporaryPathFor(target);
    // What a killed write left goes first. O_EXCL never follows a link planted in its place.
    ::unlink(m_temporary.c_str());
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_temporary.clear();
        return false;
    }
    m_buffer.reserve(kBlockBytes + (kBlockBytes >> 2));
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
    const bool synced = !m_failed && ::fsync(m_fd) == 0;
    // A second program writing to the same target removes our file and starts its own under
    // the same name; its unfinished file must not be put in place as ours.
    struct stat written {};
    struct stat named {};
    const bool stillOurs = ::fstat(m_fd, &written) == 0 && ::lstat(m_temporary.c_str(), &named) == 0 &&
                           written.st_dev == named.st_dev && written.st_ino == named.st_ino;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    const std::string temporary = std::exchange(m_temporary, {});
    if (!stillOurs) {
        return false;
    }
    if (!synced || !closed) {
        ::unlink(temporary.c_str());
        return false;
    }
    return renameIntoPlace(temporary, m_target);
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

bool WriteWholeFile(const std::string& target, std::string_view bytes) {
    OutputFile file;
    if (!file.create(target)) {
        return false;
    }
    file.buffer().assign(bytes);
    return file.commit();
}

} // namespace vardel
