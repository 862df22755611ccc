/*
 * Feeds small XML files to the import and reads the outcome from the returned rows, the table and
 * the collected reports. Most tests run a whole import through RunImportJob; the later ones hold
 * an ImportJob and call step and takeRows themselves to see progress and commits. A contact is
 * inserted when its record element is met, with the columns read before it, and one that fails
 * does not stop the next. Two tests import files made by the exporters, so a change of layout
 * there can fail here. The text clean-up and the window rule are tested without a database.
 */
#include "core/interchange/XmlImport.h"
#include "core/interchange/XmlExport.h"
#include "core/interchange/XmlTokenWatch.h"
#include "core/shell/ChildWindowRule.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vardel;
using namespace vardel::testing;

namespace {

class XmlImport : public ::testing::Test {
protected:
    // Runs a complete import. The file name is fixed, so a second call in one test replaces the
    // first file, while contacts already inserted stay in the table.
    ImportResult importText(std::string_view xml) {
        writeBytes(folder.file("in.xml"), xml);
        return RunImportJob(LogbookOn(db).logbook.importTarget(), folder.file("in.xml"), reporter);
    }
    std::string field(const std::string& column, int record) {
        // The record is bound as a parameter, but a column name cannot be, so it is joined into
        // the text; pass only names written in the tests.
        Statement rows = db.query("SELECT " + column + " FROM vardel WHERE record=?", {std::int64_t{record}});
        // The marker keeps a missing row apart from an empty value. A NULL column also reads as
        // empty here, so a test that must tell the two apart has to ask the table with IS NULL.
        return rows.next() ? rows.text(0) : "<no row>";
    }

    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    RecordingReporter reporter;
};

std::string item(std::string_view children) {
    return "<VardelItem>" + std::string(children) + "</VardelItem>";
}

// The text goes in unchecked, which lets tests pass wrapper elements, long padding or a broken
// tail.
std::string file(std::string_view items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vardel>" + std::string(items) +
           "</Vardel>\r\n";
}

} // namespace

TEST(CleanImportText, FollowsItsFiveSteps) {
    EXPECT_EQ(CleanImportText("\r\n      XX1AB\r\n    "), "XX1AB");
    // Line breaks are removed, not replaced by a blank. The gap between the words is the six
    // spaces that indented the second line.
    EXPECT_EQ(CleanImportText("\n      first\n      second\n    "), "first      second");
    EXPECT_EQ(CleanImportText("\n\nx"), "x");
    // Only spaces are trimmed at the ends; a tab stops the trimming and stays, together with the
    // spaces inside it.
    EXPECT_EQ(CleanImportText("  \t x \t  "), "\t x \t");
    // The ampersand entity is resolved before the less-than entity, so the text that the first
    // step uncovers is itself replaced by the second.
    EXPECT_EQ(CleanImportText("a&amp;lt;b"), "a<b");
    EXPECT_EQ(CleanImportText("&apos;&quot;&#39;&gt;"), "'\"'>");
    EXPECT_EQ(CleanImportText("&#128;"), "\xC2\x80;");
    EXPECT_EQ(CleanImportText(""), "");
    EXPECT_EQ(CleanImportText("   "), "");
    EXPECT_EQ(CleanImportText("\r\r\n"), "");
}

TEST_F(XmlImport, AnExportedFileComesBackAsNewContacts) {
    std::vector<std::string> special = sampleContact("XX2CD");
    special[9] = "O'Neil \xC3\xA9 \xE6\x97\xA5";
    special[10] = "a & b <c>";
    special[14] = "first\r\nsecond";
    special[13] = "";
    addContact(db, sampleContact("XX1AB"));
    addContact(db, special);
    // The dump leaves out the record number; otherwise the imported copies, numbered 3 and 4,
    // could not equal the originals.
    const std::vector<std::string> before = dumpContacts(db, false);
    ASSERT_EQ(ExportLogEntriesXml(LogbookOn(db).log(), folder.file("out.xml"), reporter).outcome,
              ExportOutcome::Written);

    const ImportResult result =
        RunImportJob(LogbookOn(db).logbook.importTarget(), folder.file("out.xml"), reporter);

    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    // Both contacts are already in the table and still go in again: the import does not look for
    // equal rows.
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"XX1AB", true}, {"XX2CD", true}}));
    EXPECT_EQ(result.processed, 2);
    EXPECT_TRUE(result.listNeedsRefresh);
    EXPECT_TRUE(result.fileComplete);
    EXPECT_TRUE(reporter.reports.empty());
    const std::vector<std::string> after = dumpContacts(db, false);
    ASSERT_EQ(after.size(), 4u);
    // Entries 0 and 1 are the originals, 2 and 3 the imported copies in file order.
    EXPECT_EQ(after[2], before[0]);
    // The line break has become the 6 spaces of the export's indentation.
    std::string expected = before[1];
    // The 13 is the length of the text replaced: 5 for "first", 2 for the CRLF and 6 for "second".
    expected.replace(expected.find("first\r\nsecond"), 13, "first      second");
    EXPECT_EQ(after[3], expected);
    EXPECT_EQ(field("record", 4), "4");
    // The date makes a full circle: the export writes 04/07/2009, and the import turns it back
    // into the stored form.
    EXPECT_EQ(field("date", 3), "2009-07-04");
}

TEST_F(XmlImport, AQslCardFileAddsItsContact) {
    addContact(db, sampleContact("XX1AB"));
    ExportQslCard(
        LogbookOn(db).log(), QslCardSelection{"1", "XX1AB"}, [&] { return folder.path().string(); },
        reporter);
    // A card file goes through the same import despite its own extension. That both dumped rows
    // are equal shows that the card carries every dumped column of the contact.
    const ImportResult result =
        RunImportJob(LogbookOn(db).logbook.importTarget(), folder.file("XX1AB.qsl"), reporter);
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"XX1AB", true}}));
    const std::vector<std::string> all = dumpContacts(db, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], all[1]);
}

TEST_F(XmlImport, EveryItemOfOneParentImportsOnItsOwn) {
    // Contacts are found by their record element, not by the name of the parent: Wrapper holds two
    // items, and Other holds two contacts one after the other.
    const ImportResult result = importText(file(
        "<Wrapper>" + item("<callsign>A1</callsign><record/>") + item("<callsign>B2</callsign><record/>") +
        "</Wrapper><Other><callsign>C3</callsign><mode>CW</mode><record>9</record>"
        "<callsign>D4</callsign><record/></Other>"));
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"A1", true}, {"B2", true}, {"C3", true}, {"D4", true}}));
    // Joining both fields checks two things at once: D4 is there, and its mode is empty, so the CW
    // of C3 was not carried over past the record element.
    EXPECT_EQ(field("callsign", 4) + field("mode", 4), "D4");
    // The file gives C3 the record 9, but the contact is found under 3: the number in the file is
    // ignored and the table assigns its own.
    EXPECT_EQ(field("mode", 3), "CW");
}

TEST_F(XmlImport, AnUnknownColumnFailsOnlyItsContact) {
    const ImportResult result = importText(file(item("<callsign>A1</callsign><record/>") +
                                                item("<callsign>B2</callsign><colour>red</colour><record/>") +
                                                item("<callsign>C3</callsign><record/>")));
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"A1", true}, {"B2", false}, {"C3", true}}));
    // The status text is the same for every failed insert, whatever the cause; here it is a column
    // that the table does not have.
    EXPECT_EQ(result.rows[1].status(), "Duplicate");
    // One colour component is enough to tell the two row colours apart: 248 red for the failed
    // row, 242 blue for the imported one.
    EXPECT_EQ(result.rows[1].colour().red, 248);
    EXPECT_EQ(result.rows[0].status(), "Imported okay");
    EXPECT_EQ(result.rows[0].colour().blue, 242);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(contactCount(db), 2);
}

TEST_F(XmlImport, AnItemWithoutRecordAddsNoRowAndColumnsAfterRecordAreNotInserted) {
    const ImportResult result = importText(
        file(item("<callsign>A1</callsign>") + item("<callsign>B2</callsign><record/><mode>CW</mode>")));
    // A1 is not even listed, and its callsign does not leak into the next item. B2 is inserted at
    // its record element, so the mode after it comes too late.
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"B2", true}}));
    EXPECT_EQ(result.processed, 1);
    EXPECT_EQ(field("mode", 1), "");
}

TEST_F(XmlImport, ValuesAreStoredAsTheyStand) {
    const ImportResult result = importText(file(
        item("<callsign>O'Neil|X</callsign><date>04/07/2009</date><note></note><name>'); DROP TABLE vardel;--"
             "</name><location><![CDATA[a<b>&c]]></location><country>  Norway  </country><record/>")));
    // The shown callsign ends at the first bar, while the column keeps the whole value, as the
    // next check shows.
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"O'Neil", true}}));
    EXPECT_EQ(field("callsign", 1), "O'Neil|X");
    EXPECT_EQ(field("date", 1), "2009-07-04");
    EXPECT_EQ(field("note", 1), "");
    // The quote and the SQL words arrive as plain text, and the table is still there to be read.
    EXPECT_EQ(field("name", 1), "'); DROP TABLE vardel;--");
    EXPECT_EQ(field("location", 1), "a<b>&c");
    EXPECT_EQ(field("country", 1), "Norway");
    Statement nulls = db.query("SELECT COUNT(*) FROM vardel WHERE frequency IS NULL");
    ASSERT_TRUE(nulls.next());
    EXPECT_EQ(nulls.integer(0), 1); // a column the item does not name is left out of the insert
}

TEST_F(XmlImport, TheFirstChildIsTheShownCallsignWhateverItsName) {
    const ImportResult result =
        importText(file(item("<date>04/07/2009</date><callsign>A1</callsign><record/>") + item("<record/>") +
                        item("<colour>red|blue</colour><callsign>A1</callsign><record/>")));
    // The first child is shown after its conversion, so the date appears in its stored form. An
    // item holding only a record has no column to insert and fails with an empty name. The third
    // fails because of colour, and its shown text is cut at the bar.
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"2009-07-04", true}, {"", false}, {"red", false}}));
    // Failed contacts count as processed too.
    EXPECT_EQ(result.processed, 3);
}

TEST_F(XmlImport, ColumnNamesAreMatchedAsSqlMatchesThemButRecordIsNotAColumn) {
    const ImportResult result =
        importText(file(item("<CallSign>A1</CallSign><DATE>04/07/2009</DATE><record/>") +
                        item("<callsign>B2</callsign><Record>5</Record><record/>") +
                        item("<callsign>C3</callsign><callsign>C4</callsign><record/>")));
    // Only the exact spelling "record" ends a contact. "Record" is taken as a column, which the
    // import does not accept, so B2 fails and C3 becomes record 2.
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"A1", true}, {"B2", false}, {"C3", true}}));
    EXPECT_EQ(field("callsign", 1), "A1");
    EXPECT_EQ(field("date", 1), "04/07/2009"); // only an element named exactly "date" is converted
    EXPECT_EQ(field("callsign", 2), "C3");     // a column named twice keeps its first value
}

TEST_F(XmlImport, AFailingInsertIsShownAsDuplicate) {
    // The index makes the second insert fail inside the database, in contrast to the failures by
    // column name above.
    ASSERT_TRUE(db.update("CREATE UNIQUE INDEX onecall ON vardel(callsign)"));
    const ImportResult result =
        importText(file(item("<callsign>A1</callsign><record/>") + item("<callsign>A1</callsign><record/>")));
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"A1", true}, {"A1", false}}));
    // One inserted contact is enough to ask for a refresh, even when a later one fails.
    EXPECT_TRUE(result.listNeedsRefresh);
    EXPECT_EQ(contactCount(db), 1);
}

TEST_F(XmlImport, NothingInsertedLeavesTheListAsItIs) {
    const ImportResult result = importText(file(item("<colour>x</colour><record/>")));
    EXPECT_EQ(result.rows.size(), 1u);
    EXPECT_FALSE(result.listNeedsRefresh);
}

TEST_F(XmlImport, ACancelledRequesterIsReported) {
    // An empty file name means that the requester was cancelled. It gives an Info report, not the
    // load error that a missing file gets.
    const ImportResult result = RunImportJob(LogbookOn(db).logbook.importTarget(), "", reporter);
    EXPECT_EQ(result.outcome, ImportOutcome::Cancelled);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Info, "RunImportJob",
                                    "Nothing to do, user cancelled the Vardel(c) v5.00 import process."}}));
}

// A FIFO is refused at once: waiting for a writer would hang the window.
TEST_F(XmlImport, AFileThatCannotBeLoadedIsReported) {
    ASSERT_EQ(::mkfifo(folder.file("fifo.xml").c_str(), 0600), 0);
    for (const std::string& name :
         {folder.file("missing.xml"), folder.path().string(), folder.file("fifo.xml")}) {
        // The reporter is shared by the three rounds; without this the second comparison would
        // still see the first report.
        reporter.reports.clear();
        const ImportResult result = RunImportJob(LogbookOn(db).logbook.importTarget(), name, reporter);
        EXPECT_EQ(result.outcome, ImportOutcome::CouldNotLoad) << name;
        EXPECT_EQ(reporter.reports,
                  (std::vector<Report>{{StatusKind::Error, "RunImportJob",
                                        "Could not load the Vardel(c) v5.00 XML Data file for importing."}}));
    }
}

TEST_F(XmlImport, ABrokenFileKeepsTheContactsReadBeforeTheError) {
    // The record element of B2 is left open, so the closing tag of its item does not match, and
    // parsing ends there.
    const ImportResult result = importText(
        file(item("<callsign>A1</callsign><record/>") + item("<callsign>B2</callsign><record>") + "<bad"));
    // The record element of B2 was read before the error; the walk sees it as the tree had it.
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"A1", true}, {"B2", true}}));
    EXPECT_FALSE(result.fileComplete);
    EXPECT_FALSE(result.parseError.empty());
    // The error travels in the result only; a report is reserved for files that could not be
    // loaded at all.
    EXPECT_TRUE(reporter.reports.empty());
}

// Expat scans a token that arrives in pieces again with each piece, so a huge one is refused before
// it reaches expat; the contacts before it stay.
TEST_F(XmlImport, AHugeAttributeIsRefusedBeforeTheParserSeesIt) {
    // The value alone fills the limit, so with the tag name and quotes around it the token is over
    // it.
    const std::string huge(XmlTokenWatch::kMaxTokenBytes, 'a');
    const ImportResult result =
        importText(file(item("<callsign>A1</callsign><record/>") +
                        item("<callsign note=\"" + huge + "\">B2</callsign><record/>")));
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"A1", true}}));
    EXPECT_FALSE(result.fileComplete);
    // Only the start is compared, so more text may follow the refusal.
    EXPECT_EQ(result.parseError.find(XmlTokenWatch::refusal()), 0u) << result.parseError;
}

TEST_F(XmlImport, ATooLongValueFailsItsContact) {
    // Ten bytes over the limit. Cutting 20 from it for the second contact gives ten bytes under,
    // so both sides of the limit are covered.
    const std::string longNote(ImportJob::kMaxValueBytes + 10, 'n');
    const ImportResult result =
        importText(file(item("<callsign>A1</callsign><note>" + longNote + "</note><record/>") +
                        item("<callsign>B2</callsign><note>" + longNote.substr(20) + "</note><record/>")));
    EXPECT_EQ(result.rows, (std::vector<ImportRow>{{"A1", false}, {"B2", true}}));
    // Record 1 is B2, because A1 failed and took no number.
    EXPECT_EQ(field("note", 1).size(), ImportJob::kMaxValueBytes - 10);
}

TEST_F(XmlImport, TheJobRunsInStepsAndShowsItsProgress) {
    std::string items;
    for (int i = 0; i < 3000; ++i) {
        // An item is about 175 bytes long, so 3000 of them make some 530,000 bytes, about 32 times
        // the budget of 16 KB passed to each step below.
        items += "\r\n  " + item("<callsign>C" + std::to_string(i) + "</callsign><note>" +
                                 std::string(100, 'x') + "</note><record/>");
    }
    writeBytes(folder.file("big.xml"), file(items));

    // The job works on this logbook over many calls, so the logbook needs a variable that outlives
    // it.
    LogbookOn on(db);

    ImportJob::Start start = ImportJob::start(on.logbook.importTarget(), folder.file("big.xml"), reporter);
    ASSERT_EQ(start.outcome, ImportOutcome::Imported);
    // The job belongs to start; the reference is good only while start lives.
    ImportJob& job = *start.job;
    int steps = 0;
    std::vector<ImportRow> rows;
    long long lastProcessed = 0;
    bool more = true;
    while (more) {
        more = job.step(16 * 1024);
        ++steps;
        // takeRows hands over the rows gathered since the last call and forgets them. Collected
        // over the steps they must match processed(), which counts from the beginning.
        for (ImportRow& row : job.takeRows()) {
            rows.push_back(std::move(row));
        }
        EXPECT_EQ(job.processed(), static_cast<long long>(rows.size()));
        EXPECT_GE(job.processed(), lastProcessed);
        lastProcessed = job.processed();
    }
    EXPECT_GT(steps, 10);
    EXPECT_TRUE(job.finished());
    EXPECT_EQ(rows.size(), 3000u);
    EXPECT_EQ(rows[2999].callsign, "C2999");
    EXPECT_EQ(job.bytesRead(), job.fileSize());
    EXPECT_EQ(contactCount(db), 3000);

    int calls = 0;
    long long seen = 0;
    // The table already holds the 3000 contacts of the first run, and they are imported once more.
    // The callback gets only the new rows each time but the running total, hence the sum kept in
    // seen.
    const ImportResult again =
        RunImportJob(LogbookOn(db).logbook.importTarget(), folder.file("big.xml"), reporter,
                     [&](std::span<const ImportRow> newRows, long long processed) {
                         ++calls;
                         seen += static_cast<long long>(newRows.size());
                         EXPECT_EQ(processed, seen);
                     });
    EXPECT_GT(calls, 1);
    EXPECT_EQ(seen, 3000);
    EXPECT_EQ(again.rows.size(), 3000u);
}

TEST_F(XmlImport, EachStepIsCommittedBeforeItsRowsAreHandedOut) {
    // Another connection sees a contact by the time its row is shown, and nothing half-done.
    writeBytes(folder.file("in.xml"),
               file(item("<callsign>A1</callsign><record/>") + std::string(600000, ' ') +
                    item("<callsign>B2</callsign><record/>")));
    LogbookOn on(db);
    ImportJob::Start start = ImportJob::start(on.logbook.importTarget(), folder.file("in.xml"), reporter);
    ASSERT_TRUE(start.job);
    // The 600,000 blanks between the items are far more than this budget, so the step ends with A1
    // read and B2 still ahead.
    start.job->step(64 * 1024);
    EXPECT_EQ(start.job->processed(), 1);
    EXPECT_EQ(start.job->takeRows(), (std::vector<ImportRow>{{"A1", true}}));
    // A second connection sees only committed data, so a count of 1 proves that the step closed
    // its transaction before returning.
    Database other = Database::open(folder.file("log.db"));
    EXPECT_EQ(contactCount(other), 1);
    start.job->runToEnd();
    EXPECT_EQ(contactCount(other), 2);
}

TEST_F(XmlImport, AJobGivenUpKeepsWhatWentIn) {
    writeBytes(folder.file("in.xml"),
               file(item("<callsign>A1</callsign><record/>") + std::string(600000, ' ') +
                    item("<callsign>B2</callsign><record/>")));
    {
        // At the closing brace the job goes first and the logbook after it. The job is dropped
        // with B2 unread and must not import the rest on its way out.
        LogbookOn on(db);
        ImportJob::Start start = ImportJob::start(on.logbook.importTarget(), folder.file("in.xml"), reporter);
        start.job->step(64 * 1024);
    }
    EXPECT_EQ(contactCount(db), 1);
    EXPECT_TRUE(db.execute("BEGIN")); // no transaction was left open
    EXPECT_TRUE(db.execute("COMMIT"));
}

TEST(ImportLogEntries, OpensUnderTheOneChildWindowRule) {
    RecordingReporter reporter;
    ChildWindowState state;
    state.open = true;
    state.name = "Add entry";
    EXPECT_FALSE(importLogEntriesMayOpen(state, reporter));
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Info, "ImportLogEntries",
                                    "The [Add entry] window is still open, please close that one first."}}));
    reporter.reports.clear();
    state.open = false;
    // The check itself leaves no report when it allows the window, so the list below holds just
    // the two messages of the later calls.
    EXPECT_TRUE(importLogEntriesMayOpen(state, reporter));
    // Only this call marks the child window as open and gives it its name; the check before it
    // just reads the state. The name is what a later refusal would show in brackets.
    importWindowOpened(state, reporter);
    EXPECT_TRUE(state.open);
    EXPECT_EQ(state.name, "Import entries");
    importWindowFailed(reporter);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{
                  {StatusKind::Info, "ImportLogEntries", "Import log entries into Vardel(c) v5.00"},
                  {StatusKind::Error, "ImportLogEntries",
                   "Cannot open the Vardel(c) v5.00 import record window, program error."}}));
    EXPECT_EQ(kImportRequesterTitle, "Import file from");
    EXPECT_TRUE(
        std::string_view(kImportPatterns).starts_with("All logbook files (*.adi *.adif *.adx *.xml "));
    EXPECT_NE(std::string_view(kImportPatterns).find("|XML file (*.xml)|*.xml|QSL card file (*.qsl)|*.qsl|"),
              std::string_view::npos);
}
