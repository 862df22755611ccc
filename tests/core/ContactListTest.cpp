#include "core/search/StatusSummary.h"
#include "core/store/ContactTable.h"

#include "support/LogFixture.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

ContactTable fill(LogFixture& log,
                  const std::string& query = "SELECT * FROM vardel ORDER BY date, time ASC") {
    ContactTable table;
    DisplayVardelData(log.db, query, {}, table, log.reporter);
    return table;
}

} // namespace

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
    for (const auto& c : cases) {
        EXPECT_EQ(ToShownTime(c.stored), c.shown) << c.stored;
    }
}

TEST(ContactList, PicturesFollowTheValuesExactly) {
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
    EXPECT_EQ(ChooseRowPictures("police", "", "", "", "x", "Fred", "Cote d'Ivoire").flag, 55);
    EXPECT_EQ(ChooseRowPictures("police", "", "", "", "x", "Fred", "").contactType, 55);
}

TEST(ContactList, RowsShowTheirTextsInQueryOrderAndReportTheCount) {
    LogFixture log;
    log.add({{F::Callsign, "XX1AB"},
             {F::Name, "O''Neil"},
             {F::Date, "2012-03-13"},
             {F::Time, "14:05"},
             {F::Note, "one\r\ntwo\nthree"},
             {F::Readability, "5"},
             {F::Country, "United States"}});
    log.add({{F::Callsign, "EARLY"}, {F::Date, "2001-01-01"}});
    const ContactTable table = fill(log);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.text(0, ListColumn::Callsign), "EARLY");
    EXPECT_EQ(table.text(1, ListColumn::Name), "O'Neil");
    EXPECT_EQ(table.text(1, ListColumn::Date), "13/03/2012");
    EXPECT_EQ(table.text(1, ListColumn::Time), "02:05  PM");
    EXPECT_EQ(table.text(1, ListColumn::Note), "one\r two three");
    EXPECT_EQ(table.text(1, ListColumn::Readability), "");
    EXPECT_EQ(table.text(1, ListColumn::Record), "1");
    EXPECT_EQ(table.pictures(1).readability, 303);
    EXPECT_EQ(table.pictures(1).flag, 286);
    // NULL columns of a foreign file read as empty texts.
    EXPECT_EQ(table.text(0, ListColumn::Location), "");
    EXPECT_EQ(table.pictures(0).qslSent, 55);
    EXPECT_EQ(log.reporter.reports.back(), (Report{StatusKind::RecordCount, "DisplayVardelData", "2"}));
}

TEST(ContactList, ARejectedQueryLeavesTheListEmptyAndSaysSo) {
    LogFixture log;
    log.add({{F::Callsign, "XX1AB"}});
    const ContactTable table = fill(log, "SELECT * FROM nosuch");
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(log.reporter.reports.back(),
              (Report{StatusKind::Error, "DisplayVardelData",
                      "Could not retrieve Vardel(c) v5.00 records from the database"}));
}

TEST(ContactList, RewritingARowKeepsItsRecordAndPlace) {
    LogFixture log;
    log.add({{F::Callsign, "A"}});
    log.add({{F::Callsign, "B"}});
    ContactTable table = fill(log);
    ContactRecord changed;
    changed[F::Callsign] = "A2";
    changed[F::Date] = "01/02/2003";
    changed.record = "99";
    table.replace(0, changed);
    EXPECT_EQ(table.text(0, ListColumn::Callsign), "A2");
    EXPECT_EQ(table.text(0, ListColumn::Date), "01/02/2003");
    EXPECT_EQ(table.text(0, ListColumn::Record), "1");
    EXPECT_EQ(table.text(1, ListColumn::Callsign), "B");
    table.remove(0);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.text(0, ListColumn::Callsign), "B");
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
    const ContactTable table = fill(log, "SELECT * FROM vardel ORDER BY record");
    EXPECT_EQ(StatusBarSummary(table, 0),
              "Record: 1, CallSign: XX1AB, Name: Fred, Location: Leeds, Time: 09:05  AM, Date: 13/03/2012");
    EXPECT_EQ(StatusBarSummary(table, 1), "Record: 2, CallSign: NODATE, Time: 10:00  AM, ");
    EXPECT_EQ(StatusBarSummary(table, 2), "");
    EXPECT_EQ(StatusBarSummary(table, -1), "Nothing to display, no record selected.");
}
