/*
 * Runs ExportLogEntriesAdif on small logs and compares the bytes on disk, the returned
 * ExportResult and the messages collected by a RecordingReporter. The fixture gives its tests a
 * fresh database and output file in one temporary folder: contacts go in through addContact, out
 * through the exporter, and come back raw through readBytes. Bytes are compared because an ADIF
 * field announces the length of its value, so a changed line end or character set would make the
 * lengths wrong. adifBand is checked directly on strings, and the note on local times on results
 * that the test edits by hand.
 */
#include "core/interchange/AdifExport.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

using namespace vardel;
using namespace vardel::testing;

namespace {

// The last two line ends are part of the header: the first closes the line with the <eoh> tag, the
// second makes an empty line before the first record.
const std::string kHeader = "Data exported via Vardel, version 5, written as ADIF version 1.00<eoh>\r\n\r\n";

// The order of the members matters: db is opened inside folder, so folder has to be built first,
// and on the way out db is destroyed before folder.
class AdifExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The exporter takes the Operator field from this row. An UPDATE that matches no row
        // succeeds too, so openTestLog has to leave a row with record 1.
        ASSERT_TRUE(db.execute("UPDATE userdata SET callsign=? WHERE record='1'", {std::string("XX9ZZ")}));
    }
    // Exports to "log" without an extension and returns the bytes of the file the result names,
    // "log.Adif". The outcome is not looked at here, so tests that care about it call the exporter
    // themselves.
    std::string exportFile() {
        const ExportResult result = ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("log"), reporter);
        EXPECT_EQ(result.fileName, folder.file("log.Adif"));
        return readBytes(result.fileName);
    }

    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    RecordingReporter reporter;
};

} // namespace

TEST_F(AdifExport, WritesTheFileByteForByte) {
    addContact(db, sampleContact("XX1AB"));
    // Only the first seven columns are given; resize fills the rest with empty strings. This
    // contact therefore shows how empty values are written: the tag stays, with length 0.
    std::vector<std::string> second = {"XX2CD", "7.1", "CW", "4", "7", "0", "70 Centimetres"};
    second.resize(kContactTextCount);
    // Column 14 is the note. Its line end counts as two bytes, so the expected length is 3 + 2 + 5
    // = 10.
    second[14] = "two\r\nlines";
    addContact(db, second);

    const ExportResult result = ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("log"), reporter);

    EXPECT_EQ(result.outcome, ExportOutcome::Written);
    EXPECT_EQ(result.contacts, 2);
    EXPECT_TRUE(reporter.reports.empty());
    // Callsign, date and time appear twice, under the program's older tags and again as CALL,
    // QSO_DATE and TIME_ON. The second contact has no date or time, so it gets "<Date:0:D>" and
    // "<Time:0:T>" but neither QSO_DATE nor TIME_ON. Readability and strength are split: 4 and 7
    // become APP_VARDEL_READABILITY and Rst_Rcvd.
    const std::string expected = kHeader + crlfLines({
                                               "<ProgramId:6:S>Vardel",
                                               "<ProgramVersion:4:S>5.00",
                                               "<Operator:5:S>XX9ZZ",
                                               "<Contacted_Op:5:S>XX1AB",
                                               "<Freq:6:S>14.205",
                                               "<Mode:3:S>SSB",
                                               "<APP_VARDEL_READABILITY:1:S>5",
                                               "<Rst_Rcvd:1:S>9",
                                               "<Qsl_Sent:1:S>Y",
                                               "<Band:3:S>20m",
                                               "<My_Rig:7:S>FT-991A",
                                               "<APP_VARDEL_ANTENNA:6:S>Dipole",
                                               "<Name:4:S>Anna",
                                               "<Address:4:M>Oslo",
                                               "<Country:6:M>Norway",
                                               "<Time:4:T>1432",
                                               "<Date:8:D>20090704",
                                               "<Notes:0:M>",
                                               "<APP_VARDEL_CONTACTTYPE:10:S>DX contact",
                                               "<APP_VARDEL_CATEGORY:13:S>Fixed station",
                                               "<APP_VARDEL_RECORD:1:S>1",
                                               "<CALL:5:S>XX1AB",
                                               "<QSO_DATE:8:D>20090704",
                                               "<TIME_ON:4:T>1432",
                                               "<Eor>",
                                               "",
                                               "",
                                               "",
                                               "<ProgramId:6:S>Vardel",
                                               "<ProgramVersion:4:S>5.00",
                                               "<Operator:5:S>XX9ZZ",
                                               "<Contacted_Op:5:S>XX2CD",
                                               "<Freq:3:S>7.1",
                                               "<Mode:2:S>CW",
                                               "<APP_VARDEL_READABILITY:1:S>4",
                                               "<Rst_Rcvd:1:S>7",
                                               "<Qsl_Sent:1:S>N",
                                               "<Band:4:S>70cm",
                                               "<My_Rig:0:S>",
                                               "<APP_VARDEL_ANTENNA:0:S>",
                                               "<Name:0:S>",
                                               "<Address:0:M>",
                                               "<Country:0:M>",
                                               "<Time:0:T>",
                                               "<Date:0:D>",
                                               "<Notes:10:M>two",
                                               "lines",
                                               "<APP_VARDEL_CONTACTTYPE:0:S>",
                                               "<APP_VARDEL_CATEGORY:0:S>",
                                               "<APP_VARDEL_RECORD:1:S>2",
                                               "<CALL:5:S>XX2CD",
                                               "<Eor>",
                                               "",
                                               "",
                                               "",
                                           });
    EXPECT_EQ(readBytes(folder.file("log.Adif")), expected);
}

TEST_F(AdifExport, AnEmptyTableGivesTheHeaderAndAnEmptyLine) {
    EXPECT_EQ(exportFile(), kHeader);
    EXPECT_TRUE(reporter.reports.empty());
}

// A query that cannot start, and one that fails half-way through the contacts: either way
// the failure is reported as the XML export reports it and the older file stays.
TEST_F(AdifExport, AFailingContactQueryKeepsTheOldFile) {
    // The old text is a marker: had the export touched the file before its query succeeded, the
    // comparison at the end would fail.
    writeBytes(folder.file("log.Adif"), "last week's export");
    // Enough rows to keep the query running until the progress handler below has been called a
    // fourth time.
    for (int i = 0; i < 500; ++i) {
        addContact(db, sampleContact("XX" + std::to_string(i)));
    }
    const std::vector<Report> failed{
        {StatusKind::Error, "ExportLogEntriesAdif", "The database query has failed to retrieve any data."}};

    // Interrupts the connection a few thousand steps in, well after the first contacts.
    int calls = 0;
    // Kept in a named variable because the handler is set on this logbook's connection, and both
    // exports have to run on that same connection.
    LogbookOn on(db);
    Database& connection = ConnectionOf(on.logbook);
    // SQLite calls the handler about every 1000 virtual machine steps. The first three calls
    // return 0 and let the query go on; the fourth returns 1, which ends it with an interrupt
    // error.
    sqlite3_progress_handler(
        connection.handle(), 1000, [](void* counter) { return ++*static_cast<int*>(counter) > 3 ? 1 : 0; },
        &calls);
    ExportResult result = ExportLogEntriesAdif(on.logbook, folder.file("log"), reporter);
    // The handler has to go before the next statements: calls is already above 3, so each further
    // call would interrupt them too.
    sqlite3_progress_handler(connection.handle(), 0, nullptr, nullptr);
    // Proves that the interrupt really happened; without it a failure from another cause would
    // pass for this one.
    EXPECT_GT(calls, 3);
    EXPECT_EQ(result.outcome, ExportOutcome::QueryFailed);
    // Contacts read before the interrupt do not count, as none of them reached the file.
    EXPECT_EQ(result.contacts, 0);
    EXPECT_EQ(reporter.reports, failed);

    reporter.reports.clear();
    // Without its table the query already fails when it is prepared, which is the second way to
    // fail. The message must be the same.
    ASSERT_TRUE(connection.update("DROP TABLE vardel"));
    result = ExportLogEntriesAdif(on.logbook, folder.file("log"), reporter);
    EXPECT_EQ(result.outcome, ExportOutcome::QueryFailed);
    EXPECT_EQ(reporter.reports, failed);
    EXPECT_EQ(readBytes(folder.file("log.Adif")), "last week's export");
    // The list is exact, so a partly written file left beside the old export would be noticed.
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"log.Adif", "log.db"}));
}

// Letter case is ignored when the extension is compared, and a name that has it is kept as given.
// ".adi" is another extension, so "c.adi" becomes "c.adi.Adif".
TEST_F(AdifExport, AddsTheExtensionOnlyWhenItIsNotAdif) {
    EXPECT_EQ(ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("a"), reporter).fileName,
              folder.file("a.Adif"));
    EXPECT_EQ(ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("b.ADIF"), reporter).fileName,
              folder.file("b.ADIF"));
    EXPECT_EQ(ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("c.adi"), reporter).fileName,
              folder.file("c.adi.Adif"));
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"a.Adif", "b.ADIF", "c.adi.Adif", "log.db"}));
}

TEST_F(AdifExport, ReportsAFileThatCannotBeCreated) {
    // The folder "missing" does not exist, and the exporter is expected to report that rather than
    // create it.
    const ExportResult result =
        ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("missing/log"), reporter);
    EXPECT_EQ(result.outcome, ExportOutcome::FileNotWritten);
    EXPECT_EQ(reporter.reports, (std::vector<Report>{{StatusKind::Error, "ExportLogEntriesAdif",
                                                      "Could not create the output ADIF file."}}));
}

TEST_F(AdifExport, WithoutAUserdataRowTheOperatorIsEmpty) {
    ASSERT_TRUE(db.update("DELETE FROM userdata"));
    addContact(db, sampleContact("XX1AB"));
    // The search takes in the neighbouring tag and line ends, so it proves that the field is
    // written with length 0 and not left out.
    EXPECT_NE(exportFile().find("\r\n<Operator:0:S>\r\n<Contacted_Op:"), std::string::npos);
}

TEST(AdifBand, RewritesTheFirstUnitFound) {
    EXPECT_EQ(adifBand("160 Metres"), "160m");
    EXPECT_EQ(adifBand("2 Metres"), "2m");
    EXPECT_EQ(adifBand("70 Centimetres"), "70cm");
    EXPECT_EQ(adifBand("1 Millimetres"), "1mm");
    EXPECT_EQ(adifBand("20"), "20");
    EXPECT_EQ(adifBand(""), "");
    // The unit is matched with its capital letter, so this text passes through unchanged.
    EXPECT_EQ(adifBand("6 metres"), "6 metres");
    // Once a unit is chosen, each occurrence of it is rewritten, not just the first.
    EXPECT_EQ(adifBand("2 Metres 2 Metres"), "2m 2m");
    // " Metres" is looked for first, so the other unit stays as it is.
    EXPECT_EQ(adifBand("23 Centimetres 2 Metres"), "23 Centimetres 2m");
}

TEST_F(AdifExport, CountsBytesAndRewritesValues) {
    std::vector<std::string> contact = sampleContact("XX1AB");
    contact[6] = "2 Metres";
    contact[9] = "Jos\xC3\xA9 it''s"; // é is one byte in the file; the quotes are made single
    contact[12] = "09:05";
    contact[14] = "a\nb";
    addContact(db, contact);
    const std::string file = exportFile();
    EXPECT_NE(file.find("\r\n<Band:2:S>2m\r\n"), std::string::npos);
    // The length counts the bytes as written: 3 + 1 for the accented name, a space and 4 for
    // "it's" give 9. The stored UTF-8 text with its doubled quote has 11.
    EXPECT_NE(file.find("\r\n<Name:9:S>Jos\xE9 it's\r\n"), std::string::npos);
    // The colon is dropped before the length is taken, so "09:05" gives four bytes.
    EXPECT_NE(file.find("\r\n<Time:4:T>0905\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\n<TIME_ON:4:T>0905\r\n"), std::string::npos);
    // A note stored with a bare LF (another program's) is written with CR LF, counted as two bytes.
    EXPECT_NE(file.find("\r\n<Notes:4:M>a\r\nb\r\n"), std::string::npos);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(AdifExport, WritesQuestionMarksForWhatOneByteCannotHoldAndSaysHowManyValues) {
    std::vector<std::string> contact = sampleContact("XX1AB");
    contact[9] = "\xE6\x97\xA5\xE6\x9C\xAC"; // two characters, one value
    contact[10] = "Gda\xC5\x84sk";           // ń
    addContact(db, contact);
    addContact(db, sampleContact("XX2CD"));
    const ExportResult result = ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("log"), reporter);
    // Values are counted, not characters: three characters were replaced, but in two values. The
    // second contact adds nothing.
    EXPECT_EQ(result.changedValues, 2u);
    const std::string file = readBytes(result.fileName);
    EXPECT_NE(file.find("\r\n<Name:2:S>??\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\n<Address:6:M>Gda?sk\r\n"), std::string::npos);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{
                  {StatusKind::Info, "ExportLogEntriesAdif",
                   "2 values hold characters that one byte cannot hold; each was written as \"?\"."}}));
}

// The file's times count as UTC; a log kept in local time is told so, the "?" note kept beside it.
TEST_F(AdifExport, AnExportOfLocalTimesSaysSoInTheStatusLine) {
    addContact(db, sampleContact("XX1AB"));
    const ExportResult plain = ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("plain"), reporter);
    // With true the times are already UTC and there is nothing to say; false stands for a log in
    // local time.
    ReportLocalTimesInAdif(plain, true, reporter);
    EXPECT_TRUE(reporter.reports.empty());
    ReportLocalTimesInAdif(plain, false, reporter);
    EXPECT_EQ(reporter.reports, (std::vector<Report>{{StatusKind::Info, "ExportLogEntriesAdif",
                                                      std::string(kAdifLocalTimes)}}));

    ExportResult changed = plain;
    // Set by hand to show that the count in the result is enough to bring the "?" note back, now
    // joined to the other one in a single message and worded for one value.
    changed.changedValues = 1;
    reporter.reports.clear();
    ReportLocalTimesInAdif(changed, false, reporter);
    EXPECT_EQ(reporter.reports.at(0).message,
              std::string(kAdifLocalTimes) +
                  " 1 value holds characters that one byte cannot hold; each was written as \"?\".");

    ExportResult failed = plain;
    // No file was written, so there are no times to warn about.
    failed.outcome = ExportOutcome::FileNotWritten;
    reporter.reports.clear();
    ReportLocalTimesInAdif(failed, false, reporter);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(AdifExport, AddsDateAndTimeFieldsOnlyForRealDatesAndTimes) {
    // Date and time are judged separately. 2009 is no leap year while 2008 is, 24:00 and 23:60 are
    // out of range, and 1929-12-31 is a real day but lies before 1930, where ADIF dates begin.
    const std::pair<std::string, std::string> cases[] = {
        {"2009-07-04", "12:00"}, {"", ""},
        {"2009-7-4", "9:5"},     {"1929-12-31", "24:00"},
        {"2009-02-29", "23:60"}, {"2008-02-29", "23:59"},
        {"2009-13-01", "ab:cd"},
    };
    for (const auto& [date, time] : cases) {
        std::vector<std::string> contact = sampleContact("XX1AB");
        contact[12] = time;
        contact[13] = date;
        addContact(db, contact);
    }
    const std::string file = exportFile();
    std::vector<std::string> dates;
    std::vector<std::string> times;
    for (std::size_t at = file.find("<QSO_DATE:"); at != std::string::npos;
         at = file.find("<QSO_DATE:", at + 1)) {
        // "<QSO_DATE:8:D>" is 14 bytes long, so the eight digits of the date start there.
        dates.push_back(file.substr(at + 14, 8));
    }
    for (std::size_t at = file.find("<TIME_ON:"); at != std::string::npos;
         at = file.find("<TIME_ON:", at + 1)) {
        // "<TIME_ON:4:T>" is 13 bytes long, and the four digits follow it.
        times.push_back(file.substr(at + 13, 4));
    }
    EXPECT_EQ(dates, (std::vector<std::string>{"20090704", "20080229"}));
    EXPECT_EQ(times, (std::vector<std::string>{"1200", "2359"}));
    // The older tags are written for malformed values as well, with just the separators removed:
    // "2009-7-4" becomes "200974" and "9:5" becomes "95".
    EXPECT_NE(file.find("<Date:6:D>200974\r\n<Notes"), std::string::npos);
    EXPECT_NE(file.find("<Time:2:T>95\r\n<Date"), std::string::npos);
}
