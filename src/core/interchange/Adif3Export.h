#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/interchange/XmlExport.h"

namespace vardel {

class LogReader;
class Reporter;

inline constexpr std::string_view kAdif3Module = "ExportLogEntriesAdif3";
inline constexpr std::string_view kAdif3Version = "3.1.4";

enum class Adif3Format { Adi, Adx };

// Writes every contact for other logging programs and services, as ADIF 3 (".adi" or ".adx" added
// to a name without that extension): a header with ADIF_VER, PROGRAMID, PROGRAMVERSION,
// CREATED_TIMESTAMP (`createdUtc`, "YYYYMMDD HHMMSS") and the user-defined fields the log
// declares; then per contact the fields its columns give (see AdifFromColumns), where a kept
// field of the same name stands in for the column's rendering, and every other kept field. Text is
// UTF-8: in ADI lengths count bytes; in ADX a value outside ASCII goes to the field's _INTL twin
// where ADIF has one, other programs' fields are APP elements and the user-defined ones USERDEF
// elements. Times are written as the log holds them. Reports under "ExportLogEntriesAdif3".
// With `include`, only the contacts whose record number it takes are written.
ExportResult ExportAdif3(LogReader& log, std::string_view fileName, Adif3Format format,
                         std::string_view createdUtc, Reporter& reporter,
                         const std::function<bool(std::int64_t record)>& include = {});
// The same as a writer the contacts are handed to (see ExportWriter); reads the declared fields
// from the log and creates the file.
std::unique_ptr<ExportWriter> StartAdif3Export(LogReader& log, std::string_view fileName, Adif3Format format,
                                               std::string_view createdUtc, Reporter& reporter,
                                               ExportResult& result,
                                               const std::function<bool(std::int64_t record)>& include = {});

} // namespace vardel
