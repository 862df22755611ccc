// The ADIF fuzz target's check over the handmade fixtures and the corpus a fuzz run left behind
// (tests/core/fixtures/adif/corpus/), so every input that once found a new path stays checked.
#include "../fuzz/AdifFuzzCheck.h"

#include "InterchangeTestLog.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VARDEL_CORE_TEST_DIR) / "fixtures" / "adif";

} // namespace

TEST(AdifCorpus, EveryInputReadsAlikeWholeAndInPieces) {
    int files = 0;
    for (const auto& folder : {kFixtures, kFixtures / "corpus"}) {
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                ++files;
                EXPECT_TRUE(vardel::fuzz::AdifReadsAlike(vardel::testing::readBytes(entry.path().string())))
                    << entry.path();
            }
        }
    }
    EXPECT_GE(files, 8);
}
