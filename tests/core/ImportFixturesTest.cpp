// Each file of tests/core/fixtures/import/ is imported into a fresh log, one table row each:
// what the import reports, which rows it lists, and that it writes nothing but those contacts.
#include "core/interchange/XmlImport.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vardel;
using namespace vardel::testing;

namespace {

// VARDEL_CORE_TEST_DIR has to be a string literal supplied by the build; the fixtures are read in
// place and not copied first.
const std::filesystem::path kFixtures = std::filesystem::path(VARDEL_CORE_TEST_DIR) / "fixtures" / "import";

// One value to read back after the import. The column name is pasted into the SELECT as it stands,
// since SQL cannot bind a name, so it must be a real column of the contact table; the record
// number is bound as a parameter.
struct Stored {
    std::string column;
    int record;
    std::string value;
};

// The table below fills these fields by position, so a new field belongs at the end or every row
// has to change with it.
struct Fixture {
    std::string file;
    ImportOutcome outcome;
    // Expected in the order in which the import lists them, failed contacts included.
    std::vector<ImportRow> rows;
    // False together with an imported outcome means the file broke off or went wrong part way: the
    // contacts listed in rows are still reported, and a parse error must be given.
    bool complete;
    std::vector<Stored> stored;
};

// GoogleTest prints the parameter of a failing test through this operator; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Fixture& fixture) {
    return out << fixture.file;
}

// Short names that keep each table entry readable; ok and failed fill the flag of an ImportRow.
constexpr bool ok = true;
constexpr bool failed = false;
constexpr ImportOutcome imported = ImportOutcome::Imported;
constexpr ImportOutcome notLoaded = ImportOutcome::CouldNotLoad;

const Fixture kFixtureTable[] = {
    {"exported-two-contacts.xml",
     imported,
     {{"XX1AB", ok}, {"XX2CD", ok}},
     true,
     {{"name", 1, "Anna & Per"},
      {"date", 1, "2009-07-04"},
      {"record", 2, "2"},
      {"name", 2, "Jos\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
      {"note", 2, "first      second"},
      {"date", 2, ""}}},
    {"qsl-card.qsl", imported, {{"XX1AB", ok}}, true, {{"record", 1, "1"}, {"band", 1, "20 Metres"}}},
    {"empty.xml", notLoaded, {}, false, {}},
    {"whitespace-only.xml", notLoaded, {}, false, {}},
    {"binary.xml", notLoaded, {}, false, {}},
    {"declaration-and-comment-only.xml", notLoaded, {}, false, {}},
    {"csv-text.xml", notLoaded, {}, false, {}},
    {"mismatched-tag.xml", imported, {{"A1", ok}}, false, {{"mode", 1, "CW"}}},
    {"truncated-in-value.xml", imported, {{"A1", ok}}, false, {}},
    // The record element had begun: the tree read so far holds it, so B2 goes in.
    {"truncated-in-record.xml", imported, {{"A1", ok}, {"B2", ok}}, false, {}},
    {"deep-nesting.xml", imported, {{"A1", ok}}, false, {}},
    {"billion-laughs.xml", notLoaded, {}, false, {}},
    {"quadratic-blowup.xml", notLoaded, {}, false, {}},
    {"external-entity.xml", notLoaded, {}, false, {}},
    {"parameter-entity.xml", notLoaded, {}, false, {}},
    {"doctype-without-entities.xml", imported, {{"A1", ok}}, true, {}},
    {"sql-element-name.xml", imported, {{"A1", ok}}, false, {}},
    {"sql-like-names.xml",
     imported,
     {{"S1", failed}, {"S2", failed}, {"S3", failed}, {"S4", failed}, {"S5", ok}},
     true,
     {{"name", 1, "'); DROP TABLE vardel;--"}, {"note", 1, "x' OR '1'='1"}}},
    {"missing-record.xml", imported, {{"M3", ok}}, true, {{"mode", 1, ""}}},
    {"duplicate-columns.xml", imported, {{"D1", ok}}, true, {{"callsign", 1, "D1"}, {"mode", 1, "CW"}}},
    {"two-records-one-item.xml", imported, {{"R1", ok}, {"R2", ok}}, true, {{"callsign", 2, "R2"}}},
    {"column-after-record.xml", imported, {{"C1", ok}}, true, {{"mode", 1, ""}}},
    {"comments-and-instructions.xml", imported, {{"K1", ok}}, true, {{"mode", 1, "CW"}}},
    {"attributes.xml", imported, {{"T1", ok}}, true, {{"mode", 1, "CW"}}},
    {"utf16-le-bom.xml", imported, {{"U1", ok}}, true, {{"name", 1, "Jos\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"}}},
    {"utf8-bom.xml", imported, {{"U2", ok}}, true, {}},
    {"latin1-declared.xml", imported, {{"L1", ok}}, true, {{"name", 1, "Jos\xC3\xA9"}}},
    {"unknown-encoding.xml", notLoaded, {}, false, {}},
    {"root-only.xml", imported, {}, true, {}},
    {"junk-after-root.xml", imported, {{"A1", ok}}, false, {}},
    {"entities-and-references.xml",
     imported,
     {{"E1", ok}},
     true,
     {{"name", 1, "a & b <c> \xC3\xA9 \xE6\x97\xA5 \"q\" '"}, {"note", 1, "& \xC2\x80"}}},
    {"invalid-utf8.xml", imported, {{"A1", ok}}, false, {}},
    {"nul-byte.xml", imported, {{"A1", ok}}, false, {}},
    {"record-at-root.xml", imported, {{"Q1", ok}}, true, {{"date", 1, "2003-02-01"}}},
    {"cdata-value.xml", imported, {{"CD1", ok}}, true, {{"note", 1, "<b>bold</b> & more"}}},
    // The inner record inserts the inner list; the unknown "extra" fails the outer contact.
    {"nested-items.xml", imported, {{"N2", ok}, {"N1", failed}}, true, {}},
};

// Everything in the log but the contacts: the other tables and the schema.
std::string everythingElse(Database& db) {
    std::string text;
    // The contact table is left out because the import is meant to change it. sqlite_master
    // carries the CREATE statements, so a table dropped, added or altered by a hostile element
    // name shows up as a difference.
    for (const char* table : {"version", "userdata", "settings", "columns", "keyboard", "sqlite_master"}) {
        Statement rows = db.query(std::string("SELECT * FROM ") + table);
        while (rows.next()) {
            for (int i = 0; i < rows.columnCount(); ++i) {
                text += rows.text(i) + "|";
            }
            text += "\n";
        }
    }
    return text;
}

class ImportFixture : public ::testing::TestWithParam<Fixture> {};

} // namespace

// Runs once for each table entry, each time with a log file of its own, so record numbers start
// afresh and no entry depends on another.
TEST_P(ImportFixture, ImportsAsTheTableSays) {
    const Fixture& fixture = GetParam();
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    RecordingReporter reporter;
    // Taken after the log is opened, so the schema and the seed rows are already part of the
    // comparison.
    const std::string before = everythingElse(db);

    const ImportResult result =
        RunImportJob(LogbookOn(db).logbook.importTarget(), (kFixtures / fixture.file).string(), reporter);

    EXPECT_EQ(result.outcome, fixture.outcome);
    EXPECT_EQ(result.rows, fixture.rows);
    // Processed counts failures as well: sql-like-names.xml lists five contacts, of which four
    // fail, so it expects 5 here but only 1 contact in the log.
    EXPECT_EQ(result.processed, static_cast<long long>(fixture.rows.size()));
    EXPECT_EQ(result.fileComplete, fixture.complete) << result.parseError;
    // Only a file that was read in part carries a parse error. A file that could not be loaded
    // leaves the text empty and speaks through the reporter instead.
    EXPECT_EQ(result.parseError.empty(), fixture.complete || fixture.outcome == notLoaded)
        << result.parseError;
    if (fixture.outcome == notLoaded) {
        // Comparing the whole list also proves that nothing else was reported beside this one
        // error.
        EXPECT_EQ(reporter.reports,
                  (std::vector<Report>{{StatusKind::Error, "RunImportJob",
                                        "Could not load the Vardel(c) v5.00 XML Data file for importing."}}));
    } else {
        EXPECT_TRUE(reporter.reports.empty());
    }
    long long wentIn = 0;
    for (const ImportRow& row : fixture.rows) {
        wentIn += row.imported ? 1 : 0;
    }
    EXPECT_EQ(contactCount(db), wentIn);
    // A run in which no contact went in, such as root-only.xml, must not ask for a refresh even
    // though its outcome is Imported.
    EXPECT_EQ(result.listNeedsRefresh, wentIn > 0);
    for (const Stored& stored : fixture.stored) {
        // Numbers go to the contacts that were stored, not to their place in the file: in
        // sql-like-names.xml record 1 is S5, the fifth contact, because the four before it failed.
        Statement rows = db.query("SELECT " + stored.column + " FROM vardel WHERE record=?",
                                  {std::int64_t{stored.record}});
        ASSERT_TRUE(rows.next()) << stored.column << " of " << stored.record;
        EXPECT_EQ(rows.text(0), stored.value) << stored.column << " of " << stored.record;
    }
    EXPECT_EQ(everythingElse(db), before);
    // SQLite refuses BEGIN inside an open transaction, so its success shows that the import has
    // ended its own.
    EXPECT_TRUE(db.execute("BEGIN")) << "the import left its transaction open";
    db.execute("COMMIT");
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique.
// Every other character becomes an underscore, so empty.xml runs as empty_xml, and two files that
// differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Files, ImportFixture, ::testing::ValuesIn(kFixtureTable),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             std::string name;
                             for (const char c : info.param.file) {
                                 name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             }
                             return name;
                         });

// Keeps folder and table in step both ways: a file nobody listed and a row whose file is gone each
// make the lists differ.
TEST(ImportFixtures, EveryFileOfTheFolderHasItsRow) {
    std::vector<std::string> inTable;
    for (const Fixture& fixture : kFixtureTable) {
        inTable.push_back(fixture.file);
    }
    std::sort(inTable.begin(), inTable.end());
    std::vector<std::string> inFolder;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
        const std::string name = entry.path().filename().string();
        // Subfolders such as corpus are passed over, as are hidden files and Python scripts.
        if (entry.is_regular_file() && name.front() != '.' && entry.path().extension() != ".py") {
            inFolder.push_back(name);
        }
    }
    std::sort(inFolder.begin(), inFolder.end());
    // Both lists are sorted because a directory is iterated in no fixed order. A file listed twice
    // in the table fails here too.
    EXPECT_EQ(inFolder, inTable);
}
