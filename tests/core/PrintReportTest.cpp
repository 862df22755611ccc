/*
 * Pins down the HTML print file, from the cells of a single contact block up to the bytes of a
 * complete page. ContactBlock is tried directly with texts, while WritePrintFile is given a
 * logbook, a path and a list of record numbers, and its file is read back from disk. One test
 * compares a full page with a template built line by line, so a change in spacing, line endings or
 * cell order shows up there even when the narrower searches still pass.
 */
#include "core/printing/PrintReport.h"

#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

// Binary mode keeps "\r\n" as two bytes on platforms that would otherwise translate it, which the
// byte comparisons rely on. A file that can't be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search resumes one character after the last match, not after its end, so overlapping matches
// would count too: "aa" occurs twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(PrintReport, ContactBlockPutsEachValueInItsCell) {
    // The arguments are callsign, frequency, QSL flag, name, location, time and date, which is not
    // the order of the cells. Markup characters are escaped, the doubled quote becomes one, 14:05
    // turns into "02:05  PM" with two spaces, and 2009-07-04 into 04/07/2009.
    const std::string block = ContactBlock("XX1AB", "7.050", "1", "A<b>&c", "O''Hare", "14:05", "2009-07-04");
    EXPECT_NE(block.find("<small>XX1AB<br></small>"), std::string::npos);
    EXPECT_NE(block.find("<small>A&lt;b&gt;&amp;c<br></small>"), std::string::npos);
    EXPECT_NE(block.find("<small>O'Hare<br></small>"), std::string::npos);
    EXPECT_NE(block.find("<small>02:05  PM</small>"), std::string::npos);
    EXPECT_NE(block.find("<small>04/07/2009<br></small>"), std::string::npos);
    EXPECT_NE(block.find("width:  12px;'><small>Y</small>"), std::string::npos);
    EXPECT_NE(ContactBlock("", "", "0", "", "", "", "").find("<small>N</small>"), std::string::npos);
    // One line ending per template line: three opening lines, seven cells and three closing lines
    // make 13.
    EXPECT_EQ(occurrences(block, "\r\n"), 13u);
    EXPECT_EQ(block.find("ZEP_"), std::string::npos);
}

TEST(PrintReport, PageHoldsOneTablePerContactInTheGivenOrder) {
    LogFixture log;
    const std::string first = log.add({{F::Callsign, "FIRST"}, {F::Name, "Zo\xC3\xAB \xE2\x82\xAC"}});
    const std::string second = log.add({{F::Callsign, "SECOND"}});
    const std::string path = log.folder.file("print.Htm");

    // The second record is passed first to show that the page follows the caller's list and not
    // the order in which the contacts were added.
    const PrintReportResult result =
        WritePrintFile(LogbookOn(log.db).log(), path, {second, first}, log.reporter);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.printedCount, 2);
    const std::string page = readFile(path);
    EXPECT_EQ(
        page.rfind("<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'><html><head><title>", 0),
        0u);
    EXPECT_LT(page.find("SECOND"), page.find("FIRST"));
    // The column headings sit in a table of their own, so two contacts give three tables, and the
    // empty list further down gives one.
    EXPECT_EQ(occurrences(page, "<table "), 3u);
    // The name is stored as UTF-8 but the page is Latin-1: the two bytes C3 AB become the single
    // byte EB, while the euro sign has no Latin-1 code and is written as a numeric reference.
    EXPECT_NE(page.find("Zo\xEB &#8364;"), std::string::npos); // Latin-1 byte and a character reference
    // The tail is 18 bytes long: two closing tags of seven characters, each followed by a two-byte
    // line ending.
    EXPECT_EQ(page.substr(page.size() - 18), "</body>\r\n</html>\r\n");

    // Writing to the same path again must replace the page. Had the new text been appended, the
    // headings table would not be the only one found.
    const PrintReportResult none = WritePrintFile(LogbookOn(log.db).log(), path, {}, log.reporter);
    EXPECT_EQ(none.printedCount, 0);
    EXPECT_EQ(occurrences(readFile(path), "<table "), 1u);
    EXPECT_TRUE(log.reporter.errors().empty());
}

TEST(PrintReport, PageMatchesItsTemplateByteForByte) {
    LogFixture log;
    const std::string record = log.add({{F::Callsign, "XX1AB"},
                                        {F::Frequency, "7.050"},
                                        {F::QslSent, "1"},
                                        {F::Name, "Fred"},
                                        {F::Location, "Leeds"},
                                        {F::Time, "14:05"},
                                        {F::Date, "2009-07-04"}});
    const std::string path = log.folder.file("print.Htm");
    ASSERT_TRUE(WritePrintFile(LogbookOn(log.db).log(), path, {record}, log.reporter).written);

    // Widths are padded to three places, so " 68px" after this trailing space gives two spaces and
    // "138px" gives one. Both must be kept for the bytes to match.
    const std::string header = "      <td style='vertical-align: top; width: ";
    const std::string title = "; '><small><span style='font-weight: bold; color: rgb(102, 0, 204);'>";
    const std::string cell = "      <td style='vertical-align: top; width: ";
    const std::vector<std::string> expected = {
        "<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'><html><head><title>Vardel(c) v5.00 "
        "log "
        "entries</title>",
        "  <meta name='GENERATOR' content='Vardel(c) v5.00'></head><body alink='red' bgcolor='white' "
        "link='blue' text='black' vlink='purple'>",
        "",
        "<table style='text-align: left; width: 680px; height: 4px; background-color: rgb(204, 204, 204);' "
        "border='0' cellpadding='2' cellspacing='2'>",
        "",
        "  <tbody>",
        "    <tr>",
        header + " 68px" + title + "CallSign</span><br></small></td>",
        header + "138px" + title + "Name</span><br></small></td>",
        header + "190px" + title + "Location</span><br></small></td>",
        header + " 68px" + title + "Time</span><br></small></td>",
        header + " 68px" + title + "Date</span><br></small></td>",
        header + " 12px" + title + "Q</span><br></small></td>",
        header + " 78px" + title + "Frequency</span><br></small></td>",
        "    </tr>",
        "  </tbody>",
        "</table>",
        "<table style='text-align: left; width: 680px; height: 4px;' border='0' cellpadding='2' "
        "cellspacing='2'>",
        "  <tbody>",
        "    <tr>",
        cell + " 68px;'><small>XX1AB<br></small></td>",
        cell + "138px;'><small>Fred<br></small></td>",
        cell + "190px;'><small>Leeds<br></small></td>",
        cell + " 68px;'><small>02:05  PM</small></td>",
        cell + " 68px;'><small>04/07/2009<br></small></td>",
        cell + " 12px;'><small>Y</small></td>",
        cell + " 78px;'><small>7.050<br></small></td>",
        "    </tr>",
        "  </tbody>",
        "</table>",
        "</body>",
        "</html>",
    };
    std::string page;
    // The line ending is added after the last line too, and an empty entry in the list becomes a
    // blank line in the page.
    for (const std::string& line : expected) {
        page += line + "\r\n";
    }
    EXPECT_EQ(readFile(path), page);
}

TEST(PrintReport, AFileThatCannotBeCreatedIsReported) {
    LogFixture log;
    // The folder in this path was never made, so opening the file fails. The contact list is
    // empty, which leaves no record lookup that could be the cause of the error.
    const PrintReportResult result =
        WritePrintFile(LogbookOn(log.db).log(), log.folder.file("missing/print.Htm"), {}, log.reporter);
    EXPECT_FALSE(result.written);
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].message, "Could not create the Vardel(c) v5.00 output print file.");
}
