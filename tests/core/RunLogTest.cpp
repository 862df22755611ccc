/*
 * Checks the exact bytes RunLog puts in its file, what it does while the file cannot be opened,
 * and how status reports turn into field texts and log entries. The log tests write through a
 * RunLog in a temporary folder under a clock fixed at one moment, then read the file back or ask
 * pendingCount how many entries are still held. Held entries live in the RunLog object and leave
 * with a later write, so two tests change what stands at the path between writes. The last test
 * joins both halves through a StatusReporter.
 */
#include "core/shell/RunLog.h"
#include "core/shell/StatusLine.h"

#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Binary mode keeps the log's "\r\n" as written. A file that cannot be opened reads as an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fourth value is the weekday, 2 for Tuesday, followed by 09:05:07. The one-digit hour, minute
// and second make the zero padding visible.
const LocalDateTime kTuesday{2012, 3, 13, 2, 9, 5, 7};
const std::string kRule(70, '-');

} // namespace

TEST(RunLog, LabelsPutEveryValueAtColumn21) {
    EXPECT_EQ(FormatLogLabel("Time:"), "Time:: " + std::string(13, ' '));
    EXPECT_EQ(FormatLogLabel("Module:").size(), 20u);
    EXPECT_EQ(FormatLogLabel("Message:"), "Message:: " + std::string(10, ' '));
    // This label has 20 characters, so with its ": " it reaches 22 and gets no padding; "Time:"
    // comes to 7 and needs 13 spaces.
    EXPECT_EQ(FormatLogLabel("A label of seventeen"), "A label of seventeen: ");
}

TEST(RunLog, HeaderOncePerRunThenTwoLinesPerEntry) {
    TempFolder folder;
    FixedClock clock(kTuesday);
    const std::string path = folder.file("run.Log");
    {
        // The first run must end before the second opens the same path: the header belongs to a
        // RunLog object, not to the file.
        RunLog log(path, clock);
        log.write("DisplayVardelData", "first");
        log.write("SaveKeysList", "");
    }
    RunLog secondRun(path, clock);
    // The two UTF-8 bytes of the accented letter are expected in the file as the single byte E9.
    secondRun.write("M", "caf\xC3\xA9");

    const std::string header =
        kRule + "\r\nNew Vardel(c) v5.00 program run,  Tuesday 13 March 2012\r\n" + kRule + "\r\n";
    const std::string time = FormatLogLabel("Time:") + "09:05:07, \r\n";
    EXPECT_EQ(readFile(path), header + time + FormatLogLabel("Module:") + "DisplayVardelData, " +
                                  FormatLogLabel("Message:") + "first\r\n" + time +
                                  FormatLogLabel("Module:") + "SaveKeysList, " + FormatLogLabel("Message:") +
                                  "\r\n" + header + time + FormatLogLabel("Module:") + "M, " +
                                  FormatLogLabel("Message:") + "caf\xE9\r\n");
}

TEST(RunLog, EntriesWaitWhileTheFileCannotBeOpenedAndGoOutWithTheNextWrite) {
    TempFolder folder;
    FixedClock clock(kTuesday);
    const std::string path = folder.file("missing/run.Log");
    RunLog log(path, clock);
    log.write("A", "one");
    EXPECT_EQ(log.pendingCount(), 1u);
    std::filesystem::create_directory(folder.file("missing"));
    log.write("B", "two");
    EXPECT_EQ(log.pendingCount(), 0u);
    const std::string text = readFile(path);
    EXPECT_EQ(text.find("New Vardel"), std::string::npos); // the header of this run was lost
    EXPECT_LT(text.find("A, "), text.find("B, "));
}

// The log's fixed name in a shared folder: a link or a FIFO planted there is neither followed
// nor waited on; the entries wait for a name that is a file.
TEST(RunLog, APlantedLinkOrFifoIsNeverWrittenThrough) {
    TempFolder folder;
    FixedClock clock(kTuesday);
    const std::string path = folder.file("run.Log");
    const std::string victim = folder.file("victim");
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, path);
    RunLog log(path, clock);
    log.write("A", "one");
    EXPECT_EQ(log.pendingCount(), 1u);
    EXPECT_EQ(readFile(victim), "precious");

    // This removes the link, not its target; mkfifo would fail with the name still taken.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    log.write("B", "two"); // returns at once although no one reads the FIFO
    EXPECT_EQ(log.pendingCount(), 2u);

    std::filesystem::remove(path);
    log.write("C", "three");
    EXPECT_EQ(log.pendingCount(), 0u);
    EXPECT_NE(readFile(path).find("three"), std::string::npos);
}

TEST(StatusLine, FieldTextsOfEachKind) {
    EXPECT_EQ(statusFieldTexts(StatusKind::Info, "hello").message, "Info: hello");
    // An empty info yields no message at all, while an empty error still shows its prefix.
    EXPECT_FALSE(statusFieldTexts(StatusKind::Info, "").message);
    EXPECT_EQ(statusFieldTexts(StatusKind::Error, "").message, "Error: ");
    EXPECT_FALSE(statusFieldTexts(StatusKind::Error, "x").count);
    // The noun goes by the text: "1" takes the singular, an empty text the plural, and "-1" just
    // the trailing space.
    const struct {
        const char* message;
        const char* shown;
    } counts[] = {
        {"0", "0 Records"}, {"1", "1 Record"}, {"12", "12 Records"}, {"", " Records"}, {"-1", "-1 "}};
    for (const auto& c : counts) {
        EXPECT_EQ(statusFieldTexts(StatusKind::RecordCount, c.message).count, c.shown);
    }
}

TEST(StatusLine, ErrorsReachTheRunLogBeforeTheReportReturns) {
    TempFolder folder;
    FixedClock clock(kTuesday);
    RunLog log(folder.file("run.Log"), clock);
    std::vector<StatusFieldTexts> shown;
    StatusReporter reporter(&log, [&](const StatusFieldTexts& texts) { shown.push_back(texts); });
    reporter.info("X", "fine");
    // Neither building the RunLog nor reporting an info creates the file; the error below does.
    EXPECT_FALSE(std::filesystem::exists(folder.file("run.Log")));
    reporter.error("CountRecords", "broken");
    EXPECT_NE(readFile(folder.file("run.Log")).find("CountRecords, "), std::string::npos);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].message, "Error: broken");
}
