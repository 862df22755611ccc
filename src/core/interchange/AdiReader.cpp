#include "core/interchange/AdiReader.h"

#include "core/base/SingleByteText.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"

#include <cstring>

namespace vardel {

namespace {

// The start of this program's own ADIF header; its export writes Latin-1.
constexpr std::string_view kOwnHeaderStart = "Data exported via Vardel";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMaxLengthDigits = 18;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isValidName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!isNameCharacter(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

void AdiReader::feed(std::string_view bytes) {
    m_buffer.append(bytes);
    parse(false);
}

void AdiReader::finish() {
    parse(true);
    if (m_recordOpen) {
        spoil("the file ends before the record's <EOR>");
        endRecord();
    }
    if (m_phase == Phase::Header) {
        m_notes.headerWithoutEnd = true;
    }
}

void AdiReader::openRecord(std::size_t at) {
    if (!m_recordOpen) {
        m_recordOpen = true;
        m_record.offset = m_base + at;
    }
}

void AdiReader::endRecord() {
    if (m_phase == Phase::Header) {
        // Records began without a header's <EOH>: what was read is the first record.
        m_notes.headerWithoutEnd = true;
        m_phase = Phase::Records;
    }
    if (m_recordOpen) {
        emit();
        m_recordOpen = false;
    }
}

bool AdiReader::startFile(bool atEnd) {
    if (m_buffer.size() < kByteOrderMark.size() + kOwnHeaderStart.size() && !atEnd) {
        return false;
    }
    const std::string_view text(m_buffer);
    if (text.starts_with(kByteOrderMark)) {
        m_pos = kByteOrderMark.size();
    }
    std::size_t first = m_pos;
    while (first < text.size() && isSpace(text[first])) {
        ++first;
    }
    if (first == text.size() && !atEnd) {
        m_pos = first;
        return false;
    }
    m_ownExport = text.substr(m_pos).starts_with(kOwnHeaderStart);
    m_phase = first < text.size() && text[first] == '<' ? Phase::Records : Phase::Header;
    return true;
}

// A value longer than any kept is passed without holding it. Its length may be a lie, so a
// record end met inside it ends the dropping there, and only this record is lost.
bool AdiReader::passDroppedValue(bool atEnd) {
    const std::string_view text(m_buffer);
    const std::size_t available = text.size() - m_pos;
    const std::size_t window =
        m_dropRemaining < available ? static_cast<std::size_t>(m_dropRemaining) : available;
    std::size_t i = m_pos;
    const std::size_t end = m_pos + window;
    while (i < end) {
        const void* found = std::memchr(text.data() + i, '<', end - i);
        if (found == nullptr) {
            break;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (text.size() - at < 5 && !atEnd) {
            m_dropRemaining -= at - m_pos;
            m_pos = at;
            return false;
        }
        if (EqualsIgnoringAsciiCase(text.substr(at, 5), "<eor>")) {
            m_dropping = false;
            m_pos = at;
            return true;
        }
        i = at + 1;
    }
    m_dropRemaining -= end - m_pos;
    m_pos = end;
    if (m_dropRemaining == 0) {
        m_dropping = false;
        return true;
    }
    return false;
}

void AdiReader::parse(bool atEnd) {
    bool more = true;
    while (more) {
        if (m_phase == Phase::Start) {
            more = startFile(atEnd);
        } else if (m_dropping) {
            more = passDroppedValue(atEnd);
        } else {
            const void* found = std::memchr(m_buffer.data() + m_pos, '<', m_buffer.size() - m_pos);
            if (found == nullptr) {
                m_pos = m_buffer.size();
                break;
            }
            m_pos = static_cast<std::size_t>(static_cast<const char*>(found) - m_buffer.data());
            more = readTag(atEnd);
        }
    }
    if (m_pos > 0) {
        m_buffer.erase(0, m_pos);
        m_base += m_pos;
        m_pos = 0;
    }
}

bool AdiReader::readTag(bool atEnd) {
    const std::string_view text(m_buffer);
    const std::size_t tagStart = m_pos;
    const std::size_t limit = std::min(text.size(), tagStart + 1 + kMaxTagBytes);
    std::size_t close = tagStart + 1;
    while (close < limit && text[close] != '>' && text[close] != '<') {
        ++close;
    }
    if (close == limit && limit == text.size() && limit < tagStart + 1 + kMaxTagBytes && !atEnd) {
        return false; // the tag may end in the next piece
    }
    if (close == limit || text[close] != '>') {
        if (m_phase == Phase::Records) {
            openRecord(tagStart);
            spoil("a '<' with no '>' after it");
        }
        m_pos = tagStart + 1;
        return true;
    }
    const std::string_view spec = text.substr(tagStart + 1, close - tagStart - 1);
    const std::size_t colon = spec.find(':');
    if (colon == std::string_view::npos) {
        if (EqualsIgnoringAsciiCase(spec, "eoh") && m_phase == Phase::Header) {
            m_record.clear();
            m_recordOpen = false;
            m_phase = Phase::Records;
        } else if (EqualsIgnoringAsciiCase(spec, "eor")) {
            endRecord();
        }
        m_pos = close + 1;
        return true;
    }
    const std::string_view name = spec.substr(0, colon);
    std::string_view lengthText = spec.substr(colon + 1);
    lengthText = lengthText.substr(0, lengthText.find(':'));
    if (!isValidName(name)) {
        m_pos = tagStart + 1; // not a field: text between fields
        return true;
    }
    openRecord(tagStart);
    bool number = !lengthText.empty();
    for (const char c : lengthText) {
        number = number && c >= '0' && c <= '9';
    }
    if (!number) {
        spoil("the field " + std::string(name) + " has the length \"" + std::string(lengthText) +
              "\", which is no number");
        m_pos = close + 1;
        return true;
    }
    std::uint64_t length = 0;
    if (lengthText.size() > kMaxLengthDigits) {
        length = UINT64_MAX;
    } else {
        for (const char c : lengthText) {
            length = length * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    if (length > kMaxValueBytes) {
        spoil("the value of " + std::string(name) + " is " +
              (length == UINT64_MAX ? std::string(lengthText) : std::to_string(length)) +
              " bytes long, more than the " + std::to_string(kMaxValueBytes) + " bytes kept");
        m_dropping = true;
        m_dropRemaining = length;
        m_pos = close + 1;
        return true;
    }
    return readValue(name, static_cast<std::size_t>(length), close + 1, atEnd);
}

std::size_t AdiReader::characterEnd(std::size_t start, std::size_t characters) const {
    const std::string_view text(m_buffer);
    std::size_t i = start;
    for (std::size_t n = 0; n < characters; ++n) {
        if (i >= text.size()) {
            return std::string_view::npos;
        }
        i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : decodeUtf8At(text, i).length;
    }
    return i;
}

bool AdiReader::tagCanFollow(std::size_t end, bool atEnd) const {
    const std::string_view text(m_buffer);
    if (end > text.size()) {
        return false;
    }
    if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        return false; // the count ends inside a character
    }
    const std::size_t limit = std::min(text.size(), end + kLookAhead);
    std::size_t i = end;
    while (i < limit && isSpace(text[i])) {
        ++i;
    }
    if (i == limit) {
        return i == end + kLookAhead || atEnd;
    }
    return text[i] == '<';
}

bool AdiReader::readValue(std::string_view name, std::size_t length, std::size_t valueStart, bool atEnd) {
    const std::string_view text(m_buffer);
    if (!atEnd && text.size() < valueStart + 4 * length + kLookAhead) {
        return false; // wait until both readings and what follows them are in the buffer
    }
    const std::size_t byteEnd = valueStart + length;
    if (byteEnd > text.size()) {
        spoil("the file ends inside the value of " + std::string(name));
        m_pos = text.size();
        return true;
    }
    std::size_t end = byteEnd;
    const std::size_t charEnd = characterEnd(valueStart, length);
    if (charEnd != byteEnd && charEnd != std::string_view::npos) {
        const std::size_t preferred = m_preferCharacters ? charEnd : byteEnd;
        const std::size_t other = m_preferCharacters ? byteEnd : charEnd;
        if (!tagCanFollow(preferred, atEnd) && tagCanFollow(other, atEnd)) {
            m_preferCharacters = !m_preferCharacters;
            end = other;
        } else {
            end = preferred;
        }
        if (end == charEnd) {
            ++m_notes.characterCountedFields;
        }
    }
    const std::string_view raw = text.substr(valueStart, end - valueStart);
    m_pos = end;
    if (raw.find('\0') != std::string_view::npos) {
        spoil("a NUL byte in the value of " + std::string(name));
        return true;
    }
    if (m_ownExport) {
        addField(name, singleByteToUtf8(raw));
    } else if (isValidUtf8(raw)) {
        addField(name, raw);
    } else {
        ++m_notes.singleByteValues;
        m_value.clear();
        AppendWindows1252AsUtf8(raw, m_value);
        addField(name, m_value);
    }
    return true;
}

} // namespace vardel
