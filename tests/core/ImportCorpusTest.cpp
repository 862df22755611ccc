// The corpus a libFuzzer run of the import left behind (tests/core/fixtures/import/corpus/),
// run as an ordinary test: every file imports without a crash, what went in is what the rows
// say, and the log is left with no transaction open and nothing else changed.
#include "core/interchange/XmlImport.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vardel;
using namespace vardel::testing;

namespace {

const std::filesystem::path kCorpus =
    std::filesystem::path(VARDEL_CORE_TEST_DIR) / "fixtures" / "import" / "corpus";

std::string userdata(Database& db) {
    Statement rows = db.query("SELECT * FROM userdata");
    std::string text;
    while (rows.next()) {
        text += rows.text(0) + "|" + rows.text(1) + "|" + rows.text(2) + "\n";
    }
    return text;
}

} // namespace

TEST(ImportCorpus, EveryFileImportsWithoutHarm) {
    ASSERT_TRUE(std::filesystem::is_directory(kCorpus));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());

    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    db.execute("PRAGMA synchronous = OFF"); // hundreds of commits; the test needs no durability
    const std::string before = userdata(db);
    long long total = 0;
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        RecordingReporter reporter;
        const ImportResult result =
            RunImportJob(LogbookOn(db).logbook.importTarget(), file.string(), reporter);
        long long shownOkay = 0;
        for (const ImportRow& row : result.rows) {
            shownOkay += row.imported ? 1 : 0;
        }
        EXPECT_EQ(shownOkay, result.imported);
        EXPECT_EQ(result.imported + result.failed, result.processed);
        total += result.imported;
        EXPECT_EQ(contactCount(db), total);
        EXPECT_LE(reporter.reports.size(), 1u);
        ASSERT_TRUE(db.execute("BEGIN"));
        ASSERT_TRUE(db.execute("COMMIT"));
    }
    EXPECT_EQ(userdata(db), before);
}
