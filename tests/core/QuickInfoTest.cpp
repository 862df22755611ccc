#include "core/contacts/QuickInfo.h"

#include "support/LogFixture.h"
#include "support/LogbookCalls.h"
#include "support/SearchedRows.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

TEST(QuickInfo, ListTextsButTheReportsAndQslMarkAsStored) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    log.add({{F::Callsign, "XX1AB"},
             {F::Frequency, "7.050"},
             {F::Mode, "CW"},
             {F::Readability, "5"},
             {F::Strength, "9"},
             {F::QslSent, "1"},
             {F::Band, "40 Metres"},
             {F::Radio, "Rig"},
             {F::Antenna, "Dipole"},
             {F::Name, "Ann"},
             {F::Location, "Leeds"},
             {F::Time, "21:05"},
             {F::Date, "2010-12-25"},
             {F::Note, "big signal"},
             {F::ContactType, "DX contact"},
             {F::Category, "Amateur"}});
    SearchedRows list(connection);
    ASSERT_TRUE(list.search(0, "Sounds like", ""));

    std::vector<std::pair<std::string, std::string>> shown;
    for (const QuickInfoRow& row : QuickInfoRows(on.logbook, list.rows, 0, log.reporter)) {
        shown.emplace_back(row.heading, row.information);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"Callsign", "XX1AB"},
                         {"Frequency", "7.050"},
                         {"Mode", "CW"},
                         {"Readability", "5"},
                         {"Signal", "9"},
                         {"QslSent", "1"},
                         {"Band", "40 Metres"},
                         {"Radio", "Rig"},
                         {"Antenna", "Dipole"},
                         {"Name", "Ann"},
                         {"Location", "Leeds"},
                         {"Time", "09:05  PM"},  // as the list shows it
                         {"Date", "25/12/2010"}, // as the list shows it
                         {"Note", "big signal"},
                         {"Contact Type", "DX contact"},
                         {"Category", "Amateur"},
                         {"Record", "1"},
                     }));
    EXPECT_TRUE(log.reporter.errors().empty());

    // A log that can no longer be read: the list's texts stay, the stored ones are empty.
    connection.execute("DROP TABLE vardel");
    const std::vector<QuickInfoRow> unread = QuickInfoRows(on.logbook, list.rows, 0, log.reporter);
    ASSERT_EQ(unread.size(), 17u);
    EXPECT_EQ(unread[0].information, "XX1AB");
    EXPECT_EQ(unread[3].information, "");
    EXPECT_EQ(unread[4].information, "");
    EXPECT_EQ(unread[5].information, "");
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].module, "ShowQuickInfo");
}
