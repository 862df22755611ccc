#pragma once

// What the ADIF fuzz target checks for any bytes, shared with the core test that runs its corpus:
// the tag reader gives the same records whether the file comes whole or in pieces, every record
// goes through the contact mapping, the tag reader hands over every record the file holds (so
// every record ends stored, a duplicate or in the report), and the XML reader reads the same
// bytes without failing.
#include "core/interchange/AdiReader.h"
#include "core/interchange/AdifContact.h"
#include "core/interchange/AdxReader.h"

#include <string>
#include <string_view>
#include <vector>

namespace vardel::fuzz {

template <typename Reader> std::vector<std::string> AdifRecordsOf(std::string_view bytes, std::size_t piece) {
    std::vector<std::string> records;
    AdifContactMapper mapper;
    ContactTexts texts;
    std::string reason;
    Reader reader([&](const AdifRecord& record) {
        std::string line = std::to_string(record.offset) + ":" + record.problem;
        for (const AdifField& field : record.fields()) {
            line += "|" + field.name + "=" + field.value;
        }
        if (record.problem.empty()) {
            line += mapper.map(record, texts, reason) ? "+" + texts[0] : "-" + reason;
        }
        records.push_back(line);
    });
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.substr(at, piece));
    }
    reader.finish();
    return records;
}

inline bool IsTagNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// <NAME:n> or <NAME:n:T> at text[at], short enough for any reader to take as a tag.
inline bool IsFieldTagAt(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    const std::size_t nameStart = i;
    while (i < text.size() && IsTagNameCharacter(text[i])) {
        ++i;
    }
    if (i == nameStart || i >= text.size() || text[i] != ':') {
        return false;
    }
    const std::size_t digitsStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    if (i == digitsStart || i >= text.size()) {
        return false;
    }
    if (text[i] == ':') {
        ++i;
        while (i < text.size() && IsTagNameCharacter(text[i])) {
            ++i;
        }
    }
    return i < text.size() && text[i] == '>' && i - at < 200;
}

// How many records the file holds, counted without the reader. Every <EOR> ends at most one
// record and the file's end one more; every stretch after the header that ends at an <EOR> or at
// the end of the file and holds a field tag is a record. The header runs to the first <EOH>
// unless the file starts with a tag or an <EOR> comes first. The program's own export counts its
// lengths exactly, so only the upper bound holds for it.
struct RecordCountBounds {
    long long least = 0;
    long long most = 0;
};

inline RecordCountBounds RecordsInFile(std::string_view bytes) {
    std::string lower(bytes);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view text(lower);
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::size_t first = text.find_first_not_of(" \t\r\n", start);
    const std::size_t headerEnd = text.find("<eoh>");
    if (first != std::string_view::npos && text[first] != '<' && headerEnd != std::string_view::npos &&
        headerEnd < text.find("<eor>")) {
        start = headerEnd + 5;
    }
    RecordCountBounds bounds;
    bool fieldSeen = false;
    for (std::size_t at = text.find('<', start); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (text.substr(at, 5) == "<eor>") {
            bounds.least += fieldSeen ? 1 : 0;
            fieldSeen = false;
        } else if (IsFieldTagAt(text, at)) {
            fieldSeen = true;
        }
    }
    bounds.least += fieldSeen ? 1 : 0;
    // This program's own export is read by its lengths alone: its values may hold "<EOR>".
    if (bytes.substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0).starts_with("Data exported via Vardel")) {
        bounds.least = 0;
    }
    for (std::size_t at = text.find("<eor>"); at != std::string_view::npos; at = text.find("<eor>", at + 1)) {
        ++bounds.most;
    }
    ++bounds.most;
    return bounds;
}

// False when reading in pieces changed what was read, or records of the file were lost.
inline bool AdifReadsAlike(std::string_view bytes) {
    const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 17;
    const std::vector<std::string> whole = AdifRecordsOf<AdiReader>(bytes, bytes.size() + 1);
    if (whole != AdifRecordsOf<AdiReader>(bytes, piece)) {
        return false;
    }
    const RecordCountBounds bounds = RecordsInFile(bytes);
    const auto records = static_cast<long long>(whole.size());
    if (records < bounds.least || records > bounds.most) {
        return false;
    }
    AdifRecordsOf<AdxReader>(bytes, piece);
    return true;
}

} // namespace vardel::fuzz
