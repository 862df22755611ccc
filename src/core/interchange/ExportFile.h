#pragma once

#include <string>
#include <string_view>

namespace vardel {

// The extension of a file name: the text after the last '.' of its last path component,
// empty when there is none.
std::string_view fileExtension(std::string_view fileName);

// fileName unchanged when its extension, lower-cased, is `extension`; otherwise fileName
// with `appended` after it (so "log.txt" becomes "log.txt.xml").
std::string withExtension(std::string_view fileName, std::string_view extension, std::string_view appended);

// A file written in full or not at all: the bytes go to a new file beside the target, which
// replaces the target only when everything was written. A file of that name is left alone
// when writing fails. Not copyable; removes its unfinished file when destroyed.
class OutputFile final {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when the file cannot be created (a missing folder, no permission, a name too long).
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
    // Writes the rest, closes the file and puts it in place of the target. False when any
    // write, the close or the rename failed; the target is then as it was.
    bool commit();

private:
    static constexpr std::size_t kBlockBytes = 1 << 20;
    void flush();
    void discard();

    int m_fd = -1;
    bool m_failed = false;
    std::string m_target;
    std::string m_temporary;
    std::string m_buffer;
};

} // namespace vardel
