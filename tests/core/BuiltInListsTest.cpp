/*
 * Holds the built-in lists, the flag country codes and the image numbering to fixed values. The
 * parts depend on each other by position: a flag's image number is the first flag number plus the
 * place of its name in FlagNames, and the readability, strength, contact type and category
 * pictures follow in blocks as long as their lists. Adding, dropping or moving an entry in one of
 * these lists therefore shifts image numbers as well, and tests of both kinds have to change with
 * it.
 */
#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"
#include "core/store/ImageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

using namespace vardel;

TEST(BuiltInLists, ListsHaveTheirLengthsAndAnchorEntries) {
    EXPECT_EQ(ModeList.size(), 100u);
    EXPECT_EQ(ModeList.front(), "AM");
    EXPECT_EQ(ModeList[5], "CHIP128");
    EXPECT_EQ(ModeList[64], "THRB"); // the list keeps its own order, not the alphabet's
    EXPECT_EQ(ModeList[65], "THOR");
    EXPECT_EQ(ModeList[70], "WSPR");
    EXPECT_EQ(ModeList[71], "FT8");

    EXPECT_EQ(BandList.size(), 32u);
    EXPECT_EQ(BandList.front(), "2190 Metres");
    EXPECT_EQ(BandList[3], "160 Metres");
    EXPECT_EQ(BandList[18], "1.25 Metres");
    EXPECT_EQ(BandList[19], "70 Centimetres");
    EXPECT_EQ(BandList.back(), "1 Millimetres");

    EXPECT_EQ(CountryList.size(), 243u);
    EXPECT_EQ(CountryList.front(), "Afghanistan");
    EXPECT_EQ(CountryList[52], "Cote d'Ivoire");
    EXPECT_EQ(CountryList[166], "Palestinian Territory, Occupied");
    EXPECT_EQ(CountryList[181], "Saint Barth\u00e9lemy");
    EXPECT_EQ(CountryList[229], "United Kingdom");
    EXPECT_EQ(CountryList[238], "Virgin Islands, U.S");
    EXPECT_EQ(CountryList.back(), "Zambia");

    EXPECT_EQ(ReadabilityList.size(), 5u);
    EXPECT_EQ(ReadabilityList.back(), "5");
    EXPECT_EQ(StrengthList.size(), 9u);
    EXPECT_EQ(StrengthList.back(), "9");
    EXPECT_EQ(ContactTypeList.size(), 5u);
    EXPECT_EQ(ContactTypeList[2], "DX contact");
    EXPECT_EQ(ContactTypeList.back(), "Unknown other");
    EXPECT_EQ(CategoryList.size(), 10u);
    EXPECT_EQ(CategoryList.front(), "Amateur");
    EXPECT_EQ(CategoryList[6], "Police");
    EXPECT_EQ(CategoryList.back(), "Unknown");

    // A set keeps one copy of each text, so it comes out smaller than its list when an entry is
    // repeated. A repeat would leave a lookup by text with two possible positions.
    for (const auto& list :
         {std::span<const std::string_view>(ModeList), std::span<const std::string_view>(BandList),
          std::span<const std::string_view>(CountryList), std::span<const std::string_view>(CategoryList)}) {
        EXPECT_EQ(std::set<std::string_view>(list.begin(), list.end()).size(), list.size());
    }
}

TEST(BuiltInLists, FlagNamesDifferFromTheCountryListAtFourteenPlaces) {
    // The loop below reads both lists at the same index, so unequal lengths have to end the test
    // here.
    ASSERT_EQ(FlagNames.size(), CountryList.size());
    const std::map<int, std::string_view> expected = {
        {52, "Cote dIvoire"},
        {68, "Falkland Islands Malvinas"},
        {94, "Holy See Vatican City State"},
        {117, "Lao Peoples Democratic Republic"},
        {152, "Netherlands"},
        {153, "Netherlands Antilles"},
        {166, "Palestinian Territory Occupied"},
        {181, "Saint Barthelemy"},
        {182, "Saint Helena Ascension and Tristan da Cunha"},
        {190, "Sao Tome_and Principe"},
        {230, "United States"},
        {231, "United States Minor Outlying Islands"},
        {237, "Virgin Islands British"},
        {238, "Virgin Islands US"},
    };
    std::map<int, std::string_view> differing;
    for (std::size_t k = 0; k < FlagNames.size(); ++k) {
        if (FlagNames[k] != CountryList[k]) {
            differing[static_cast<int>(k)] = FlagNames[k];
        }
    }
    // Comparing whole maps catches a difference that is not expected as well as an expected one
    // that has gone.
    EXPECT_EQ(differing, expected);
    // The two swapped pairs are the pick list's order, and the flag list puts them back.
    EXPECT_EQ(CountryList[152], "Netherlands Antilles");
    EXPECT_EQ(CountryList[231], "United States");
    // The flag list is in plain character order throughout. The pick list is not: it has
    // "Netherlands Antilles" at 152 ahead of "Netherlands" at 153.
    EXPECT_TRUE(std::is_sorted(FlagNames.begin(), FlagNames.end()));
    EXPECT_FALSE(std::is_sorted(CountryList.begin(), CountryList.end()));
}

// A hit gives the zero-based position, so strength "9" is entry 8. Other case, a trailing blank or
// an empty text gives no value rather than a near match.
TEST(BuiltInLists, EntriesAreFoundOnlyByTheirExactText) {
    EXPECT_EQ(findListEntry(CategoryList, "Police"), 6);
    EXPECT_EQ(findListEntry(CategoryList, "police"), std::nullopt);
    EXPECT_EQ(findListEntry(CategoryList, "Police "), std::nullopt);
    EXPECT_EQ(findListEntry(ModeList, ""), std::nullopt);
    EXPECT_EQ(findListEntry(StrengthList, "9"), 8);
}

// The number is 56 plus the place in FlagNames: Netherlands is entry 152 there, and 56 + 152 =
// 208. A name without a flag gets the blank image 55, the number just below the first flag.
TEST(BuiltInCountryCodes, FlagPicturesFollowTheFlagNames) {
    const struct {
        std::string_view country;
        int image;
    } cases[] = {
        {"Afghanistan", 56},
        {"Cote dIvoire", 108},
        {"Cote d'Ivoire", kBlankImage}, // the pick list's spelling has no flag
        {"Netherlands", 208},
        {"Netherlands Antilles", 209},
        {"United States", 286},
        {"United States Minor Outlying Islands", 287},
        {"Virgin Islands, U.S", kBlankImage},
        {"Zambia", 298},
        {"netherlands", kBlankImage},
        {"Netherlands ", kBlankImage},
        {"", kBlankImage},
        {"Atlantis", kBlankImage},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flagImageNumber(c.country), c.image) << c.country;
    }
    EXPECT_EQ(kBlankImage, 55);
}

TEST(BuiltInCountryCodes, EveryFlagHasItsOwnTwoLetterCode) {
    std::set<std::string_view> seen;
    for (const FlagCountry& country : kFlagCountries) {
        // The name is streamed into the failure text because a wrong code alone would not tell
        // which country it belongs to.
        ASSERT_EQ(country.code.size(), 2u) << country.name;
        EXPECT_TRUE(std::all_of(country.code.begin(), country.code.end(), [](char c) {
            return c >= 'a' && c <= 'z';
        })) << country.name;
        // The second part of insert's result is false when the code was already in the set, which
        // is how two countries with one code show up.
        EXPECT_TRUE(seen.insert(country.code).second) << country.code << " twice";
    }
    const std::map<std::string_view, std::string_view> anchors = {
        {"Netherlands", "nl"},
        {"Netherlands Antilles", "an"},
        {"United States", "us"},
        {"United Kingdom", "gb"},
        {"Germany", "de"},
        {"Cote dIvoire", "ci"},
        {"Holy See Vatican City State", "va"},
        {"United States Minor Outlying Islands", "um"},
        {"Virgin Islands British", "vg"},
        {"Virgin Islands US", "vi"},
        {"Korea", "kr"},
        {"Congo", "cg"},
        {"Aland Islands", "ax"},
        {"Switzerland", "ch"},
    };
    for (const auto& [name, code] : anchors) {
        EXPECT_EQ(countryCode(name), code) << name;
    }
    // The pick list's spelling is unknown here too, and gives an empty code.
    EXPECT_EQ(countryCode("Cote d'Ivoire"), "");
}

TEST(BuiltInImageTable, EveryNumberHasAFileOfItsRolesSize) {
    const struct {
        int first, last, width, height;
    } roles[] = {
        {1, 20, 16, 16},  {21, 26, 32, 32},   {27, 27, 320, 80}, {28, 30, 16, 16},
        {31, 33, 32, 32}, {34, 34, 128, 128}, {35, 49, 32, 32},  {50, 327, 16, 16},
    };
    std::map<std::string, ImageFile> byPath;
    int checked = 0;
    // The ranges join without a gap from 1 to 327, and their sizes 20, 6, 1, 3, 3, 1, 15 and 278
    // add up to 327. The count checked after the loop relies on that, so a new image needs a range
    // here too.
    for (const auto& role : roles) {
        for (int number = role.first; number <= role.last; ++number, ++checked) {
            const std::string path = imageFilePath(number);
            // An empty path means the number has no file, and the test stops before it reads the
            // table at that number.
            ASSERT_FALSE(path.empty()) << number;
            const ImageFile& file = kImageTable[number];
            EXPECT_EQ(file.width, role.width) << number;
            EXPECT_EQ(file.height, role.height) << number;
            // A file shared by several numbers is described the same way each time.
            const auto [it, added] = byPath.emplace(path, file);
            EXPECT_TRUE(added || it->second == file) << number;
        }
    }
    EXPECT_EQ(checked, kImageCount);
    // Numbers start at 1, so 0 and 328 are the nearest ones outside the range.
    EXPECT_EQ(imageFilePath(0), "");
    EXPECT_EQ(imageFilePath(328), "");
    EXPECT_EQ(imageFilePath(208), "flags/nl.png");
    EXPECT_EQ(imageFilePath(56 + 242), "flags/zm.png");
}

TEST(BuiltInImageTable, OnlyTheListedNumbersShareAPicture) {
    const std::set<std::set<int>> expectedGroups = {
        {10, 28}, {26, 33, 36, 42, 46, 49}, {31, 38, 47}, {32, 37, 41, 45, 48}, {35, 40}};
    // Grouping by path finds sharing that nobody listed. Two or more numbers with an empty path
    // would also show up, as one unexpected group.
    std::map<std::string, std::set<int>> numbersByPath;
    for (int number = 1; number <= kImageCount; ++number) {
        numbersByPath[imageFilePath(number)].insert(number);
    }
    std::set<std::set<int>> groups;
    for (const auto& [path, numbers] : numbersByPath) {
        if (numbers.size() > 1) {
            groups.insert(numbers);
        }
    }
    EXPECT_EQ(groups, expectedGroups);
}

// Each block starts where the one before it ends: 56 + 243 flags = 299, + 5 = 304, + 9 = 313, + 5
// = 318, and the ten categories end at 327.
TEST(BuiltInImageTable, ListPicturesStartWhereTheirListsSayTheyDo) {
    EXPECT_EQ(kFirstFlagImage + static_cast<int>(FlagNames.size()), kFirstReadabilityImage);
    EXPECT_EQ(kFirstReadabilityImage, 299);
    EXPECT_EQ(kFirstStrengthImage, 304);
    EXPECT_EQ(kFirstContactTypeImage, 313);
    EXPECT_EQ(kFirstCategoryImage, 318);
    EXPECT_EQ(kFirstCategoryImage + static_cast<int>(CategoryList.size()) - 1, kImageCount);
    EXPECT_EQ(imageFilePath(kFirstCategoryImage + 3), "drawn/category-fireman.png");
    EXPECT_EQ(imageFilePath(kFirstContactTypeImage + 1), "drawn/type-competition.png");
    // Offsets count from zero, so the picture of strength 9 is at offset 8.
    EXPECT_EQ(imageFilePath(kFirstStrengthImage + 8), "drawn/strength-9.png");
}
