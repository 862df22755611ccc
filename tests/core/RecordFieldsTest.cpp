// The rules of the contact form's record page: what each control accepts and how it is kept, the
// names the table of other fields takes, what an edit writes of the kept fields, the defaults of
// a new contact, and imported records given their entity from the callsign.
#include "core/contacts/RecordFields.h"
#include "core/contacts/CountryFile.h"
#include "core/interchange/AdifImport.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/store/AdifFields.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Two entities with their DXCC numbers from the comma-separated edition; AL7 is in other zones.
CountryIndex smallIndex() {
    CountryFileRead read = ParseCountryFile("Alpha Land:  14:  27:  EU:  52.00:  1.00:  0.0:  AL:\n"
                                            "    AL,AL7(15)[28];\n"
                                            "Gamma Reach:  05:  08:  NA:  37.60:  91.87:  5.0:  GR:\n"
                                            "    GR;\n");
    EXPECT_TRUE(read.data) << read.error;
    LinkDxccParents(*read.data, "AL,Alpha Land,7,EU\nGR,Gamma Reach,291,NA\n");
    return CountryIndex(std::move(*read.data));
}

const RecordField& fieldNamed(std::string_view adif) {
    const RecordField* field = RecordFieldNamed(adif);
    EXPECT_NE(field, nullptr) << adif;
    return *field;
}

std::vector<std::string> keptRows(Database& db, std::int64_t record) {
    std::vector<KeptField> fields;
    EXPECT_TRUE(ReadKeptFields(db, record, fields));
    std::vector<std::string> rows;
    for (const KeptField& field : fields) {
        rows.push_back(field.name + "=" + field.value);
    }
    return rows;
}

} // namespace

TEST(RecordFields, EachControlKeepsItsValueNormalisedAndRefusesWhatIsNotOne) {
    struct Case {
        std::string_view field;
        std::string_view typed;
        std::string_view kept; // normalised
        bool accepted;
    };
    const Case cases[] = {
        {"GRIDSQUARE", " jo01AB ", "JO01ab", true},
        {"GRIDSQUARE", "jo01", "JO01", true},
        {"GRIDSQUARE", "io91wm42", "IO91wm42", true},
        {"GRIDSQUARE", "JO0", "JO0", false},
        {"GRIDSQUARE", "JO01ab4", "JO01ab4", false},
        {"GRIDSQUARE", "ZZ01", "ZZ01", false}, // fields run from A to R
        {"MY_GRIDSQUARE", "JO01zz", "JO01zz", false},
        {"QSL_RCVD", "y", "Y", true},
        {"QSL_RCVD", "Q", "Q", false}, // queued is a state of sending only
        {"LOTW_QSL_SENT", "Q", "Q", true},
        {"QSL_RCVD_VIA", "d", "D", true},
        {"CONT", "eu", "EU", true},
        {"CONT", "XX", "XX", false},
        {"QSLRDATE", "20240229", "20240229", true},
        {"QSLRDATE", "20230229", "20230229", false},
        {"QSLRDATE", "2024-02-01", "2024-02-01", false},
        {"DXCC", "291", "291", true},
        {"DXCC", "1000", "1000", false},
        {"DXCC", "-1", "-1", false},
        {"CQZ", "40", "40", true},
        {"CQZ", "41", "41", false},
        {"ITUZ", "0", "0", false},
        {"ITUZ", "90", "90", true},
        {"TX_PWR", "100", "100", true},
        {"TX_PWR", "0.5", "0.5", true},
        {"TX_PWR", "0", "0", false},
        {"TX_PWR", "5W", "5W", false},
        {"STX", "007", "007", true},
        {"SRX", "1.5", "1.5", false},
        {"IOTA", "eu-005", "EU-005", true},
        {"IOTA", "EU-5", "EU-5", false},
        {"STATION_CALLSIGN", " g4abc ", "G4ABC", true},
        {"CNTY", " MA,Middlesex ", "MA,Middlesex", true},
    };
    for (const Case& c : cases) {
        const RecordField& field = fieldNamed(c.field);
        const std::string kept = NormalisedFieldValue(field, c.typed);
        EXPECT_EQ(kept, c.kept) << c.field << " " << c.typed;
        EXPECT_EQ(FieldValueProblem(field, kept).empty(), c.accepted) << c.field << " " << c.typed;
    }
    EXPECT_EQ(
        FieldValueProblem(fieldNamed("GRIDSQUARE"), "JO0"),
        "The Grid locator must be a Maidenhead locator of 4, 6 or 8 characters, such as JO01, JO01ab or "
        "JO01ab42.");
    EXPECT_EQ(FieldValueProblem(fieldNamed("CQZ"), "41"), "The CQ zone must be a whole number from 1 to 40.");
}

TEST(RecordFields, TheTableOfOtherFieldsTakesAdifNamesThatHaveNoPlaceElsewhere) {
    EXPECT_EQ(OtherFieldNameProblem("APP_LOGGER_ID"), "");
    EXPECT_EQ(OtherFieldNameProblem("sat_name"), "");
    EXPECT_EQ(OtherFieldNameProblem("MY-FIELD"),
              "The field name \"MY-FIELD\" breaks ADIF's rules: use letters, digits and _ only.");
    EXPECT_NE(OtherFieldNameProblem(""), "");
    EXPECT_NE(OtherFieldNameProblem("MY FIELD"), "");
    EXPECT_EQ(OtherFieldNameProblem("gridsquare"), "GRIDSQUARE has its own control on this page.");
    EXPECT_EQ(OtherFieldNameProblem("BAND"), "BAND is held by the contact's main information.");
    EXPECT_EQ(OtherFieldNameProblem("COMMENT"), "COMMENT is held by the contact's main information.");

    // The page's texts in control order and the table's rows become one list in name order.
    std::vector<std::string> texts(kRecordFields.size());
    texts[0] = "jo01ab"; // GRIDSQUARE
    texts[1] = "Y";      // QSL_RCVD
    const std::vector<OtherFieldRow> rows = {{" sat_name ", "AO-91"}, {"APP_X_CLEARED", ""}, {"", "orphan"}};
    const std::vector<KeptField> kept = KeptFromPage(texts, rows);
    const std::vector<KeptField> expected = {
        {"", "orphan"}, {"GRIDSQUARE", "JO01ab"}, {"QSL_RCVD", "Y"}, {"SAT_NAME", "AO-91"}};
    EXPECT_EQ(kept, expected);
    // A value without a name is refused; so is a name given twice.
    EXPECT_EQ(RecordPageProblem({}, kept)->field, "");
    const std::vector<KeptField> twice = {{"GRIDSQUARE", "JO01"}, {"GRIDSQUARE", "JO02"}};
    EXPECT_EQ(RecordPageProblem({}, twice)->text, "GRIDSQUARE is given twice; keep one of them.");

    // The file's own texts behind a column stay off the page; the rest splits into controls and rows.
    const std::vector<KeptField> stored = {
        {"SAT_NAME", "AO-91"}, {"BAND", "20M"}, {"GRIDSQUARE", "JO01"}, {"QSO_DATE", ""}};
    const std::vector<KeptField> page = PageFieldsOf(stored);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(PageValue(page, "GRIDSQUARE"), "JO01");
    const std::vector<OtherFieldRow> others = OtherFieldRows(page);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].name, "SAT_NAME");

    // A duplicate starts without the confirmations of the contact it copies.
    const std::vector<KeptField> confirmed = {{"CQZ", "14"},          {"EQSL_QSLRDATE", "20240101"},
                                              {"LOTW_QSL_RCVD", "Y"}, {"QSLRDATE", "20240102"},
                                              {"QSL_RCVD_VIA", "B"},  {"SAT_NAME", "AO-91"}};
    EXPECT_EQ(FieldsForDuplicate(confirmed), (std::vector<KeptField>{{"CQZ", "14"}, {"SAT_NAME", "AO-91"}}));
}

TEST(RecordFields, AnEditWritesOnlyWhatChangedAndAFieldLeftAloneKeepsTheFilesBytes) {
    TempFolder folder;
    RecordingReporter reporter;
    Logbook logbook(reporter, 0);
    ASSERT_FALSE(logbook.openDefault(folder.file("log.db")).has_value());
    const std::string file = folder.file("in.adi");
    // An imported grid in a spelling the page would write differently, and a grid that is no grid.
    writeBytes(file, "<EOH>\n<CALL:4>XX1A <QSO_DATE:8>20240105 <TIME_ON:4>1200 <GRIDSQUARE:6>jo62QM "
                     "<MY_GRIDSQUARE:3>bad <QSL_RCVD:1>N <APP_X_ID:2>42 <EOR>\n");
    ImportStart start = logbook.startImport(file, ImportOptions{false, folder.path().string() + "/"});
    ASSERT_TRUE(start.run);
    while (logbook.importStep(*start.run)) {
    }
    logbook.endImport(std::move(start.run));

    const std::optional<std::vector<KeptField>> stored = logbook.loadKeptFields("1", "EditLogEntry");
    ASSERT_TRUE(stored);
    const std::optional<ContactRecord> contact = logbook.loadContact("1", "EditLogEntry");
    ASSERT_TRUE(contact);
    FormValues shown = FormFromStoredContact(*contact);
    shown.kept = PageFieldsOf(*stored);
    FormValues typed = shown;
    // The page normalises what it shows: the grid reads back as JO62qm both when shown and saved.
    for (FormValues* values : {&shown, &typed}) {
        values->kept[1].value = "JO62qm";
    }
    ASSERT_EQ(typed.kept[1].name, "GRIDSQUARE");
    typed.kept[3].value = "Y";            // QSL_RCVD
    typed.kept.erase(typed.kept.begin()); // APP_X_ID cleared
    typed.kept.push_back({"TX_PWR", "100"});
    ASSERT_EQ(logbook.edit(logbook.logId(), "1", shown, typed).result.outcome, SaveResult::Outcome::Updated);
    const std::vector<std::string> expected = {"GRIDSQUARE=jo62QM", "MY_GRIDSQUARE=bad", "QSL_RCVD=Y",
                                               "TX_PWR=100"};
    EXPECT_EQ(keptRows(ConnectionOf(logbook), 1), expected);
    const ContactStore& store = logbook.contacts();
    const ContactStore::Slot slot = store.slotOfRecord(std::int64_t{1});
    EXPECT_EQ(AdifFieldValue(store, slot, "QSL_RCVD"), "Y"); // memory follows the file
    EXPECT_EQ(AdifFieldValue(store, slot, "APP_X_ID"), std::nullopt);

    // A changed value that is no locator is refused with its reason and nothing is written.
    FormValues bad = typed;
    bad.kept[0].value = "JO6"; // GRIDSQUARE
    const Logbook::Saved refused = logbook.edit(logbook.logId(), "1", typed, bad);
    EXPECT_EQ(refused.result.outcome, SaveResult::Outcome::FieldRefused);
    EXPECT_EQ(refused.result.refusedField, "GRIDSQUARE");
    EXPECT_EQ(keptRows(ConnectionOf(logbook), 1), expected);
    // A new contact's fields go in with it; a bad one refuses the whole contact.
    ContactRecord fresh;
    fresh[ContactField::Callsign] = "XX2B";
    const std::vector<KeptField> badKept = {{"CQZ", "99"}};
    EXPECT_EQ(logbook.add(logbook.logId(), FormMode::Add, fresh, badKept).result.outcome,
              SaveResult::Outcome::FieldRefused);
    const std::vector<KeptField> goodKept = {{"CQZ", "14"}, {"SAT_NAME", "AO-91"}};
    const Logbook::Saved added = logbook.add(logbook.logId(), FormMode::Add, fresh, goodKept);
    ASSERT_EQ(added.result.outcome, SaveResult::Outcome::Inserted);
    EXPECT_EQ(keptRows(ConnectionOf(logbook), 2), (std::vector<std::string>{"CQZ=14", "SAT_NAME=AO-91"}));
}

TEST(RecordFields, ANewContactGetsItsEntityFromTheCountryFileAndTheOperatorsStation) {
    const CountryIndex countries = smallIndex();
    const OperatorIdentity identity{"g4abc", "io91wm"};
    std::vector<KeptField> kept;
    AddNewContactDefaults(kept, "AL7XYZ", &countries, identity);
    const std::vector<KeptField> expected = {{"CONT", "EU"},
                                             {"CQZ", "15"},
                                             {"DXCC", "7"},
                                             {"ITUZ", "28"},
                                             {"MY_GRIDSQUARE", "IO91wm"},
                                             {"STATION_CALLSIGN", "G4ABC"}};
    EXPECT_EQ(kept, expected);

    // What the user typed stays; a location that is no locator gives no MY_GRIDSQUARE; a callsign
    // no entity covers, or no country file, gives no entity.
    std::vector<KeptField> typed = {{"CQZ", "16"}, {"STATION_CALLSIGN", "G4XYZ"}};
    AddNewContactDefaults(typed, "GR1A", &countries, {"G4ABC", "London"});
    const std::vector<KeptField> kept2 = {
        {"CONT", "NA"}, {"CQZ", "16"}, {"DXCC", "291"}, {"ITUZ", "8"}, {"STATION_CALLSIGN", "G4XYZ"}};
    EXPECT_EQ(typed, kept2);
    std::vector<KeptField> unknown;
    AddNewContactDefaults(unknown, "ZZ9ZZ", &countries,
                          {"ENTER CALLSIGN HERE", "ENTER YOUR LOCATION HERE And PRESS ENTER"});
    EXPECT_TRUE(unknown.empty());
    std::vector<KeptField> withoutFile;
    AddNewContactDefaults(withoutFile, "AL7XYZ", nullptr, identity);
    EXPECT_EQ(withoutFile.size(), 2u);

    EXPECT_EQ(DxccEntityName(countries, "291"), "Gamma Reach");
    EXPECT_EQ(DxccEntityName(countries, "5"), "");
    EXPECT_EQ(DxccEntityName(countries, "x"), "");
}

TEST(RecordFields, AnImportedRecordWithoutEntityOrCountryGetsThemFromItsCallsignAndIsCounted) {
    TempFolder folder;
    RecordingReporter reporter;
    Logbook logbook(reporter, 0);
    ASSERT_FALSE(logbook.openDefault(folder.file("log.db")).has_value());
    const std::string file = folder.file("in.adi");
    // As an FT8 program writes its log: no COUNTRY, no DXCC. One record names its country, one its
    // entity, one has a callsign no entity covers: those three stay as the file has them.
    writeBytes(file, "<EOH>\n"
                     "<CALL:5>AL1AA <QSO_DATE:8>20240105 <TIME_ON:4>1200 <GRIDSQUARE:4>JO01 <EOR>\n"
                     "<CALL:4>GR2B <QSO_DATE:8>20240105 <TIME_ON:4>1201 <EOR>\n"
                     "<CALL:4>GR3C <QSO_DATE:8>20240105 <TIME_ON:4>1202 <COUNTRY:6>Norway <EOR>\n"
                     "<CALL:4>GR4D <QSO_DATE:8>20240105 <TIME_ON:4>1203 <DXCC:3>100 <EOR>\n"
                     "<CALL:4>ZZ5E <QSO_DATE:8>20240105 <TIME_ON:4>1204 <EOR>\n");
    const CountryIndex countries = smallIndex();
    ImportOptions options{false, folder.path().string() + "/"};
    options.countries = &countries;
    ImportStart start = logbook.startImport(file, options);
    ASSERT_TRUE(start.run);
    while (logbook.importStep(*start.run)) {
    }
    const std::string summary = start.run->summary();
    logbook.endImport(std::move(start.run));
    EXPECT_NE(summary.find("Entities worked out: 2."), std::string::npos) << summary;
    const std::string report = readBytes(folder.file(std::string(kAdifImportReportName)));
    EXPECT_NE(report.find("Entity worked out from the callsign (no DXCC or COUNTRY in the record): 2\n"),
              std::string::npos)
        << report;

    const ContactStore& store = logbook.contacts();
    const auto field = [&store](std::int64_t record, std::string_view name) {
        return AdifFieldValue(store, store.slotOfRecord(record), name);
    };
    EXPECT_EQ(field(1, "DXCC"), "7");
    EXPECT_EQ(field(1, "COUNTRY"), "Alpha Land");
    EXPECT_EQ(field(1, "GRIDSQUARE"), "JO01");
    EXPECT_EQ(field(2, "DXCC"), "291");
    EXPECT_EQ(field(3, "COUNTRY"), "Norway");
    EXPECT_EQ(field(3, "DXCC"), std::nullopt);
    EXPECT_EQ(field(4, "DXCC"), "100");
    EXPECT_EQ(field(4, "COUNTRY"), std::nullopt);
    EXPECT_EQ(field(5, "DXCC"), std::nullopt);
}
