#pragma once

#include "core/interchange/AdifReader.h"

namespace vardel {

// ADIF's tag format: an optional header up to <EOH> (a file whose first character is '<' has
// none), then fields <NAME:LENGTH> or <NAME:LENGTH:TYPE> in any case, each record ended by <EOR>.
// Text between fields is ignored.
//
// A length that runs over a tag the grammar makes unmistakable (<EOR>, <EOH> or a well-formed
// <NAME:n> tag) is wrong: the value is cut at that tag, its record is spoilt, and reading goes on
// from the tag, so one bad length never swallows the records after it. This program's own export
// is exact and is read by its lengths alone.
//
// Programs disagree on what a length counts: bytes or characters of UTF-8 text. Where the
// count ends inside a character, or the text after it cannot be where the next tag starts, the
// other reading is tried; the reading that worked last is tried first. Values that are not UTF-8
// are read as Windows-1252, except in this program's own export, which is Latin-1 throughout.
class AdiReader final : public AdifReader {
public:
    using AdifReader::AdifReader;

    void feed(std::string_view bytes) override;
    void finish() override;

    // A tag longer than this without its '>' is taken as a stray '<'.
    static constexpr std::size_t kMaxTagBytes = 256;
    // How far past a value the reader looks for the next tag to judge a length.
    static constexpr std::size_t kLookAhead = 64;

private:
    enum class Phase { Start, Header, Records };

    void parse(bool atEnd);
    bool startFile(bool atEnd);
    bool passDroppedValue(bool atEnd);
    // The first unmistakable tag that starts in [from, to); npos when there is none.
    std::size_t findTagInside(std::size_t from, std::size_t to, bool atEnd) const;
    // Keeps the part of a value before the tag it ran into and spoils the record.
    void cutValue(std::string_view name, std::string_view lengthText, std::size_t valueStart,
                  std::size_t tagAt);
    void keepValue(std::string_view name, std::string_view raw);
    // False when the buffer ends before the tag at m_pos can be judged.
    bool readTag(bool atEnd);
    bool readValue(std::string_view name, std::size_t length, std::size_t valueStart, bool atEnd);
    bool readLongValue(std::string_view name, std::string_view lengthText, std::uint64_t length,
                       std::size_t valueStart, bool atEnd);
    bool tagCanFollow(std::size_t end, bool atEnd) const;
    std::size_t characterEnd(std::size_t start, std::size_t characters) const;
    void endRecord();
    void openRecord(std::size_t at);

    std::string m_buffer;
    std::size_t m_pos = 0;
    std::uint64_t m_base = 0; // the file position of m_buffer[0]
    Phase m_phase = Phase::Start;
    bool m_recordOpen = false;
    bool m_dropping = false;
    std::uint64_t m_dropRemaining = 0;
    bool m_preferCharacters = false;
    bool m_ownExport = false;
    bool m_passedSpace = false; // white space at the start has been read and dropped
    std::string m_value;
    std::string m_fieldType; // the type letter of the field being read, as its tag gives it
};

} // namespace vardel
