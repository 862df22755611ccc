/*
 * Runs LoTW and eQSL confirmation files against a small log and checks what ends up in memory, in
 * the database file and in the message to the user. ConfirmFixture opens a log in a temporary
 * folder and imports seven contacts; its import method writes a report to disk and passes
 * ImportConfirmations the contacts and a callback that stores changes through
 * Logbook::setKeptFields. Confirmations that fit no contact go to an ADIF file, which adifRecords
 * reads back. The last tests cover the way out: which contacts are exported for LoTW, and which
 * tqsl exit codes mark them sent.
 */
#include "core/confirm/ConfirmationMatch.h"
#include "core/confirm/LotwUpload.h"
#include "core/interchange/AdiReader.h"
#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/AdifFields.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Builds one ADIF record, taking each length from the value itself, so CALL with W1AW becomes
// "<CALL:4>W1AW ". Records with wrong lengths cannot be made this way and are written out by hand
// in the test that needs them.
std::string adi(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        out += "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value) + " ";
    }
    return out + "<EOR>\n";
}

// The log the reports are matched against, as another program's ADIF export gives it.
const std::string kLog =
    "log <EOH>\n" +
    adi({{"CALL", "W1AW"}, {"BAND", "20m"}, {"MODE", "FT8"}, {"QSO_DATE", "20250110"}, {"TIME_ON", "1200"}}) +
    adi({{"CALL", "K1ABC"}, {"BAND", "40m"}, {"MODE", "CW"}, {"QSO_DATE", "20250110"}, {"TIME_ON", "1000"}}) +
    adi({{"CALL", "DL1XX"},
         {"BAND", "20m"},
         {"MODE", "SSB"},
         {"SUBMODE", "USB"},
         {"QSO_DATE", "20250111"},
         {"TIME_ON", "0800"},
         {"GRIDSQUARE", "JO62"}}) +
    adi({{"CALL", "DL1XX"},
         {"BAND", "20m"},
         {"MODE", "SSB"},
         {"SUBMODE", "USB"},
         {"QSO_DATE", "20250111"},
         {"TIME_ON", "0820"},
         {"GRIDSQUARE", "JO62"},
         {"DXCC", "230"}}) +
    adi({{"CALL", "G4ABC"}, {"BAND", "20m"}, {"MODE", "CW"}, {"QSO_DATE", "20250112"}, {"TIME_ON", "0900"}}) +
    adi({{"CALL", "JA1XYZ"},
         {"BAND", "15m"},
         {"MODE", "FT8"},
         {"QSO_DATE", "20250112"},
         {"TIME_ON", "2350"}}) +
    adi({{"CALL", "VK2AA"},
         {"BAND", "20m"},
         {"MODE", "FT8"},
         {"QSO_DATE", "20250113"},
         {"TIME_ON", "0600"},
         {"LOTW_QSL_SENT", "Y"}});

// A report in the shape LoTW's "download report" gives: free text, APP_LoTW_ header fields, then
// one record per contact with the other station's details.
const std::string kLotwReport =
    "ARRL Logbook of the World Status Report\nGenerated at 2025-02-01 10:00:00\nfor XX9OWN\n"
    "<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2025-01-20 10:00:00\n<APP_LoTW_NUMREC:1>8\n<eoh>\n" +
    // 20 minutes after the logged time, FT4 (MFSK) against the log's FT8: both data.
    adi({{"APP_LoTW_OWNCALL", "XX9OWN"},
         {"STATION_CALLSIGN", "XX9OWN"},
         {"CALL", "W1AW"},
         {"BAND", "20M"},
         {"FREQ", "14.08000"},
         {"MODE", "MFSK"},
         {"SUBMODE", "FT4"},
         {"APP_LoTW_MODEGROUP", "DATA"},
         {"QSO_DATE", "20250110"},
         {"TIME_ON", "122000"},
         {"QSL_RCVD", "Y"},
         {"QSLRDATE", "20250115"},
         {"DXCC", "291"},
         {"COUNTRY", "UNITED STATES OF AMERICA"},
         {"CQZ", "05"},
         {"ITUZ", "08"},
         {"GRIDSQUARE", "FN31pr"},
         {"STATE", "CT"}}) +
    // The same record again.
    adi({{"CALL", "W1AW"},
         {"BAND", "20M"},
         {"MODE", "MFSK"},
         {"SUBMODE", "FT4"},
         {"QSO_DATE", "20250110"},
         {"TIME_ON", "122000"},
         {"QSL_RCVD", "Y"},
         {"QSLRDATE", "20250115"}}) +
    // 31 minutes after the logged time.
    adi({{"CALL", "K1ABC"},
         {"BAND", "40M"},
         {"MODE", "CW"},
         {"QSO_DATE", "20250110"},
         {"TIME_ON", "103100"},
         {"QSL_RCVD", "Y"},
         {"QSLRDATE", "20250116"},
         {"DXCC", "291"}}) +
    // Two logged contacts within the window: 08:20 is the closer.
    adi({{"CALL", "DL1XX"},
         {"BAND", "20M"},
         {"MODE", "SSB"},
         {"QSO_DATE", "20250111"},
         {"TIME_ON", "081500"},
         {"QSL_RCVD", "Y"},
         {"QSLRDATE", "20250117"},
         {"DXCC", "999"},
         {"GRIDSQUARE", "JO62qm"},
         {"CQZ", "14"}}) +
    // Phone in the report, CW in the log.
    adi({{"CALL", "G4ABC"},
         {"BAND", "20M"},
         {"MODE", "SSB"},
         {"QSO_DATE", "20250112"},
         {"TIME_ON", "090000"},
         {"QSL_RCVD", "Y"},
         {"QSLRDATE", "20250118"}}) +
    // Across midnight: 20 minutes after 23:50 the day before.
    adi({{"CALL", "JA1XYZ"},
         {"BAND", "15M"},
         {"MODE", "FT8"},
         {"QSO_DATE", "20250113"},
         {"TIME_ON", "001000"},
         {"QSL_RCVD", "Y"},
         {"QSLRDATE", "20250119"}}) +
    // Uploaded, not confirmed.
    adi({{"CALL", "VK2AA"},
         {"BAND", "20M"},
         {"MODE", "FT8"},
         {"QSO_DATE", "20250113"},
         {"TIME_ON", "060000"},
         {"QSL_RCVD", "N"}});

// Binary mode keeps line ends as they are, which the byte-for-byte comparisons of the database
// file need. A file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each test builds its own fixture, so changes made to one log never reach another test. The
// members are built before the constructor body runs, which is why the body can use the folder and
// the logbook straight away.
struct ConfirmFixture {
    ConfirmFixture() {
        // A returned value means the log could not be opened; an empty result is success.
        EXPECT_FALSE(logbook.openDefault(path).has_value());
        write("log.adi", kLog);
        ImportOptions options;
        options.temporaryFolder = folder.path().string() + "/";
        ImportStart start = logbook.startImport(folder.file("log.adi"), options);
        EXPECT_EQ(start.outcome, ImportOutcome::Imported);
        // The import runs in steps: importStep is called until it returns false, and endImport
        // then takes over the run. After that move start.run must not be used again.
        while (logbook.importStep(*start.run)) {
        }
        logbook.endImport(std::move(start.run));
        // The two DL1XX contacts differ by 20 minutes alone and must both survive the import, as a
        // later test needs two candidates to choose from.
        EXPECT_EQ(logbook.contacts().size(), 7U);
    }

    // The stream is a temporary that closes at the end of its statement, so the whole text is on
    // disk before the name is returned. Binary mode lets a NUL or a bare line end through
    // unchanged.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(folder.file(name), std::ios::binary) << text;
        return folder.file(name);
    }

    // The fixed date 20250201 stands in for today. It shows up in the log when a confirmation
    // brings no date of its own, as the eQSL test checks.
    ConfirmationImport import(const std::string& name, const std::string& text) {
        logbook.takeInOtherWrites();
        return ImportConfirmations(logbook.contacts(), write(name, text), "20250201",
                                   [this](std::span<const KeptFieldChange> changes) {
                                       // Counts calls and not fields, so a report that fills many
                                       // fields still adds one, and a report with nothing to
                                       // change must leave the count alone.
                                       ++writes;
                                       const auto written = logbook.setKeptFields(changes);
                                       // An empty string tells the import that the write
                                       // succeeded. Other text is taken as the reason for a
                                       // failure and appears in the result's message, which is
                                       // where the "refused: " in a later test comes from.
                                       return written.outcome == Logbook::KeptFieldsWritten::Outcome::Written
                                                  ? std::string()
                                                  : "refused: " + written.error;
                                   });
    }

    // What memory holds of a field for the contact logged at that time (yyyy-mm-dd hh:mm).
    std::string field(std::string_view call, std::string_view date, std::string_view time,
                      std::string_view name) {
        const ContactStore& store = logbook.contacts();
        for (const ContactStore::Slot slot : store.order()) {
            if (store.value(slot, ContactField::Callsign) == call &&
                store.value(slot, ContactField::Date) == date &&
                store.value(slot, ContactField::Time) == time) {
                // A dash stands for a field the contact does not have. It differs from the empty
                // string returned below, which comes with a test failure because no contact was
                // found.
                return AdifFieldValue(store, slot, name).value_or("-");
            }
        }
        ADD_FAILURE() << "no contact " << call << " " << date << " " << time;
        return {};
    }

    // The order of the members matters: path is made from folder, and logbook is given reporter,
    // so each must be declared after what it uses. Destruction runs the other way, so the logbook
    // goes before the folder its file lies in.
    TempFolder folder;
    std::string path = folder.file("log.Zep");
    RecordingReporter reporter;
    Logbook logbook{reporter, 400};
    int writes = 0;
};

// Collects each record the reader reports as a map from field name to value. Should a name occur
// twice in a record, the later value replaces the earlier one.
std::vector<std::map<std::string, std::string>> adifRecords(const std::string& bytes) {
    std::vector<std::map<std::string, std::string>> records;
    AdiReader reader([&records](const AdifRecord& record) {
        auto& fields = records.emplace_back();
        for (const AdifField& field : record.fields()) {
            fields[field.name] = field.value;
        }
    });
    reader.feed(bytes);
    // The whole text is fed at once, and finish tells the reader that no more will come.
    reader.finish();
    return records;
}

} // namespace

TEST(Confirmations, ALotwReportConfirmsTheContactsItMatchesAndFillsOnlyEmptyFields) {
    ConfirmFixture fixture;
    const ConfirmationImport result = fixture.import("lotw.adi", kLotwReport);
    ASSERT_EQ(result.outcome, ConfirmationImport::Outcome::Done) << result.message;
    // The seven records of the report less one repeat and one with QSL_RCVD N leave 5
    // confirmations. W1AW, the later DL1XX and JA1XYZ match; K1ABC is a minute too late and G4ABC
    // has another mode group. The six filled fields are DXCC, CQZ, ITUZ, GRIDSQUARE and STATE for
    // W1AW and CQZ for DL1XX, so the LOTW_ status and date are not counted among them.
    EXPECT_EQ(
        result.message,
        "LoTW report: 5 confirmations, 3 matched in the log, 3 newly confirmed, 6 empty fields filled in. "
        "2 confirmations match no contact of the log; written to " +
            fixture.folder.file("lotw-not-in-log.adi") +
            " for the ADIF import. 1 repeated record was counted once. 1 record is not confirmed yet.");

    struct Expected {
        std::string_view call, date, time, name, value;
    };
    const Expected expected[] = {
        // within 30 minutes, FT4 against FT8; every empty field filled in
        {"W1AW", "2025-01-10", "12:00", "LOTW_QSL_RCVD", "Y"},
        {"W1AW", "2025-01-10", "12:00", "LOTW_QSLRDATE", "20250115"},
        {"W1AW", "2025-01-10", "12:00", "DXCC", "291"},
        {"W1AW", "2025-01-10", "12:00", "CQZ", "05"},
        {"W1AW", "2025-01-10", "12:00", "ITUZ", "08"},
        {"W1AW", "2025-01-10", "12:00", "GRIDSQUARE", "FN31pr"},
        {"W1AW", "2025-01-10", "12:00", "STATE", "CT"},
        // 31 minutes apart
        {"K1ABC", "2025-01-10", "10:00", "LOTW_QSL_RCVD", "-"},
        // the closer of two; its DXCC and grid kept, its empty CQZ filled
        {"DL1XX", "2025-01-11", "08:20", "LOTW_QSL_RCVD", "Y"},
        {"DL1XX", "2025-01-11", "08:20", "DXCC", "230"},
        {"DL1XX", "2025-01-11", "08:20", "GRIDSQUARE", "JO62"},
        {"DL1XX", "2025-01-11", "08:20", "CQZ", "14"},
        {"DL1XX", "2025-01-11", "08:00", "LOTW_QSL_RCVD", "-"},
        // another mode group
        {"G4ABC", "2025-01-12", "09:00", "LOTW_QSL_RCVD", "-"},
        // across midnight
        {"JA1XYZ", "2025-01-12", "23:50", "LOTW_QSLRDATE", "20250119"},
        // not confirmed in the report
        {"VK2AA", "2025-01-13", "06:00", "LOTW_QSL_RCVD", "-"},
    };
    // A dash in the table means the field must be absent, so the rows for contacts that must not
    // be confirmed are checked by the same comparison.
    for (const Expected& e : expected) {
        EXPECT_EQ(fixture.field(e.call, e.date, e.time, e.name), e.value)
            << e.call << " " << e.time << " " << e.name;
    }

    // The file holds what memory shows.
    Database other = Database::open(fixture.path);
    // A second connection reads the row, so the answer comes from the database file and not from
    // what the fixture's logbook holds in memory.
    EXPECT_EQ(other.lastRowText("SELECT value FROM vardel_fields f JOIN vardel v ON v.record=f.record "
                                "WHERE v.callsign='JA1XYZ' AND f.name='LOTW_QSL_RCVD'"),
              "Y");

    // The confirmations the log lacks, as the import reads them: LoTW's status, not a card's.
    const auto lacking = adifRecords(readFile(result.notInLogFile));
    // The entries are read by index below, so a wrong count has to stop the test. They come in the
    // order of the report, K1ABC before G4ABC.
    ASSERT_EQ(lacking.size(), 2U);
    EXPECT_EQ(lacking[0].at("CALL"), "K1ABC");
    EXPECT_EQ(lacking[1].at("CALL"), "G4ABC");
    for (const auto& record : lacking) {
        EXPECT_EQ(record.at("LOTW_QSL_RCVD"), "Y");
        EXPECT_FALSE(record.contains("QSL_RCVD"));
        EXPECT_FALSE(record.contains("APP_LOTW_OWNCALL"));
    }
    // The report's QSLRDATE is carried over under the LoTW name, so a later import of this file
    // keeps the date of the confirmation.
    EXPECT_EQ(lacking[0].at("LOTW_QSLRDATE"), "20250116");
}

// Importing a report twice must be harmless, since a newly downloaded report may repeat
// confirmations that the log already holds.
TEST(Confirmations, ASecondImportOfTheSameReportChangesNothing) {
    ConfirmFixture fixture;
    ASSERT_EQ(fixture.import("lotw.adi", kLotwReport).outcome, ConfirmationImport::Outcome::Done);
    ASSERT_EQ(fixture.writes, 1);
    // Read after the first import, so the comparison at the end covers the second one alone.
    const std::string before = readFile(fixture.path);

    const ConfirmationImport again = fixture.import("lotw.adi", kLotwReport);
    EXPECT_EQ(again.outcome, ConfirmationImport::Outcome::Done);
    EXPECT_EQ(again.changes, 0U);
    // The count stays at 1 because the callback is not even called when there is nothing to
    // change.
    EXPECT_EQ(fixture.writes, 1);
    // The three contacts still count as matched: being confirmed already does not take a contact
    // out of the matching, it just leaves nothing new to write.
    EXPECT_NE(
        again.message.find("3 matched in the log, 0 newly confirmed, 0 empty fields filled in. Nothing in "
                           "the log needed changing."),
        std::string::npos)
        << again.message;
    EXPECT_EQ(readFile(fixture.path), before);
}

// Closes the circle: the file of unmatched confirmations goes through the ordinary ADIF import,
// and the same report must then find a contact for each of its confirmations.
TEST(Confirmations, TheConfirmationsTheLogLacksImportAndThenMatch) {
    ConfirmFixture fixture;
    const ConfirmationImport first = fixture.import("lotw.adi", kLotwReport);
    ASSERT_FALSE(first.notInLogFile.empty());
    ImportOptions options;
    options.temporaryFolder = fixture.folder.path().string() + "/";
    ImportStart start = fixture.logbook.startImport(first.notInLogFile, options);
    ASSERT_EQ(start.outcome, ImportOutcome::Imported);
    while (fixture.logbook.importStep(*start.run)) {
    }
    fixture.logbook.endImport(std::move(start.run));
    // Seven contacts and the two that were lacking. K1ABC is now there twice, at 10:00 and at
    // 10:31, because the import adds the confirmed time as a contact of its own.
    EXPECT_EQ(fixture.logbook.contacts().size(), 9U);
    EXPECT_EQ(fixture.field("K1ABC", "2025-01-10", "10:31", "LOTW_QSL_RCVD"), "Y");

    // The report's 10:31 now fits the imported K1ABC exactly, while the one at 10:00 is still 31
    // minutes off. The imported contacts brought their status and details with them, so no change
    // is left to make.
    const ConfirmationImport second = fixture.import("lotw.adi", kLotwReport);
    EXPECT_EQ(second.changes, 0U) << second.message;
    EXPECT_EQ(second.notInLog, 0);
}

// An eQSL inbox holds the other station's records, so its sent fields are this log's received
// ones. QSL_SENT Y from W1AW therefore becomes EQSL_QSL_RCVD Y, and the RST_SENT 59 of ZS6AAA
// becomes RST_RCVD 59.
TEST(Confirmations, AnEqslInboxConfirmsByEqslAndTurnsTheOtherSidesFieldsRound) {
    ConfirmFixture fixture;
    const std::string inbox =
        "Received eQSLs for XX9OWN\n<PROGRAMID:21>eQSL.cc DownloadInBox\n<ADIF_Ver:1>1\n<EOH>\n" +
        adi({{"CALL", "W1AW"},
             {"QSO_DATE", "20250110"},
             {"TIME_ON", "1205"},
             {"BAND", "20M"},
             {"MODE", "FT8"},
             {"RST_SENT", "-10"},
             {"QSL_SENT", "Y"},
             {"QSL_SENT_VIA", "E"},
             {"GRIDSQUARE", "FN31"},
             {"APP_EQSL_AG", "Y"}}) +
        adi({{"CALL", "ZS6AAA"},
             {"QSO_DATE", "20250110"},
             {"TIME_ON", "1300"},
             {"BAND", "20M"},
             {"MODE", "SSB"},
             {"RST_SENT", "59"},
             {"QSL_SENT", "Y"},
             {"QSL_SENT_VIA", "E"}});
    const ConfirmationImport result = fixture.import("inbox.adi", inbox);
    ASSERT_EQ(result.outcome, ConfirmationImport::Outcome::Done) << result.message;
    EXPECT_EQ(fixture.field("W1AW", "2025-01-10", "12:00", "EQSL_QSL_RCVD"), "Y");
    // The inbox record has no confirmation date, so the date handed to the import is stored
    // instead.
    EXPECT_EQ(fixture.field("W1AW", "2025-01-10", "12:00", "EQSL_QSLRDATE"), "20250201");
    EXPECT_EQ(fixture.field("W1AW", "2025-01-10", "12:00", "GRIDSQUARE"), "FN31");
    // Each service has its own status field, and an eQSL must not count as a LoTW confirmation.
    EXPECT_EQ(fixture.field("W1AW", "2025-01-10", "12:00", "LOTW_QSL_RCVD"), "-");

    const auto lacking = adifRecords(readFile(result.notInLogFile));
    ASSERT_EQ(lacking.size(), 1U);
    EXPECT_EQ(lacking[0].at("CALL"), "ZS6AAA");
    EXPECT_EQ(lacking[0].at("RST_RCVD"), "59");
    EXPECT_EQ(lacking[0].at("EQSL_QSL_RCVD"), "Y");
    // The other side's sent fields must not stay beside the turned ones, or the import would take
    // them for what this station sent.
    EXPECT_FALSE(lacking[0].contains("QSL_SENT"));
    EXPECT_FALSE(lacking[0].contains("RST_SENT"));
}

// Nothing but the header decides which service a file comes from. The record would fit the logged
// W1AW contact to the minute, so these files are turned down for their header and not for want of
// a match.
TEST(Confirmations, AFileOfNoKnownServiceChangesNothing) {
    const std::string record = adi({{"CALL", "W1AW"},
                                    {"BAND", "20M"},
                                    {"MODE", "FT8"},
                                    {"QSO_DATE", "20250110"},
                                    {"TIME_ON", "1200"},
                                    {"QSL_RCVD", "Y"}});
    // The third text does name LoTW, but without an <EOH> it has no complete header and is refused
    // as well.
    const std::pair<std::string, std::string> files[] = {
        {"another program's export", "<ADIF_VER:5>3.1.4 <PROGRAMID:5>Other <EOH>\n" + record},
        {"no header", record},
        {"a header that never ends", "LoTW but <APP_LoTW_NUMREC:1>1\n" + record},
        {"empty", ""},
    };
    for (const auto& [what, text] : files) {
        // A new fixture for each text, so that a change made by one file could not hide behind the
        // next.
        ConfirmFixture fixture;
        const std::string before = readFile(fixture.path);
        const ConfirmationImport result = fixture.import("other.adi", text);
        EXPECT_EQ(result.outcome, ConfirmationImport::Outcome::NotAReport) << what;
        EXPECT_EQ(result.message,
                  "This file is neither a LoTW report nor an eQSL inbox: its header names neither "
                  "service. Nothing was changed.")
            << what;
        EXPECT_EQ(fixture.writes, 0) << what;
        EXPECT_EQ(readFile(fixture.path), before) << what;
        // The file of unmatched confirmations is named after the report, so other.adi would have
        // led to this name. A refused file must not leave one behind.
        EXPECT_FALSE(std::filesystem::exists(fixture.folder.file("other-not-in-log.adi"))) << what;
    }
}

// The record with the NUL is built with its length of 19 given, because a string made from the
// bare literal would end at the NUL and lose the rest of the record.
TEST(Confirmations, HostileRecordsArePassedOverAndTheRestStillMatch) {
    // Fits JA1XYZ, logged at 23:50 the day before, 20 minutes apart. It stands after six bad
    // records and before the one whose length runs far past the end of the file, so reading has to
    // recover from the former and keep what it had before the latter.
    const std::string good = adi({{"CALL", "JA1XYZ"},
                                  {"BAND", "15M"},
                                  {"MODE", "FT8"},
                                  {"QSO_DATE", "20250113"},
                                  {"TIME_ON", "0010"},
                                  {"QSL_RCVD", "Y"}});
    // The import's hostile shapes: impossible dates and times, a length past the next tag, a NUL,
    // a negative or endless length, a record without a callsign.
    const std::string hostile = std::string("<PROGRAMID:4>LoTW <EOH>\n") +
                                "<CALL:4>XX1A <QSO_DATE:8>20240230 <TIME_ON:4>1200 <BAND:3>20M <MODE:2>CW "
                                "<QSL_RCVD:1>Y <EOR>\n"
                                "<CALL:4>XX1B <QSO_DATE:8>20240101 <TIME_ON:4>2460 <BAND:3>20M <MODE:2>CW "
                                "<QSL_RCVD:1>Y <EOR>\n"
                                "<BAND:3>20M <MODE:2>CW <QSL_RCVD:1>Y <EOR>\n"
                                "<CALL:40>XX1C <QSO_DATE:8>20240101 <EOR>\n" +
                                std::string("<CALL:4>XX\0D <EOR>\n", 19) + "<CALL:-4>XX1E <EOR>\n" + good +
                                "<CALL:4>XX1F <NOTES:999999999999>never ends <EOR>\n";
    ConfirmFixture fixture;
    const ConfirmationImport result = fixture.import("hostile.adi", hostile);
    ASSERT_EQ(result.outcome, ConfirmationImport::Outcome::Done) << result.message;
    EXPECT_EQ(fixture.field("JA1XYZ", "2025-01-12", "23:50", "LOTW_QSL_RCVD"), "Y");
    // The message gives the place of each skipped record and the reason. Record 1 is dated 30
    // February, and record 2 has the time 24:60.
    EXPECT_NE(result.message.find("passed over: record 1: no QSO_DATE and TIME_ON of ADIF's form; record 2:"),
              std::string::npos)
        << result.message;
}

TEST(Confirmations, AWriteRefusedByTheFileLeavesMemoryAsTheFileIs) {
    ConfirmFixture fixture;
    // Taken before the second connection opens, as the state the file must still have at the end.
    const std::string before = readFile(fixture.path);
    // Another connection reading holds a shared lock, so the commit cannot write the file.
    Database reader = Database::open(fixture.path);
    ASSERT_TRUE(reader.execute("BEGIN"));
    Statement reading = reader.query("SELECT * FROM vardel");
    // In SQLite a plain BEGIN takes no lock; reading the first row does. The statement is left
    // unfinished on purpose so that the lock lasts through the import.
    ASSERT_TRUE(reading.next());

    const ConfirmationImport result = fixture.import("lotw.adi", kLotwReport);
    EXPECT_EQ(result.outcome, ConfirmationImport::Outcome::NotWritten);
    EXPECT_NE(result.message.find("could not be written to the log (refused: "), std::string::npos)
        << result.message;
    // The contact matches and would have been confirmed, so the dashes show that memory did not
    // run ahead of the refused write. Both the status and a filled-in detail are checked.
    EXPECT_EQ(fixture.field("W1AW", "2025-01-10", "12:00", "LOTW_QSL_RCVD"), "-");
    EXPECT_EQ(fixture.field("W1AW", "2025-01-10", "12:00", "DXCC"), "-");
    // The statement goes before the COMMIT, since in SQLite a read still in progress keeps its
    // lock beyond the end of the transaction.
    reading = Statement();
    reader.execute("COMMIT");
    EXPECT_EQ(readFile(fixture.path), before);
}

// Export and marking are separate steps that share one list of record numbers. Marking must use
// the list that was exported and not a new selection, which could hold contacts that were never
// uploaded.
TEST(LotwUpload, OnlyContactsNotYetSentAreExportedAndSuccessMarksThem) {
    ConfirmFixture fixture;
    const std::vector<std::int64_t> records = RecordsNotSentToLotw(fixture.logbook.contacts());
    EXPECT_EQ(records.size(), 6U); // VK2AA was sent
    // The name is given without an extension, so the file is read back below by the name the
    // export reports.
    const ExportResult exported = ExportForLotw(fixture.logbook, records, fixture.folder.file("lotw"),
                                                "20250201 100000", fixture.reporter);
    ASSERT_EQ(exported.outcome, ExportOutcome::Written);
    EXPECT_EQ(exported.contacts, 6);
    const auto written = adifRecords(readFile(exported.fileName));
    ASSERT_EQ(written.size(), 6U);
    for (const auto& record : written) {
        EXPECT_NE(record.at("CALL"), "VK2AA");
    }
    // This is one of the two DL1XX contacts, the only ones in the log with a grid.
    EXPECT_EQ(written[2].at("GRIDSQUARE"), "JO62"); // kept fields go with their contact

    ASSERT_EQ(fixture.logbook.setKeptFields(SentToLotwChanges(records, "20250201")).outcome,
              Logbook::KeptFieldsWritten::Outcome::Written);
    // Once marked, the contacts drop out of the selection, so the next upload does not send them
    // again.
    EXPECT_TRUE(RecordsNotSentToLotw(fixture.logbook.contacts()).empty());
    EXPECT_EQ(fixture.field("W1AW", "2025-01-10", "12:00", "LOTW_QSLSDATE"), "20250201");
}

TEST(LotwUpload, OnlyTqslsSuccessMarksTheContactsSent) {
    // The station name and the path hold blanks and still stay one argument each, without added
    // quotes.
    EXPECT_EQ(
        TqslArguments("Home QTH", "/tmp/a b.adi"),
        (std::vector<std::string>{"-d", "-l", "Home QTH", "-u", "-a", "compliant", "-x", "/tmp/a b.adi"}));
    // Runs a little past both ends of the expected codes, so that an unknown code is shown not to
    // mark anything. Just 0 and 9 mark the contacts sent; each of the others must say in its
    // message that nothing was marked.
    for (int code = -1; code <= 12; ++code) {
        const TqslVerdict verdict = TqslExitVerdict(code, 3);
        EXPECT_EQ(verdict.markSent, code == 0 || code == 9) << code;
        EXPECT_FALSE(verdict.message.empty()) << code;
        if (!verdict.markSent) {
            EXPECT_TRUE(verdict.message.ends_with("No contact was marked sent.")) << verdict.message;
        }
    }
    EXPECT_EQ(TqslExitVerdict(2, 3).message,
              "LoTW rejected the upload (tqsl exit code 2). No contact was marked sent.");
    // The second argument is the number of contacts, and 1 has to give the singular "1 contact".
    EXPECT_EQ(TqslExitVerdict(0, 1).message, "1 contact signed and uploaded to LoTW, and marked sent.");
    // A run that timed out has reported no success, so its contacts stay unsent and are selected
    // again for the next upload.
    EXPECT_FALSE(TqslTimedOut(2000).markSent);
}
