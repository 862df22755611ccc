/*
 * Pins down the small text conversions by input and expected output: dates between stored and
 * shown order, SQL quote doubling, leading numbers, line breaks and UTF-8 to single-byte text.
 * Where a conversion has an inverse, both directions are checked, since a text must survive the
 * round trip.
 */
#include "core/base/TextHelpers.h"
#include "core/base/SingleByteText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vardel;

TEST(TextHelpers, DatesOnlyReorderTheirParts) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"", ""}, {"2012-03-13", "13/03/2012"}, {"2012-3-5", "5/3/2012"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToShownDate(c.stored), c.shown);
        EXPECT_EQ(ToStoredDate(c.shown), c.stored);
    }
    // Missing parts stay empty but keep their separators, so a lone year ends up last here and
    // first in the other direction.
    EXPECT_EQ(ToShownDate("2012"), "//2012");
    // A fourth part is dropped; the first three are reversed.
    EXPECT_EQ(ToStoredDate("1/2/3/4"), "3-2-1");
    EXPECT_EQ(ToStoredDate("2012"), "--2012");
}

TEST(TextHelpers, QuotesAreDoubledAndUndoubledInPairs) {
    EXPECT_EQ(SqlQuote("it's"), "it''s");
    EXPECT_EQ(SqlQuote("'"), "''");
    EXPECT_EQ(SqlQuote("plain"), "plain");
    EXPECT_EQ(SqlUnquote("''"), "'");
    // The first two quotes make a pair and become one, and the odd third stays as it is, which
    // leaves two.
    EXPECT_EQ(SqlUnquote("'''"), "''");
    EXPECT_EQ(SqlUnquote("''''"), "''");
    EXPECT_EQ(SqlUnquote("a''b''c"), "a'b'c");
    EXPECT_EQ(SqlUnquote("O'Neil"), "O'Neil");
    for (const char* text : {"", "'", "''", "a'''b", "'x'"}) {
        EXPECT_EQ(SqlUnquote(SqlQuote(text)), text);
    }
}

TEST(TextHelpers, LeadingNumberReadsOnlyLeadingDigits) {
    EXPECT_EQ(LeadingNumber(""), 0);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber("12abc"), 12);
    EXPECT_EQ(LeadingNumber("-3"), -3);
    // A number too large for 32 bits is held at the largest int and does not wrap.
    EXPECT_EQ(LeadingNumber("99999999999"), 2147483647);
}

TEST(TextHelpers, LineBreaksOfEveryKindSplitAndBecomeCrLf) {
    const struct {
        std::string_view text;
        std::vector<std::string_view> lines;
        std::string_view crLf;
    } cases[] = {
        {"", {}, ""},
        {"one", {"one"}, "one"},
        {"a\r\nb", {"a", "b"}, "a\r\nb"},
        {"a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc"},
        {"a\n\r\nb\r", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"\n\r", {"", ""}, "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        // CR LF is one break but LF CR is two, so "\n\r" gives two empty lines. A break at the
        // very end opens no further line.
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
        EXPECT_EQ(WithCrLfBreaks(c.text), c.crLf) << c.text;
    }
}

TEST(SingleByteText, WritesLatin1AndCountsWhatItCannotHold) {
    const SingleByteText text = toSingleByte("Caf\xC3\xA9 \xE2\x82\xAC \xFF");
    // The euro sign's three bytes become one question mark and the stray FF byte another, hence
    // two replacements.
    EXPECT_EQ(text.bytes, "Caf\xE9 ? ?");
    EXPECT_EQ(text.replaced, 2u);
    EXPECT_EQ(singleByteToUtf8("Caf\xE9"), "Caf\xC3\xA9");
}
