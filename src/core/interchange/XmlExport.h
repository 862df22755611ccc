#pragma once

#include "core/base/ProgramName.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vardel {

class ContactSink;
class LogReader;
class Reporter;

// What the window side shows before an export: the save requester of the export command.
// The proposed file is FileLocations::exportBaseName.
inline constexpr std::string_view kExportModule = "ExportLogEntries";
inline constexpr std::string_view kExportRequesterTitle = "Export file to";
inline constexpr std::string_view kExportPatterns =
    "XML (*.xml)|*.xml|ADIF (*.adif)|*.adif|ADIF 3 (*.adi)|*.adi|ADIF 3 XML (*.adx)|*.adx";
inline constexpr int kExportPatternXml = 0;
inline constexpr int kExportPatternAdif = 1;
inline constexpr int kExportPatternAdif3 = 2;
inline constexpr int kExportPatternAdx = 3;

inline constexpr std::string_view kQslCardModule = "ExportQslCard";

// The export's requester was cancelled, or the export was cancelled while it wrote.
inline constexpr std::string_view kExportCancelled = "User cancelled the " VARDEL_TITLE "export process.";
// Every export says this when its contacts cannot be read.
inline constexpr std::string_view kExportQueryFailed = "The database query has failed to retrieve any data.";
inline constexpr std::string_view kQslCardFolderTitle = "Export QSL card to";

enum class ExportOutcome {
    Written,        // the file is in place
    NoContacts,     // nothing to write, so no file (and an older file of that name is untouched)
    Cancelled,      // the requester was cancelled, or no row was selected
    QueryFailed,    // the contacts could not be read
    FileNotWritten, // the file could not be created or written; an older one is untouched
    NotExported,    // a pattern the export does not know
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::NotExported;
    std::string fileName;          // the file written, with the extension the export gave it
    long long contacts = 0;        // contacts written
    std::size_t changedValues = 0; // ADIF only: values in which "?" stands for a character
};

// The answer of the export command's save requester: the file name (empty when cancelled)
// and the index of the pattern selected.
struct ExportChoice {
    std::string fileName;
    int pattern = kExportPatternXml;
    std::string createdUtc; // "YYYYMMDD HHMMSS": the ADIF 3 header's CREATED_TIMESTAMP
};

// One export file being written: the contacts read from the log go to contacts(), then finish()
// writes the file's end and puts the file in place. Reading the log and writing the file may
// thus happen on different threads; the writer itself touches neither the log nor a window.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    // Whether the contacts are to come in record order, each with its kept fields.
    virtual bool wantsKeptFields() const = 0;
    virtual ContactSink& contacts() = 0;
    // Ends the file and reports the outcome; with readFailed (the contacts could not all be read)
    // no file is put in place. Destroying a writer without finish() leaves no file either.
    virtual ExportResult finish(bool readFailed, Reporter& reporter) = 0;
};

// The first part of an export, on the thread that reads the log: what the file needs from the
// log before its contacts, and the file created. Nothing when nothing is to be written; `result`
// then says why, reported already. An empty file name reports the cancel.
std::unique_ptr<ExportWriter> StartExport(LogReader& log, const ExportChoice& choice, Reporter& reporter,
                                          ExportResult& result);
std::unique_ptr<ExportWriter> StartXmlExport(std::string_view fileName, ExportResult& result);

// Hands every contact of the log to the writer and finishes it; `early` when there is none.
ExportResult WriteWholeExport(LogReader& log, std::unique_ptr<ExportWriter> writer, const ExportResult& early,
                              Reporter& reporter);

// The export command after its requester: an empty name reports the cancel, pattern 0 writes
// the XML export file, pattern 1 the ADIF file, 2 and 3 the ADIF 3 files (ADI and ADX), any other
// pattern does nothing.
ExportResult ExportLogEntries(LogReader& log, const ExportChoice& choice, Reporter& reporter);

// Writes every contact of the vardel table to an XML export file (".xml" added to a name
// without that extension). Reports under "ExportLogEntries".
ExportResult ExportLogEntriesXml(LogReader& log, std::string_view fileName, Reporter& reporter);

// The row selected in the contact list, as the list shows it.
struct QslCardSelection {
    std::string record;   // the "Record" column
    std::string callsign; // the "Callsign" column
};

// The QSL card command: with no row selected it reports so; otherwise it asks chooseFolder
// for the folder (empty text when cancelled) and writes that contact's QSL card file there,
// named after the callsign. Reports under "ExportQslCard".
ExportResult ExportQslCard(LogReader& log, const std::optional<QslCardSelection>& selection,
                           const std::function<std::string()>& chooseFolder, Reporter& reporter);

// The QSL card file for a callsign in a folder: folder + callsign + ".qsl". Every character a
// file name cannot hold (on this system or on the systems cards are passed to) becomes "_",
// and so does an empty callsign; `changed` tells whether that happened.
std::string qslCardFileName(std::string_view folder, std::string_view callsign, bool* changed = nullptr);

// One child element of an item as the export lays it out (4 spaces of indentation, value lines
// at 6, CR LF): an empty value as an empty-element tag, whitespace normalised, & < >
// escaped. `value` must be valid UTF-8; characters XML 1.0 cannot carry are written as "?".
void appendXmlValueElement(std::string& out, std::string_view name, std::string_view value);

} // namespace vardel
