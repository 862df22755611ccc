/*
 * Checks two band lookups, one by name and one by frequency text, against tables of input and
 * expected band name. Both lookups give a pointer that is null when nothing fits, and pickOf turns
 * that into a dash, so hits and misses share one comparison.
 */
#include "core/store/BandPlan.h"

#include <gtest/gtest.h>

#include <string>

using namespace vardel;

namespace {

std::string pickOf(const Band* band) {
    return band == nullptr ? std::string("-") : std::string(band->pickName);
}

} // namespace

TEST(BandPlan, NamesAreReadInAnyCaseAndEverySpelling) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"20m", "20 Metres"},
        {"70CM", "70 Centimetres"},
        {" 2190m ", "2190 Metres"},
        {"6cm", "5 Centimetres"},
        {"5cm", "5 Centimetres"},
        {"1.25cm", "1.2 Centimetres"},
        {"1.2cm", "1.2 Centimetres"},
        {"1.25m", "1.25 Metres"},
        {"2.5mm", "2.5 Millimetres"},
        {"20 Metres", "20 Metres"},
        {"4m", "4 Metres"},
        {"", "-"},
        {"21m", "-"},
        {"submm", "-"},
    };
    for (const auto& [name, pick] : cases) {
        EXPECT_EQ(pickOf(BandFromName(name)), pick) << name;
    }
}

// The upper edge 14.35 is still a hit and 14.3501 a miss.
TEST(BandPlan, FrequenciesFallInTheirBandEdgesIncluded) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"14.074", "20 Metres"},
        {"14.35", "20 Metres"},
        {"14.3501", "-"},
        {"0.1365", "2190 Metres"},
        {"5.3575", "60 Metres"},
        {"432.1", "70 Centimetres"},
        {"54", "6 Metres"},
        {"54.5", "5 Metres"},
        {"70.2", "4 Metres"},
        {"10368", "3 Centimetres"},
        {"abc", "-"},
        {"14.0x", "-"},
        {"", "-"},
        {" 7.1 ", "40 Metres"},
    };
    for (const auto& [mhz, pick] : cases) {
        EXPECT_EQ(pickOf(BandFromFrequencyText(mhz)), pick) << mhz;
    }
}
