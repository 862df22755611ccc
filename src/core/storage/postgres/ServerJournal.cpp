/*
 * Keeps contacts in a text file, one escaped line each, until they are known to be stored
 * elsewhere. New lines are appended and synced to the disk, reading goes through the whole file in
 * order, and dropping the first entries rewrites the file with the rest or removes it. No entry is
 * cached in memory, so the file is the only state, and the writer and the reader of a line must
 * agree on its layout.
 */
#include "core/storage/postgres/ServerJournal.h"

#include "core/base/OutputFile.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace vardel {

namespace {

// One entry a line: the identity, the seventeen texts and the name and value of each kept field,
// separated by tabs; a backslash, tab, line feed or carriage return inside a text is written as a
// backslash and a letter.
void writeEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

std::string lineOf(const ServerJournal::Entry& entry) {
    std::string line;
    writeEscaped(line, entry.clientId);
    for (const std::string& text : entry.contact.texts) {
        line += '\t';
        writeEscaped(line, text);
    }
    for (const KeptField& field : entry.kept) {
        line += '\t';
        writeEscaped(line, field.name);
        line += '\t';
        writeEscaped(line, field.value);
    }
    return line + '\n';
}

bool readLine(std::string_view line, ServerJournal::Entry& entry) {
    std::vector<std::string> fields(1);
    // Undoes writeEscaped. Raw tabs only ever separate fields, because a tab inside a text was
    // written as a backslash and t. Any other escaped character stands for itself, which is how a
    // doubled backslash becomes one again.
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            fields.back() += c;
        }
    }
    constexpr std::size_t kTexts = kContactTextCount + 1;
    // After the identity and the texts, names and values come in pairs: with seventeen texts, 22
    // fields mean two kept fields, while 21 are refused.
    if (fields.size() < kTexts || (fields.size() - kTexts) % 2 != 0 || fields[0].empty()) {
        return false;
    }
    entry.clientId = fields[0];
    for (int i = 0; i < kContactTextCount; ++i) {
        entry.contact.texts[i] = std::move(fields[i + 1]);
    }
    for (std::size_t i = kTexts; i < fields.size(); i += 2) {
        entry.kept.push_back({std::move(fields[i]), std::move(fields[i + 1])});
    }
    return true;
}

} // namespace

bool ServerJournal::append(std::span<const Entry> entries) {
    std::string bytes;
    for (const Entry& entry : entries) {
        bytes += lineOf(entry);
    }
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t written = 0;
    // One write may take only part of the bytes, so the loop goes on from where the last one
    // stopped.
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step <= 0) {
            break;
        }
        written += static_cast<std::size_t>(step);
    }
    const bool synced = written == bytes.size() && ::fsync(fd) == 0;
    // The close comes first in the condition so that the descriptor is released even when writing
    // or syncing failed.
    return ::close(fd) == 0 && synced;
}

std::vector<ServerJournal::Entry> ServerJournal::entries() const {
    std::vector<Entry> read;
    std::ifstream file(m_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    // Only text ended by a line feed is looked at. A missing file reads as no bytes and so gives
    // no entries.
    for (std::size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', start)) {
        Entry entry;
        if (readLine(std::string_view(bytes).substr(start, end - start), entry)) {
            read.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return read;
}

bool ServerJournal::dropFirst(std::size_t count) {
    const std::vector<Entry> all = entries();
    if (count >= all.size()) {
        // A file that is already gone counts as removed.
        return std::remove(m_path.c_str()) == 0 || ::access(m_path.c_str(), F_OK) != 0;
    }
    std::string rest;
    for (std::size_t i = count; i < all.size(); ++i) {
        rest += lineOf(all[i]);
    }
    return WriteWholeFile(m_path, rest);
}

} // namespace vardel
