#pragma once

#include "core/interchange/XmlExport.h"
#include "core/store/ContactSink.h"
#include "core/store/ContactStore.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

class LogReader;
class Reporter;

inline constexpr std::string_view kLotwExportModule = "ExportForLotw";
// The program that signs a file with the operator's certificate and uploads it (Debian's
// trustedqsl), looked for on PATH.
inline constexpr std::string_view kTqslProgram = "tqsl";
// An upload of a large log takes minutes; one that takes longer than this has hung.
inline constexpr int kTqslTimeoutMs = 10 * 60 * 1000;

// The contacts not yet sent to LoTW (LOTW_QSL_SENT other than Y), by record number, ascending.
std::vector<std::int64_t> RecordsNotSentToLotw(const ContactStore& store);

// Writes those contacts as ADIF 3 (the export for other programs) to `fileName`.
ExportResult ExportForLotw(LogReader& log, std::span<const std::int64_t> records, std::string_view fileName,
                           std::string_view createdUtc, Reporter& reporter);

// tqsl's command line that signs the file with the station location's certificate and uploads it
// without asking anything: no date range asked (-d), the location (-l), upload (-u), sign the
// valid contacts and pass over the others (-a compliant), quit when done (-x).
std::vector<std::string> TqslArguments(std::string_view stationLocation, std::string_view fileName);

// What tqsl's end means for the contacts handed to it.
struct TqslVerdict {
    bool markSent = false;
    std::string message;
};
// From its exit code (tqsl documents 0 to 11).
TqslVerdict TqslExitVerdict(int exitCode, std::size_t contacts);
TqslVerdict TqslTimedOut(int timeoutMs);
// It could not be started, or it crashed.
TqslVerdict TqslFailed(std::string_view why);
// No tqsl on PATH: the file is written, and nothing is marked.
std::string TqslMissingMessage(std::string_view fileName, std::size_t contacts);

// The writes that mark the contacts sent: LOTW_QSL_SENT Y and LOTW_QSLSDATE `today` (YYYYMMDD).
std::vector<KeptFieldChange> SentToLotwChanges(std::span<const std::int64_t> records, std::string_view today);

} // namespace vardel
