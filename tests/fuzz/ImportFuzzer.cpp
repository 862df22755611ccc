// libFuzzer target for the XML import: any bytes as an import file into an in-memory log.
#include "core/base/Reporter.h"
#include "core/interchange/XmlImport.h"
#include "core/storage/sqlite/Schema.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace vardel;

// Each input is written to a file named after the process, as the import job takes a path and not
// bytes. The job then fills a fresh in-memory database, and the run aborts unless the rows in the
// table number exactly what the import says it stored. An input that cannot be written is skipped.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const std::string path = "/dev/shm/vardel-fuzz-" + std::to_string(::getpid()) + ".xml";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    SilentReporter reporter;
    OpenDatabaseResult opened = OpenDatabase(":memory:", reporter);
    const ImportResult result = RunImportJob(opened.database, path, reporter);
    Statement count = opened.database.query("SELECT COUNT(*) FROM vardel");
    if (!count.next() || count.integer(0) != result.imported) {
        std::abort();
    }
    return 0;
}
