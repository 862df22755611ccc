#include "core/printing/PrintReport.h"

#include "support/LogFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(PrintReport, ContactBlockPutsEachValueInItsCell) {
    const std::string block = ContactBlock("XX1AB", "7.050", "1", "A<b>&c", "O''Hare", "14:05", "2009-07-04");
    EXPECT_NE(block.find("<small>XX1AB<br></small>"), std::string::npos);
    EXPECT_NE(block.find("<small>A&lt;b&gt;&amp;c<br></small>"), std::string::npos);
    EXPECT_NE(block.find("<small>O'Hare<br></small>"), std::string::npos);
    EXPECT_NE(block.find("<small>02:05  PM</small>"), std::string::npos);
    EXPECT_NE(block.find("<small>04/07/2009<br></small>"), std::string::npos);
    EXPECT_NE(block.find("width:  12px;'><small>Y</small>"), std::string::npos);
    EXPECT_NE(ContactBlock("", "", "0", "", "", "", "").find("<small>N</small>"), std::string::npos);
    EXPECT_EQ(occurrences(block, "\r\n"), 13u);
    EXPECT_EQ(block.find("ZEP_"), std::string::npos);
}

TEST(PrintReport, PageHoldsOneTablePerContactInTheGivenOrder) {
    LogFixture log;
    const std::string first = log.add({{F::Callsign, "FIRST"}, {F::Name, "Zo\xC3\xAB \xE2\x82\xAC"}});
    const std::string second = log.add({{F::Callsign, "SECOND"}});
    const std::string path = log.folder.file("print.Htm");

    const PrintReportResult result = WritePrintFile(log.db, path, {second, first}, log.reporter);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.printedCount, 2);
    const std::string page = readFile(path);
    EXPECT_EQ(
        page.rfind("<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN'><html><head><title>", 0),
        0u);
    EXPECT_LT(page.find("SECOND"), page.find("FIRST"));
    EXPECT_EQ(occurrences(page, "<table "), 3u);
    EXPECT_NE(page.find("Zo\xEB &#8364;"), std::string::npos); // Latin-1 byte and a character reference
    EXPECT_EQ(page.substr(page.size() - 18), "</body>\r\n</html>\r\n");

    const PrintReportResult none = WritePrintFile(log.db, path, {}, log.reporter);
    EXPECT_EQ(none.printedCount, 0);
    EXPECT_EQ(occurrences(readFile(path), "<table "), 1u);
    EXPECT_TRUE(log.reporter.errors().empty());
}

TEST(PrintReport, AFileThatCannotBeCreatedIsReported) {
    LogFixture log;
    const PrintReportResult result =
        WritePrintFile(log.db, log.folder.file("missing/print.Htm"), {}, log.reporter);
    EXPECT_FALSE(result.written);
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].message, "Could not create the Vardel(c) v5.00 output print file.");
}
