#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/interchange/XmlImport.h"

namespace vardel {

class ContactStore;
class CountryIndex;
class ImportTarget;

// An import under way, whatever the file's format: the window calls step() until it returns
// false, shows the rows and the progress after each step, and may cancel.
class ImportRun {
public:
    virtual ~ImportRun() = default;

    // Reads and imports a little more of the file; false once the import has ended.
    virtual bool step() = 0;
    virtual std::vector<ImportRow> takeRows() = 0;
    virtual long long processed() const = 0;
    virtual std::uint64_t bytesRead() const = 0;
    virtual std::uint64_t fileSize() const = 0;
    // True once contacts were committed; the list is searched again.
    virtual bool listNeedsRefresh() const = 0;
    // Stops early. An ADIF import keeps nothing of the file; the XML import keeps what went in.
    virtual void cancel() = 0;
    // The closing words the window shows; empty when it shows none.
    virtual std::string summary() const = 0;
    // True when nothing is committed before the run ends, so memory need not look for it between steps.
    virtual bool commitsOnlyAtTheEnd() const { return false; }
};

enum class ImportFormat { Xml, Adi, Adx };

// The format of a file from its first bytes, whatever its name: ADX is XML whose root is ADX;
// ADI shows an ADIF tag (<EOH>, <EOR> or <NAME:LENGTH>); anything else is this program's XML.
ImportFormat DetectImportFormat(std::string_view firstBytes);

struct ImportOptions {
    bool importDuplicates = false;
    std::string temporaryFolder; // where the ADIF import report goes; ends with a separator
    // How much of an ADIF file's contacts wait in memory for the commit at the end (a 1M-contact
    // file needs about 200 MB); the rest wait in a temporary table, which costs more time.
    std::size_t memoryStageBytes = std::size_t{256} * 1024 * 1024;
    // The country file: an ADIF record with neither DXCC nor COUNTRY gets them from its callsign
    // (null: left as the file has them).
    const CountryIndex* countries = nullptr;
};

struct ImportStart {
    ImportOutcome outcome = ImportOutcome::Cancelled;
    std::unique_ptr<ImportRun> run; // set only when the outcome is Imported
};

// Opens the file and starts the import its content calls for. `known` holds the log's contacts
// for the duplicate check (nullptr, or a store that does not hold them, reads them from the file).
ImportStart StartImport(ImportTarget& target, const ContactStore* known, const std::string& fileName,
                        const ImportOptions& options, Reporter& reporter);

} // namespace vardel
