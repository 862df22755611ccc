/*
 * Exercises the export of one contact to an XML card file, from choosing the record to the bytes
 * on disk. ExportQslCard takes an optional selection and a callback that supplies the folder; the
 * outcome it returns tells whether it stopped at the selection, the folder, the query or the file,
 * and the reporter holds what the user would be told. The fixture supplies a fresh log and a path
 * for the cards, but a test that expects a file must create that folder itself.
 */
#include "core/interchange/XmlExport.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace vardel;
using namespace vardel::testing;

namespace {

class QslCardExport : public ::testing::Test {
protected:
    // Stands in for the folder requester with a fixed answer, where an empty name means the user
    // cancelled. The lambda refers to the parameter, which outlives the call. A new LogbookOn is
    // made for each export.
    ExportResult exportCard(std::optional<QslCardSelection> selection, std::string folderName) {
        return ExportQslCard(
            LogbookOn(db).log(), selection, [&] { return folderName; }, reporter);
    }
    // Gives the path with its closing separator but does not create the folder, so a test can
    // leave it missing on purpose.
    std::string cards() const { return (folder.path() / "cards/").string(); }

    // Declaration order matters: the database's initialiser needs the folder, and since members
    // are destroyed in reverse, the database goes before the folder that holds its file.
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    RecordingReporter reporter;
};

} // namespace

TEST_F(QslCardExport, WritesTheSelectedContactByteForByte) {
    // This contact takes record 1, so the one under test becomes record 2. An export that simply
    // took the first row would fail the comparison.
    addContact(db, sampleContact("XX0AA"));
    std::vector<std::string> contact = {"XX1AB", "14.205", "SSB", "5", "9", "1", "20 Metres"};
    // Fills the fields that were not given with empty texts; they come out as self-closing
    // elements such as <radio/>. It must come before the assignments below, because index 13 (the
    // date) and 14 (the note) lie beyond the first seven values.
    contact.resize(kContactTextCount);
    contact[13] = "2009-07-04";
    // The doubled quote is written as one and the two spaces shrink to one, so the card reads
    // "it's fine".
    contact[14] = "it''s  fine";
    addContact(db, contact);
    std::filesystem::create_directory(cards());

    const ExportResult result = exportCard(QslCardSelection{"2", "XX1AB"}, cards());

    EXPECT_EQ(result.outcome, ExportOutcome::Written);
    EXPECT_EQ(result.fileName, cards() + "XX1AB.qsl");
    EXPECT_TRUE(reporter.reports.empty());
    // Elements keep this order, with a value on a line of its own, indented by six spaces. The
    // date is turned round to 04/07/2009, and the record number from the database closes the item.
    EXPECT_EQ(readBytes(cards() + "XX1AB.qsl"), crlfLines({R"(<?xml version="1.0" encoding="UTF-8"?>)",
                                                           "",
                                                           "<QSLCard>",
                                                           "  <QSLItem>",
                                                           "    <callsign>",
                                                           "      XX1AB",
                                                           "    </callsign>",
                                                           "    <frequency>",
                                                           "      14.205",
                                                           "    </frequency>",
                                                           "    <mode>",
                                                           "      SSB",
                                                           "    </mode>",
                                                           "    <readability>",
                                                           "      5",
                                                           "    </readability>",
                                                           "    <strength>",
                                                           "      9",
                                                           "    </strength>",
                                                           "    <qslsent>",
                                                           "      1",
                                                           "    </qslsent>",
                                                           "    <band>",
                                                           "      20 Metres",
                                                           "    </band>",
                                                           "    <radio/>",
                                                           "    <antenna/>",
                                                           "    <name/>",
                                                           "    <location/>",
                                                           "    <country/>",
                                                           "    <time/>",
                                                           "    <date>",
                                                           "      04/07/2009",
                                                           "    </date>",
                                                           "    <note>",
                                                           "      it's fine",
                                                           "    </note>",
                                                           "    <contacttype/>",
                                                           "    <category/>",
                                                           "    <record>",
                                                           "      2",
                                                           "    </record>",
                                                           "  </QSLItem>",
                                                           "</QSLCard>"}));
}

TEST_F(QslCardExport, ExportingTwiceReplacesTheCard) {
    addContact(db, sampleContact("XX1AB"));
    std::filesystem::create_directory(cards());
    // The old file is longer than a card, so overwriting without truncating would leave a tail of
    // z characters that the search below would find.
    writeBytes(cards() + "XX1AB.qsl", std::string(5000, 'z'));
    exportCard(QslCardSelection{"1", "XX1AB"}, cards());
    const std::string first = readBytes(cards() + "XX1AB.qsl");
    exportCard(QslCardSelection{"1", "XX1AB"}, cards());
    EXPECT_EQ(readBytes(cards() + "XX1AB.qsl"), first);
    EXPECT_EQ(first.find('z'), std::string::npos);
    // The folder must hold the card alone, so the export may leave neither a numbered second copy
    // nor a temporary file behind.
    EXPECT_EQ(filesIn(cards()), (std::vector<std::string>{"XX1AB.qsl"}));
}

TEST_F(QslCardExport, AFolderWithoutItsSeparatorStillWorks) {
    addContact(db, sampleContact("XX1AB"));
    std::filesystem::create_directory(cards());
    std::string folderName = cards();
    // Removes the closing slash. The expected name still has it, so the export has to add the
    // separator; otherwise the folder and the callsign would run together.
    folderName.pop_back();
    EXPECT_EQ(exportCard(QslCardSelection{"1", "XX1AB"}, folderName).fileName, cards() + "XX1AB.qsl");
}

TEST_F(QslCardExport, ACallsignAFileNameCannotHoldIsWrittenWithUnderscoresAndSaidSo) {
    std::vector<std::string> contact = sampleContact("XX1AB/P");
    addContact(db, contact);
    std::filesystem::create_directory(cards());
    const ExportResult result = exportCard(QslCardSelection{"1", "XX1AB/P"}, cards());
    EXPECT_EQ(result.outcome, ExportOutcome::Written);
    EXPECT_EQ(result.fileName, cards() + "XX1AB_P.qsl");
    // Only the file name is altered: the slash becomes an underscore there, while the card itself
    // keeps the callsign as it was logged.
    EXPECT_NE(readBytes(result.fileName).find("      XX1AB/P\r\n"), std::string::npos);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Info, "ExportQslCard",
                                    "The callsign XX1AB/P holds characters a file name cannot hold, so the "
                                    "Vardel(c) v5.00 QSL card was saved as XX1AB_P.qsl."}}));
}

TEST(QslCardFileName, ReplacesWhatAFileNameCannotHold) {
    // Starts as true so that the first call proves the function sets the flag to false, and
    // doesn't merely leave it alone when nothing was replaced.
    bool changed = true;
    EXPECT_EQ(qslCardFileName("/c/", "XX1AB", &changed), "/c/XX1AB.qsl");
    EXPECT_FALSE(changed);
    EXPECT_EQ(qslCardFileName("/c/", "XX1AB/P", &changed), "/c/XX1AB_P.qsl");
    EXPECT_TRUE(changed);
    // Eight forbidden characters give eight underscores, one for one. The folder is passed without
    // its separator here, and one is added.
    EXPECT_EQ(qslCardFileName("/c", "A\\B:C*D?E\"F<G>H|I", &changed), "/c/A_B_C_D_E_F_G_H_I.qsl");
    // The length of 5 is given because a plain literal would end at the embedded null. That null
    // and the newline are both control characters, and each turns into an underscore.
    EXPECT_EQ(qslCardFileName("/c/", std::string("A\0B\nC", 5), &changed), "/c/A_B_C.qsl");
    // An empty callsign would leave a name made of the extension alone, so a single underscore
    // takes its place and this counts as a change.
    EXPECT_EQ(qslCardFileName("/c/", "", &changed), "/c/_.qsl");
    EXPECT_TRUE(changed);
    // Two dots mean the parent folder only when they stand alone; with ".qsl" added they are part
    // of an ordinary name, so they stay and the flag is false.
    EXPECT_EQ(qslCardFileName("/c/", "..", &changed), "/c/...qsl");
    EXPECT_FALSE(changed);
    // The bytes C5 81 are one UTF-8 letter. Bytes above the ASCII range are kept, so letters
    // outside it are not broken up.
    EXPECT_EQ(qslCardFileName("/c/", "SP\xC5\x81X", &changed), "/c/SP\xC5\x81X.qsl");
    EXPECT_FALSE(changed);
}

TEST_F(QslCardExport, WithoutASelectedRowItOnlySaysSo) {
    // Records whether the folder callback ran. With no row selected the export must stop earlier,
    // so the user isn't asked for a folder that would not be used.
    bool asked = false;
    const ExportResult result = ExportQslCard(
        LogbookOn(db).log(), std::nullopt,
        [&] {
            asked = true;
            return cards();
        },
        reporter);
    EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
    EXPECT_FALSE(asked);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Info, "ExportQslCard",
                                    "No Vardel(c) v5.00record has been selected to export to a QSL card."}}));
}

TEST_F(QslCardExport, ACancelledFolderRequesterIsReported) {
    addContact(db, sampleContact("XX1AB"));
    // The contact exists, so the cancelled outcome can only come from the empty folder name. It is
    // reported as information, not as an error.
    EXPECT_EQ(exportCard(QslCardSelection{"1", "XX1AB"}, "").outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Info, "ExportQslCard",
                                    "User cancelled the Vardel(c) v5.00QSL card export process."}}));
}

TEST_F(QslCardExport, ARecordNoLongerThereWritesNothingAndSaysNothing) {
    std::filesystem::create_directory(cards());
    // The log has no contacts, so record 7 can't be found. The folder does exist, which makes the
    // empty listing below proof that no file was started before the lookup.
    EXPECT_EQ(exportCard(QslCardSelection{"7", "XX1AB"}, cards()).outcome, ExportOutcome::NoContacts);
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_TRUE(filesIn(cards()).empty());
}

TEST_F(QslCardExport, AFailingQueryIsReported) {
    // One logbook is kept for both steps, so the export queries through the connection on which
    // the table was dropped. The fixture's helper would build another, which is why ExportQslCard
    // is called directly.
    LogbookOn on(db);
    ASSERT_TRUE(ConnectionOf(on.logbook).update("DROP TABLE vardel"));
    EXPECT_EQ(ExportQslCard(
                  on.logbook, QslCardSelection{"1", "XX1AB"}, [&] { return cards(); }, reporter)
                  .outcome,
              ExportOutcome::QueryFailed);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Error, "ExportQslCard",
                                    "The database query has failed to retrieve any data."}}));
}

TEST_F(QslCardExport, AFolderThatCannotTakeTheFileIsReported) {
    addContact(db, sampleContact("XX1AB"));
    // The cards folder has not been created, and the export doesn't make it. The contact is found,
    // so the failure comes from opening the file.
    EXPECT_EQ(exportCard(QslCardSelection{"1", "XX1AB"}, cards()).outcome, ExportOutcome::FileNotWritten);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Error, "ExportQslCard",
                                    "Could not write the Vardel(c) v5.00 QSL card file."}}));
    EXPECT_EQ(kQslCardFolderTitle, "Export QSL card to");
}
