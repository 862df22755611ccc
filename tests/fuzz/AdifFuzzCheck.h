#pragma once

// What the ADIF fuzz target checks for any bytes, shared with the core test that runs its corpus:
// the tag reader gives the same records whether the file comes whole or in pieces, every record
// goes through the contact mapping, and the XML reader reads the same bytes without failing.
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

// False when reading in pieces changed what was read.
inline bool AdifReadsAlike(std::string_view bytes) {
    const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 17;
    if (AdifRecordsOf<AdiReader>(bytes, bytes.size() + 1) != AdifRecordsOf<AdiReader>(bytes, piece)) {
        return false;
    }
    AdifRecordsOf<AdxReader>(bytes, piece);
    return true;
}

} // namespace vardel::fuzz
