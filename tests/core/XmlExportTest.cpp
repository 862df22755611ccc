/*
 * Checks the XML export from the layout of a single value up to the command that picks a writer.
 * The first test calls appendXmlValueElement on plain strings and compares literal text. The
 * fixture tests fill a log database in a temporary folder, export it, and then look at the
 * returned result, the bytes on disk and the collected reports. Contacts must be in the table
 * before the export call. The whole-file test builds its items with appendXmlValueElement too, so
 * a wrong layout of one value shows in the first test and not there.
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

// The function under test appends to its target, so starting from an empty string leaves exactly
// one element, with its indentation and final CRLF.
std::string element(std::string_view name, std::string_view value) {
    std::string out;
    appendXmlValueElement(out, name, value);
    return out;
}

// The 18 elements of sampleContact() with the given callsign and record.
std::string sampleItem(std::string_view item, std::string_view callsign, std::string_view record) {
    std::string out = "  <" + std::string(item) + ">\r\n";
    // The order is part of the expectation, since the result is compared byte for byte. The
    // positions, 0 for callsign to 17 for record, are also the indexes that other tests use to
    // change a sampleContact(). The date is day first: the import tests read 2009-07-04 back from
    // it.
    const std::pair<std::string_view, std::string_view> values[] = {
        {"callsign", callsign},
        {"frequency", "14.205"},
        {"mode", "SSB"},
        {"readability", "5"},
        {"strength", "9"},
        {"qslsent", "1"},
        {"band", "20 Metres"},
        {"radio", "FT-991A"},
        {"antenna", "Dipole"},
        {"name", "Anna"},
        {"location", "Oslo"},
        {"country", "Norway"},
        {"time", "14:32"},
        {"date", "04/07/2009"},
        {"note", ""},
        {"contacttype", "DX contact"},
        {"category", "Fixed station"},
        {"record", record},
    };
    for (const auto& [name, value] : values) {
        out += element(name, value);
    }
    return out + "  </" + std::string(item) + ">\r\n";
}

class XmlExport : public ::testing::Test {
protected:
    // Declared before db because members are built in this order: log.db needs its folder. On the
    // way out the order turns round, and the database goes before the folder.
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    RecordingReporter reporter;
};

} // namespace

// In the case with forbidden characters the length 10 is given so that the final NUL belongs to
// the value, and the literal is split so that the letter b is not read as a further hex digit. The
// three control bytes give three question marks, the three bytes EF BF BE are one character and
// give one, and the NUL gives the last.
TEST(XmlValueElement, LaysOutOneValueAsPart71Says) {
    EXPECT_EQ(element("note", ""), "    <note/>\r\n");
    // A filled value takes three lines: the tags indented by four spaces, the text by six.
    EXPECT_EQ(element("callsign", "XX1AB"), crlfLines({"    <callsign>", "      XX1AB", "    </callsign>"}));
    // Leading blanks dropped, runs cut to their first character, a trailing run kept as one.
    EXPECT_EQ(element("name", "  Anna  Maria\t  Lund   "),
              crlfLines({"    <name>", "      Anna Maria\tLund ", "    </name>"}));
    // Tabs and spaces mixed are one run, not several: tab, space, tab leaves just the first tab.
    EXPECT_EQ(element("name", "a\t \tb"), crlfLines({"    <name>", "      a\tb", "    </name>"}));
    // Only blanks: the tags on two lines.
    EXPECT_EQ(element("note", "   "), crlfLines({"    <note>", "    </note>"}));
    EXPECT_EQ(element("note", "\t"), crlfLines({"    <note>", "    </note>"}));
    // Line breaks of every kind; blank lines and breaks at either end are not written.
    EXPECT_EQ(element("note", "first\r\nsecond"),
              crlfLines({"    <note>", "      first", "      second", "    </note>"}));
    // Traced: the breaks in front go, the line holding only a space and a tab goes, the lone CR
    // counts as a break of its own, and the two spaces before "second" are dropped as leading
    // blanks. Two text lines remain.
    EXPECT_EQ(element("note", "\r\n\nfirst\n \t\n\r  second\r\n"),
              crlfLines({"    <note>", "      first", "      second", "    </note>"}));
    EXPECT_EQ(element("note", "\n\r\n"), crlfLines({"    <note>", "    </note>"}));
    // Escaping; quotes stay as they are.
    EXPECT_EQ(element("note", "a & b <c>"),
              crlfLines({"    <note>", "      a &amp; b &lt;c&gt;", "    </note>"}));
    EXPECT_EQ(element("note", "it's \"x\""), crlfLines({"    <note>", "      it's \"x\"", "    </note>"}));
    // Characters XML 1.0 has no place for.
    EXPECT_EQ(element("note", std::string("a\x01\x1F\x0B"
                                          "b\xEF\xBF\xBE"
                                          "c\0",
                                          10)),
              crlfLines({"    <note>", "      a???b?c?", "    </note>"}));
    // UTF-8 goes through untouched.
    EXPECT_EQ(element("name", "Jos\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x93\xBB"),
              crlfLines({"    <name>", "      Jos\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x93\xBB", "    </name>"}));
}

TEST_F(XmlExport, WritesTheFileByteForByte) {
    addContact(db, sampleContact("XX1AB"));
    addContact(db, sampleContact("XX2CD"));
    const std::string name = folder.file("out");

    // The temporary LogbookOn lives until the end of the full expression, so what log() hands out
    // stays usable for the whole export call. Don't split this into two statements without keeping
    // the LogbookOn in a variable.
    const ExportResult result = ExportLogEntriesXml(LogbookOn(db).log(), name, reporter);

    EXPECT_EQ(result.outcome, ExportOutcome::Written);
    EXPECT_EQ(result.fileName, name + ".xml");
    EXPECT_EQ(result.contacts, 2);
    // A successful export sends no report; the caller learns of it from the result alone.
    EXPECT_TRUE(reporter.reports.empty());
    // The blank line after the declaration and the CRLF at the very end belong to the format. The
    // new table numbers its contacts from 1, hence the records 1 and 2.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Vardel>\r\n" +
                                 sampleItem("VardelItem", "XX1AB", "1") +
                                 sampleItem("VardelItem", "XX2CD", "2") + "</Vardel>\r\n";
    EXPECT_EQ(readBytes(name + ".xml"), expected);
}

// A contact with two texts: every column is written in table order, the empty ones as empty
// elements.
TEST_F(XmlExport, ExampleOfThePartWithTwoColumns) {
    // Plain SQL is used to leave the other columns NULL, while note holds an empty text. Both must
    // come out as the same empty element.
    ASSERT_TRUE(db.execute("INSERT INTO vardel(callsign, note) VALUES('XX1AB', '')"));
    ExportLogEntriesXml(LogbookOn(db).log(), folder.file("x.xml"), reporter);
    std::vector<std::string> lines = {R"(<?xml version="1.0" encoding="UTF-8"?>)",
                                      "",
                                      "<Vardel>",
                                      "  <VardelItem>",
                                      "    <callsign>",
                                      "      XX1AB",
                                      "    </callsign>"};
    // Starts at 1 because callsign, at index 0, is already spelled out above. The record has a
    // value although the INSERT does not name it: the table hands out the number.
    for (std::size_t i = 1; i < kContactColumns.size(); ++i) {
        lines.push_back(kContactColumns[i] == "record" ? "    <record>"
                                                       : "    <" + std::string(kContactColumns[i]) + "/>");
        if (kContactColumns[i] == "record") {
            lines.insert(lines.end(), {"      1", "    </record>"});
        }
    }
    lines.insert(lines.end(), {"  </VardelItem>", "</Vardel>"});
    std::string expected;
    for (const std::string& line : lines) {
        expected += line + "\r\n";
    }
    EXPECT_EQ(readBytes(folder.file("x.xml")), expected);
}

TEST_F(XmlExport, PreparesDatesQuotesAndText) {
    // Each changed column carries its own case, so one export covers them together. The checks
    // search for fragments, and include the tags where the number of lines between them matters.
    std::vector<std::string> contact = sampleContact("XX1AB");
    contact[9] = "it''s O'Neil";                      // name: a doubled quote is made single
    contact[10] = "a & b <c>";                        // location
    contact[11] = "C\xC3\xB4te d'Ivoire";             // country: Latin-1 range
    contact[12] = "";                                 // time
    contact[13] = "";                                 // date
    contact[14] = "first line\r\n  second  line  \n"; // note
    contact[15] = "   ";                              // contacttype: blanks only
    contact[16] = "\xE6\x97\xA5\xE6\x9C\xAC";         // category: beyond Latin-1
    addContact(db, contact);
    ExportLogEntriesXml(LogbookOn(db).log(), folder.file("x.xml"), reporter);
    const std::string file = readBytes(folder.file("x.xml"));
    // Only the doubled quote shrinks; the single one in O'Neil stays.
    EXPECT_NE(file.find(crlfLines({"    <name>", "      it's O'Neil", "    </name>"})), std::string::npos);
    EXPECT_NE(file.find(crlfLines({"    <location>", "      a &amp; b &lt;c&gt;", "    </location>"})),
              std::string::npos);
    EXPECT_NE(file.find("      C\xC3\xB4te d'Ivoire\r\n"), std::string::npos);
    EXPECT_NE(file.find(crlfLines({"    <time/>", "    <date/>"})), std::string::npos);
    // The second line loses its two leading blanks, its inner pair becomes one, and so does the
    // trailing pair, which is why a space stands before the CRLF.
    EXPECT_NE(file.find(crlfLines({"    <note>", "      first line", "      second line ", "    </note>"})),
              std::string::npos);
    EXPECT_NE(file.find(crlfLines({"    <contacttype>", "    </contacttype>"})), std::string::npos);
    EXPECT_NE(file.find("      \xE6\x97\xA5\xE6\x9C\xAC\r\n"), std::string::npos);
}

TEST_F(XmlExport, StoredLatin1BytesAreReadAsLatin1) {
    std::vector<std::string> contact = sampleContact("XX1AB");
    // A lone E9 at the end is not valid UTF-8, so the byte is taken as Latin-1 and written as C3
    // A9. Valid UTF-8, such as the country in the test above, must not be converted a second time.
    contact[9] = "Jos\xE9";
    addContact(db, contact);
    ExportLogEntriesXml(LogbookOn(db).log(), folder.file("x.xml"), reporter);
    EXPECT_NE(readBytes(folder.file("x.xml")).find("      Jos\xC3\xA9\r\n"), std::string::npos);
}

TEST_F(XmlExport, AddsTheExtensionOnlyWhenItIsNotXml) {
    addContact(db, sampleContact("XX1AB"));
    EXPECT_EQ(ExportLogEntriesXml(LogbookOn(db).log(), folder.file("a"), reporter).fileName,
              folder.file("a.xml"));
    EXPECT_EQ(ExportLogEntriesXml(LogbookOn(db).log(), folder.file("b.XmL"), reporter).fileName,
              folder.file("b.XmL"));
    // The extension is appended, not exchanged: only a last part that reads xml in any case counts
    // as present, so a.b.c keeps its .c.
    EXPECT_EQ(ExportLogEntriesXml(LogbookOn(db).log(), folder.file("a.b.c"), reporter).fileName,
              folder.file("a.b.c.xml"));
    EXPECT_EQ(ExportLogEntriesXml(LogbookOn(db).log(), folder.file("log.txt"), reporter).fileName,
              folder.file("log.txt.xml"));
    // A folder ending in .xml must not count as the extension; what matters is the file name, here
    // e.
    std::filesystem::create_directory(folder.path() / "d.xml");
    EXPECT_EQ(ExportLogEntriesXml(LogbookOn(db).log(), folder.file("d.xml/e"), reporter).fileName,
              folder.file("d.xml/e.xml"));
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"a.b.c.xml", "a.xml", "b.XmL", "d.xml", "log.db", "log.txt.xml"}));
    EXPECT_TRUE(std::filesystem::exists(folder.file("d.xml/e.xml")));
}

// The export has to learn that there are no contacts before it touches the target, or the old file
// would be lost.
TEST_F(XmlExport, AnEmptyTableWritesNoFileAndSaysNothing) {
    writeBytes(folder.file("old.xml"), "old");
    const ExportResult result = ExportLogEntriesXml(LogbookOn(db).log(), folder.file("old.xml"), reporter);
    EXPECT_EQ(result.outcome, ExportOutcome::NoContacts);
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(readBytes(folder.file("old.xml")), "old");
    ExportLogEntriesXml(LogbookOn(db).log(), folder.file("new"), reporter);
    EXPECT_FALSE(std::filesystem::exists(folder.file("new.xml")));
}

TEST_F(XmlExport, ReplacesAnExistingFile) {
    // Far longer than one exported contact, so an overwrite without truncation would leave a tail.
    // No sample value or tag contains a z, which makes any leftover visible.
    writeBytes(folder.file("x.xml"), std::string(100000, 'z'));
    addContact(db, sampleContact("XX1AB"));
    ExportLogEntriesXml(LogbookOn(db).log(), folder.file("x.xml"), reporter);
    const std::string file = readBytes(folder.file("x.xml"));
    EXPECT_EQ(file.find('z'), std::string::npos);
    // The closing tag has 9 characters and the CRLF 2, hence 11.
    EXPECT_EQ(file.substr(file.size() - 11), "</Vardel>\r\n");
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"log.db", "x.xml"}));
}

TEST_F(XmlExport, ReportsAFailingQuery) {
    // Kept in a variable because the table is dropped through the logbook's own connection once it
    // is open, so that the export itself meets the failing query.
    LogbookOn on(db);
    ASSERT_TRUE(ConnectionOf(on.logbook).update("DROP TABLE vardel"));
    const ExportResult result = ExportLogEntriesXml(on.logbook, folder.file("x"), reporter);
    EXPECT_EQ(result.outcome, ExportOutcome::QueryFailed);
    EXPECT_EQ(reporter.reports,
              (std::vector<Report>{{StatusKind::Error, "ExportLogEntries",
                                    "The database query has failed to retrieve any data."}}));
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.xml")));
}

TEST_F(XmlExport, ReportsAFileThatCannotBeWritten) {
    // The folder "missing" does not exist, and the export does not create it. A contact is needed,
    // since an empty table would end as NoContacts before any writing.
    addContact(db, sampleContact("XX1AB"));
    const ExportResult result =
        ExportLogEntriesXml(LogbookOn(db).log(), folder.file("missing/x.xml"), reporter);
    EXPECT_EQ(result.outcome, ExportOutcome::FileNotWritten);
    EXPECT_EQ(reporter.reports, (std::vector<Report>{{StatusKind::Error, "ExportLogEntries",
                                                      "Could not write the output XML file."}}));
    // A folder where the file should go: the rename fails, nothing is left behind.
    std::filesystem::create_directory(folder.path() / "taken.xml");
    EXPECT_EQ(ExportLogEntriesXml(LogbookOn(db).log(), folder.file("taken.xml"), reporter).outcome,
              ExportOutcome::FileNotWritten);
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"log.db", "taken.xml"}));
}

TEST_F(XmlExport, TheCommandSendsEachPatternToItsWriter) {
    addContact(db, sampleContact("XX1AB"));
    // An empty file name stands for a cancelled requester and wins over the pattern, even though
    // there is a contact to export.
    EXPECT_EQ(ExportLogEntries(LogbookOn(db).log(), {"", kExportPatternXml, ""}, reporter).outcome,
              ExportOutcome::Cancelled);
    EXPECT_EQ(reporter.reports, (std::vector<Report>{{StatusKind::Info, "ExportLogEntries",
                                                      "User cancelled the Vardel(c) v5.00export process."}}));
    EXPECT_EQ(
        ExportLogEntries(LogbookOn(db).log(), {folder.file("a"), kExportPatternXml, ""}, reporter).fileName,
        folder.file("a.xml"));
    // The extension shows which writer ran. This one spells it with a capital A, unlike the
    // pattern in the requester, and the comparison is case-sensitive.
    EXPECT_EQ(
        ExportLogEntries(LogbookOn(db).log(), {folder.file("b"), kExportPatternAdif, ""}, reporter).fileName,
        folder.file("b.Adif"));
    EXPECT_EQ(
        ExportLogEntries(LogbookOn(db).log(), {folder.file("d"), kExportPatternAdif3, ""}, reporter).fileName,
        folder.file("d.adi"));
    EXPECT_EQ(
        ExportLogEntries(LogbookOn(db).log(), {folder.file("e"), kExportPatternAdx, ""}, reporter).fileName,
        folder.file("e.adx"));
    // The number 4 has no writer: the result says so and no file named c turns up in the listing
    // below.
    EXPECT_EQ(ExportLogEntries(LogbookOn(db).log(), {folder.file("c"), 4, ""}, reporter).outcome,
              ExportOutcome::NotExported);
    EXPECT_EQ(filesIn(folder.path()),
              (std::vector<std::string>{"a.xml", "b.Adif", "d.adi", "e.adx", "log.db"}));
    EXPECT_EQ(kExportRequesterTitle, "Export file to");
    EXPECT_EQ(kExportPatterns,
              "XML (*.xml)|*.xml|ADIF (*.adif)|*.adif|ADIF 3 (*.adi)|*.adi|ADIF 3 XML (*.adx)|*.adx");
}
