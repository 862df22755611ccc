#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/Schema.h"
#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vardel;
using namespace vardel::testing;

TEST(OpenOtherDatabase, OnlyAnExistingLogOfThisVersionIsTaken) {
    LogFixture log;
    const std::string other = log.folder.file("other.Zep");
    const std::string old = log.folder.file("old.Zep");
    const std::string junk = log.folder.file("junk.Zep");
    const std::string missing = log.folder.file("missing.Zep");
    {
        RecordingReporter ignored;
        OpenDatabase(other, ignored);
        Database oldLog = OpenDatabase(old, ignored).database;
        oldLog.execute("UPDATE version SET revision='v4.00'");
    }
    std::ofstream(junk) << std::string(4096, 'x');

    struct Case {
        std::string file;
        bool taken;
        std::string error; // empty for none
        bool warned;
    };
    const Case cases[] = {
        {other, true, "", false},
        {missing, false, "Cannot open " + missing + ", could not get a database handle.", false},
        {log.folder.path().string(), false,
         "Cannot open " + log.folder.path().string() + ", could not get a database handle.", false},
        {junk, false, "Could not retrieve database version number from foreign database.", false},
        {old, false, "This is not a Vardel(c) v5.00 database, reopening the system default one.", true},
    };
    for (const Case& c : cases) {
        RecordingReporter reporter;
        std::vector<Requester> warnings;
        LogbookOn on(log.db, &reporter);
        const Logbook::OpenOther opened =
            on.logbook.openOther(c.file, [&](const Requester& warning) { warnings.push_back(warning); });
        EXPECT_EQ(opened.opened, c.taken) << c.file;
        // Never left without a log: the default one is open again when the other was refused.
        EXPECT_TRUE(on.logbook.isOpen()) << c.file;
        const std::vector<Report> errors = reporter.errors();
        ASSERT_EQ(errors.size(), c.error.empty() ? 0u : 1u) << c.file;
        if (!c.error.empty()) {
            EXPECT_EQ(errors[0], (Report{StatusKind::Error, "OpenOtherDatabase", c.error}));
        }
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u) << c.file;
        if (c.warned) {
            EXPECT_EQ(warnings[0].title, "Wrong database version");
            EXPECT_EQ(warnings[0].text, c.error);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing)); // never created by the attempt
}
