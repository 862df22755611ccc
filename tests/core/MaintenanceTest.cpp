#include "core/maintenance/DatabaseMaintenance.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "support/StorageAccess.h"

#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

TEST(Maintenance, BackupIsAWorkingCopyNamedAfterTheWeekday) {
    LogFixture log;
    log.add({{F::Callsign, "XX1AB"}});
    const std::string file = log.folder.file("log.Zep");
    const LocalDateTime monday{2026, 12, 14, 1, 10, 0, 0};
    EXPECT_EQ(BackupFileName(file, monday), file + ".Mon");
    EXPECT_EQ(BackupFileName(file, {2026, 12, 13, 0, 0, 0, 0}), file + ".Sun");

    ASSERT_TRUE(LogbookOn(file, &log.reporter).log().backup(monday)); // while the log is open
    log.add({{F::Callsign, "SECOND"}});
    ASSERT_TRUE(LogbookOn(file, &log.reporter).log().backup(monday)); // the same day replaces it
    EXPECT_EQ(log.reporter.reports.back(),
              (Report{StatusKind::Info, "BackupDatabase", "Database backed up to " + file + ".Mon"}));
    Database copy = Database::open(file + ".Mon");
    Statement count = copy.query("SELECT COUNT(*) FROM vardel");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.integer(0), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(log.folder.path()), {}), 2); // nothing beside
}

TEST(Maintenance, AFailedBackupSaysSoAndKeepsTheOldCopy) {
    LogFixture log;
    const std::string file = log.folder.file("log.Zep");
    const LocalDateTime tuesday{2026, 12, 15, 2, 10, 0, 0};
    std::filesystem::create_directory(file + ".Tue"); // the backup's name is taken by a folder
    EXPECT_FALSE(LogbookOn(file, &log.reporter).log().backup(tuesday));
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].message,
              file + " could not be backed up to disk, disk or program error.");
    EXPECT_TRUE(std::filesystem::is_directory(file + ".Tue"));
}

// The source is opened for reading only: a log that was moved away, deleted or replaced by
// something else is never created or copied over last week's good copy.
TEST(Maintenance, AMissingOrUnreadableLogIsNotBackedUp) {
    const LocalDateTime tuesday{2026, 12, 15, 2, 10, 0, 0};
    for (const std::string problem : {"missing", "empty", "junk", "folder"}) {
        TempFolder folder;
        const std::string file = folder.file("log.Zep");
        RecordingReporter reporter;
        // The log was open and then went away or was replaced behind the program's back.
        LogbookOn open(file, &reporter);
        std::filesystem::remove(file);
        if (problem == "empty") {
            std::ofstream{file};
        } else if (problem == "junk") {
            std::ofstream(file) << std::string(5000, 'j');
        } else if (problem == "folder") {
            std::filesystem::create_directory(file);
        }
        std::ofstream(file + ".Tue") << "last week's copy";
        EXPECT_FALSE(open.logbook.backup(tuesday)) << problem;
        EXPECT_EQ(reporter.reports, (std::vector<Report>{{StatusKind::Error, "BackupDatabase",
                                                          file + " could not be backed up to disk, disk or "
                                                                 "program error."}}))
            << problem;
        std::ifstream copy(file + ".Tue");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "last week's copy") << problem;
        EXPECT_EQ(std::filesystem::exists(file), problem != "missing") << problem;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}),
                  problem == "missing" ? 1 : 2)
            << problem;
    }
}

TEST(Maintenance, VersionOfALogAndOfForeignFiles) {
    LogFixture log;
    EXPECT_EQ(ReadDatabaseVersion(log.db), "v5.00");
    log.db.execute("UPDATE version SET revision='v4.00'");
    EXPECT_EQ(ReadDatabaseVersion(log.db), "v4.00");
    log.db.execute("DELETE FROM version");
    EXPECT_EQ(ReadDatabaseVersion(log.db), "");

    Database empty = Database::open(log.folder.file("other.Zep"));
    EXPECT_FALSE(ReadDatabaseVersion(empty));
    std::ofstream(log.folder.file("junk.Zep")) << std::string(3000, 'x');
    Database junk = Database::open(log.folder.file("junk.Zep"));
    EXPECT_FALSE(ReadDatabaseVersion(junk));
}
