#include "core/contacts/ContactCopy.h"
#include "core/contacts/MultiAdd.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(MultiAdd, ALineNeedsExactlySixSlashes) {
    const auto contact =
        ParseMultiAddLine(" XX1AB / 7.050 / CW / Ann / Leeds / United Kingdom / big signal ");
    ASSERT_TRUE(contact);
    EXPECT_EQ((*contact)[F::Callsign], "XX1AB");
    EXPECT_EQ((*contact)[F::Frequency], "7.050");
    EXPECT_EQ((*contact)[F::Mode], "CW");
    EXPECT_EQ((*contact)[F::Name], "Ann");
    EXPECT_EQ((*contact)[F::Location], "Leeds");
    EXPECT_EQ((*contact)[F::Country], "United Kingdom");
    EXPECT_EQ((*contact)[F::Note], "big signal");
    EXPECT_EQ((*contact)[F::Readability], "");

    const auto quoted = ParseMultiAddLine("O'Hara/\t/ /\xC3\xA9l\xC3\xA8ve//x/");
    ASSERT_TRUE(quoted);
    EXPECT_EQ((*quoted)[F::Callsign], "O'Hara");
    EXPECT_EQ((*quoted)[F::Frequency], "\t"); // only blanks are trimmed
    EXPECT_EQ((*quoted)[F::Mode], "");
    EXPECT_EQ((*quoted)[F::Name], "\xC3\xA9l\xC3\xA8ve");
    EXPECT_EQ((*quoted)[F::Note], "");
    EXPECT_TRUE(ParseMultiAddLine("//////"));
    for (const char* bad : {"XX1AB/7.050/CW/Ann/Leeds/United Kingdom", "a/b/c/d/e/f/g/", "", "no slashes"}) {
        EXPECT_FALSE(ParseMultiAddLine(bad)) << bad;
    }
}

TEST(MultiAdd, ListFilesWriteCrLfWithoutBlankLinesAndReadAnyLineEnd) {
    EXPECT_EQ(MultiAddFileName("mylist"), "mylist.txt");
    EXPECT_EQ(MultiAddFileName("mylist.TXT"), "mylist.TXT");
    EXPECT_EQ(MultiAddFileName("a.txt.bak"), "a.txt.bak.txt");

    TempFolder folder;
    const std::string path = folder.file("list.txt");
    ASSERT_TRUE(WriteMultiAddFile(path, {"a/", "", "b/", ""}));
    EXPECT_EQ(readBytes(path), "a/\r\nb/\r\n");
    EXPECT_EQ(ReadMultiAddFile(path), (std::vector<std::string>{"a/", "b/"}));

    writeBytes(path, "one\rtwo\nthree\r\n\r\nfive");
    EXPECT_EQ(ReadMultiAddFile(path), (std::vector<std::string>{"one", "two", "three", "", "five"}));
    EXPECT_FALSE(ReadMultiAddFile(folder.file("missing.txt")));
    EXPECT_FALSE(ReadMultiAddFile(folder.path().string()));
    EXPECT_FALSE(WriteMultiAddFile(folder.file("no/such/folder.txt"), {"a"}));
}

TEST(MultiAdd, ListFileLinesThatAreNoUtf8AreReadAsSingleByteText) {
    TempFolder folder;
    const std::string path = folder.file("list.txt");
    // A single-byte editor's line beside a UTF-8 one: each line is read in its own encoding.
    writeBytes(path, "DL1AB/7.050/CW/M\xfcller/Bonn/Germany/\x80 5 \x93ok\x94\r\n"
                     "EA1XY/7.050/CW/Jos\xC3\xA9/Vigo/Spain/\r\n");
    EXPECT_EQ(ReadMultiAddFile(path),
              (std::vector<std::string>{"DL1AB/7.050/CW/M\xC3\xBCller/Bonn/Germany/\xE2\x82\xAC 5 "
                                        "\xE2\x80\x9Cok\xE2\x80\x9D",
                                        "EA1XY/7.050/CW/Jos\xC3\xA9/Vigo/Spain/"}));
}

TEST(ContactCopy, EveryValueStartsAtTheTwentyEighthCharacter) {
    ContactRecord contact;
    contact[F::Callsign] = "XX1AB";
    contact[F::Name] = "O''Neil";
    contact[F::Date] = "2010-12-25";
    contact[F::Note] = "two\r\nlines\nand\rmore";
    contact[F::QslSent] = "1";
    const std::string block = ClipboardBlock(contact);
    EXPECT_EQ(block.substr(0, 34), "CallSign: " + std::string(17, ' ') + "XX1AB\r\n");
    EXPECT_NE(block.find("\r\nName: " + std::string(21, ' ') + "O'Neil\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\nDate: " + std::string(21, ' ') + "25/12/2010\r\n"), std::string::npos);
    EXPECT_NE(block.find("\r\nQSL sent: " + std::string(17, ' ') + "1\r\n"), std::string::npos);
    EXPECT_NE(block.find("Note: " + std::string(21, ' ') + "two\r\nlines\r\nand\r\nmore\r\n"),
              std::string::npos);
    EXPECT_NE(block.find("\r\nMode: " + std::string(21, ' ') + "\r\n"), std::string::npos);
    EXPECT_EQ(block.substr(block.size() - 80), std::string(78, '-') + "\r\n");
}
