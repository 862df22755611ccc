#include "core/base/OutputFile.h"

#include "InterchangeTestLog.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

using namespace vardel;
using namespace vardel::testing;

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string target = folder.file("export.xml");
};

TEST_F(OutputFileTest, ReplacesTheTargetWholeAndLeavesNothingBeside) {
    writeBytes(target, "old");
    ASSERT_TRUE(WriteWholeFile(target, "new contents"));
    EXPECT_EQ(readBytes(target), "new contents");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"export.xml"}));
}

TEST_F(OutputFileTest, TheTemporaryNameIsShortAndTheSameForATarget) {
    const std::string temporary = TemporaryPathFor(target);
    EXPECT_EQ(temporary, TemporaryPathFor(target));
    EXPECT_NE(temporary, TemporaryPathFor(folder.file("other.xml")));
    EXPECT_EQ(std::filesystem::path(temporary).parent_path(), folder.path());

    // What a killed export left (here 1 MB) is gone after the next export to that target.
    writeBytes(temporary, std::string(1 << 20, 'x'));
    ASSERT_TRUE(WriteWholeFile(target, "done"));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"export.xml"}));

    // The longest name a folder holds still works: nothing is appended to it.
    const std::string longest = folder.file(std::string(251, 'n') + ".xml");
    ASSERT_TRUE(WriteWholeFile(longest, "long"));
    EXPECT_EQ(readBytes(longest), "long");
}

// Two programs writing the same target at once share the temporary name: the one whose file
// was taken over fails rather than putting the other's unfinished file in place.
TEST_F(OutputFileTest, AWriteWhoseFileWasTakenOverFails) {
    writeBytes(target, "old");
    OutputFile first;
    ASSERT_TRUE(first.create(target));
    first.buffer() = "first";
    OutputFile second;
    ASSERT_TRUE(second.create(target));
    second.buffer() = "second";
    EXPECT_FALSE(first.commit());
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_TRUE(second.commit());
    EXPECT_EQ(readBytes(target), "second");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"export.xml"}));
}

TEST_F(OutputFileTest, APlantedLinkIsReplacedNotWrittenThrough) {
    const std::string victim = folder.file("victim");
    writeBytes(victim, "precious");
    std::filesystem::create_symlink(victim, target);
    std::filesystem::create_symlink(victim, TemporaryPathFor(target));
    ASSERT_TRUE(WriteWholeFile(target, "page"));
    EXPECT_EQ(readBytes(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readBytes(target), "page");
}

TEST_F(OutputFileTest, WhatIsNotAFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    EXPECT_FALSE(WriteWholeFile(target, "x")); // would block on a reader if it were opened
    EXPECT_FALSE(IsFileOrMissing(target));
    EXPECT_FALSE(IsFileOrMissing("/dev/null"));
    EXPECT_FALSE(IsFileOrMissing(folder.path().string()));
    EXPECT_TRUE(IsFileOrMissing(folder.file("missing")));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"export.xml"}));
}

// Each way a write can fail leaves the old file as it was and nothing beside it.
TEST_F(OutputFileTest, AFailedWriteKeepsTheOldFile) {
    writeBytes(target, "old");
    const std::string big(64 * 1024, 'b');

    // A full disk, as a file-size limit makes write() see it.
    EXPECT_EQ(
        RunInChild(ChildConditions::fullDisk(4096), [&] { return WriteWholeFile(target, big) ? 1 : 0; }), 0);

    // A folder the user may not write to.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(
        RunInChild(ChildConditions::unprivilegedUser(), [&] { return WriteWholeFile(target, big) ? 1 : 0; }),
        0);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    // A rename that is refused: the name became a folder while the file was written.
    OutputFile file;
    ASSERT_TRUE(file.create(folder.file("taken")));
    file.buffer() = big;
    std::filesystem::create_directories(folder.path() / "taken" / "inside");
    EXPECT_FALSE(file.commit());

    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"export.xml", "taken"}));
}

} // namespace
