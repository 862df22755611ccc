/*
 * Checks that the three views of a log stay equal: the SQLite file, the contacts held in memory,
 * and what the caller, window or error report was told. Each test writes through a Logbook and
 * then reads the file back, mostly through a separate connection, which sees committed data only.
 * Failures are brought about by a reader holding a lock, by a disk limit in a child process, or by
 * a storage that refuses writes. The import tests go through runImport, which starts, steps and
 * ends an import in the order the Logbook needs. The remaining tests cover edits of stored text,
 * forms tied to a log that has since been changed, and two Logbooks on one file.
 */
#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "support/LogbookCalls.h"
#include "support/StorageAccess.h"

#include "core/base/TextHelpers.h"
#include "core/contacts/FormValues.h"
#include "core/interchange/AdifImport.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/prefs/ProgramOptions.h"
#include "core/search/SearchQuery.h"
#include "support/ChildProcess.h"
#include "support/FailingStorage.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

// Passed as the field argument of search. With "Sounds like" and an empty text the search matches
// every contact, which is how listedCallsigns gets the whole list.
constexpr int kAllFields = 0;

// A log opened through a Logbook, and a second connection to the same file standing for another
// program.
struct LogbookFixture {
    // A short wait for another program's lock keeps the tests of refused commits quick.
    static constexpr int kTestBusyWaitMs = 400;

    // The members below are initialised before this body runs, so the path and the reporter are
    // ready. An empty result means that the log opened; a value would be the failure.
    LogbookFixture() { EXPECT_FALSE(logbook.openDefault(path).has_value()); }

    // Opens a new connection for each call, so rows the Logbook has written but not yet committed
    // are not counted. The -1 for a query without a row cannot be mistaken for a count, not even
    // for zero.
    long long storedCount() {
        Database other = Database::open(path);
        Statement count = other.query("SELECT COUNT(*) FROM vardel");
        return count.next() ? count.integer(0) : -1;
    }
    // Being a set, this hides repeats and order. A caller that must rule out duplicates has to
    // compare a count as well.
    std::set<std::string> storedRecords() {
        Database other = Database::open(path);
        std::set<std::string> records;
        Statement rows = other.query("SELECT record FROM vardel");
        while (rows.next()) {
            records.insert(rows.text(0));
        }
        return records;
    }
    // What memory answers for a search of every contact.
    std::vector<std::string> listedCallsigns() {
        // Keeps the order the search returns, in which a contact added later comes first: adding
        // A, B and C gives C, B, A.
        std::vector<std::string> callsigns;
        for (const ContactStore::Slot slot : logbook.search(kAllFields, "Sounds like", "").found) {
            callsigns.emplace_back(logbook.contacts().value(slot, F::Callsign));
        }
        return callsigns;
    }

    // The order of these members matters. The path is made from the folder, and the Logbook takes
    // the reporter, so each must follow what it uses. Destruction runs backwards, so the Logbook
    // is gone before the folder that holds its file.
    TempFolder folder;
    std::string path = folder.file("log.Zep");
    RecordingReporter reporter;
    Logbook logbook{reporter, kTestBusyWaitMs};
};

// Another connection reading: it holds a shared lock, so a commit cannot write the file.
struct ReadLock {
    // BEGIN on its own takes no lock in SQLite; the first step of the SELECT does. That is why
    // next() is called although its row is ignored. The open transaction then keeps the lock until
    // this object is destroyed, even when the table is empty.
    explicit ReadLock(const std::string& path) : db(Database::open(path)) {
        EXPECT_TRUE(db.execute("BEGIN"));
        reading = db.query("SELECT * FROM vardel");
        reading.next();
    }
    // The connection is declared before the statement, so the statement is destroyed first, while
    // its connection still exists.
    Database db;
    Statement reading;
};

// Builds lines in the slash-separated form that addMany takes. The number makes each callsign
// different: prefix "L" and count 2 give L0/7.050/... and L1/7.050/..., so no two lines describe
// the same contact.
std::vector<std::string> typedLines(int count, std::string_view prefix) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back(std::string(prefix) + std::to_string(i) + "/7.050/CW/Ann/Leeds/United Kingdom/");
    }
    return lines;
}

ContactRecord typedContact(std::string callsign) {
    ContactRecord contact;
    contact[F::Callsign] = std::move(callsign);
    contact[F::Date] = "01/02/2009";
    return contact;
}

// Builds an XML import file with callsigns IMP0, IMP1 and so on. The 200-character note gives each
// contact bulk, so that 20,000 of them hold 4,000,000 characters of notes alone, far more than the
// disk limit used below leaves room for.
std::string importFile(int contacts) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Vardel>";
    for (int i = 0; i < contacts; ++i) {
        xml += "<VardelItem><callsign>IMP" + std::to_string(i) + "</callsign><note>" + std::string(200, 'n') +
               "</note><record/></VardelItem>";
    }
    return xml + "</Vardel>\r\n";
}

// Builds an ADIF text. The number in an ADIF tag is the length of the value after it, so the
// length of CALL has to be computed for each record: IMP9 is written as <CALL:4>IMP9 and IMP10 as
// <CALL:5>IMP10. The other values have fixed lengths.
std::string adiFile(int contacts, std::string_view prefix) {
    std::string records;
    for (int i = 0; i < contacts; ++i) {
        const std::string call = std::string(prefix) + std::to_string(i);
        records += "<CALL:" + std::to_string(call.size()) + ">" + call +
                   "<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>40M<MODE:2>CW<EOR>\n";
    }
    return records;
}

struct FinishedImport {
    std::vector<ImportRow> rows;
    std::string summary;
};

// An import run the way the import window runs it: start, steps with the rows taken after each,
// `betweenSteps` called after each step but the last, and the end handed back to the Logbook.
FinishedImport runImport(Logbook& logbook, const std::string& file, const ImportOptions& options,
                         const std::function<void(ImportRun&, int)>& betweenSteps = {}) {
    // When the import cannot start this is returned as it stands, with no rows and an empty
    // summary, so a test that expects rows fails on their count.
    FinishedImport run;
    ImportStart start = logbook.startImport(file, options);
    if (!start.run) {
        return run;
    }
    // importStep returns false from the step that finishes the import, so the body does not run
    // for that one. The number given to betweenSteps starts at 0.
    for (int step = 0; logbook.importStep(*start.run); ++step) {
        for (ImportRow& row : start.run->takeRows()) {
            run.rows.push_back(std::move(row));
        }
        if (betweenSteps) {
            betweenSteps(*start.run, step);
        }
    }
    // The last step can leave rows behind that the loop never collected. Without this second round
    // they would be lost, and a short import might show no rows at all.
    for (ImportRow& row : start.run->takeRows()) {
        run.rows.push_back(std::move(row));
    }
    // The summary has to be read before endImport, because the run is moved away there.
    run.summary = start.run->summary();
    logbook.endImport(std::move(start.run));
    return run;
}

// Counts what the window would show as imported. The tests compare this number with the rows in
// the file and the contacts in memory.
long long shownImported(const std::vector<ImportRow>& rows) {
    return std::count_if(rows.begin(), rows.end(), [](const ImportRow& row) { return row.imported; });
}

} // namespace

TEST(Logbook, AddManyWithARefusedCommitAnnouncesAndListsNothing) {
    // Both ways of committing must behave alike here: one commit for each line, or one for a whole
    // batch.
    for (const bool commitEachLine : {false, true}) {
        SCOPED_TRACE(commitEachLine ? "each line committed" : "batches");
        LogbookFixture log;
        std::vector<std::string> announced;
        // The blank second line is there on purpose. It holds no contact, so it is neither added
        // nor reported as unsaved, yet it still counts as a position.
        const std::vector<std::string> lines = {"A/1/CW/x/y/z/", "", "B/1/CW/x/y/z/", "C/1/CW/x/y/z/"};
        {
            // The lock lasts to the end of this block, so the whole of addMany runs against it and
            // no commit can succeed. It is released before the counts below and before the second
            // attempt.
            ReadLock lock(log.path);
            const MultiAddOutcome outcome =
                log.logbook.addMany(lines, commitEachLine,
                                    [&](const ContactRecord& added) { announced.push_back(added.record); });
            EXPECT_TRUE(outcome.commitFailed);
            EXPECT_TRUE(outcome.added.empty());
            // These are positions in the input, starting at 0. Index 1, the blank line, is left
            // out, and the lines after it keep their own numbers, 2 and 3.
            EXPECT_EQ(outcome.unsavedLines, (std::vector<std::size_t>{0, 2, 3}));
        }
        EXPECT_TRUE(announced.empty());
        EXPECT_EQ(log.storedCount(), 0);
        EXPECT_TRUE(log.listedCallsigns().empty());
        // rfind with a start position of 0 can match only at the beginning of the text, so a
        // result of 0 means that the message starts with these words.
        EXPECT_EQ(log.reporter.errors().back().message.rfind("None of the lines were saved", 0), 0u);

        // Run again once the lock is gone: every number announced is in the file, none twice.
        const MultiAddOutcome again = log.logbook.addMany(
            lines, commitEachLine, [&](const ContactRecord& added) { announced.push_back(added.record); });
        EXPECT_FALSE(again.commitFailed);
        EXPECT_TRUE(again.unsavedLines.empty());
        // The sets show that the announced numbers are the stored ones, but would hide a repeat.
        // The count of 3 on the next line rules that out, and also shows that the refused attempt
        // left nothing in the list.
        EXPECT_EQ(std::set<std::string>(announced.begin(), announced.end()), log.storedRecords());
        EXPECT_EQ(announced.size(), 3u);
        EXPECT_EQ(log.listedCallsigns(), (std::vector<std::string>{"C", "B", "A"}));
    }
}

TEST(Logbook, AddManyAnnouncesEachContactOnlyOnceItIsInTheFile) {
    for (const bool commitEachLine : {false, true}) {
        SCOPED_TRACE(commitEachLine ? "each line committed" : "batches");
        LogbookFixture log;
        Database other = Database::open(log.path);
        int announced = 0;
        // Two full batches and a part of a third, so announcements are checked after a batch that
        // filled up and after the remainder. With a commit for each line, five lines are enough.
        const std::vector<std::string> lines =
            typedLines(2 * static_cast<int>(Logbook::kAddManyBatch) + 5, "L");
        const MultiAddOutcome outcome = log.logbook.addMany(
            commitEachLine ? typedLines(5, "L") : lines, commitEachLine, [&](const ContactRecord& added) {
                // The lookup runs inside the callback, on a connection opened beforehand. If a
                // contact were announced before its commit, this connection would not find the
                // record and the callsigns would differ.
                ++announced;
                // Another program sees the contact the moment it is announced.
                EXPECT_EQ(other.lastRowText("SELECT callsign FROM vardel WHERE record=?", {added.record}),
                          added[F::Callsign]);
            });
        // The contacts announced, returned, stored and held in memory must be the same in number,
        // so none may be announced twice or left out.
        EXPECT_EQ(static_cast<std::size_t>(announced), outcome.added.size());
        EXPECT_EQ(log.storedCount(), announced);
        EXPECT_EQ(log.logbook.contacts().size(), static_cast<std::size_t>(announced));
    }
}

// What a child under a full disk checks: 0 when what it was told equals the file and memory.
enum DiskFullCheck { kMatches = 0, kToldOtherThanTheFile = 1, kMemoryDiffers = 2, kNothingFailed = 3 };

TEST(Logbook, CountsEqualTheFileWhenTheDiskFillsDuringAddMany) {
    LogbookFixture log;
    // At about 40 characters a line these come to some 800,000 bytes, well above the 200,000
    // allowed for growth below. Several batches can be stored before the disk is full.
    const std::vector<std::string> lines = typedLines(20'000, "FULL");
    // Measured after the log was created, so the limit leaves a known amount of room for the
    // contacts whatever an empty log takes up.
    const auto size = std::filesystem::file_size(log.path);
    const int check = RunInChild(ChildConditions::fullDisk(size + 200'000), [&] {
        // The empty function means that no announcements are wanted. The checks rest on the
        // returned outcome alone.
        const MultiAddOutcome outcome = log.logbook.addMany(lines, false, {});
        if (!outcome.commitFailed) {
            return kNothingFailed;
        }
        // Each line must be accounted for exactly once, as added or as unsaved. None of these
        // lines is blank, so the two counts add up to all 20,000.
        if (static_cast<long long>(outcome.added.size()) != log.storedCount() ||
            outcome.added.size() + outcome.unsavedLines.size() != lines.size()) {
            return kToldOtherThanTheFile;
        }
        return log.logbook.contacts().size() == outcome.added.size() ? kMatches : kMemoryDiffers;
    });
    EXPECT_EQ(check, kMatches);
    // The parent reads the file itself. More than zero shows that batches committed before the
    // disk filled were kept, and fewer than 20,000 that the limit was really reached.
    EXPECT_GT(log.storedCount(), 0);
    EXPECT_LT(log.storedCount(), 20'000);
}

// The file, what the window was told and memory agree after an import, whatever happened at its
// end: a reader holding the file briefly is waited for; one holding it longer makes the commit
// fail, and then no row says "Imported okay".
TEST(Logbook, AnImportShowsWhatTheFileHoldsWhenAReaderHoldsTheFileAtItsEnd) {
    enum class Lock { None, Brief, Held };
    struct Case {
        const char* name;
        bool xml;
        Lock lock;
        bool saved;
        // Cases that give no size use the ordinary one. The cases with 8 bytes take the path
        // through the temporary table, so the result is checked for both ways of staging.
        std::size_t memoryStageBytes = ImportOptions{}.memoryStageBytes;
    };
    // A memory stage of a few bytes puts all but the first contact in the temporary table.
    const Case cases[] = {
        {"ADI, no reader", false, Lock::None, true},
        {"ADI staged in a table, no reader", false, Lock::None, true, 8},
        {"ADI, a reader briefly", false, Lock::Brief, true},
        {"ADI, a reader too long", false, Lock::Held, false},
        {"ADI staged in a table, a reader too long", false, Lock::Held, false, 8},
        {"XML, a reader briefly", true, Lock::Brief, true},
        {"XML, a reader too long", true, Lock::Held, false},
    };
    constexpr int kRecords = 3;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LogbookFixture log;
        const std::string file = log.folder.file(test.xml ? "in.xml" : "in.adi");
        std::ofstream(file) << (test.xml ? importFile(kRecords) : adiFile(kRecords, "IMP"));
        const ImportOptions options{false, log.folder.path().string() + "/", test.memoryStageBytes};
        FinishedImport run;
        // The reader stays for the whole import, so the commit at the end waits the fixture's 400
        // ms and then fails.
        if (test.lock == Lock::Held) {
            ReadLock lock(log.path);
            run = runImport(log.logbook, file, options);
        } else if (test.lock == Lock::Brief) {
            // The promise holds the import back until the reader has its lock. Without it the
            // import might be finished before the other thread had started to read.
            std::promise<void> locked;
            std::thread reader([&] {
                ReadLock lock(log.path);
                locked.set_value();
                // A quarter of the 400 ms wait, so 100 ms: the lock is gone well before the commit
                // would give up.
                std::this_thread::sleep_for(std::chrono::milliseconds(LogbookFixture::kTestBusyWaitMs / 4));
            });
            locked.get_future().wait();
            run = runImport(log.logbook, file, options);
            // A std::thread that is destroyed while still joinable ends the program, so it must be
            // joined before this block is left.
            reader.join();
        } else {
            run = runImport(log.logbook, file, options);
        }
        ASSERT_EQ(run.rows.size(), static_cast<std::size_t>(kRecords));
        // A failed commit does not remove the rows. All three are still handed over, but with the
        // status that says they were not saved.
        for (const ImportRow& row : run.rows) {
            EXPECT_EQ(row.status(), test.saved ? kImportedOkay : kImportNotSaved) << row.callsign;
        }
        const long long shown = shownImported(run.rows);
        EXPECT_EQ(shown, test.saved ? kRecords : 0);
        EXPECT_EQ(log.storedCount(), shown);
        EXPECT_EQ(static_cast<long long>(log.logbook.contacts().size()), shown);
        EXPECT_EQ(static_cast<long long>(log.listedCallsigns().size()), shown);
        if (!test.saved) {
            EXPECT_NE(log.reporter.errors().back().message.find("could not be saved"), std::string::npos);
        }
    }
}

// A contact saved, another deleted, an option and the operator's callsign changed while an import
// runs are committed at once, and neither the import's Cancel nor its end undoes them.
TEST(Logbook, WritesDuringAnImportAreKeptWhateverBecomesOfTheImport) {
    constexpr int kRecords = 20'000;
    const OptionToggle& tooltips = *findOptionToggle(Slot::Tooltips);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "run to its end");
        LogbookFixture log;
        // Inserted behind the Logbook's back. The search in the next statement makes it take the
        // contact into memory, so that it can be deleted during the import.
        Database::open(log.path).execute("INSERT INTO vardel(callsign) VALUES('XX0AA')");
        ASSERT_EQ(log.listedCallsigns(), std::vector<std::string>{"XX0AA"});
        // The log holds just this one contact, so the first record in the set is its number.
        const std::string existing = *log.storedRecords().begin();
        const std::string file = log.folder.file("big.adi");
        std::ofstream(file) << adiFile(kRecords, "IM");
        ProgramOptions options;
        ReadProgramOptions(ConnectionOf(log.logbook), options, log.reporter);
        // The toggle holds a pointer to a member, so this reads whichever option the toggle stands
        // for. The value before is kept because the test checks that it changed, not what it
        // became.
        const int tooltipsBefore = options.*tooltips.value;

        Database other = Database::open(log.path);
        int steps = 0;
        const FinishedImport run = runImport(
            log.logbook, file, {false, log.folder.path().string() + "/", 1024},
            [&](ImportRun& import, int step) {
                ++steps;
                // The writes are made once, after the first step, when the import has begun but
                // not ended.
                if (step != 0) {
                    return;
                }
                EXPECT_EQ(
                    log.logbook.add(log.logbook.logId(), FormMode::Add, typedContact("FORM1")).result.outcome,
                    SaveResult::Outcome::Inserted);
                EXPECT_TRUE(log.logbook.remove(existing));
                ToggleOption(ConnectionOf(log.logbook), options, tooltips, log.reporter);
                EXPECT_TRUE(SaveOperatorCallsign(ConnectionOf(log.logbook), "G4NEW", log.reporter));
                // Another program sees each write the moment it is reported.
                EXPECT_EQ(other.lastRowText("SELECT callsign FROM vardel"), "FORM1");
                if (cancel) {
                    import.cancel();
                }
            });
        // A cancelled import needs one step for the writes to have happened. One that runs to its
        // end needs more than one, which shows that it went on working after them.
        EXPECT_GT(steps, cancel ? 0 : 1);

        const long long shown = shownImported(run.rows);
        EXPECT_EQ(shown, cancel ? 0 : kRecords);
        if (!cancel) {
            EXPECT_EQ(run.rows.size(), static_cast<std::size_t>(kRecords));
        }
        // The one extra contact is FORM1, since the contact that was there before has been
        // deleted. That makes 1 after a cancel and 20,001 after a full import.
        EXPECT_EQ(log.storedCount(), shown + 1);
        EXPECT_EQ(static_cast<long long>(log.logbook.contacts().size()), shown + 1);
        EXPECT_EQ(static_cast<long long>(log.listedCallsigns().size()), shown + 1);
        EXPECT_EQ(other.lastRowText("SELECT COUNT(*) FROM vardel WHERE callsign='FORM1'"), "1");
        EXPECT_EQ(other.lastRowText("SELECT COUNT(*) FROM vardel WHERE record=?", {existing}), "0");
        // Read into a new object through the other connection, so the toggled option must come
        // from the file and not from the settings the test already holds.
        ProgramOptions stored;
        ReadProgramOptions(other, stored, log.reporter);
        EXPECT_NE(stored.*tooltips.value, tooltipsBefore);
        const std::optional<OperatorIdentity> identity = FetchInfobar(other, log.reporter);
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->callsign, "G4NEW");
    }
}

TEST(Logbook, ImportRowsEqualTheFileWhenTheDiskFills) {
    struct Case {
        const char* name;
        bool xml;
        std::size_t memoryStageBytes;
    };
    for (const Case& test : {Case{"ADI", false, ImportOptions{}.memoryStageBytes},
                             Case{"ADI staged in a table", false, 1024}, Case{"XML", true, 0}}) {
        SCOPED_TRACE(test.name);
        const bool xml = test.xml;
        LogbookFixture log;
        const std::string file = log.folder.file(xml ? "in.xml" : "in.adi");
        std::ofstream(file) << (xml ? importFile(20'000) : adiFile(40'000, "FULL"));
        // Taken before the import, so the child may add 300,000 bytes to the log. The 20,000 or
        // 40,000 contacts need far more than that.
        const auto size = std::filesystem::file_size(log.path);
        const std::string folder = log.folder.path().string() + "/";
        const int check = RunInChild(ChildConditions::fullDisk(size + 300'000), [&] {
            const FinishedImport run = runImport(log.logbook, file, {false, folder, test.memoryStageBytes});
            const long long shown = shownImported(run.rows);
            // At least one row must be marked as not saved. If none is, the disk never filled and
            // the comparisons below would prove nothing.
            const bool failed = std::any_of(run.rows.begin(), run.rows.end(),
                                            [](const ImportRow& row) { return row.notSaved; });
            if (!failed) {
                return kNothingFailed;
            }
            if (shown != log.storedCount()) {
                return kToldOtherThanTheFile;
            }
            return static_cast<long long>(log.logbook.contacts().size()) == shown ? kMatches : kMemoryDiffers;
        });
        EXPECT_EQ(check, kMatches);
    }
}

TEST(Logbook, AnEditKeepsTheStoredTextOfWhatTheUserLeftAlone) {
    LogbookFixture log;
    // None of these values is in a form the program would write. In SQL each doubled quote inside
    // a string stands for one, so the four in the name are stored as two: O''Brien.
    ASSERT_TRUE(ConnectionOf(log.logbook)
                    .execute("INSERT INTO vardel(callsign, time, date, name) VALUES('OLD', '25:00', "
                             "'31/02/2009', 'O''''Brien')"));
    const std::string record = "1";
    const std::optional<ContactRecord> stored =
        LoadStoredContact(ConnectionOf(log.logbook), record, "t", log.reporter);
    ASSERT_TRUE(stored.has_value());
    const FormValues shown = FormFromStoredContact(*stored);
    EXPECT_FALSE(shown.time.has_value()); // the form cannot show these
    EXPECT_FALSE(shown.date.has_value());
    // A copy of what the form showed, so the callsign is the only difference between the two. The
    // edit compares them to learn what the user changed.
    FormValues typed = shown;
    typed.callsign = "NEW";

    const Logbook::Saved saved = log.logbook.edit(log.logbook.logId(), record, shown, typed);
    ASSERT_EQ(saved.result.outcome, SaveResult::Outcome::Updated);
    const std::optional<ContactRecord> after =
        LoadStoredContact(ConnectionOf(log.logbook), record, "t", log.reporter);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ((*after)[F::Callsign], "NEW");
    // The time and date are empty in both sets of values, which counts as unchanged. If the edit
    // wrote the form's values as they are, the stored 25:00 and 31/02/2009 would be lost.
    EXPECT_EQ((*after)[F::Time], "25:00");
    EXPECT_EQ((*after)[F::Date], "31/02/2009");
    EXPECT_EQ((*after)[F::Name], "O''Brien");
    // The list shows what the file holds.
    EXPECT_EQ(saved.result.contact[F::Time], "25:00");
    EXPECT_EQ(log.logbook.contacts().value(saved.slot, F::Callsign), "NEW");

    // A control the user did change is written.
    FormValues retimed = typed;
    retimed.time = TimeOfDay{9, 5};
    ASSERT_EQ(log.logbook.edit(log.logbook.logId(), record, typed, retimed).result.outcome,
              SaveResult::Outcome::Updated);
    EXPECT_EQ(ConnectionOf(log.logbook).lastRowText("SELECT time FROM vardel"), "09:05");
}

TEST(Logbook, AFormCannotSaveIntoALogOtherThanTheOneItWasOpenedOn) {
    LogbookFixture log;
    // Kept as a form would keep it from the moment it opens. Later writes pass it back, and the
    // Logbook compares it with the log that is open then.
    const Logbook::LogId formLog = log.logbook.logId();
    TempFolder otherFolder;
    const std::string otherPath = otherFolder.file("other.Zep");
    {
        // The second log is created beforehand, with a reporter of its own so that its messages
        // stay out of the fixture's.
        RecordingReporter quiet;
        OpenDatabase(otherPath, quiet);
    }
    ASSERT_TRUE(log.logbook.openOther(otherPath, [](const Requester&) {}).opened);
    EXPECT_EQ(log.logbook.add(formLog, FormMode::Add, typedContact("X")).result.outcome,
              SaveResult::Outcome::WrongLog);
    // Back on the default log the form still belongs to the log it was opened on, which is gone.
    EXPECT_FALSE(log.logbook.reopenDefault().has_value());
    EXPECT_EQ(log.logbook.add(formLog, FormMode::Add, typedContact("X")).result.outcome,
              SaveResult::Outcome::WrongLog);
    FormValues values;
    values.callsign = "Y";
    // Shown and typed values are equal and the log has no record 1, but the answer is still
    // WrongLog: the check of the log comes before anything else could decide the outcome.
    EXPECT_EQ(log.logbook.edit(formLog, "1", values, values).result.outcome, SaveResult::Outcome::WrongLog);
    EXPECT_EQ(log.storedCount(), 0);
    Database other = Database::open(otherPath);
    EXPECT_EQ(other.lastRowText("SELECT COUNT(*) FROM vardel"), "0");

    // The same kind of add with the current id succeeds, so it was the old id that caused the
    // refusals above.
    const Logbook::Saved saved = log.logbook.add(log.logbook.logId(), FormMode::Add, typedContact("Z"));
    EXPECT_EQ(saved.result.outcome, SaveResult::Outcome::Inserted);
    EXPECT_EQ(log.storedCount(), 1);
}

TEST(Logbook, TwoLogbooksOnOneFileSeeEachOthersWritesAtTheNextSearch) {
    LogbookFixture first;
    RecordingReporter reporter;
    Logbook second(reporter);
    ASSERT_FALSE(second.openDefault(first.path).has_value());
    // This search runs while the file is empty, so the first Logbook has an empty list in memory.
    // Finding FROM2 later shows that it noticed a write it did not make.
    EXPECT_TRUE(first.listedCallsigns().empty());

    const Logbook::Saved added = second.add(second.logId(), FormMode::Add, typedContact("FROM2"));
    ASSERT_EQ(added.result.outcome, SaveResult::Outcome::Inserted);
    EXPECT_EQ(first.listedCallsigns(), (std::vector<std::string>{"FROM2"}));

    FormValues shown =
        FormFromStoredContact(*LoadStoredContact(ConnectionOf(first.logbook), "1", "t", reporter));
    FormValues typed = shown;
    typed.callsign = "EDITED1";
    ASSERT_EQ(first.logbook.edit(first.logbook.logId(), "1", shown, typed).result.outcome,
              SaveResult::Outcome::Updated);
    // The search is for the new callsign, which the second Logbook has never been given. It finds
    // the contact only if memory is brought up to date before matching.
    const SearchResult found = second.search(kAllFields, "Equal to", "EDITED1");
    ASSERT_EQ(found.found.size(), 1u);
    EXPECT_EQ(second.contacts().value(found.found[0], F::Callsign), "EDITED1");

    EXPECT_TRUE(second.remove("1"));
    EXPECT_TRUE(first.listedCallsigns().empty());
}

namespace {

// Every contact memory holds, with its kept fields, as text to compare.
std::vector<std::string> heldContacts(const ContactStore& store) {
    std::vector<std::string> held;
    // Slots of deleted contacts are part of slotCount, so each one has to be tested with isLive
    // before it is read.
    for (ContactStore::Slot slot = 0; slot < store.slotCount(); ++slot) {
        if (!store.isLive(slot)) {
            continue;
        }
        std::string line = store.recordText(slot);
        for (int i = 0; i < kContactTextCount; ++i) {
            line += "|" + std::string(store.value(slot, static_cast<ContactField>(i)));
        }
        // Kept fields vary in number from contact to contact, so their names are written too.
        // Otherwise the same value under another name would compare as equal.
        for (std::size_t i = 0; i < store.keptCount(slot); ++i) {
            line +=
                "|" + std::string(store.kept(slot, i).name) + "=" + std::string(store.kept(slot, i).value);
        }
        held.push_back(std::move(line));
    }
    // Slot order depends on how a store was filled and changed. Sorting lets a store that has been
    // in use be compared with one just loaded from the file.
    std::sort(held.begin(), held.end());
    return held;
}

} // namespace

// Each way the program writes, refused by the storage: the failure is reported, nothing claims
// success, and memory and the settings in force equal what the file holds afterwards.
TEST(Logbook, EveryWriteRefusedByTheStorageLeavesMemoryEqualToTheFile) {
    struct Case {
        const char* name;
        // Makes the write; true when it claimed to have stored it.
        std::function<bool(Logbook&, const std::string& folder)> write;
        // The Logbook reports the failure itself; otherwise it hands it to the caller, which
        // reports it once (another program's contact after its retries, a preference's window).
        bool reportedHere = true;
    };
    const Case cases[] = {
        {"add",
         [](Logbook& log, const std::string&) {
             // Each function turns its own kind of result into one answer: did the write claim
             // success? The test expects false from every one of them.
             return log.add(log.logId(), FormMode::Add, typedContact("NEW1")).result.outcome ==
                    SaveResult::Outcome::Inserted;
         }},
        {"edit",
         [](Logbook& log, const std::string&) {
             // Record 1 is the contact OLD1, added before the storage starts to refuse. The case
             // relies on reads still being answered while writes are refused.
             const FormValues shown = FormFromStoredContact(*log.loadContact("1", "t"));
             FormValues typed = shown;
             typed.callsign = "EDITED";
             return log.edit(log.logId(), "1", shown, typed).result.outcome == SaveResult::Outcome::Updated;
         }},
        {"delete", [](Logbook& log, const std::string&) { return log.remove("1"); }},
        {"from another program",
         [](Logbook& log, const std::string&) {
             ContactRecord stored = typedContact("FT8A");
             stored[F::Date] = "2024-01-01";
             return log.addFromProgram(stored).outcome == Logbook::FromProgram::Outcome::Stored;
         },
         false},
        {"add many",
         [](Logbook& log, const std::string&) {
             return !log.addMany(typedLines(3, "MANY"), false, [](const ContactRecord&) {}).added.empty();
         }},
        {"ADIF import",
         [](Logbook& log, const std::string& folder) {
             const std::string file = folder + "in.adi";
             std::ofstream(file) << adiFile(3, "IMP");
             // One row shown as imported is enough to count as a claim. The input file is written
             // straight to the folder and does not go through the refusing storage.
             return shownImported(runImport(log, file, {false, folder}).rows) > 0;
         }},
        {"XML import",
         [](Logbook& log, const std::string& folder) {
             const std::string file = folder + "in.xml";
             std::ofstream(file) << importFile(3);
             return shownImported(runImport(log, file, {false, folder}).rows) > 0;
         }},
        {"confirmation fields",
         [](Logbook& log, const std::string&) {
             const KeptFieldChange change{1, "LOTW_QSL_RCVD", "Y"};
             return log.setKeptFields(std::span(&change, 1)).outcome ==
                    Logbook::KeptFieldsWritten::Outcome::Written;
         },
         false},
        {"option",
         [](Logbook& log, const std::string&) {
             ProgramOptions options;
             log.readOptions(options);
             return log.toggleOption(options, *findOptionToggle(Slot::MessageSave)) !=
                    ToggleOutcome::Unchanged;
         }},
        {"preference",
         [](Logbook& log, const std::string&) {
             Preferences preferences;
             log.loadPreferences(preferences);
             const PreferenceSetting setting = FlagSetting(Preference::LogTimesInUtc, true);
             // Success is claimed when no failure comes back and the flag is in force, so a
             // setting must not count as stored on the strength of the changed value alone.
             return !log.storePreferences(preferences, std::span(&setting, 1)) &&
                    preferences.flag(Preference::LogTimesInUtc);
         },
         false},
        {"shortcut keys",
         [](Logbook& log, const std::string&) {
             ShortcutTable keys{};
             log.readShortcutKeys(keys);
             keys[0] = 0;
             return log.saveShortcutKeys(keys);
         }},
        {"column widths",
         [](Logbook& log, const std::string&) { return log.saveColumnWidths(ColumnWidths{}); }},
        {"operator's callsign",
         [](Logbook& log, const std::string&) { return log.saveOperatorCallsign("G4NEW"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case has a folder and a log of its own, so nothing carries over from one kind of
        // write to the next.
        TempFolder folder;
        const std::string path = folder.file("log.Zep");
        RecordingReporter reporter;
        auto owned = std::make_unique<FailingStorage>();
        // Ownership moves to the Logbook in the next statement. This reference is taken first, so
        // that the test can still switch the refusal on and off.
        FailingStorage& storage = *owned;
        Logbook logbook(reporter, std::move(owned));
        ASSERT_FALSE(logbook.openDefault(path).has_value());
        ASSERT_EQ(logbook.add(logbook.logId(), FormMode::Add, typedContact("OLD1")).result.outcome,
                  SaveResult::Outcome::Inserted);
        const std::vector<std::string> before = heldContacts(logbook.contacts());
        ProgramOptions optionsBefore;
        logbook.readOptions(optionsBefore);
        // Drops whatever the preparation reported, so that the errors counted below can come only
        // from the refused write.
        reporter.reports.clear();

        // Set only now, because opening the log and adding OLD1 must succeed first.
        storage.refuse = StorageError{StorageFailure::Full, "database or disk is full"};
        EXPECT_FALSE(test.write(logbook, folder.path().string() + "/"));
        // The storage works again before the comparisons, which read from it.
        storage.refuse.reset();
        // True on both sides or false on both: an error is reported here exactly when the case
        // says the Logbook does so itself.
        EXPECT_EQ(reporter.errors().empty(), !test.reportedHere);

        // Memory holds what it held, and what a fresh read of the file gives.
        EXPECT_EQ(heldContacts(logbook.contacts()), before);
        // Loaded anew through the real connection underneath. Memory and file are each compared
        // with the earlier state, so a half-made change in either would show.
        ContactStore fresh;
        LoadStore(fresh, storage.inner().connection());
        EXPECT_EQ(heldContacts(fresh), before);
        ProgramOptions optionsAfter;
        logbook.readOptions(optionsAfter);
        EXPECT_EQ(optionsAfter.messagesave, optionsBefore.messagesave);
        // The text a new log starts with. Finding it shows that the refused G4NEW reached neither
        // the file nor the identity in use.
        EXPECT_EQ(logbook.operatorIdentity()->callsign, "ENTER CALLSIGN HERE");
    }
}
