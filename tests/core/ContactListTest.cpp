/*
 * Follows contacts from the log through a search into the rows of the list and on to the status
 * bar text. ToShownTime and ChooseRowPictures are tested alone first, then through ContactRows,
 * which gives each row its texts and pictures. SearchedRows ties a store, a search and the rows
 * together, so a test adds contacts, searches and then reads the rows. Rows changed after a save
 * hold the contact as it was typed, and the next search builds them anew from the file.
 */
#include "core/search/StatusSummary.h"
#include "core/store/ContactRows.h"
#include "core/store/ListColumns.h"

#include "support/LogFixture.h"
#include "support/SearchedRows.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

TEST(ContactList, ShownTimeIsTwelveHourWithTwoBlanksBeforeTheSuffix) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"", ""},
                 {"09:05", "09:05  AM"},
                 {"12:30", "12:30  PM"},
                 {"00:00", "12:00  AM"},
                 {"23:59", "11:59  PM"},
                 {"12:00", "12:00  PM"},
                 {"25:99", "01:99  PM"},
                 {"9", "09:00  AM"}};
    // Midnight and noon both show hour 12, with AM and PM telling them apart. Values are not
    // checked for range: "25:99" keeps its minutes and shows hour 25 as 01 PM, and a lone "9" gets
    // minutes 00.
    for (const auto& c : cases) {
        EXPECT_EQ(ToShownTime(c.stored), c.shown) << c.stored;
    }
}

TEST(ContactList, PicturesFollowTheValuesExactly) {
    // The arguments are category, readability, strength, QSL mark, contact type, name and country,
    // in that order. Readability "7" has no picture of its own and falls back to 55, whereas "1"
    // and "5" give 299 and 303.
    const RowPictures amateur = ChooseRowPictures("Amateur", "7", "9", "1", "Competition", "", "Netherlands");
    EXPECT_EQ(amateur.category, 0); // keeps the list's default picture
    EXPECT_EQ(amateur.readability, 55);
    EXPECT_EQ(amateur.strength, 312);
    EXPECT_EQ(amateur.qslSent, 54);
    EXPECT_EQ(amateur.contactType, 0); // no name, no contact-type picture
    EXPECT_EQ(amateur.flag, 208);

    const RowPictures police =
        ChooseRowPictures("Police", "1", "", "0", "Competition", "Fred", "Cote dIvoire");
    EXPECT_EQ(police.category, 324);
    EXPECT_EQ(police.readability, 299);
    EXPECT_EQ(police.strength, 55);
    EXPECT_EQ(police.qslSent, 55);
    EXPECT_EQ(police.contactType, 314);
    EXPECT_EQ(police.flag, 108);
    // Country names must match to the character: the spelling without the apostrophe gives 108
    // above, and the one with it gives 55.
    EXPECT_EQ(ChooseRowPictures("police", "", "", "", "x", "Fred", "Cote d'Ivoire").flag, 55);
    EXPECT_EQ(ChooseRowPictures("police", "", "", "", "x", "Fred", "").contactType, 55);
}

TEST(ContactList, RowsShowTheirTextsInSearchOrder) {
    LogFixture log;
    log.add({{F::Callsign, "XX1AB"},
             {F::Name, "O''Neil"},
             {F::Date, "2012-03-13"},
             {F::Time, "14:05"},
             {F::Note, "one\r\ntwo\nthree"},
             {F::Readability, "5"},
             {F::Country, "United States"}});
    // Added second but dated earlier, this contact must come first, so row 0 is record 2 and row 1
    // is record 1.
    log.add({{F::Callsign, "EARLY"}, {F::Date, "2001-01-01"}});
    SearchedRows list(log.db);
    ASSERT_TRUE(list.search(0, "Sounds like", ""));
    const ContactRows& rows = list.rows;
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, ListColumn::Callsign), "EARLY");
    EXPECT_EQ(rows.text(1, ListColumn::Name), "O'Neil");
    EXPECT_EQ(rows.text(1, ListColumn::Date), "13/03/2012");
    EXPECT_EQ(rows.text(1, ListColumn::Time), "02:05  PM");
    // Just the line feed is replaced by a blank. The carriage return before it stays, so "\r\n"
    // turns into "\r" and a blank.
    EXPECT_EQ(rows.text(1, ListColumn::Note), "one\r two three");
    // Readability is shown as a picture, so its text stays empty and the value 5 appears as
    // picture 303 below.
    EXPECT_EQ(rows.text(1, ListColumn::Readability), "");
    EXPECT_EQ(rows.text(1, ListColumn::Record), "1");
    EXPECT_EQ(rows.pictures(1).readability, 303);
    EXPECT_EQ(rows.pictures(1).flag, 286);
    // NULL columns of a foreign file read as empty texts.
    EXPECT_EQ(rows.text(0, ListColumn::Location), "");
    EXPECT_EQ(rows.pictures(0).qslSent, 55);
}

TEST(ContactList, ASearchTheStatementWouldFailFindsNothing) {
    LogFixture log;
    log.add({{F::Callsign, "XX1AB"}});
    SearchedRows list(log.db);
    // SQLite refuses a LIKE pattern over its length limit once it compares a row.
    EXPECT_FALSE(list.search(0, "Sounds like", std::string(60000, 'x')));
    EXPECT_EQ(list.rows.rowCount(), 0);
    // The same 60000 characters are accepted under "Equal to", so it is their use as a LIKE
    // pattern that is refused and not the length of the text as such.
    EXPECT_TRUE(list.search(1, "Equal to", std::string(60000, 'x')));

    // Opening a new file gives a database without the contact table, so the store cannot answer
    // from memory and the search has to report failure.
    Database foreign = Database::open(log.folder.file("foreign.Zep"));
    SearchedRows noTable(foreign);
    EXPECT_FALSE(noTable.store.answersFromMemory());
    EXPECT_FALSE(noTable.search(0, "Sounds like", ""));
}

TEST(ContactList, SavedRowsShowTheContactAsTypedUntilTheNextSearch) {
    LogFixture log;
    log.add({{F::Callsign, "A"}, {F::Date, "2001-01-01"}});
    log.add({{F::Callsign, "B"}, {F::Date, "2002-01-01"}});
    SearchedRows list(log.db);
    ASSERT_TRUE(list.search(0, "Sounds like", ""));
    ContactRows& rows = list.rows;

    ContactRecord changed;
    changed[F::Callsign] = "A''''2"; // a row built by a search unquotes the stored text twice
    changed[F::Date] = "01/02/2003";
    changed.record = "99";
    rows.rewrite(0, changed);
    // A rewrite unquotes once, so four apostrophes become two. The date is taken as typed, and the
    // row keeps its own record number 1 although the contact says 99.
    EXPECT_EQ(rows.text(0, ListColumn::Callsign), "A''2");
    EXPECT_EQ(rows.text(0, ListColumn::Date), "01/02/2003");
    EXPECT_EQ(rows.text(0, ListColumn::Record), "1");
    EXPECT_EQ(rows.text(1, ListColumn::Callsign), "B");

    changed.record = "3";
    // An appended row has no slot in the store, so its record number comes from the contact
    // itself. The result is the index of the new row.
    EXPECT_EQ(rows.append(ContactStore::kNoSlot, changed), 2);
    EXPECT_EQ(rows.text(2, ListColumn::Record), "3");
    rows.remove(0);
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.text(0, ListColumn::Callsign), "B");
    EXPECT_EQ(rows.text(1, ListColumn::Callsign), "A''2");

    // The search unquotes the same stored text twice, four apostrophes to two and then to one,
    // giving "A'2". It also drops the appended row, which was never written to the file.
    log.db.execute("UPDATE vardel SET callsign = ? WHERE record = 1", {std::string("A''''2")});
    ASSERT_TRUE(list.search(0, "Sounds like", ""));
    EXPECT_EQ(list.column(ListColumn::Callsign), (std::vector<std::string>{"A'2", "B"}));
}

TEST(StatusSummary, NamesWhatTheRowShows) {
    LogFixture log;
    log.add({{F::Callsign, "XX1AB"},
             {F::Name, "Fred"},
             {F::Location, "Leeds"},
             {F::Time, "09:05"},
             {F::Date, "2012-03-13"}});
    log.add({{F::Callsign, "NODATE"}, {F::Time, "10:00"}});
    log.add({{F::Country, "France"}});
    SearchedRows list(log.db);
    // The rows are assigned by slot in record order, without a search, so that row 0 is record 1
    // whatever the dates are.
    list.rows.assign({list.store.slotOfRecord(1), list.store.slotOfRecord(2), list.store.slotOfRecord(3)});
    const ContactRows& rows = list.rows;
    EXPECT_EQ(StatusBarSummary(rows, 0),
              "Record: 1, CallSign: XX1AB, Name: Fred, Location: Leeds, Time: 09:05  AM, Date: 13/03/2012");
    // Empty fields are skipped together with their labels. Each part before the date brings its
    // own comma and blank, so without a date the text ends in ", ".
    EXPECT_EQ(StatusBarSummary(rows, 1), "Record: 2, CallSign: NODATE, Time: 10:00  AM, ");
    // Without a callsign the summary is empty, although the row exists and has a country; the
    // fixed sentence is for row -1, no selection.
    EXPECT_EQ(StatusBarSummary(rows, 2), "");
    EXPECT_EQ(StatusBarSummary(rows, -1), "Nothing to display, no record selected.");
}
