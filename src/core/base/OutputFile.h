#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vardel {

// The name a file is written under before it takes the place of `target`: a short name in the
// target's folder, the same each time for the same target. The next write to that target thus
// removes what a killed one left, and a long target name never makes it too long.
std::string TemporaryPathFor(const std::string& target);

// Puts a fully written file at `temporary` in the place of `target`: the file reaches the disk
// first, then one rename replaces the target, then the folder's entry reaches the disk. False
// when a step failed; the temporary file is then removed and the target is as it was.
bool ReplaceWithTemporary(const std::string& temporary, const std::string& target);

// False when `path` names something other than a file: a folder, a FIFO, a device. Opening
// such a name for reading or writing blocks or does something else than the user meant, so it
// is refused before it is opened. A missing name is allowed.
bool IsFileOrMissing(const std::string& path);

// A file written in full or not at all: the bytes go to the temporary file beside the target,
// which replaces the target only when everything was written and reached the disk. A file of
// that name is left alone when writing fails, and a symbolic link in its place is replaced,
// never written through. Not copyable; removes its unfinished file when destroyed.
class OutputFile final {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the file cannot be created (a missing folder, no permission, a target that
    // is not a file).
    bool create(const std::string& target);
    bool isOpen() const { return m_fd >= 0; }

    // Collects bytes; they reach the disk in large blocks.
    std::string& buffer() { return m_buffer; }
    // Writes the buffer out once it is large.
    void flushWhenFull() {
        if (m_buffer.size() >= kBlockBytes) {
            flush();
        }
    }
    // Writes the rest, syncs and closes the file and puts it in place of the target. False when
    // any write, the sync, the close or the rename failed; the target is then as it was.
    bool commit();

private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    void flush();
    void discard();

    int m_fd = -1;
    bool m_failed = false;
    std::string m_target;
    std::string m_temporary;
    std::string m_buffer;
};

// Replaces `target` with exactly `bytes` through an OutputFile.
bool WriteWholeFile(const std::string& target, std::string_view bytes);

} // namespace vardel
