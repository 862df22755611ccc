/*
 * Checks the SQL text built for a search, the contacts it finds and their order, and that the
 * remembered search and column widths come back from the database. The search tests fill a
 * LogFixture and run through SearchedRows, comparing callsigns in list order, so each expectation
 * covers sorting as well as matching. Field 0 searches a fixed set of columns joined by OR, and
 * other numbers pick one column. The last test writes settings and reads them into fresh objects,
 * then repeats the calls on a database that is not open.
 */
#include "core/search/SearchQuery.h"
#include "core/prefs/ColumnWidths.h"
#include "core/prefs/ProgramOptions.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteSearch.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "support/LogbookCalls.h"
#include "support/StorageAccess.h"

#include "support/LogFixture.h"
#include "support/SearchedRows.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

// Runs one search on a new list and returns the callsigns in the order shown. A contact without a
// date comes first, since SQLite sorts NULL before any text.
std::vector<std::string> callsignsFound(LogFixture& log, int field, const char* type,
                                        const std::string& text) {
    SearchedRows list(log.db);
    list.search(field, type, text);
    return list.column(ListColumn::Callsign);
}

using Calls = std::vector<std::string>;

} // namespace

TEST(SearchQuery, StatementTextForOneFieldAndForAllFields) {
    // The literal form doubles the quote in the text; the bound form leaves a parameter in its
    // place.
    EXPECT_EQ(BuildSearchStatement(1, "Equal to", "O'Neil").literalText,
              "SELECT * FROM vardel WHERE callsign = 'O''Neil' ORDER BY date, time ASC");
    EXPECT_EQ(BuildSearchStatement(1, "Equal to", "O'Neil").boundText,
              "SELECT * FROM vardel WHERE callsign = ?1 ORDER BY date, time ASC");
    // "Starts with" puts the wildcard before the text and "Ends with" puts it after. Type names
    // match by exact case, so "sounds like" gives no condition.
    EXPECT_EQ(SearchCondition("Starts with", "G4"), " LIKE '%G4'");
    EXPECT_EQ(SearchCondition("Ends with", "G4"), " LIKE 'G4%'");
    EXPECT_EQ(SearchCondition("sounds like", "G4"), "");

    const std::string c = " LIKE '%x%'";
    // The four spaces fill the place that " OR " takes before the other columns.
    std::string expected = "SELECT * FROM vardel WHERE (    callsign" + c;
    for (const char* column : {"frequency", "mode", "readability", "strength", "qslsent", "band", "name",
                               "location", "country", "time", "date", "note", "contacttype", "category"}) {
        expected += std::string(" OR ") + column + c;
    }
    expected += ") ORDER BY date, time ASC";
    EXPECT_EQ(BuildSearchStatement(0, "Sounds like", "x").literalText, expected);
}

TEST(SearchQuery, MatchesAsTheStatementDoes) {
    LogFixture log;
    log.add({{F::Callsign, "MG4"}, {F::Date, "2012-01-01"}, {F::Frequency, "7.1"}, {F::Radio, "IC-7300"}});
    log.add({{F::Callsign, "G4X"}, {F::Date, "2011-01-01"}, {F::Frequency, "14.2"}, {F::Name, "O'Hare"}});
    log.add({{F::Callsign, "g4%_y"}, {F::Date, "2013-01-01"}, {F::Time, "09:00"}});
    log.add({{F::Callsign, "NULLS"}});

    // Empty text gives the pattern '%%', which matches any column that is not NULL; the callsign
    // alone is enough for "NULLS".
    EXPECT_EQ(callsignsFound(log, 0, "Sounds like", ""), (Calls{"NULLS", "G4X", "MG4", "g4%_y"}));
    EXPECT_EQ(callsignsFound(log, 1, "Starts with", "G4"), (Calls{"MG4"}));
    EXPECT_EQ(callsignsFound(log, 1, "Ends with", "G4"), (Calls{"G4X", "g4%_y"}));
    EXPECT_EQ(callsignsFound(log, 1, "Sounds like", "4_"), (Calls{"G4X", "g4%_y"})); // "_" is a wildcard
    // As text, "7.1" is greater than "14.2" because '7' sorts after '1'.
    EXPECT_EQ(callsignsFound(log, 2, "Greater than", "14.2"), (Calls{"MG4"}));       // texts compare
    EXPECT_EQ(callsignsFound(log, 0, "Sounds like", "IC-7300"), (Calls{}));          // radio is not searched
    EXPECT_EQ(callsignsFound(log, 10, "Equal to", "O'Hare"), (Calls{"G4X"}));
    EXPECT_EQ(callsignsFound(log, 13, "Equal to", ""), (Calls{})); // NULL never matches
    EXPECT_EQ(callsignsFound(log, 14, "Less than", "2012-01-01"), (Calls{"G4X"}));
    // Quotes put unescaped into a statement would end its literal early; this text must find
    // nothing and raise no error.
    EXPECT_EQ(callsignsFound(log, 0, "Sounds like", std::string(10000, '\'')), (Calls{}));
    EXPECT_TRUE(log.reporter.errors().empty());
}

TEST(SearchQuery, RememberedSearchAndColumnWidthsSurviveARestart) {
    LogFixture log;
    SaveRememberedSearch(log.db, 3, 7, "it's ''x''");
    ProgramOptions options;
    ReadProgramOptions(log.db, options, log.reporter);
    EXPECT_EQ(options.formfade, 1);
    EXPECT_EQ(options.lastfield, 3);
    EXPECT_EQ(options.lasttype, 7);
    EXPECT_EQ(options.lastsearch, "it's 'x'"); // two quotes in a row come back as one

    ColumnWidths widths = InitialColumnWidths();
    ReadListIconSetup(log.db, widths, log.reporter);
    // These are the widths of the seed row at positions 4 and 3.
    EXPECT_EQ(widths[4], 35);
    EXPECT_EQ(widths[3], 0);
    widths[3] = 44;
    widths[16] = 500;
    ASSERT_TRUE(SaveColumnWidths(log.db, widths, log.reporter));
    EXPECT_EQ(log.reporter.reports.back().message, "Changed column widths have been saved to the database.");
    ColumnWidths reread = InitialColumnWidths();
    ReadListIconSetup(log.db, reread, log.reporter);
    EXPECT_EQ(reread[3], 44);
    EXPECT_EQ(reread[16], 0); // the record column is never stored

    // A default-made Database is not open: saving returns false and reports an error, and reading
    // reports the second one.
    Database closed;
    EXPECT_FALSE(SaveColumnWidths(closed, widths, log.reporter));
    ReadListIconSetup(closed, reread, log.reporter);
    ASSERT_EQ(log.reporter.errors().size(), 2u);
    EXPECT_EQ(log.reporter.errors()[1].message,
              "Could not read the master list setup values from the database.");
}
