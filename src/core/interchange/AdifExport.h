#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/interchange/XmlExport.h"

namespace vardel {

class LogReader;
class Reporter;

inline constexpr std::string_view kAdifModule = "ExportLogEntriesAdif";
inline constexpr std::string_view kAdifHeader =
    "Data exported via Vardel, version 5, written as ADIF version 1.00<eoh>";

// Writes every contact of the vardel table to an ADIF file (".Adif" added to a name without
// the extension "adif"), single-byte text with CR LF line ends: the program's 21 field lines
// with Qsl_Sent as "Y" or "N", then CALL, QSO_DATE and TIME_ON, which other logging programs
// need. A character one byte cannot hold is written "?", and the number of values that changed
// that way is reported. When the contacts cannot be read, that is reported as the XML export
// reports it and an older file of that name stays. Reports under "ExportLogEntriesAdif".
ExportResult ExportLogEntriesAdif(LogReader& log, std::string_view fileName, Reporter& reporter);
// The same as a writer the contacts are handed to (see ExportWriter); reads the operator's
// callsign from the log and creates the file.
std::unique_ptr<ExportWriter> StartAdifExport(LogReader& log, std::string_view fileName, Reporter& reporter,
                                              ExportResult& result);

inline constexpr std::string_view kAdifLocalTimes =
    "The times of this log are local times, but an ADIF file is read as UTC: correct them before you "
    "upload the file.";

// An ADIF file's times count as UTC. After an ADIF file was written from a log whose times are
// logged in local time, the status line says so (with the note about "?" values, if any).
void ReportLocalTimesInAdif(const ExportResult& result, bool timesInUtc, Reporter& reporter);

// The band as ADIF names it: the first of " Metres", " Centimetres", " Millimetres" that the
// band holds is replaced everywhere by "m", "cm" or "mm".
std::string adifBand(std::string_view band);

} // namespace vardel
