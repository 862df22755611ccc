#pragma once

#include "core/awards/AwardFacts.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

inline constexpr std::string_view kConfirmModule = "ImportConfirmations";

// The services whose files of confirmations the log reads: LoTW's report ("download report")
// and eQSL's inbox, both ADIF with a header that names them.
enum class ConfirmService { Unknown, Lotw, Eqsl };
std::string_view ServiceName(ConfirmService service);

// The service a file comes from, told by its header (the text before <EOH>): a LoTW report carries
// APP_LoTW_ fields there or names LoTW as its PROGRAMID, an eQSL inbox names eQSL. A file with no
// header, or a header naming neither, is Unknown.
ConfirmService ServiceOfHeader(std::string_view firstBytes);

// The fields a confirmation fills in where the log has none; never over a value the log has.
inline constexpr std::array<std::string_view, 5> kFilledFields = {"DXCC", "CQZ", "ITUZ", "GRIDSQUARE",
                                                                  "STATE"};

// One confirmation of a contact, as the service gives it.
struct ServiceConfirmation {
    std::string call; // upper-case
    int band = -1;    // its place in kBandPlan
    ModeGroup group = ModeGroup::Other;
    std::int64_t second = 0;  // QSO_DATE and TIME_ON as seconds since 1970-01-01
    std::string receivedDate; // YYYYMMDD when the service says when it was confirmed; else empty
    std::array<std::string, kFilledFields.size()> filled;
    // The record as this log would import it (the service's status fields renamed to the log's
    // own, the service's private fields left out), for the file of confirmations the log lacks.
    std::string adif;
};

struct ConfirmationReport {
    ConfirmService service = ConfirmService::Unknown;
    std::string problem;                            // why the file could not be read; empty when it was
    std::vector<ServiceConfirmation> confirmations; // each once, in file order
    long long records = 0;
    long long duplicates = 0;   // records repeating an earlier confirmation, counted once
    long long notConfirmed = 0; // records a LoTW report lists without a confirmation
    long long unreadable = 0;   // records without a callsign, band, mode, date or time, or spoilt
    std::vector<std::string> unreadableNotes; // the first few, "record 7: no TIME_ON"
    static constexpr std::size_t kMaxNotes = 5;
};

// Reads a LoTW report or an eQSL inbox with the import's ADIF reader (whatever the file holds,
// memory stays bounded per record as in an import). A file of no known service is read no further.
ConfirmationReport ReadConfirmationReport(const std::string& fileName);
// The same from the file's bytes.
ConfirmationReport ParseConfirmationReport(std::string_view bytes);

} // namespace vardel
