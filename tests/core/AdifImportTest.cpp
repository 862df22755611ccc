// The ADIF import: the files of tests/core/fixtures/adif/, written in the shapes loggers produce,
// imported into a fresh log; duplicates, the report, the cancel and the round trip of the export.
#include "core/interchange/AdifImport.h"
#include "core/interchange/AdifContact.h"
#include "core/interchange/AdifExport.h"
#include "core/interchange/AdifReader.h"
#include "core/store/ContactStore.h"

#include "InterchangeTestLog.h"
#include "support/ChildProcess.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace vardel;
using namespace vardel::testing;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VARDEL_CORE_TEST_DIR) / "fixtures" / "adif";

// What a finished import leaves behind, copied out because the job and its logbook end with
// importFile.
struct Imported {
    std::vector<ImportRow> rows;
    long long imported = 0;
    long long duplicates = 0;
    long long skipped = 0;
    std::string report;
    std::string reportFile;
};

// Runs one file through StartImport and the whole job, then collects counts, rows and report. The
// cast to a reference throws std::bad_cast if the content was taken for a format with another kind
// of job. With known left null the import has no ContactStore to look duplicates up in.
Imported importFile(Database& db, const std::string& fileName, const TempFolder& folder,
                    bool importDuplicates = false, const ContactStore* known = nullptr) {
    RecordingReporter reporter;
    ImportOptions options{importDuplicates, folder.path().string() + "/"};
    // Declared before start, so the job is destroyed before the logbook it writes to.
    LogbookOn on(db, &reporter);
    ImportStart start = StartImport(on.logbook.importTarget(), known, fileName, options, reporter);
    EXPECT_EQ(start.outcome, ImportOutcome::Imported) << fileName;
    Imported result;
    // EXPECT_EQ above does not stop the function, so a refused file has to leave here before the
    // job is dereferenced.
    if (!start.run) {
        return result;
    }
    auto& job = dynamic_cast<AdifImportJob&>(*start.run);
    job.runToEnd();
    result.rows = job.takeRows();
    result.imported = job.importedCount();
    result.duplicates = job.duplicateCount();
    result.skipped = job.skippedCount();
    result.reportFile = job.reportFile();
    result.report = readBytes(job.reportFile());
    // Each record read must end in exactly one of the three counts; a record lost or counted twice
    // breaks the sum.
    EXPECT_EQ(job.processed(), result.imported + result.duplicates + result.skipped);
    return result;
}

// The contacts as "callsign|frequency|...|category" lines in record order.
std::vector<std::string> contacts(Database& db) {
    std::vector<std::string> lines;
    // The loop relies on the text columns coming first in the table, in the order the test
    // contacts use. Sorting by record gives the order of insertion, which the expected lists
    // depend on.
    Statement rows = db.query("SELECT * FROM vardel ORDER BY record");
    while (rows.next()) {
        std::string line;
        for (int i = 0; i < kContactTextCount; ++i) {
            line += (i == 0 ? "" : "|") + rows.text(i);
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(AdifImport, TheShapesOfLoggersFilesBecomeTheseContacts) {
    struct Case {
        std::string file;
        // Expected text is UTF-8 whatever the file used: the two utf8 files must give the same
        // contact, and the euro sign from the windows-1252 file is stored as three bytes.
        std::vector<std::string> contacts;
    };
    //  callsign|freq|mode|readability|strength|qslsent|band|radio|antenna|name|location|country|time|date|note|type|category
    const Case cases[] = {
        {"qsl-service.adi",
         {"XX1ABC|14.07400|FT8|||0|20 Metres|||||Germany|10:11|2024-03-01||Unknown other|Amateur",
          "XX2DE||FT4|||0|40 Metres|||||United Kingdom|08:05|2024-03-02||Unknown other|Amateur"}},
        {"one-per-line.adi",
         {"XX3FG|7.155|SSB|5|7|1|40 Metres|IC-705|Dipole|Anna|Oslo|Norway|18:30|2023-01-15|Nice chat\nQSL "
          "via|"
          "Unknown other|Amateur",
          "XX4HI|144.300|FM|||0|2 Metres||||||07:00|2023-01-16|Mast|Unknown other|Amateur",
          "XX5JK||CW|||0|70 Centimetres|||||Saint Kitts and Nevis|07:10|2023-01-17||Unknown other|Amateur"}},
        {"utf8-characters.adi",
         {"XX8PQ|||||0||||Jos\xC3\xA9|Z\xC3\xBCrich||12:00|2024-05-05||Unknown other|Amateur"}},
        {"utf8-bytes.adi",
         {"XX8PQ|||||0||||Jos\xC3\xA9|Z\xC3\xBCrich||12:00|2024-05-05||Unknown other|Amateur"}},
        {"windows-1252.adi",
         {"XX9RS|||||0||||Fran\xC3\xA7ois|||13:00|2024-05-06|5 \xE2\x82\xAC ok|Unknown other|Amateur"}},
        {"log.adx", {"XX1TU||FM|||0|2 Metres|||Zo\xC3\xAB|||09:15|2024-06-01||Unknown other|Scouts"}},
    };
    for (const Case& c : cases) {
        // Each file gets a log of its own. In a shared one, the contact of the second utf8 file
        // would be a duplicate of the first.
        TempFolder folder;
        Database db = openTestLog(folder.file("log.db"));
        const Imported result = importFile(db, (kFixtures / c.file).string(), folder);
        EXPECT_EQ(contacts(db), c.contacts) << c.file;
        EXPECT_EQ(result.imported, static_cast<long long>(c.contacts.size())) << c.file;
    }
}

TEST(AdifImport, TheReportNamesEverySkippedRecordAndWhatTheFileNeeded) {
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    const Imported result = importFile(db, (kFixtures / "hostile.adi").string(), folder);
    EXPECT_EQ(contacts(db),
              std::vector<std::string>{"XX1F|||||0|||||||01:01|2024-01-01||Unknown other|Amateur"});
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.skipped, 8);
    // Only parts of the report are searched for, so other lines may be added to it without
    // breaking the test.
    for (const std::string_view expected : {
             "Records read: 9\n",
             "Skipped: 8\n",
             "Record 1 at byte 6: the date \"20240230\" is not a day of the calendar\n",
             "Record 2 at byte 46: the time \"2460\" is not a time of day\n",
             "Record 3 at byte 81: no callsign\n",
             "Record 4 at byte 99: the field CALL has the length \"-4\", which is no number\n",
             "Record 5 at byte 119: length 999999999999 of NOTES runs past the end of the record; value cut "
             "at "
             "byte 11\n",
             "Record 6 at byte ",
             "a '<' with no '>' after it",
             "the field NAME has the length \"\0\", which is no number",
             "Record 9 at byte 285: the file ends inside the value of NAME\n",
         }) {
        EXPECT_NE(result.report.find(expected), std::string::npos) << expected << "\n" << result.report;
    }
    // The rows include skipped records, one row for each of the nine read. The assertion stops the
    // test before the indexes below could run past the end.
    ASSERT_EQ(result.rows.size(), 9u);
    EXPECT_EQ(result.rows[0].callsign, "XX1A");
    EXPECT_TRUE(result.rows[0].skipped);
    EXPECT_EQ(result.rows[0].statusText(), "Skipped: the date \"20240230\" is not a day of the calendar");
    // Rows count from 0 and the report from 1, so this is record 7, the only one that was
    // imported.
    EXPECT_TRUE(result.rows[6].imported);
}

// A wrong length in the second of three records, as a hand edit leaves it. A length that runs over
// a tag costs only its own record, which the report names; one too short keeps the rest intact. The
// third record repeats the first, so every record ends stored, a duplicate or in the report.
TEST(AdifImport, AWrongLengthCostsOnlyItsOwnRecord) {
    // One way to get the length of the second record's NAME wrong, with the counts and the report
    // text it must lead to. An empty reason goes with the case where nothing is skipped.
    struct Case {
        std::string_view what;
        std::string second; // the second record, from its name on
        long long imported;
        long long skipped;
        std::string reason;
    };
    // The three bytes of "Bob" plus 1 MiB, which makes 1048579. This length, like 503, reaches
    // past the end of the whole file, yet the third record must still be found.
    const std::string mebibyte = std::to_string(3 + 1024 * 1024);
    const Case cases[] = {
        {"one too long", "<NAME:4>Bob<EOR>", 1, 1,
         "length 4 of NAME runs past the end of the record; value cut at byte 3"},
        {"three too long", "<NAME:6>Bob<EOR>", 1, 1,
         "length 6 of NAME runs past the end of the record; value cut at byte 3"},
        {"500 too long", "<NAME:503>Bob<EOR>", 1, 1,
         "length 503 of NAME runs past the end of the record; value cut at byte 3"},
        {"1 MiB too long", "<NAME:" + mebibyte + ">Bob<EOR>", 1, 1,
         "length " + mebibyte + " of NAME runs past the end of the record; value cut at byte 3"},
        {"too long into the next field", "<NAME:9>Bob<QTH:4>Oslo<EOR>", 1, 1,
         "length 9 of NAME runs over the tag of the next field; value cut at byte 3"},
        {"one too short", "<NAME:2>Bob<EOR>", 2, 0, ""},
    };
    // 78 bytes with its line end, which is the position the report must give for the second
    // record.
    const std::string first =
        "<CALL:4>XX1A <QSO_DATE:8>20240101 <TIME_ON:4>1000 <MODE:2>CW <NAME:3>Ann<EOR>\n";
    const std::string second = "<CALL:4>XX2B <QSO_DATE:8>20240101 <TIME_ON:4>1001 <MODE:2>CW ";
    // Only the name differs from the first record. It still has to count as a duplicate, so the
    // name plays no part in that comparison.
    const std::string third =
        "<CALL:4>XX1A <QSO_DATE:8>20240101 <TIME_ON:4>1000 <MODE:2>CW <NAME:3>Cyd<EOR>\n";
    for (const Case& c : cases) {
        TempFolder folder;
        Database db = openTestLog(folder.file("log.db"));
        const std::string file = folder.file("wrong-length.adi");
        // The case's text completes the second record. With "<NAME:9>Bob<QTH:4>Oslo" the nine
        // bytes would be "Bob<QTH:4", which swallows the start of the next tag; that is why this
        // case has a reason text of its own.
        writeBytes(file, first + second + c.second + "\n" + third);
        const Imported result = importFile(db, file, folder);
        EXPECT_EQ(result.imported, c.imported) << c.what;
        // The third record can only be recognised as a duplicate if reading resumed at its start,
        // so this holds the wrong length to its own record.
        EXPECT_EQ(result.duplicates, 1) << c.what;
        EXPECT_EQ(result.skipped, c.skipped) << c.what;
        EXPECT_EQ(result.imported + result.duplicates + result.skipped, 3) << c.what;
        const std::vector<std::string> stored = contacts(db);
        ASSERT_FALSE(stored.empty()) << c.what;
        // The record has no fields for QSL, type or category, so this line also shows what is
        // stored instead: "0", "Unknown other" and "Amateur".
        EXPECT_EQ(stored[0], "XX1A||CW|||0||||Ann|||10:00|2024-01-01||Unknown other|Amateur") << c.what;
        if (c.skipped == 1) {
            // Two different counts meet in this line: "at byte" for the record is counted from the
            // start of the file, "cut at byte 3" from the start of the value.
            EXPECT_NE(result.report.find("Record 2 at byte " + std::to_string(first.size()) + ": " +
                                         c.reason + "\n"),
                      std::string::npos)
                << c.what << "\n"
                << result.report;
        } else {
            ASSERT_EQ(stored.size(), 2u) << c.what;
            // Length 2 stores "Bo"; the left-over "b" is skipped as text between fields, and the
            // record is kept.
            EXPECT_EQ(stored[1], "XX2B||CW|||0||||Bo|||10:01|2024-01-01||Unknown other|Amateur") << c.what;
        }
    }
}

TEST(AdifImport, ACallsignLeftEndingInASlashIsReported) {
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    const std::string file = folder.file("short-call.adi");
    // Length 5 takes "XX2B/" and leaves the "P" outside the value. The rest of the record is in
    // order, so the slash at the end is the only sign that the callsign was cut.
    writeBytes(file, "<CALL:5>XX2B/P <QSO_DATE:8>20240101 <TIME_ON:4>1001 <EOR>\n");
    const Imported result = importFile(db, file, folder);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_NE(result.report.find("Record 1 at byte 0: the callsign \"XX2B/\" ends in \"/\"\n"),
              std::string::npos)
        << result.report;
}

TEST(AdifImport, DuplicatesOfTheLogAndOfTheFileAreListedAndTakenOnlyWhenAskedFor) {
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    // XX7NO is in the log already, in other letters.
    addContact(
        db, {"xx7no", "21.0", "CW", "5", "9", "0", "15 Metres", "", "", "", "", "", "12:01", "2022-11-26"});
    ContactStore store;
    LoadStore(store, db);
    // Makes sure that the first pass below really asks the store and does not fall back on the
    // database.
    ASSERT_TRUE(store.answersFromMemory());

    // The same file once with the store and once without: both ways of looking up duplicates must
    // reach the same verdict.
    for (const ContactStore* known :
         {static_cast<const ContactStore*>(&store), static_cast<const ContactStore*>(nullptr)}) {
        const Imported result = importFile(db, (kFixtures / "contest.adi").string(), folder, false, known);
        EXPECT_EQ(result.imported, 1);
        EXPECT_EQ(result.duplicates, 2);
        ASSERT_EQ(result.rows.size(), 3u);
        EXPECT_EQ(result.rows[1].statusText(), "Duplicate: same as record 1 of this file");
        // The lower-case "xx7no" in the log counts as the same callsign. When both kinds of
        // duplicate occur, the text tells whether the number belongs to the file or to the log.
        EXPECT_EQ(result.rows[2].statusText(), "Duplicate: same as record 1 of the log");
        // Takes out the contact just imported. Otherwise the file's first record would be a
        // duplicate of the log in the next pass.
        db.execute("DELETE FROM vardel WHERE record > 1");
    }

    const Imported all = importFile(db, (kFixtures / "contest.adi").string(), folder, true, &store);
    EXPECT_EQ(all.imported, 3);
    EXPECT_EQ(all.duplicates, 0);
    // The contact that was there before plus all three from the file.
    EXPECT_EQ(contactCount(db), 4);
}

TEST(AdifImport, ACancelKeepsNothingOfTheFile) {
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    addContact(db, sampleContact("XX0AA"));
    std::string file;
    // 1000 + i % 9000 stays between 1000 and 9999, so each callsign has the six bytes its tag
    // announces. The note's length is worked out from its digits: 5 for "12345". With close to 70
    // bytes a record, the file is well over 1 MB.
    for (int i = 0; i < 20000; ++i) {
        file += "<CALL:6>XX" + std::to_string(1000 + i % 9000) + "<QSO_DATE:8>20240101<TIME_ON:4>" +
                (i < 10000 ? "0000" : "0001") + "<NOTES:" + std::to_string(std::to_string(i).size()) + ">" +
                std::to_string(i) + "<EOR>\n";
    }
    writeBytes(folder.file("big.adi"), file);
    RecordingReporter reporter;
    LogbookOn on(db, &reporter);
    ImportStart start = StartImport(on.logbook.importTarget(), nullptr, folder.file("big.adi"),
                                    {false, folder.path().string() + "/"}, reporter);
    ASSERT_TRUE(start.run);
    auto& job = dynamic_cast<AdifImportJob&>(*start.run);
    // A single step must leave work to do, so that the cancel falls in the middle of the file.
    ASSERT_TRUE(job.step(64 * 1024));
    // Without contacts already taken in, the cancel would have nothing to undo and the test would
    // prove little.
    EXPECT_GT(job.importedCount(), 0);
    EXPECT_LT(job.bytesRead(), job.fileSize());
    job.cancel();
    // After a cancel step returns false, which also ends a loop that runs for as long as it
    // returns true.
    EXPECT_FALSE(job.step());
    EXPECT_TRUE(job.cancelled());
    EXPECT_FALSE(job.listNeedsRefresh());
    EXPECT_EQ(job.summary(), "Import cancelled: nothing of this file was kept.");
    // The contact added before the import is still there: a cancel undoes this file's work and
    // nothing older.
    EXPECT_EQ(contactCount(db), 1);
}

TEST(AdifImport, TheReportReplacesALinkPlantedUnderItsNameInsteadOfWritingThroughIt) {
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    // Its text shows where the report went: writing through the link would have overwritten it.
    writeBytes(folder.file("victim.txt"), "keep me");
    std::filesystem::create_symlink(folder.file("victim.txt"),
                                    folder.file(std::string(kAdifImportReportName)));
    const Imported result = importFile(db, (kFixtures / "contest.adi").string(), folder);
    EXPECT_EQ(readBytes(folder.file("victim.txt")), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(result.reportFile));
    // Two are imported here and not one, because this log starts empty and only the repeat inside
    // the file is a duplicate.
    EXPECT_NE(result.report.find("Imported: 2\n"), std::string::npos);
    // The contest's fields are kept with the contacts, no longer listed as not imported.
    EXPECT_EQ(db.lastRowText("SELECT COUNT(*) FROM vardel_fields WHERE name='CONTEST_ID'"), "2");
    EXPECT_EQ(result.report.find("CONTEST_ID"), std::string::npos);
}

TEST(AdifImport, TheProgramsOwnExportReadsBackIntoTheSameContacts) {
    TempFolder folder;
    Database source = openTestLog(folder.file("source.db"));
    addContact(source, sampleContact("XX1AB"));
    // Values that could upset the round trip: "<EOR>" and "<1>" look like tags and survive only if
    // values are read by their length, the quotes must not come back doubled, and the band has to
    // return from its short ADIF form. The empty date and time must not get the contact skipped.
    std::vector<std::string> tricky = {"xx2cd/p",
                                       "7.1",
                                       "CW",
                                       "",
                                       "",
                                       "0",
                                       "1.2 Centimetres",
                                       "Radio <1>",
                                       "",
                                       "Jos\xC3\xA9 O'Neil",
                                       "Line one\r\nline two",
                                       "Cote d'Ivoire",
                                       "",
                                       "",
                                       "Notes with <EOR> inside\nand \xC2\xA3",
                                       "",
                                       ""};
    addContact(source, tricky);
    // "Some band" has no unit to shorten and "Atlantis" matches no country of the list, so both
    // have to pass through as they are.
    addContact(source, {"XX3EF", "", "", "5", "9", "1", "Some band", "", "Yagi", "", "", "Atlantis", "00:00",
                        "1999-12-31", "", "Competition", "Police"});
    RecordingReporter reporter;
    ASSERT_EQ(ExportLogEntriesAdif(LogbookOn(source).log(), folder.file("out"), reporter).outcome,
              ExportOutcome::Written);

    // A second, empty log, so that no contact is taken for a duplicate and the order by record
    // matches the source.
    Database target = openTestLog(folder.file("target.db"));
    const Imported result = importFile(target, folder.file("out.Adif"), folder);
    EXPECT_EQ(result.skipped, 0) << result.report;
    EXPECT_EQ(contacts(target), contacts(source));
}

// An XML declaration alone does not decide; the element after it does, so the same first line
// leads to Adx or to Xml. A byte order mark and the case of the tags do not matter, a CALL tag is
// enough without a header, and empty content falls to Xml.
TEST(AdifImport, TheFormatIsDecidedByTheContent) {
    const std::pair<std::string_view, ImportFormat> cases[] = {
        {"<?xml version=\"1.0\"?>\n<ADX><HEADER/>", ImportFormat::Adx},
        {"\xEF\xBB\xBF<adx>", ImportFormat::Adx},
        {"Some header\n<eoh>", ImportFormat::Adi},
        {"<CALL:4>XX1A<EOR>", ImportFormat::Adi},
        {"<call:4:s>XX1A", ImportFormat::Adi},
        {"<?xml version=\"1.0\"?>\n<vardel><record><callsign>A</callsign>", ImportFormat::Xml},
        {"", ImportFormat::Xml},
    };
    for (const auto& [start, format] : cases) {
        EXPECT_EQ(DetectImportFormat(start), format) << start;
    }
}

// A FIFO has no writer: opening it for reading the ordinary way would wait for ever. The child
// gives up after a few seconds, so a hang shows as a failure rather than a stuck run.
TEST(AdifImport, AFifoIsRefusedAtOnce) {
    TempFolder folder;
    const std::string fifo = folder.file("pipe.adi");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The child returns 0 only if the file was refused as CouldNotLoad and no job was made. If the
    // open blocks, the alarm's signal ends the child after five seconds and the status is not 0.
    const int status = RunInChild({}, [&] {
        ::alarm(5);
        // Opened inside the child, because a SQLite connection must not be carried across a fork.
        Database db = openTestLog(folder.file("log.db"));
        RecordingReporter reporter;
        const ImportStart start = StartImport(LogbookOn(db).logbook.importTarget(), nullptr, fifo,
                                              {false, folder.path().string() + "/"}, reporter);
        return start.outcome == ImportOutcome::CouldNotLoad && !start.run ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// The lookup ignores letter case, reads "ST." as "Saint" and "&" as "and", finds accented names
// from plain letters and accepts a shortened name such as "ST. VINCENT". A name without a match is
// returned unchanged, so nothing from the file is lost.
TEST(AdifContact, CountriesTakeThePickListsSpellingWhereOneClearlyMatches) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"FEDERAL REPUBLIC OF GERMANY", "Germany"},
        {"germany", "Germany"},
        {"ST. VINCENT", "Saint Vincent and the Grenadines"},
        {"Trinidad & Tobago", "Trinidad and Tobago"},
        {"COTE D'IVOIRE", "Cote d'Ivoire"},
        {"UNITED STATES OF AMERICA", "United States"},
        {"Bosnia-Herzegovina", "Bosnia and Herzegovina"},
        {"ST. BARTHELEMY", "Saint Barth\xC3\xA9lemy"},
        {"Atlantis", "Atlantis"},
        {"", ""},
    };
    for (const auto& [adif, country] : cases) {
        EXPECT_EQ(CountryFromAdif(adif), country) << adif;
    }
}
