#include "core/base/TextMatch.h"
#include "core/search/SearchMatcher.h"
#include "core/search/SearchQuery.h"
#include "core/storage/sqlite/Database.h"

#include "support/SearchDifferential.h"

#include <gtest/gtest.h>

#include <random>

using namespace vardel;
using namespace vardel::testing;

// Random logs, writes and searches: memory must give what the search's statement gives, the
// contacts and their order, every time. A longer run with other seeds is
// vardel_search_differential.
TEST(SearchDifferential, MemoryFindsWhatTheStatementFinds) {
    long long comparisons = 0;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SearchDifferential differential(seed);
        const std::string failure = differential.runLog({});
        ASSERT_EQ(failure, "");
        comparisons += differential.comparisons();
    }
    EXPECT_GT(comparisons, 3000);
}

// Single comparisons against SQLite's own, over random bytes: malformed UTF-8, NUL, wildcards.
TEST(SearchDifferential, EachComparisonDecidesAsSqliteDoes) {
    Database db = Database::open(":memory:");
    std::mt19937 random(7);
    // ASCII with both cases and the wildcards, NUL, stray and truncated UTF-8, an overlong form,
    // a surrogate, the replacement character, a four-byte character and bytes never in UTF-8.
    std::string alphabet = "aAbB%_' xX";
    alphabet += std::string(1, '\0');
    alphabet += "\x80\xBF\xC3\xA9\xE0\x83\xED\xA0\xEF\xBF\xBD\xF0\x9F\x98\x80\xF8\xFF";
    const auto text = [&] {
        std::string t(random() % 6, ' ');
        for (char& c : t) {
            c = alphabet[random() % alphabet.size()];
        }
        return t;
    };
    Statement like = db.query("SELECT ?2 LIKE ?1, ?2 = ?1, ?2 < ?1, ?2 > ?1");
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = text();
        const std::string value = text();
        ASSERT_TRUE(like.rebind({pattern, value}));
        ASSERT_TRUE(like.next());
        const bool plain = IsPlainText(value);
        SCOPED_TRACE(::testing::PrintToString(pattern) + " " + ::testing::PrintToString(value));
        EXPECT_EQ(LikeMatches(pattern, value), like.integer(0) == 1);
        // The three LIKE search types, with their patterns built as their statements build them.
        const struct {
            const char* type;
            std::string pattern;
        } likes[] = {{"Sounds like", "%" + pattern + "%"},
                     {"Starts with", "%" + pattern},
                     {"Ends with", pattern + "%"}};
        for (const auto& [type, built] : likes) {
            EXPECT_EQ(SearchMatcher::compile(type, pattern)->matches(value, plain), LikeMatches(built, value))
                << type;
        }
        EXPECT_EQ(SearchMatcher::compile("Equal to", pattern)->matches(value, plain), like.integer(1) == 1);
        EXPECT_EQ(SearchMatcher::compile("Less than", pattern)->matches(value, plain), like.integer(2) == 1);
        EXPECT_EQ(SearchMatcher::compile("Greater than", pattern)->matches(value, plain),
                  like.integer(3) == 1);
    }
}
