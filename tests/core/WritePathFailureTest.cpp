// Every path that writes a file the user asked for, made to fail the ways a machine fails: the
// file then holds exactly what the user was told, which is the old contents.
#include "core/contacts/MultiAdd.h"
#include "core/interchange/AdifExport.h"
#include "core/interchange/XmlExport.h"
#include "core/logbook/Logbook.h"
#include "core/maintenance/DatabaseMaintenance.h"
#include "core/printing/PrintReport.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "support/StorageAccess.h"

#include "InterchangeTestLog.h"
#include "support/ChildProcess.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vardel;
using namespace vardel::testing;

namespace {

// The weekday, 1 for Monday, is what matters here: the backup's file name ends in ".Mon".
constexpr LocalDateTime kMonday{2026, 12, 14, 1, 10, 0, 0};

// One row for each kind of file. The members are plain function pointers, so the lambdas in the
// table can capture nothing and take the folder and reporter as arguments.
struct WritePath {
    const char* name;
    // Names the file the write replaces. SetUp puts the old contents there, so it must agree with
    // the name the writer chooses.
    std::string (*target)(const TempFolder& folder);
    // Writes into the folder; true when the user is told the file was written. A failure must
    // also reach the reporter.
    bool (*write)(const TempFolder& folder, RecordingReporter& reporter);
};

std::string logFile(const TempFolder& folder) {
    return folder.file("log.Zep");
}

// True when the user would believe the file was written: it was, or no error said otherwise.
bool claimsWritten(bool written, const RecordingReporter& reporter) {
    // A failed write without an error counts as a claim of success. The failure tests expect no
    // claim, so a silent failure makes them fail too.
    return written || reporter.errors().empty();
}

const WritePath kWritePaths[] = {
    {"XmlExport", [](const TempFolder& f) { return f.file("out.xml"); },
     [](const TempFolder& f, RecordingReporter& r) {
         // The database is opened inside the writer, so the connection belongs to the process that
         // does the writing and is not carried over from the parent.
         Database db = Database::open(logFile(f));
         return claimsWritten(ExportLogEntriesXml(LogbookOn(db).log(), f.file("out.xml"), r).outcome ==
                                  ExportOutcome::Written,
                              r);
     }},
    {"AdifExport", [](const TempFolder& f) { return f.file("out.Adif"); },
     [](const TempFolder& f, RecordingReporter& r) {
         Database db = Database::open(logFile(f));
         return claimsWritten(ExportLogEntriesAdif(LogbookOn(db).log(), f.file("out.Adif"), r).outcome ==
                                  ExportOutcome::Written,
                              r);
     }},
    {"QslCard", [](const TempFolder& f) { return f.file("XX7.qsl"); },
     [](const TempFolder& f, RecordingReporter& r) {
         Database db = Database::open(logFile(f));
         // The card's file name comes from the call sign, and the callback supplies the folder to
         // put it in. XX7 is one of the twenty contacts SetUp adds.
         const ExportResult result = ExportQslCard(
             LogbookOn(db).log(), QslCardSelection{"7", "XX7"}, [&] { return f.path().string(); }, r);
         return claimsWritten(result.outcome == ExportOutcome::Written, r);
     }},
    {"PrintPage", [](const TempFolder& f) { return f.file("page.Htm"); },
     [](const TempFolder& f, RecordingReporter& r) {
         Database db = Database::open(logFile(f));
         return claimsWritten(
             WritePrintFile(LogbookOn(db).log(), f.file("page.Htm"), {"1", "2", "3", "4", "5"}, r).written,
             r);
     }},
    {"ListFile", [](const TempFolder& f) { return f.file("lines.txt"); },
     [](const TempFolder& f, RecordingReporter&) {
         // This writer takes no reporter, so its own result is the whole claim. The 200 lines of
         // 23 characters come to 4600 bytes, far above the 300 the success test asks for.
         return WriteMultiAddFile(f.file("lines.txt"),
                                  std::vector<std::string>(200, "XX1AB/14.205/SSB/5/9/Hi"));
     }},
    {"Backup", [](const TempFolder& f) { return logFile(f) + ".Mon"; },
     [](const TempFolder& f, RecordingReporter& r) {
         // This path opens the log through Logbook itself, because the backup is made of the log
         // that is open. The copy lands beside the log, under the name the target function gives.
         Logbook logbook(r);
         logbook.openDefault(logFile(f));
         return claimsWritten(logbook.backup(kMonday), r);
     }},
};

class WritePathFailure : public ::testing::TestWithParam<WritePath> {
protected:
    void SetUp() override {
        // Twenty contacts are committed before the target is written, so the writers have enough
        // to export and find it on their own connections.
        Database db = openTestLog(logFile(folder));
        Transaction contacts(db);
        for (int i = 0; i < 20; ++i) {
            addContact(db, sampleContact("XX" + std::to_string(i + 1)));
        }
        ASSERT_TRUE(contacts.commit());
        // The target exists before the write under test, so each path is tested as a replacement.
        // The listing is taken afterwards and includes it, so a temporary file left behind shows
        // up as a difference.
        writeBytes(GetParam().target(folder), kOld);
        before = filesIn(folder.path());
    }
    // Runs the write under conditions the test process must not take on itself. The result is 1
    // when the user would believe the file was written and 0 when the failure was reported. The
    // reporter is made in the child, so its errors come back only through that number.
    int writeInChild(const ChildConditions& conditions) {
        return RunInChild(conditions, [this] {
            RecordingReporter reporter;
            return GetParam().write(folder, reporter) ? 1 : 0;
        });
    }
    // Checks both halves of a clean failure: the old bytes are intact and no file was added or
    // lost.
    void expectOldFileOnly() {
        EXPECT_EQ(readBytes(GetParam().target(folder)), kOld);
        EXPECT_EQ(filesIn(folder.path()), before);
    }

    static constexpr std::string_view kOld = "last week's file";
    TempFolder folder;
    std::vector<std::string> before;
};

TEST_P(WritePathFailure, WritesWhenNothingFails) {
    RecordingReporter reporter;
    ASSERT_TRUE(GetParam().write(folder, reporter));
    // The old contents are just 16 bytes, so a size above 300 shows that the file was really
    // replaced.
    EXPECT_GT(readBytes(GetParam().target(folder)).size(), 300u);
    EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_P(WritePathFailure, AFullDiskKeepsTheOldFile) {
    EXPECT_EQ(writeInChild(ChildConditions::fullDisk(256)), 0);
    expectOldFileOnly();
}

TEST_P(WritePathFailure, AFolderWithoutWritePermissionKeepsTheOldFile) {
    // Permission bits do not stop root, so removing this one has an effect only because the child
    // runs as an unprivileged user.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(writeInChild(ChildConditions::unprivilegedUser()), 0);
    // The bit is put back once the child is done; without it an ordinary user could not delete the
    // folder's files afterwards.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    expectOldFileOnly();
}

// In a folder every user may write to but with the sticky bit, a user may create files but not
// rename over another user's file: the rename alone is refused.
TEST_P(WritePathFailure, ARefusedRenameKeepsTheOldFile) {
    // Only root can start a child as a different user. Run by one ordinary user, the child would
    // own the old file and its rename would be allowed.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a second user to own the old file";
    }
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    EXPECT_EQ(writeInChild(ChildConditions::unprivilegedUser()), 0);
    expectOldFileOnly();
}

// The row's name becomes the suffix of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EachPath, WritePathFailure, ::testing::ValuesIn(kWritePaths),
                         [](const ::testing::TestParamInfo<WritePath>& info) { return info.param.name; });

} // namespace
