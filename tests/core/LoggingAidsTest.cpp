/*
 * Tests for the logging aids: reading a country file, resolving a callsign to an entity, locator
 * and beam arithmetic, bands from typed frequencies, and the worked-before index. The country
 * tests parse text into CountryData, move it into a CountryIndex and ask that index, first with a
 * small made-up file and then, where one is installed, with the real one. The worked-before tests
 * write contacts to a LogFixture database, bring a ContactStore up to date with LoadStore or
 * SyncStore, and then call update on the index. That order matters, because neither the store nor
 * the index sees a write until its own step has run.
 */
#include "core/contacts/LoggingAids.h"
#include "core/contacts/CountryFile.h"
#include "core/contacts/EntityCountries.h"
#include "core/contacts/Maidenhead.h"
#include "core/contacts/WorkedBefore.h"
#include "core/store/ContactStore.h"

#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Three entities in the file's own layout: a header of eight fields, then prefixes and '='
// callsigns over several lines up to ';'. Longitudes are written west-positive, offsets with the
// file's sign.
constexpr std::string_view kSmallCountryFile =
    "Alpha Land:               14:  27:  EU:   52.00:     1.00:     0.0:  AL:\n"
    "    AL,AL7(15)[28],AL77{AF}<10.0/-20.0>~-3.0~,=AL1XYZ(40)[90]{SA},\n"
    "    =AL1ABC/P;\n"
    "Beta Isles:               33:  36:  AF:   28.32:    15.85:    -1.0:  *BL8:\n"
    "    BL8,BL,=AL2QQ;\n"
    "\n"
    "Gamma Reach:              05:  08:  NA:   37.60:    91.87:     5.0:  GR:\n"
    "    GR,GR9(3),=GR1ABC/BL8;\n";

// Uses EXPECT because gtest's ASSERT macros return without a value and so need a void function. If
// parsing fails the index is built from empty data, so the calling test goes on and fails on its
// answers instead of dereferencing an empty optional.
CountryIndex smallIndex() {
    CountryFileRead read = ParseCountryFile(kSmallCountryFile);
    EXPECT_TRUE(read.data) << read.errorLine << ": " << read.error;
    return CountryIndex(read.data ? std::move(*read.data) : CountryData{});
}

// Folds the possible answers into one text, so a table row can expect "(none)" or "(maritime)" as
// easily as a name. The entity pointer is followed only for Kind::Entity, since the two mobile
// kinds return before it is touched.
std::string entityOf(const CountryIndex& index, std::string_view call) {
    const auto found = index.resolve(call);
    if (!found) {
        return "(none)";
    }
    switch (found->kind) {
    case CallsignCountry::Kind::MaritimeMobile:
        return "(maritime)";
    case CallsignCountry::Kind::AeronauticalMobile:
        return "(aeronautical)";
    case CallsignCountry::Kind::Entity:
        break;
    }
    return found->entity->name;
}

} // namespace

// Signs turn over on reading: the file's longitude 1.00 becomes -1.0, and its offset -1.0 becomes
// 1.0. The overrides on AL77 turn over in the same way, so <10.0/-20.0> gives longitude 20.0 and
// ~-3.0~ gives 3.0.
TEST(CountryFile, ReadsEntitiesAliasesOverridesAndMarks) {
    const CountryFileRead read = ParseCountryFile(kSmallCountryFile);
    ASSERT_TRUE(read.data) << read.error;
    const CountryData& data = *read.data;
    // An ASSERT, because the lines below index into the list and would read past its end if an
    // entity were missing.
    ASSERT_EQ(data.entities.size(), 3u);
    const CountryEntity& alpha = data.entities[0];
    EXPECT_EQ(alpha.name, "Alpha Land");
    EXPECT_EQ(alpha.cqZone, 14);
    EXPECT_EQ(alpha.ituZone, 27);
    EXPECT_EQ(alpha.continent, "EU");
    EXPECT_DOUBLE_EQ(alpha.latitude, 52.0);
    EXPECT_DOUBLE_EQ(alpha.longitude, -1.0); // west positive in the file
    EXPECT_FALSE(alpha.marked);
    EXPECT_EQ(data.entities[1].primaryPrefix, "BL8");
    // The '*' before BL8 sets the mark and is not kept in the prefix, as the line above checks.
    EXPECT_TRUE(data.entities[1].marked);
    EXPECT_DOUBLE_EQ(data.entities[1].utcOffset, 1.0);
    EXPECT_DOUBLE_EQ(data.entities[2].utcOffset, -5.0);

    // Aliases of the three entities stand in one flat list in file order: 5 for Alpha Land, 3 for
    // Beta Isles and 3 for Gamma Reach. Positions 0 to 4 are therefore Alpha Land's, and position
    // 6 is BL.
    ASSERT_EQ(data.aliases.size(), 11u);
    const CountryAlias& al77 = data.aliases[2];
    EXPECT_EQ(al77.text, "AL77");
    EXPECT_FALSE(al77.exact);
    EXPECT_EQ(al77.continent, "AF");
    EXPECT_EQ(al77.latitude, 10.0);
    EXPECT_EQ(al77.longitude, 20.0);
    EXPECT_EQ(al77.utcOffset, 3.0);
    const CountryAlias& exact = data.aliases[3];
    EXPECT_EQ(exact.text, "AL1XYZ");
    EXPECT_TRUE(exact.exact);
    EXPECT_EQ(exact.cqZone, 40);
    EXPECT_EQ(exact.ituZone, 90);
    EXPECT_EQ(data.aliases[4].text, "AL1ABC/P"); // an alias continued on the next line
    // An alias refers to its entity by position in the entities list, so 1 means Beta Isles.
    EXPECT_EQ(data.aliases[6].entity, 1);
}

TEST(CountryFile, AMalformedFileIsRefusedWithItsLine) {
    const std::string header = "Alpha Land:   14:  27:  EU:   52.00:     1.00:     0.0:  AL:\n";
    const struct {
        std::string text;
        int line;
        std::string_view says;
    } cases[] = {
        {"", 1, "no entity"},
        {"Alpha Land:   14:  27:  EU:   52.00:     1.00:     0.0\n    AL;\n", 1, "eight fields"},
        {"\n\nAlpha Land:   99:  27:  EU:   52.00:     1.00:     0.0:  AL:\n    AL;\n", 3, "CQ zone"},
        {"Alpha Land:   14:  0:  EU:   52.00:     1.00:     0.0:  AL:\n    AL;\n", 1, "ITU zone"},
        {"Alpha Land:   14:  27:  XX:   52.00:     1.00:     0.0:  AL:\n    AL;\n", 1, "continent"},
        {"Alpha Land:   14:  27:  EU:   north:     1.00:     0.0:  AL:\n    AL;\n", 1, "latitude"},
        {"Alpha Land:   14:  27:  EU:   52.00:     1.00:     0.0:  AL:  extra\n    AL;\n", 1, "after"},
        {header + "    AL,\n    AL2", 3, "do not end with ';'"},
        {header + "    AL,,AL2;\n", 2, "empty"},
        {header + "    AL,AL2(14;\n", 2, "without closing"},
        {header + "    AL,\n    AL2(x);\n", 3, "CQ zone"},
        {header + "    AL2{XY};\n", 2, "continent"},
        {header + "    AL2<1.0>;\n", 2, "position"},
        {header + "    AL2!;\n", 2, "unknown mark"},
        {header + "    AL; stray\n", 2, "after the ';'"},
    };
    for (const auto& c : cases) {
        const CountryFileRead read = ParseCountryFile(c.text);
        EXPECT_FALSE(read.data) << c.text;
        EXPECT_EQ(read.errorLine, c.line) << c.text << read.error;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.text << " -> " << read.error;
    }
    const CountryFileRead missing = ReadCountryFile("/nonexistent/cty.dat");
    EXPECT_FALSE(missing.data);
    EXPECT_EQ(missing.errorLine, 0);
}

// Rows go from the plain cases to the portable forms. Lookup ignores case and surrounding spaces.
// An exact entry is tried with its suffix still on, which is why GR1ABC/BL8 stays with Gamma Reach
// while GR1AA/BL8 goes to Beta Isles. A zone written on the alias replaces the header's: AL7(15)
// gives 15 where AL gives 14.
TEST(CountryIndex, ExactCallsFirstThenTheLongestPrefixAndThePortableForms) {
    const CountryIndex index = smallIndex();
    const struct {
        std::string_view call;
        std::string_view entity;
        int cq;
    } cases[] = {
        {"AL1AA", "Alpha Land", 14},
        {"al1aa", "Alpha Land", 14},
        {" AL7AA ", "Alpha Land", 15},    // the longer prefix with its own zone
        {"AL2QQ", "Beta Isles", 33},      // an exact call wins over its prefix AL
        {"AL2QQ/P", "Beta Isles", 33},    // ... and still after its portable suffix
        {"AL1XYZ", "Alpha Land", 40},     // exact call with its own zone
        {"AL1ABC/P", "Alpha Land", 14},   // an exact entry with its suffix
        {"GR1ABC/BL8", "Gamma Reach", 5}, // an exact entry beats the location rule
        {"GR1AA/BL8", "Beta Isles", 33},  // call/location
        {"BL8/GR1AA", "Beta Isles", 33},  // location/call
        {"BL8/GR1AA/QRP", "Beta Isles", 33},
        {"GR1AA/P", "Gamma Reach", 5},
        {"GR1AA/M", "Gamma Reach", 5},
        {"GR1AA/QRP", "Gamma Reach", 5},
        {"GR1AA/9", "Gamma Reach", 3}, // the area number moves the call to GR9
        {"GR1AA/MM", "(maritime)", 0},
        {"GR1AA/AM", "(aeronautical)", 0},
        {"ZZ1AA", "(none)", 0},
        {"", "(none)", 0},
        {"/", "(none)", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entityOf(index, c.call), c.entity) << c.call;
        const auto found = index.resolve(c.call);
        // Mobile answers carry no entity, so their zone is not compared and the 0 in those rows is
        // only a filler.
        if (found && found->entity != nullptr) {
            EXPECT_EQ(found->cqZone, c.cq) << c.call;
        }
    }
    // AL, AL7 and AL77 all begin this call and the longest decides. Its own continent and position
    // replace the header's EU and 1 W.
    const auto al77 = index.resolve("AL77X");
    ASSERT_TRUE(al77);
    EXPECT_EQ(al77->continent, "AF");
    EXPECT_EQ(al77->longitude, 20.0);
    EXPECT_EQ(al77->matched, "AL77");
    EXPECT_EQ(index.resolve("AL1XYZ")->continent, "SA");
}

// Uses the installed country file, so it skips on a machine without one. Expectations depend on
// that file's contents and can need changing when the file is updated.
TEST(CountryIndex, RealCallsignsResolveAsTheInstalledFileSays) {
    const std::string path(kCountryFilePath);
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "hamradio-files is not installed";
    }
    const CountryFileRead read = ReadCountryFile(path);
    ASSERT_TRUE(read.data) << read.errorLine << ": " << read.error;
    // Checked before the next line moves the data out, after which the list in read must not be
    // relied on.
    EXPECT_GT(read.data->entities.size(), 300u);
    const CountryIndex index(std::move(*read.data));
    // Each row is stated by the file: the header of the named entity lists the prefix that decides.
    const struct {
        std::string_view call;
        std::string_view entity;
        std::string_view continent;
    } cases[] = {
        {"G4ABC", "England", "EU"},
        {"GM3ABC", "Scotland", "EU"},
        {"DL1ABC/P", "Fed. Rep. of Germany", "EU"},
        {"JA1ABC", "Japan", "AS"},
        {"4X1AB", "Israel", "AS"},
        {"PY2ABC/M", "Brazil", "SA"},
        {"EA8/G4ABC", "Canary Islands", "AF"},
        {"G4ABC/EA8", "Canary Islands", "AF"},
        {"KH6/W9ABC", "Hawaii", "OC"},
        {"W9ABC/KH6", "Hawaii", "OC"},
        {"W9ABC", "United States of America", "NA"},
        {"UA3ABC", "European Russia", "EU"},
        {"UA3ABC/9", "Asiatic Russia", "AS"},
        {"VK2ABC/QRP", "Australia", "OC"},
        {"ZS6ABC", "South Africa", "AF"},
        {"4U1ITU", "ITU HQ", "EU"},
    };
    for (const auto& c : cases) {
        const auto found = index.resolve(c.call);
        ASSERT_TRUE(found && found->entity) << c.call;
        EXPECT_EQ(found->entity->name, c.entity) << c.call;
        EXPECT_EQ(found->continent, c.continent) << c.call;
    }
    // Every entity the file has either maps to a country of the form's list or is one the list
    // has no country for.
    int mapped = 0;
    // An entity with no country yields nullopt and adds 0. The total is a lower bound rather than
    // an exact number, so the installed file may gain or lose a few entities without failing the
    // test.
    for (const CountryEntity& entity : index.entities()) {
        mapped += CountryForEntity(entity.name) ? 1 : 0;
    }
    EXPECT_GT(mapped, 320);
    EXPECT_EQ(CountryForEntity("United States of America"), "United States");
    EXPECT_EQ(CountryForEntity("England"), "United Kingdom");
    EXPECT_EQ(CountryForEntity("Japan"), "Japan");
    EXPECT_EQ(CountryForEntity("United Nations HQ"), std::nullopt);
}

// Every exact call and prefix of the installed file, and calls made from them, resolve to the
// entry a plain search of the file's entries finds: the exact call, else the longest prefix (the
// first listed of equal texts).
TEST(CountryIndex, ResolvesEveryEntryOfTheInstalledFileAsAPlainSearchDoes) {
    const std::string path(kCountryFilePath);
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "hamradio-files is not installed";
    }
    CountryFileRead read = ReadCountryFile(path);
    ASSERT_TRUE(read.data) << read.errorLine << ": " << read.error;
    // Copied before the data moves into the index. Both maps below hold pointers into this copy,
    // so it has to stay alive and unchanged until the test ends.
    const std::vector<CountryAlias> aliases = read.data->aliases;
    const CountryIndex index(std::move(*read.data));
    std::map<std::string, const CountryAlias*, std::less<>> exactCalls;
    std::map<std::string, const CountryAlias*, std::less<>> prefixes;
    // try_emplace leaves an existing key alone, which is what makes the first of two equal texts
    // win. Assigning instead would let the last one win.
    for (const CountryAlias& alias : aliases) {
        (alias.exact ? exactCalls : prefixes).try_emplace(alias.text, &alias);
    }
    // The reference answer: an exact hit first, then the call shortened one character at a time
    // from the end. The first prefix met is the longest, so AL77X would try AL77X, then AL77, and
    // stop there before AL7.
    const auto searched = [&](std::string_view call) -> const CountryAlias* {
        if (const auto hit = exactCalls.find(call); hit != exactCalls.end()) {
            return hit->second;
        }
        for (std::size_t length = call.size(); length > 0; --length) {
            if (const auto hit = prefixes.find(call.substr(0, length)); hit != prefixes.end()) {
                return hit->second;
            }
        }
        return nullptr;
    };
    std::vector<std::string> calls;
    for (const CountryAlias& alias : aliases) {
        // Texts with a slash are left out because the plain search knows nothing of the portable
        // rules that resolve applies to them.
        if (alias.text.find('/') == std::string::npos) {
            calls.push_back(alias.text);
            // Added endings make calls that mostly have to be found by prefix, and the cut text
            // two lines below tests what happens just short of an entry. Cutting a one-letter text
            // leaves an empty call, for which the prefix loop does not run at all.
            calls.push_back(alias.text + "1ABC");
            calls.push_back(alias.text + "Q");
            calls.push_back(alias.text.substr(0, alias.text.size() - 1));
        }
    }
    ASSERT_GT(calls.size(), 4000u);
    int checked = 0;
    for (const std::string& call : calls) {
        const CountryAlias* expected = searched(call);
        const auto found = index.resolve(call);
        // Both sides must agree on finding nothing as well. It is an ASSERT because found is
        // dereferenced next.
        ASSERT_EQ(found.has_value(), expected != nullptr) << call;
        if (expected != nullptr) {
            ASSERT_EQ(found->matched, expected->text) << call;
            // Compares addresses, not names: a result points into the index's own entity list, so
            // it is valid only as long as the index is.
            ASSERT_EQ(found->entity, &index.entities()[expected->entity]) << call;
            ++checked;
        }
    }
    // Counts only the calls that had an answer, so the test cannot pass on a run where nearly
    // everything resolved to nothing.
    EXPECT_GT(checked, 4000);
}

// The six entities only the WAE list counts (marked '*') resolve to their own name but count as
// their DXCC parent, which the comma-separated edition beside the file names by number.
TEST(CountryIndex, WaeOnlyEntitiesCountAsTheirDxccParentInTheInstalledFile) {
    const std::string path(kCountryFilePath);
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "hamradio-files is not installed";
    }
    // Goes through LoadLoggingAidsData rather than ReadCountryFile, because the parent links come
    // from the second file that the loader reads beside the country file.
    const LoggingAidsData data = LoadLoggingAidsData(path, "");
    ASSERT_TRUE(data.countries) << data.countryProblem;
    const struct {
        std::string_view call;
        std::string_view entity;
        std::string_view dxcc;
        std::string_view country;
    } cases[] = {
        {"IT9ABC", "Sicily", "Italy", "Italy"},
        {"IG9A", "African Italy", "Italy", "Italy"},
        {"TA1ABC", "European Turkey", "Asiatic Turkey", "Turkey"},
        {"4U1VIC", "Vienna Intl Ctr", "Austria", "Austria"},
        {"2M0BDR", "Shetland Islands", "Scotland", "United Kingdom"},
        {"JW0BEA", "Bear Island", "Svalbard", "Svalbard and Jan Mayen"},
        {"I1ABC", "Italy", "Italy", "Italy"},
        {"4U1UN", "United Nations HQ", "United Nations HQ", "United Nations HQ"},
    };
    for (const auto& c : cases) {
        const auto found = data.countries->resolve(c.call);
        ASSERT_TRUE(found && found->entity && found->dxccEntity) << c.call;
        EXPECT_EQ(found->entity->name, c.entity) << c.call;
        EXPECT_EQ(found->dxccEntity->name, c.dxcc) << c.call;
        // The country follows the DXCC parent and is then translated to the form's list: 2M0BDR
        // goes from Shetland Islands to Scotland to United Kingdom. Where the list has no country,
        // as for United Nations HQ, the entity's own name is given.
        EXPECT_EQ(AidedCountry(*data.countries, c.call), c.country) << c.call;
    }
    // Only the first 26 characters are compared, which ends just inside "CQ zone"; the zones after
    // it belong to the installed file.
    EXPECT_EQ(EntityLine(*data.countries->resolve("IT9ABC"), "").substr(0, 26), "Italy (WAE: Sicily), EU, C");
    EXPECT_EQ(EntityLine(*data.countries->resolve("I1ABC"), "").substr(0, 11), "Italy, EU, ");
    for (const CountryEntity& entity : data.countries->entities()) {
        // A negative dxccParent means no parent. The two sides must agree for each entity: a
        // marked one without a parent fails here, and so does an unmarked one with a parent.
        EXPECT_EQ(entity.marked, entity.dxccParent >= 0) << entity.name;
    }
}

// Parents are matched through the number in the third field of the comma-separated text. In the
// first half Alpha Land has 7 and Beta Isles 9, so no link is made; in the second both have 7 and
// Alpha Land, being unmarked, becomes the parent.
TEST(CountryIndex, WithoutItsParentAMarkedEntityCountsAsItself) {
    CountryFileRead read = ParseCountryFile(kSmallCountryFile);
    ASSERT_TRUE(read.data);
    // Beta Isles names a number no unmarked entity has; bad lines and unknown names pass by.
    LinkDxccParents(*read.data, "AL,Alpha Land,7,EU\n*BL8,Beta Isles,9,AF\nno commas\n,,\nXX,Nowhere,7,EU\n");
    const CountryIndex index(std::move(*read.data));
    EXPECT_EQ(index.resolve("BL8A")->dxccEntity->name, "Beta Isles");
    EXPECT_EQ(AidedCountry(index, "BL8A"), "Beta Isles");
    // A maritime call and an unknown one both give an empty country.
    EXPECT_EQ(AidedCountry(index, "GR1AA/MM"), "");
    EXPECT_EQ(AidedCountry(index, "QQ1A"), "");

    CountryFileRead linked = ParseCountryFile(kSmallCountryFile);
    LinkDxccParents(*linked.data, "AL,Alpha Land,7,EU\r\n*BL8,Beta Isles,7,AF\r\n");
    // The index is a temporary here, so the entity pointer may be used only within this one
    // expression. The linked text ends its lines with CR LF, which must not disturb the match.
    EXPECT_EQ(CountryIndex(std::move(*linked.data)).resolve("BL8A")->dxccEntity->name, "Alpha Land");
}

// A row naming a country that CountryList lacks would offer the form a value it does not know, so
// a misspelt country fails here with its entity shown.
TEST(EntityCountries, EveryRowNamesACountryOfTheFormsList) {
    for (const EntityCountry& row : kEntityCountries) {
        EXPECT_TRUE(findListEntry(CountryList, row.country)) << row.entity << " -> " << row.country;
    }
}

// A locator names a rectangle and the answer is its middle. For JO01, J is the tenth letter, so
// longitude starts at 9*20-180 = 0, digit 0 adds nothing and half of the 2 degree width gives 1.0.
// O gives 14*10-90 = 50, digit 1 makes it 51, and half a degree gives 51.5. Each further pair
// narrows the rectangle.
TEST(Maidenhead, LocatorCentresAndBeamPaths) {
    const struct {
        std::string_view locator;
        double latitude;
        double longitude;
    } centres[] = {
        {"JO01", 51.5, 1.0},
        {" jo01 ", 51.5, 1.0},
        {"IO91wm", 51.520833, -0.125},
        {"AA00aa", -89.979167, -179.958333},
        {"RR99xx", 89.979167, 179.958333},
        {"IO91wm42", 51.510417, -0.129167},
    };
    for (const auto& c : centres) {
        const auto centre = LocatorCentre(c.locator);
        ASSERT_TRUE(centre) << c.locator;
        // The table is rounded to six decimals, so the tolerance has to be wider than that
        // rounding.
        EXPECT_NEAR(centre->latitude, c.latitude, 1e-5) << c.locator;
        EXPECT_NEAR(centre->longitude, c.longitude, 1e-5) << c.locator;
    }
    // Refused for an empty text, lengths of three and five, a first letter past R, letters where
    // digits belong, a small letter past x, and the form's placeholder text.
    for (std::string_view bad : {"", "JO0", "JO011", "SA00", "JOAA", "JO01ay", "ENTER YOUR LOCATION HERE"}) {
        EXPECT_FALSE(LocatorCentre(bad)) << bad;
    }
    // London to New York, and due east along the equator.
    const BeamPath atlantic = PathBetween({51.5074, -0.1278}, {40.7128, -74.0060});
    EXPECT_NEAR(atlantic.distanceKm, 5570, 10);
    EXPECT_NEAR(atlantic.headingDegrees, 288.3, 0.5);
    const BeamPath east = PathBetween({0, 0}, {0, 90});
    // A quarter of a great circle: with an Earth radius of 6371 km, 6371*pi/2 is about 10007.5 km.
    EXPECT_NEAR(east.distanceKm, 10007.5, 1);
    EXPECT_NEAR(east.headingDegrees, 90, 1e-9);
    EXPECT_NEAR(PathBetween({10, 10}, {-10, 10}).headingDegrees, 180, 1e-9);
}

// The number carries no unit, and its size alone does not settle it: 10120 is taken as kilohertz,
// 10.120 MHz in 30 metres, while the larger 10368 is taken as megahertz, since 10.368 MHz lies
// outside that band. A written unit, a minus sign or a frequency in no band gives no band.
TEST(LoggingAids, BandFromATypedFrequencyInMegahertzOrKilohertz) {
    const struct {
        std::string_view typed;
        std::string_view band;
    } cases[] = {
        {"14.074", "20 Metres"},
        {"14074", "20 Metres"},
        {" 7.1 ", "40 Metres"},
        {"7100", "40 Metres"},
        {"1.8", "160 Metres"},
        {"2.0", "160 Metres"},
        {"10120", "30 Metres"},
        {"10368", "3 Centimetres"},
        {"1296", "23 Centimetres"},
        {"144300", "2 Metres"},
        {"432.1", "70 Centimetres"},
        {"50125", "6 Metres"},
        {"0.1", ""},
        {"15.0", ""},
        {"abc", ""},
        {"", ""},
        {"14.074 MHz", ""},
        {"-14.074", ""},
    };
    for (const auto& c : cases) {
        const Band* band = BandForTypedFrequency(c.typed);
        // A null pointer means no band was found, written as an empty text in the table.
        EXPECT_EQ(band ? band->pickName : "", c.band) << c.typed;
    }
}

TEST(LoggingAids, TheLinesUnderTheCallsign) {
    const CountryIndex index = smallIndex();
    // The second argument is the operator's own locator. The placeholder text does not parse as
    // one, so the line ends at the zones with no heading or distance.
    EXPECT_EQ(EntityLine(*index.resolve("AL1AA"), "ENTER YOUR LOCATION HERE"),
              "Alpha Land, EU, CQ zone 14, ITU zone 27");
    // From the centre of JO01 (51.5 N, 1 E) to Alpha Land's 52 N, 1 W.
    EXPECT_EQ(EntityLine(*index.resolve("AL1AA"), "JO01"), "Alpha Land, EU, CQ zone 14, ITU zone 27, "
                                                           "heading 293\xC2\xB0, 148 km");
    // A valid locator makes no difference here, because a maritime call has no position to point a
    // beam at.
    EXPECT_EQ(EntityLine(*index.resolve("GR1AA/MM"), "JO01"), "Maritime mobile: no country");

    // A default summary has a count of 0, which alone selects this wording.
    EXPECT_EQ(WorkedLine({}), "Not worked before");
    // The values are count, last date, band, mode and duplicate. The date is held year first and
    // shown day first, and a count of 1 takes the singular "time".
    EXPECT_EQ(WorkedLine({1, "2026-12-01", "20 Metres", "SSB", false}),
              "Worked 1 time, last on 01/12/2026, 20 Metres SSB");
    // An empty band drops out together with its comma, and the duplicate flag set here adds
    // nothing to the line.
    EXPECT_EQ(WorkedLine({3, "2026-12-01", "", "CW", true}), "Worked 3 times, last on 01/12/2026 CW");
    // An earlier contact saved without a date: no "last on" with nothing after it.
    EXPECT_EQ(WorkedLine({1, "", "20 Metres", "SSB", false}), "Worked 1 time, 20 Metres SSB");
    EXPECT_EQ(WorkedLine({1, "", "", "", false}), "Worked 1 time");
    // Month and day are padded with zeros, so the text equals the dates as the log holds them and
    // sorts in date order.
    EXPECT_EQ(StoredDate({2026, 3, 7, 0, 1, 2, 3}), "2026-03-07");
}

// The G4ABC contacts are added out of date order and once in lower case, so neither the insertion
// order nor the spelling may affect the answer.
TEST(WorkedBefore, CountLastContactAndTodaysDuplicateFromMemory) {
    LogFixture log;
    using F = ContactField;
    log.add({{F::Callsign, "G4ABC"},
             {F::Date, "2026-12-01"},
             {F::Time, "10:00"},
             {F::Band, "20 Metres"},
             {F::Mode, "SSB"}});
    log.add({{F::Callsign, "g4abc"},
             {F::Date, "2026-12-15"},
             {F::Time, "09:00"},
             {F::Band, "40 Metres"},
             {F::Mode, "CW"}});
    log.add({{F::Callsign, "G4ABC"},
             {F::Date, "2026-11-30"},
             {F::Time, "23:00"},
             {F::Band, "80 Metres"},
             {F::Mode, "CW"}});
    log.add({{F::Callsign, "DL1XYZ"}, {F::Date, "2026-12-15"}, {F::Band, "20 Metres"}, {F::Mode, "SSB"}});
    log.add({{F::Date, "2026-12-15"}}); // no callsign at all
    ContactStore store;
    LoadStore(store, log.db);
    ASSERT_TRUE(store.answersFromMemory());
    WorkedBeforeIndex index;
    index.update(store);

    // The arguments after the call are band, mode and today's date. A duplicate needs call, band,
    // mode and date to agree in one contact; here the second one added does.
    WorkedSummary g4 = index.lookup(store, "G4abc", "40 Metres", "CW", "2026-12-15");
    EXPECT_EQ(g4.count, 3);
    EXPECT_EQ(g4.lastDate, "2026-12-15"); // the latest by date, not the last stored
    EXPECT_EQ(g4.lastBand, "40 Metres");
    EXPECT_EQ(g4.lastMode, "CW");
    EXPECT_TRUE(g4.duplicate);
    EXPECT_FALSE(index.lookup(store, "G4ABC", "40 Metres", "SSB", "2026-12-15").duplicate); // other mode
    EXPECT_FALSE(index.lookup(store, "G4ABC", "20 Metres", "CW", "2026-12-15").duplicate);  // other band
    EXPECT_FALSE(index.lookup(store, "G4ABC", "40 Metres", "CW", "2026-12-16").duplicate);  // another day
    // Without a band and mode there is nothing to match, so an unfinished entry is not called a
    // duplicate.
    EXPECT_FALSE(index.lookup(store, "G4ABC", "", "", "2026-12-15").duplicate);
    // Only whole callsigns count, so the beginning of G4ABC finds nothing.
    EXPECT_EQ(index.lookup(store, "G4AB", "", "", "2026-12-15").count, 0);

    // A new contact reaches memory through the store; the index follows its generation.
    log.add({{F::Callsign, "DL1XYZ"}, {F::Date, "2026-12-16"}, {F::Band, "2 Metres"}, {F::Mode, "FM"}});
    LoadStore(store, log.db);
    // The index already held one DL1XYZ contact, yet it answers 0: once the store has moved on, an
    // index that has not been updated gives no summary instead of an outdated one. Callers must
    // run update before lookup.
    EXPECT_EQ(index.lookup(store, "DL1XYZ", "", "", "").count, 0); // not brought up to date yet
    index.update(store);
    const WorkedSummary dl = index.lookup(store, "DL1XYZ", "", "", "");
    EXPECT_EQ(dl.count, 2);
    EXPECT_EQ(dl.lastBand, "2 Metres");
    std::vector<std::string> calls = index.callsigns();
    // Sorted because the order callsigns gives them in is not part of what is tested. The contact
    // saved without a callsign must not appear.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"DL1XYZ", "G4ABC"}));
}

// The list reader drops comments and blank lines, trims spaces and CR, puts calls in upper case
// and keeps their order.
TEST(WorkedBefore, PartialMatchesTakeTheLogFirstAndStopAtTen) {
    const std::vector<std::string> known =
        ParseCallsignList("# comment\r\nG4ABC\r\n  w1aw \n\nG4ABD\nDL4ABX\nK4AB\n#G4ABZ\n");
    EXPECT_EQ(known, (std::vector<std::string>{"G4ABC", "W1AW", "G4ABD", "DL4ABX", "K4AB"}));
    LogFixture log;
    for (const char* call : {"M0XYZ", "G4ABC", "vk4abq", "G4ABC"}) {
        log.add({{ContactField::Callsign, call}});
    }
    ContactStore store;
    LoadStore(store, log.db);
    WorkedBeforeIndex index;
    index.update(store);
    // The typed text may stand anywhere in a call. Matches from the log come first, then those of
    // the known list; G4ABC is in both and is given once.
    EXPECT_EQ(index.partialMatches("4ab", known),
              (std::vector<std::string>{"G4ABC", "VK4ABQ", "G4ABD", "DL4ABX", "K4AB"}));
    // One character is too little to search for: "4" occurs in several of these calls and still
    // gives nothing.
    EXPECT_TRUE(index.partialMatches("4", known).empty());
    EXPECT_TRUE(index.partialMatches("QQ", known).empty());
    // A match may not run from one callsign into the next.
    EXPECT_TRUE(index.partialMatches("ZG4", known).empty());
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i) {
        many.push_back("K" + std::to_string(i) + "AA");
    }
    // An index that was never updated still searches the known list it is given. All 30 calls
    // contain AA, so the default limit cuts them to 10, and a third argument sets another limit.
    const WorkedBeforeIndex empty;
    EXPECT_EQ(empty.partialMatches("AA", many).size(), 10u);
    EXPECT_EQ(empty.partialMatches("AA", many, 3).front(), "K0AA");
}

namespace {

// What a fresh index built from the store answers, compared with an index kept up to date.
void ExpectSameAsBuiltAfresh(const WorkedBeforeIndex& kept, const ContactStore& store,
                             const std::vector<std::string>& alsoAsk) {
    WorkedBeforeIndex fresh;
    fresh.update(store);
    std::vector<std::string> keptCalls = kept.callsigns();
    std::vector<std::string> freshCalls = fresh.callsigns();
    std::sort(keptCalls.begin(), keptCalls.end());
    std::sort(freshCalls.begin(), freshCalls.end());
    // Being an ASSERT in a helper, this leaves only the helper on failure; the calling test
    // carries on with its next step.
    ASSERT_EQ(keptCalls, freshCalls);
    std::vector<std::string> asked = freshCalls;
    // The extra calls are ones the log may not contain, so a station left behind in the kept index
    // after an edit or delete shows up as a difference.
    asked.insert(asked.end(), alsoAsk.begin(), alsoAsk.end());
    for (const std::string& call : asked) {
        // Band, mode and date are those of the contact saved as today's in the test below, so the
        // duplicate flag is compared in both states.
        const WorkedSummary a = kept.lookup(store, call, "20 Metres", "SSB", "2026-12-15");
        const WorkedSummary b = fresh.lookup(store, call, "20 Metres", "SSB", "2026-12-15");
        EXPECT_EQ(std::tie(a.count, a.lastDate, a.lastBand, a.lastMode, a.duplicate),
                  std::tie(b.count, b.lastDate, b.lastBand, b.lastMode, b.duplicate))
            << call;
    }
    for (const char* typed : {"G4", "1A", "DL", "ABC"}) {
        // A limit of 1000 keeps the usual cut at ten from choosing different calls on each side,
        // and sorting removes the order, which may differ between a kept and a fresh index.
        std::vector<std::string> a = kept.partialMatches(typed, {}, 1000);
        std::vector<std::string> b = fresh.partialMatches(typed, {}, 1000);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << typed;
    }
}

} // namespace

// After each write the index takes in only what the write changed; it must answer exactly as one
// built afresh from the same contacts.
TEST(WorkedBefore, KeptUpToDateAfterEachWriteAnswersAsOneBuiltAfresh) {
    LogFixture log;
    using F = ContactField;
    log.add({{F::Callsign, "G4ABC"}, {F::Date, "2026-12-01"}, {F::Band, "20 Metres"}, {F::Mode, "SSB"}});
    // add returns the record number as text. It is kept so that the edit and the delete below can
    // address exactly this row, after std::stoll turns it into a number.
    const std::string second =
        log.add({{F::Callsign, "G4ABC"}, {F::Date, "2026-11-01"}, {F::Band, "40 Metres"}, {F::Mode, "CW"}});
    const std::string third = log.add({{F::Callsign, "DL1XYZ"}, {F::Date, "2026-10-01"}});
    log.add({{F::Date, "2026-12-15"}}); // no callsign
    ContactStore store;
    LoadStore(store, log.db);
    ASSERT_TRUE(store.answersFromMemory());
    WorkedBeforeIndex index;
    index.update(store);
    // OH2AB is absent only until the edit below brings it in; the lower-case and empty calls check
    // that both indexes treat such input alike.
    const std::vector<std::string> absent = {"OH2AB", "g4abc", ""};

    // A save: today's contact makes the next one a duplicate and becomes the last.
    log.add({{F::Callsign, "g4abc"}, {F::Date, "2026-12-15"}, {F::Band, "20 Metres"}, {F::Mode, "SSB"}});
    // SyncStore carries the write into the store already loaded, which lets the index follow it.
    // LoadStore would read the log again and force a rebuild, as the end of this test does on
    // purpose.
    ASSERT_TRUE(SyncStore(store, log.db));
    index.update(store);
    EXPECT_EQ(index.lookup(store, "G4ABC", "20 Metres", "SSB", "2026-12-15").count, 3);
    EXPECT_TRUE(index.lookup(store, "G4ABC", "20 Metres", "SSB", "2026-12-15").duplicate);
    ExpectSameAsBuiltAfresh(index, store, absent);

    // An edit moves a contact to another station and another date.
    ASSERT_TRUE(log.db.execute("UPDATE vardel SET callsign='OH2AB', date='2027-01-01' WHERE record=?",
                               {SqlValue(std::stoll(second))}));
    ASSERT_TRUE(SyncStore(store, log.db));
    index.update(store);
    // The moved contact must be counted under its new call and no longer under G4ABC, which the
    // comparison with a fresh index then confirms.
    EXPECT_EQ(index.lookup(store, "OH2AB", "", "", "").lastDate, "2027-01-01");
    ExpectSameAsBuiltAfresh(index, store, absent);

    // A delete of a station's only contact takes it out of the check-partial list too.
    ASSERT_TRUE(log.db.execute("DELETE FROM vardel WHERE record=?", {SqlValue(std::stoll(third))}));
    ASSERT_TRUE(SyncStore(store, log.db));
    index.update(store);
    EXPECT_EQ(index.lookup(store, "DL1XYZ", "", "", "").count, 0);
    EXPECT_TRUE(index.partialMatches("DL1", {}).empty());
    ExpectSameAsBuiltAfresh(index, store, {"DL1XYZ"});

    // An import: a batch of new stations and returning ones in one transaction.
    ASSERT_TRUE(log.db.execute("BEGIN"));
    for (int i = 0; i < 300; ++i) {
        const std::string call = i % 3 == 0 ? "G4ABC" : "DL" + std::to_string(i % 50) + "AA";
        log.add({{F::Callsign, call},
                 {F::Date, "2025-01-" + std::to_string(10 + i % 20)},
                 {F::Band, i % 2 ? "20 Metres" : "40 Metres"},
                 {F::Mode, "SSB"}});
    }
    ASSERT_TRUE(log.db.execute("COMMIT"));
    ASSERT_TRUE(SyncStore(store, log.db));
    index.update(store);
    // Every third of the 300 is G4ABC, which makes 100. Two of the three earlier ones remain,
    // since the edit gave the other to OH2AB.
    EXPECT_EQ(index.lookup(store, "G4ABC", "", "", "").count, 102);
    ExpectSameAsBuiltAfresh(index, store, absent);

    // Reading the log afresh, or another store, gives the index nothing to follow: it builds again.
    log.add({{F::Callsign, "K1ZZ"}});
    LoadStore(store, log.db);
    index.update(store);
    EXPECT_EQ(index.lookup(store, "K1ZZ", "", "", "").count, 1);
    ExpectSameAsBuiltAfresh(index, store, absent);
    ContactStore other;
    LoadStore(other, log.db);
    index.update(other);
    ExpectSameAsBuiltAfresh(index, other, absent);
}

// changedSince has two different quiet answers: true with no slots means nothing has changed,
// while false means the store cannot tell and whoever follows it must build again.
TEST(ContactStore, TellsWhichSlotsEachWriteChangedSinceAGeneration) {
    LogFixture log;
    const std::string first = log.add({{ContactField::Callsign, "G4ABC"}});
    ContactStore store;
    LoadStore(store, log.db);
    const std::uint64_t loaded = store.generation();
    std::vector<ContactStore::Slot> slots;
    ASSERT_TRUE(store.changedSince(loaded, slots));
    EXPECT_TRUE(slots.empty());

    const std::string added = log.add({{ContactField::Callsign, "DL1XYZ"}});
    ASSERT_TRUE(SyncStore(store, log.db));
    const std::uint64_t afterAdd = store.generation();
    ASSERT_TRUE(log.db.execute("DELETE FROM vardel WHERE record=?", {SqlValue(std::stoll(first))}));
    ASSERT_TRUE(SyncStore(store, log.db));

    ASSERT_TRUE(store.changedSince(loaded, slots));
    std::sort(slots.begin(), slots.end());
    // The contact loaded first holds slot 0 and the added one slot 1. Since loading, the add
    // touched 1 and the delete 0; since afterAdd, only the delete counts. Sorting keeps the order
    // of the slots out of the test.
    EXPECT_EQ(slots, (std::vector<ContactStore::Slot>{0, 1}));
    // Emptied before the next call, so what is compared comes from that call alone.
    slots.clear();
    ASSERT_TRUE(store.changedSince(afterAdd, slots));
    EXPECT_EQ(slots, (std::vector<ContactStore::Slot>{0}));

    // A generation of another store, or one from before the log was read again, says nothing.
    ContactStore other;
    LoadStore(other, log.db);
    slots.clear();
    EXPECT_FALSE(store.changedSince(other.generation(), slots));
    LoadStore(store, log.db);
    EXPECT_FALSE(store.changedSince(afterAdd, slots));
    EXPECT_TRUE(slots.empty());
    // The remaining contact had slot 1 and has slot 0 after the log is read again. Slot numbers do
    // not survive LoadStore, so they must not be kept across it.
    EXPECT_EQ(store.slotOfRecord(added), 0u);
}

// The country file and the callsign list are loaded independently: a fault in the first leaves
// countries empty with the reason in countryProblem, but the known calls still arrive.
TEST(LoggingAids, DataFromMissingOrBrokenFilesSaysWhyCountryLookupIsOff) {
    TempFolder folder;
    const LoggingAidsData missing = LoadLoggingAidsData(folder.file("cty.dat"), folder.file("MASTER.SCP"));
    EXPECT_FALSE(missing.countries);
    EXPECT_NE(missing.countryProblem.find("could not be read"), std::string::npos);
    EXPECT_TRUE(missing.knownCalls.empty());

    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(folder.file("cty.dat")) << kSmallCountryFile << "Broken:  1:\n";
    std::ofstream(folder.file("MASTER.SCP")) << "G4ABC\nW1AW\n";
    const LoggingAidsData broken = LoadLoggingAidsData(folder.file("cty.dat"), folder.file("MASTER.SCP"));
    EXPECT_FALSE(broken.countries);
    EXPECT_NE(broken.countryProblem.find("line 9: "), std::string::npos) << broken.countryProblem;
    EXPECT_EQ(broken.knownCalls.size(), 2u);
    EXPECT_NE(CountryLookupOffMessage(broken.countryProblem).find(broken.countryProblem), std::string::npos);

    // Opening for writing empties the file first, so the good text replaces the broken one.
    std::ofstream(folder.file("cty.dat")) << kSmallCountryFile;
    const LoggingAidsData good = LoadLoggingAidsData(folder.file("cty.dat"), folder.file("MASTER.SCP"));
    ASSERT_TRUE(good.countries);
    EXPECT_TRUE(good.countryProblem.empty());
    EXPECT_EQ(entityOf(*good.countries, "BL8/AL1AA"), "Beta Isles");
}
