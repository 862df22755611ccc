#pragma once

#include <string>
#include <vector>

namespace vardel {

class LogReader;
class Reporter;

struct PrintReportResult {
    bool written = false; // false when the file could not be created
    int printedCount = 0;
};

// Writes the print page for the contacts with these record numbers, in the order given:
// the head, the column titles, one table per contact and the tail, single-byte with CR LF.
// Characters one byte cannot hold are written as character references, so nothing is lost.
PrintReportResult WritePrintFile(LogReader& log, const std::string& path,
                                 const std::vector<std::string>& records, Reporter& reporter);

// One contact's block with its values put in; exposed for tests.
std::string ContactBlock(const std::string& callsign, const std::string& frequency,
                         const std::string& qslSent, const std::string& name, const std::string& location,
                         const std::string& time, const std::string& date);

} // namespace vardel
