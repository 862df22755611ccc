/*
 * Checks the heading and text pairs that QuickInfoRows builds for one row of a searched contact
 * list. Each test writes contacts through a LogFixture, searches the same database with
 * SearchedRows and hands the resulting rows and a row number to QuickInfoRows. The first seventeen
 * pairs describe the contact itself; readability, signal and the QSL mark among them are read from
 * the database at the time of the call, not from the list. Kept fields start at index 17, and the
 * second test also sends them through KeptFieldLines and ClipboardBlock to check the copied text.
 */
#include "core/contacts/QuickInfo.h"
#include "core/contacts/ContactCopy.h"
#include "core/contacts/KeptFieldLines.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/store/ContactSink.h"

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
    // Taken from the logbook under test, so that the DROP TABLE further down hits the database
    // this logbook reads from.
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
    // The comparison covers order as well as text. Strength comes out under the heading Signal,
    // 21:05 turns into a twelve-hour time with two blanks before PM, and 2010-12-25 is turned
    // round to 25/12/2010.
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
    // The number of rows does not shrink when the read fails. ASSERT stops the test here if it
    // did, because the next lines index into the vector.
    ASSERT_EQ(unread.size(), 17u);
    EXPECT_EQ(unread[0].information, "XX1AB");
    // Indexes 3, 4 and 5 are Readability, Signal and QslSent, the three texts that need the
    // dropped table.
    EXPECT_EQ(unread[3].information, "");
    EXPECT_EQ(unread[4].information, "");
    EXPECT_EQ(unread[5].information, "");
    // Three texts are missing but the failure is reported once.
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].module, "ShowQuickInfo");
}

// Kept fields follow the seventeen rows: the ones hams look for in a fixed order whatever order
// the file gave them, then the rest by name; empty ones and the file's own texts behind a column
// (BAND, NAME, COMMENT) are left out. The clipboard gets the same lines.
TEST(QuickInfo, FilledKeptFieldsFollowInAFixedOrder) {
    LogFixture log;
    ASSERT_TRUE(CreateKeptFieldTable(log.db));
    const std::string record =
        log.add({{F::Callsign, "XX1AB"}, {F::Band, "20 Metres"}, {F::Name, "Ann"}, {F::Date, "2024-01-15"}});
    // This contact is given no kept fields; it is the counterpart for the size check with 1 - row.
    log.add({{F::Callsign, "XX2CD"}, {F::Date, "2024-01-14"}});
    ASSERT_TRUE(ReplaceKeptFields(log.db, std::stoll(record),
                                  std::vector<KeptField>{{"TX_PWR", "100"},
                                                         {"APP_N1MM_ID", "abc"},
                                                         {"BAND", "20M"},
                                                         {"QSLRDATE", "20240301"},
                                                         {"GRIDSQUARE", "FN31pr"},
                                                         {"CNTY", "MA,Middlesex"},
                                                         {"COMMENT", "tnx"},
                                                         {"QSL_RCVD", "Y"},
                                                         {"IOTA", ""},
                                                         {"NAME", "ANN"},
                                                         {"CQZ", "5"}}));
    SearchedRows list(log.db);
    ASSERT_TRUE(list.search(0, "Sounds like", ""));
    ASSERT_EQ(list.rows.rowCount(), 2);
    // The test does not rely on the order of the search result. With two rows, row is 0 or 1 and 1
    // - row is the other contact.
    const int row = list.rows.text(0, ListColumn::Callsign) == "XX1AB" ? 0 : 1;

    // Eleven kept fields went in and seven come out: BAND, NAME and COMMENT have columns of their
    // own and IOTA is empty. QSLRDATE 20240301 is shown day first, as 01/03/2024, and a field
    // without a heading of its own, APP_N1MM_ID, keeps its raw name and comes last.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Grid", "FN31pr"},     {"QSL received", "Y"},      {"QSL received date", "01/03/2024"},
        {"CQ zone", "5"},       {"County", "MA,Middlesex"}, {"TX power", "100"},
        {"APP_N1MM_ID", "abc"},
    };
    const std::vector<QuickInfoRow> info =
        QuickInfoRows(LogbookOn(log.db).log(), list.rows, row, log.reporter);
    ASSERT_EQ(info.size(), 17u + expected.size());
    std::vector<std::pair<std::string, std::string>> kept;
    for (std::size_t i = 17; i < info.size(); ++i) {
        kept.emplace_back(info[i].heading, info[i].information);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(QuickInfoRows(LogbookOn(log.db).log(), list.rows, 1 - row, log.reporter).size(),
              17u); // keeps none

    const std::vector<KeptFieldLine> lines = KeptFieldLines(list.store, list.rows.slot(row));
    // The contact is blank, so the values found in the block can come only from the kept lines.
    const std::string block = ClipboardBlock(ContactRecord{}, lines);
    // Values line up after 27 characters: "Grid: " is 6 and gets 21 blanks, "QSL received: " is 14
    // and gets 13. The blank Category still takes its full 27, and the kept fields follow it
    // directly.
    EXPECT_NE(block.find("\r\nCategory: " + std::string(17, ' ') + "\r\nGrid: " + std::string(21, ' ') +
                         "FN31pr\r\nQSL received: " + std::string(13, ' ') + "Y\r\n"),
              std::string::npos);
    EXPECT_NE(block.find("\r\nCounty: " + std::string(19, ' ') + "MA,Middlesex\r\nTX power: "),
              std::string::npos);
    // The last kept line is followed at once by the closing rule of 78 dashes.
    EXPECT_NE(
        block.find("\r\nAPP_N1MM_ID: " + std::string(14, ' ') + "abc\r\n" + std::string(78, '-') + "\r\n"),
        std::string::npos);
    EXPECT_EQ(block.find("20M"), std::string::npos);
    EXPECT_EQ(block.find("IOTA"), std::string::npos);
}
