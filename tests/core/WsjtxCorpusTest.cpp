// The datagram fuzz target's check over its corpus (tests/core/fixtures/wsjtx/corpus/), so every
// input that once found a new path stays checked.
#include "../fuzz/WsjtxFuzzCheck.h"

#include "InterchangeTestLog.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(WsjtxCorpus, EveryDatagramIsReadWholeOrRefused) {
    const std::filesystem::path corpus =
        std::filesystem::path(VARDEL_CORE_TEST_DIR) / "fixtures" / "wsjtx" / "corpus";
    int files = 0;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.is_regular_file()) {
            ++files;
            const std::string bytes = vardel::testing::readBytes(entry.path().string());
            EXPECT_TRUE(vardel::fuzz::WsjtxDatagramHolds(bytes)) << entry.path();
            read += vardel::ReadWsjtxDatagram(bytes).message ? 1 : 0;
        }
    }
    EXPECT_GE(files, 10);
    EXPECT_GE(read, 9); // the seeds laid out by hand are messages, but for the wrong magic
}
