/*
 * Reads ADIF text that arrives in pieces of any size and emits each record when its <EOR> is met.
 * feed adds to m_buffer and parse works through it: startFile judges the beginning, readTag takes
 * one tag and its value, and passDroppedValue skips a value too long to keep. A step that returns
 * false needs more bytes and leaves m_pos where it must resume. finish has to be the last call,
 * since it makes the steps decide with what is there and closes a record left open.
 */
#include "core/interchange/AdiReader.h"

#include "core/base/SingleByteText.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"
#include "core/store/AdifFields.h"

#include <cstring>

namespace vardel {

namespace {

// The start of this program's own ADIF header; its export writes Latin-1.
constexpr std::string_view kOwnHeaderStart = "Data exported via Vardel";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Eighteen digits stay below 10^18 and fit 64 bits, so readTag can add them up without overflow. A
// longer length text is taken as UINT64_MAX instead.
constexpr std::size_t kMaxLengthDigits = 18;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What a '<' in the middle of a value begins, as far as judging the value's length goes.
enum class TagKind { None, Undecided, RecordEnd, HeaderEnd, Field };

// <EOR>, <EOH> and <NAME:n> or <NAME:n:T> are taken as tags wherever they stand; anything else
// with a '<' may be text. Undecided when the buffer ends before the tag can be judged.
TagKind tagKindAt(std::string_view text, std::size_t at, bool atEnd) {
    const std::size_t bound = at + 1 + AdiReader::kMaxTagBytes;
    const std::size_t limit = std::min(text.size(), bound);
    std::size_t close = at + 1;
    while (close < limit && (IsAdifNameCharacter(text[close]) || text[close] == ':')) {
        ++close;
    }
    if (close == limit) {
        // The scan stops here either at the end of the buffer or at the longest tag allowed. Only
        // the first can change with more input, so only that is Undecided, and at the end of the
        // file it becomes None.
        return limit == text.size() && limit < bound && !atEnd ? TagKind::Undecided : TagKind::None;
    }
    if (text[close] != '>') {
        return TagKind::None;
    }
    const std::string_view spec = text.substr(at + 1, close - at - 1);
    if (EqualsIgnoringAsciiCase(spec, "eor")) {
        return TagKind::RecordEnd;
    }
    if (EqualsIgnoringAsciiCase(spec, "eoh")) {
        return TagKind::HeaderEnd;
    }
    // What is left must be a name, a number and at most one type: <CALL:5> and <CALL:5:S> are
    // fields, while <CALL>, <CALL:x> and <CALL:5:S:1> count as text.
    const std::size_t colon = spec.find(':');
    if (colon == std::string_view::npos || !IsAdifFieldName(spec.substr(0, colon))) {
        return TagKind::None;
    }
    const std::string_view rest = spec.substr(colon + 1);
    const std::size_t typeColon = rest.find(':');
    const std::string_view digits = rest.substr(0, typeColon);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return TagKind::None;
    }
    if (typeColon != std::string_view::npos &&
        rest.substr(typeColon + 1).find(':') != std::string_view::npos) {
        return TagKind::None;
    }
    return TagKind::Field;
}

} // namespace

void AdiReader::feed(std::string_view bytes) {
    m_buffer.append(bytes);
    parse(false);
}

void AdiReader::finish() {
    parse(true);
    // Ending the record after spoiling it still emits it, with the reason attached, so the last
    // record of a truncated file does not vanish without a trace.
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
        // m_base counts the bytes already erased from the buffer, so the sum is a position in the
        // whole file: base 4096 and index 10 give 4106. Later fields of the same record leave it
        // alone.
        m_record.offset = m_base + at;
    }
}

void AdiReader::endRecord() {
    if (m_phase == Phase::Header) {
        // Records began without a header's <EOH>: what was read is the first record.
        m_notes.headerWithoutEnd = true;
        m_phase = Phase::Records;
    }
    // An <EOR> with no field before it, such as a doubled one, emits nothing.
    if (m_recordOpen) {
        emit();
        m_recordOpen = false;
    }
}

bool AdiReader::startFile(bool atEnd) {
    // Once leading white space has been passed, the file's start is behind us: no byte order
    // mark and no header of our own can follow.
    if (!m_passedSpace && m_buffer.size() < kByteOrderMark.size() + kOwnHeaderStart.size() && !atEnd) {
        return false;
    }
    const std::string_view text(m_buffer);
    if (!m_passedSpace && text.starts_with(kByteOrderMark)) {
        m_pos = kByteOrderMark.size();
    }
    std::size_t first = m_pos;
    while (first < text.size() && isSpace(text[first])) {
        ++first;
    }
    if (first == text.size() && !atEnd) {
        m_passedSpace = m_passedSpace || first > m_pos;
        m_pos = first;
        return false;
    }
    m_ownExport = !m_passedSpace && text.substr(m_pos).starts_with(kOwnHeaderStart);
    // By ADIF's rule a file that starts with '<' has no header, so its first tag already belongs
    // to a record. Any other first character starts header text, which lasts until <EOH> or,
    // failing that, the first <EOR>.
    m_phase = first < text.size() && text[first] == '<' ? Phase::Records : Phase::Header;
    return true;
}

// A value longer than any kept is passed without holding it. Its length may be a lie, so a tag
// met inside it ends the dropping there, and only this record is lost.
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
        const TagKind kind = tagKindAt(text, at, atEnd);
        if (kind == TagKind::Undecided) {
            // The bytes before the '<' are settled and leave the count, but the '<' itself must
            // stay in the buffer. parse erases up to it, and the tag is judged again once the next
            // piece has arrived.
            m_dropRemaining -= at - m_pos;
            m_pos = at;
            return false;
        }
        if (kind != TagKind::None) {
            m_dropping = false;
            m_pos = at;
            return true;
        }
        i = at + 1;
    }
    // No tag turned up, so the whole window is dropped. With 70000 bytes to go and 65536 in the
    // buffer, 4464 remain, and false asks for the next piece.
    m_dropRemaining -= end - m_pos;
    m_pos = end;
    if (m_dropRemaining == 0) {
        m_dropping = false;
        return true;
    }
    return false;
}

std::size_t AdiReader::findTagInside(std::size_t from, std::size_t to, bool atEnd) const {
    const std::string_view text(m_buffer);
    std::size_t i = from;
    while (i < to) {
        const void* found = std::memchr(text.data() + i, '<', to - i);
        if (found == nullptr) {
            return std::string_view::npos;
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        // Undecided counts as a tag here, so callers must first have kMaxTagBytes beyond the range
        // in the buffer, or be at the end of the file. readValue and readLongValue wait for that;
        // otherwise a half-seen '<' in plain text could cut a value.
        if (tagKindAt(text, at, atEnd) != TagKind::None) {
            return at;
        }
        i = at + 1;
    }
    return std::string_view::npos;
}

void AdiReader::cutValue(std::string_view name, std::string_view lengthText, std::size_t valueStart,
                         std::size_t tagAt) {
    const std::string_view text(m_buffer);
    // The part before the tag is kept even though the record is spoiled. In <BAND:9>20m<EOR> the
    // value becomes 20m, and the message says length 9 runs past the end of the record and the
    // value was cut at byte 3.
    keepValue(name, text.substr(valueStart, tagAt - valueStart));
    const TagKind kind = tagKindAt(text, tagAt, true);
    const std::string_view past = kind == TagKind::RecordEnd   ? "past the end of the record"
                                  : kind == TagKind::HeaderEnd ? "past the end of the header"
                                                               : "over the tag of the next field";
    spoil("length " + std::string(lengthText) + " of " + std::string(name) + " runs " + std::string(past) +
          "; value cut at byte " + std::to_string(tagAt - valueStart));
    // Resuming on the tag itself lets readTag handle it as usual, so the next field or the
    // record's end is not swallowed.
    m_pos = tagAt;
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
    // Erasing waits until the loop is done, because the steps hold views into m_buffer that an
    // erase would spoil. m_base grows by the same amount, which keeps file offsets right.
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
        // Only this one '<' is passed. If the scan was stopped by another '<', as in <CA<CALL:4>,
        // that one is tried next as a tag of its own.
        m_pos = tagStart + 1;
        return true;
    }
    const std::string_view spec = text.substr(tagStart + 1, close - tagStart - 1);
    const std::size_t colon = spec.find(':');
    if (colon == std::string_view::npos) {
        if (EqualsIgnoringAsciiCase(spec, "eoh") && m_phase == Phase::Header) {
            // Header fields were collected like those of a record, in case no <EOH> came. Now they
            // must go, and the record must close, or they would join the first real record and
            // give it their offset.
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
    if (!IsAdifFieldName(name)) {
        if (m_phase == Phase::Records && !name.empty() && !lengthText.empty() &&
            lengthText.find_first_not_of("0123456789") == std::string_view::npos) {
            openRecord(tagStart);
            m_record.noteDropped("the tag <" + std::string(spec) +
                                 "> was left out: its name breaks ADIF's rules (letters, digits and _)");
        }
        m_pos = tagStart + 1; // not a field: text between fields
        return true;
    }
    const std::size_t typeColon = spec.find(':', colon + 1);
    m_fieldType = typeColon == std::string_view::npos ? std::string_view() : spec.substr(typeColon + 1);
    // This happens in the header phase too: without an <EOH>, the fields read so far turn out to
    // be the first record.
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
        return readLongValue(name, lengthText, length, close + 1, atEnd);
    }
    return readValue(name, static_cast<std::size_t>(length), close + 1, atEnd);
}

// A length over the limit is more often wrong than true: a tag within the first kept bytes cuts
// the value there. Without one, the value is dropped while it streams by.
bool AdiReader::readLongValue(std::string_view name, std::string_view lengthText, std::uint64_t length,
                              std::size_t valueStart, bool atEnd) {
    const std::string_view text(m_buffer);
    if (!atEnd && text.size() < valueStart + kMaxValueBytes + 1 + kMaxTagBytes) {
        return false;
    }
    // The scan covers one byte more than the limit, so a value of the full kept size followed
    // directly by a tag is cut there and kept instead of dropped.
    const std::size_t scanned = std::min(text.size(), valueStart + kMaxValueBytes + 1);
    const std::size_t tagAt = findTagInside(valueStart, scanned, atEnd);
    if (tagAt != std::string_view::npos) {
        cutValue(name, lengthText, valueStart, tagAt);
        return true;
    }
    m_record.noteDropped("the field " + std::string(name) + " was left out: its value is " +
                         (length == UINT64_MAX ? std::string(lengthText) : std::to_string(length)) +
                         " bytes long, more than the " + std::to_string(kMaxValueBytes) + " bytes kept");
    // This cannot go below zero: length is over kMaxValueBytes, so it is at least the
    // kMaxValueBytes + 1 bytes scanned at most. When the two are equal nothing remains and no
    // dropping starts.
    m_dropRemaining = length - (scanned - valueStart);
    m_dropping = m_dropRemaining > 0;
    m_pos = scanned;
    return true;
}

// Finds where a value ends if its length counts characters, not bytes; npos when the buffer runs
// out first. Four characters of "Köln" in UTF-8 end five bytes after start, while for plain ASCII
// the result equals the byte count.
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
        // Nothing but white space was seen. That is accepted once the full look-ahead has been
        // passed or the file ends there; otherwise the buffer was too short to tell.
        return i == end + kLookAhead || atEnd;
    }
    return text[i] == '<';
}

bool AdiReader::readValue(std::string_view name, std::size_t length, std::size_t valueStart, bool atEnd) {
    const std::string_view text(m_buffer);
    // A UTF-8 character takes up to four bytes, so a length of 10 may reach 40 bytes when it
    // counts characters. readTag has already held length to kMaxValueBytes, which bounds the
    // product.
    if (!atEnd && text.size() < valueStart + 4 * length + kLookAhead + kMaxTagBytes) {
        return false; // wait until both readings, what follows them and any tag inside are in the buffer
    }
    const std::size_t byteEnd = valueStart + length;
    if (byteEnd > text.size()) {
        const std::size_t tagAt = findTagInside(valueStart, text.size(), atEnd);
        if (tagAt != std::string_view::npos) {
            cutValue(name, std::to_string(length), valueStart, tagAt);
            return true;
        }
        spoil("the file ends inside the value of " + std::string(name));
        m_pos = text.size();
        return true;
    }
    std::size_t end = byteEnd;
    const std::size_t charEnd = characterEnd(valueStart, length);
    if (charEnd != byteEnd && charEnd != std::string_view::npos) {
        const std::size_t preferred = m_preferCharacters ? charEnd : byteEnd;
        const std::size_t other = m_preferCharacters ? byteEnd : charEnd;
        // The usual reading gives way only when no tag can follow it and one can follow the other.
        // In <NAME:4>Köln<EOR> four bytes end before the "n", four characters end at <EOR>, so
        // characters win. The switch lasts for later fields, as one program tends to count one way
        // throughout.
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
    // This program's own export counts its lengths exactly, so a value of its may hold "<EOR>".
    const std::size_t tagAt = m_ownExport ? std::string_view::npos : findTagInside(valueStart, end, atEnd);
    if (tagAt != std::string_view::npos) {
        cutValue(name, std::to_string(length), valueStart, tagAt);
        return true;
    }
    m_pos = end;
    keepValue(name, text.substr(valueStart, end - valueStart));
    return true;
}

void AdiReader::keepValue(std::string_view name, std::string_view raw) {
    if (raw.find('\0') != std::string_view::npos) {
        // The value is left out altogether, and the record carries the reason.
        spoil("a NUL byte in the value of " + std::string(name));
        return;
    }
    // The name must go on after USERDEF, as in USERDEF1, and only the header can declare such a
    // field.
    if (m_phase == Phase::Header && name.size() > 7 &&
        EqualsIgnoringAsciiCase(name.substr(0, 7), "USERDEF")) {
        m_value.clear();
        AppendWindows1252AsUtf8(raw, m_value);
        declareUserField(isValidUtf8(raw) ? raw : std::string_view(m_value), m_fieldType);
    }
    if (m_ownExport) {
        // The UTF-8 test is skipped for our own files, since Latin-1 text can pass it by chance:
        // the two characters "Ã¤" are the bytes C3 A4, which would be read as one "ä".
        addField(name, singleByteToUtf8(raw));
    } else if (isValidUtf8(raw)) {
        addField(name, raw);
    } else {
        ++m_notes.singleByteValues;
        // The scratch string is reused between values and the conversion appends to it, so it has
        // to be emptied first; the USERDEF branch may just have filled it.
        m_value.clear();
        AppendWindows1252AsUtf8(raw, m_value);
        addField(name, m_value);
    }
}

} // namespace vardel
