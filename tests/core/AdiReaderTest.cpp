/*
 * Feeds small ADI and ADX texts to the two readers and checks the records, problems and file notes
 * that come back. Most tests go through readAll(), which flattens every record into one string so
 * that a whole file compares as a list of strings. For ADI, readAdi() adds a second reading in
 * one-byte pieces. The test of the limits drives AdiReader directly, since it needs each record's
 * list of dropped fields and a value streamed in blocks. The tests share no state, so their order
 * does not matter.
 */
#include "core/interchange/AdiReader.h"
#include "core/interchange/AdxReader.h"
#include "core/interchange/XmlTokenWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vardel;
using namespace std::string_view_literals;

namespace {

// Each record as "NAME=value|NAME=value|" and, when spoilt, "!problem".
struct ReadResult {
    std::vector<std::string> records;
    AdifFileNotes notes;
};

// The piece size must be above zero, or the loop would not advance. Empty input skips feed()
// altogether and goes straight to finish().
template <typename Reader> ReadResult readAll(std::string_view bytes, std::size_t piece) {
    ReadResult result;
    Reader reader([&result](const AdifRecord& record) {
        std::string line;
        for (const AdifField& field : record.fields()) {
            line += field.name + "=" + field.value + "|";
        }
        // The problem goes last, so fields read before the fault still show: "CALL=XX1A|!problem".
        if (!record.problem.empty()) {
            line += "!" + record.problem;
        }
        result.records.push_back(line);
    });
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.substr(at, piece));
    }
    // Only finish() tells the reader that no more bytes come, so a record cut off by the end of
    // the file is reported here. The notes are taken afterwards for the same reason.
    reader.finish();
    result.notes = reader.notes();
    return result;
}

// The file read whole and one byte at a time must give the same records: where the pieces of a
// stream break never changes what is read.
ReadResult readAdi(std::string_view bytes) {
    // One more than the size feeds the text in a single piece and keeps the piece above zero for
    // an empty text.
    ReadResult whole = readAll<AdiReader>(bytes, bytes.size() + 1);
    ReadResult bytewise = readAll<AdiReader>(bytes, 1);
    // Only the records are compared between the two readings; the notes handed back are those of
    // the whole reading.
    EXPECT_EQ(whole.records, bytewise.records) << bytes;
    return whole;
}

struct Case {
    std::string_view what;
    // A view made from a plain literal ends at its first NUL byte, so the files that hold one are
    // written with the sv suffix, which keeps their full length.
    std::string_view file;
    std::vector<std::string> records;
};

} // namespace

TEST(AdiReader, ReadsTheShapesLoggersWrite) {
    // Lengths may count bytes or characters: "José" in UTF-8 is 5 bytes but 4 characters, and both
    // <NAME:5> and <NAME:4> must give the whole name. With <NAME:2> before two accented letters, 2
    // bytes would end neatly after the first letter, yet both are expected. The byte 0x80 becomes
    // the euro sign in the Windows-1252 case but U+0080 when the header names this program's
    // export.
    const Case cases[] = {
        {"no header, lower-case tags, types",
         "<call:5>XX1AB <band:3:e>20m<eor>\n<CALL:4>XX2C<EoR>",
         {"CALL=XX1AB|BAND=20m|", "CALL=XX2C|"}},
        {"header with fields",
         "Made by hand\n<ADIF_VER:5>3.1.4 <PROGRAMID:4>Test<eoh>\n<CALL:4>XX1A<eor>",
         {"CALL=XX1A|"}},
        {"header without <EOH>", "Log\n<CALL:4>XX1A<eor>", {"CALL=XX1A|"}},
        {"CR LF and LF mixed",
         "<CALL:4>XX1A\r\n<NAME:3>Bob\n<EOR>\r\n<CALL:4>XX2B\r<EOR>",
         {"CALL=XX1A|NAME=Bob|", "CALL=XX2B|"}},
        {"text and stray tags between fields",
         "<CALL:4>XX1A junk <br> more <NAME:2>Al<EOR>",
         {"CALL=XX1A|NAME=Al|"}},
        {"a zero length", "<CALL:4>XX1A<NAME:0><EOR>", {"CALL=XX1A|NAME=|"}},
        {"a value holding < and >", "<CALL:4>XX1A<NOTES:7>a<b>c<d<EOR>", {"CALL=XX1A|NOTES=a<b>c<d|"}},
        {"byte-counted UTF-8", "<CALL:4>XX1A<NAME:5>Jos\xC3\xA9<EOR>", {"CALL=XX1A|NAME=Jos\xC3\xA9|"}},
        {"character-counted UTF-8",
         "<CALL:4>XX1A<NAME:4>Jos\xC3\xA9<QTH:4>\xC3\xA9t\xC3\xA9s<EOR>",
         {"CALL=XX1A|NAME=Jos\xC3\xA9|QTH=\xC3\xA9t\xC3\xA9s|"}},
        {"character count ending on a character boundary",
         "<NAME:2>\xC3\xA9\xC3\xA9<CALL:4>XX1A<EOR>",
         {"NAME=\xC3\xA9\xC3\xA9|CALL=XX1A|"}},
        {"Windows-1252",
         "<CALL:4>XX1A<NAME:6>Jos\xE9 \x80<EOR>",
         {"CALL=XX1A|NAME=Jos\xC3\xA9 \xE2\x82\xAC|"}},
        {"this program's export is Latin-1",
         "Data exported via Vardel, version 5<eoh><NAME:2>\xE9\x80<EOR>",
         {"NAME=\xC3\xA9\xC2\x80|"}},
        {"byte order mark", "\xEF\xBB\xBF<CALL:4>XX1A<EOR>", {"CALL=XX1A|"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAdi(c.file).records, c.records) << c.what;
    }
}

TEST(AdiReader, HostileInputSpoilsOnlyItsOwnRecord) {
    // The cases pin where a wrong length stops. In <NAME:9>Bob<CALL:4> nine bytes reach
    // "Bob<CALL:", into the next tag, so the value is cut at byte 3 and that CALL is not read as a
    // field. The <NOTES:22> value ends exactly after "<EOR", so its look-alike tags stay text. The
    // twenty nines do not fit in 64 bits, yet the message quotes them in full. A <CALL:40>
    // followed by <EOR> keeps its cut value, while one that meets the end of the file loses it.
    // Empty records are not reported at all.
    const Case cases[] = {
        {"a negative length",
         "<CALL:-4>XX1A<EOR><CALL:4>XX2B<EOR>",
         {"!the field CALL has the length \"-4\", which is no number", "CALL=XX2B|"}},
        {"a length that is no number",
         "<CALL:x>XX1A<EOR><CALL:4>XX2B<EOR>",
         {"!the field CALL has the length \"x\", which is no number", "CALL=XX2B|"}},
        {"a huge length lying about the value",
         "<CALL:4>XX1A<NOTES:99999999999999999999>abc<EOR><CALL:4>XX2B<EOR>",
         {"CALL=XX1A|NOTES=abc|!length 99999999999999999999 of NOTES runs past the end of the record; value "
          "cut at byte 3",
          "CALL=XX2B|"}},
        {"a length running over the next field's tag",
         "<NAME:9>Bob<CALL:4>XX1A<EOR><CALL:4>XX2B<EOR>",
         {"NAME=Bob|!length 9 of NAME runs over the tag of the next field; value cut at byte 3",
          "CALL=XX2B|"}},
        {"a header value running over <EOH>", "Log <PROGRAMID:30>Test<EOH><CALL:4>XX1A<EOR>", {"CALL=XX1A|"}},
        {"tags that are not unmistakable stay in the value",
         "<NOTES:22><b> <x:y> <a-b:1> <EOR <CALL:4>XX1A<EOR>",
         {"NOTES=<b> <x:y> <a-b:1> <EOR|CALL=XX1A|"}},
        {"a length past the end of the file after a tag",
         "<CALL:4>XX1A<EOR><CALL:40>XX2B<EOR>",
         {"CALL=XX1A|", "CALL=XX2B|!length 40 of CALL runs past the end of the record; value cut at byte 4"}},
        {"a '<' without '>'",
         "<CALL:4>XX1A<NAME:3 Bob<EOR><CALL:4>XX2B<EOR>",
         {"CALL=XX1A|!a '<' with no '>' after it", "CALL=XX2B|"}},
        {"a NUL byte in a value",
         "<CALL:4>XX\0A<EOR><CALL:4>XX2B<EOR>"sv,
         {"!a NUL byte in the value of CALL", "CALL=XX2B|"}},
        {"NUL bytes between fields", "<CALL:4>XX1A\0\0<EOR>"sv, {"CALL=XX1A|"}},
        {"a length past the end of the file",
         "<CALL:4>XX1A<EOR><CALL:40>XX2B",
         {"CALL=XX1A|", "!the file ends inside the value of CALL"}},
        {"a record cut off",
         "<CALL:4>XX1A<EOR><CALL:4>XX2B",
         {"CALL=XX1A|", "CALL=XX2B|!the file ends before the record's <EOR>"}},
        {"a header and no <EOH> nor record",
         "Just a header <ADIF_VER:5>3.1.4",
         {"ADIF_VER=3.1.4|!the file ends before the record's <EOR>"}},
        {"empty records", "<EOR><EOR>\n<EOR>", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readAdi(c.file).records, c.records) << c.what;
    }
}

TEST(AdiReader, NotesHowTheFileWasWritten) {
    // Both names have more bytes than their lengths say, 5 against 4 and 4 against 2, so two
    // fields count as measured in characters.
    const ReadResult characters = readAdi("<NAME:4>Jos\xC3\xA9<EOR><NAME:2>\xC3\xA9\xC3\xA9<EOR>");
    EXPECT_EQ(characters.notes.characterCountedFields, 2);
    // In a single-byte encoding the 4 bytes are also 4 characters, so the length fits as it stands
    // and only the encoding is noted.
    const ReadResult singleByte = readAdi("<NAME:4>Jos\xE9<EOR>");
    EXPECT_EQ(singleByte.notes.singleByteValues, 1);
    EXPECT_EQ(singleByte.notes.characterCountedFields, 0);
    // Text without any tag still counts as a header that lacks its end.
    EXPECT_TRUE(readAdi("Header only").notes.headerWithoutEnd);
    EXPECT_FALSE(readAdi("Header<EOH><CALL:1>A<EOR>").notes.headerWithoutEnd);
}

// A field over the limits, or one whose name breaks the rules, costs only itself: the rest of its
// record is read, and the record says what was left out.
TEST(AdiReader, AFieldOverTheLimitsIsLeftOutAndTheRestOfItsRecordIsKept) {
    struct Seen {
        std::string problem;
        std::size_t fields = 0;
        std::string call;
        std::string after;
        std::vector<std::string> dropped;
    };
    std::vector<Seen> records;
    AdiReader reader([&records](const AdifRecord& record) {
        // find() gives null for a missing field, which is recorded as an empty string below.
        const std::string* call = record.find("CALL");
        const std::string* after = record.find("AFTER");
        records.push_back({record.problem, record.fieldCount(), call != nullptr ? *call : "",
                           after != nullptr ? *after : "", record.dropped});
    });
    // A value of 3 MB streams by without being held.
    const std::size_t length = 3 * AdifReader::kMaxValueBytes;
    reader.feed("<CALL:4>XX1A<NOTES:" + std::to_string(length) + ">");
    const std::string block(64 * 1024, 'x');
    // The blocks must divide the length evenly: 48 of 65536 bytes make 3145728. Otherwise the last
    // block would run past the declared value and leave stray text before the next tag.
    for (std::size_t sent = 0; sent < length; sent += block.size()) {
        reader.feed(block);
    }
    reader.feed("<AFTER:1>y<EOR>");
    std::string many = "<CALL:4>XX2B";
    // With CALL in front this makes 501 fields more than the limit.
    for (std::size_t i = 0; i < AdifReader::kMaxFields + 500; ++i) {
        many += "<F" + std::to_string(i) + ":1>v";
    }
    reader.feed(many + "<EOR><CALL:4>XX3C<BAD-NAME:3>abc<AFTER:1>z<EOR>");
    reader.finish();
    ASSERT_EQ(records.size(), 3u);
    for (const Seen& record : records) {
        EXPECT_EQ(record.problem, "");
        // The 501 surplus fields share one entry instead of adding one each. The assertion also
        // guards the dropped[0] lookups below.
        ASSERT_EQ(record.dropped.size(), 1u);
    }
    EXPECT_EQ(records[0].after, "y");
    EXPECT_NE(records[0].dropped[0].find("NOTES was left out: its value is 3145728 bytes long"),
              std::string::npos);
    EXPECT_EQ(records[1].call, "XX2B");
    EXPECT_EQ(records[1].fields, AdifReader::kMaxFields);
    EXPECT_EQ(records[1].dropped[0], "more than 1000 fields; the rest were left out");
    EXPECT_EQ(records[2].after, "z");
    EXPECT_NE(records[2].dropped[0].find("<BAD-NAME:3>"), std::string::npos);
}

// USERDEF fields of the header, in both formats: the name, its type and range; a name declared
// again with another type keeps its first declaration and is reported.
TEST(AdifReaders, TheHeaderDeclaresUserDefinedFields) {
    const ReadResult adi = readAdi("Header<USERDEF1:3:N>EPC<USERDEF2:15:E>Sweater,{S,M,L}<USERDEF3:3:S>EPC"
                                   "<EOH><CALL:1>A<EPC:2>12<EOR>");
    // Both formats must give this same list. The ADI value "Sweater,{S,M,L}" is 15 bytes and
    // splits at its first comma into a name, put in capitals, and a range; ADX carries the range
    // in its ENUM attribute. The later EPC of type S must not replace the N.
    const std::vector<UserDefinedField> declared = {{"EPC", "N", ""}, {"SWEATER", "E", "{S,M,L}"}};
    EXPECT_EQ(adi.notes.userDefined, declared);
    ASSERT_EQ(adi.notes.headerProblems.size(), 1u);
    EXPECT_NE(adi.notes.headerProblems[0].find("EPC is declared again as \"S\""), std::string::npos);
    EXPECT_EQ(adi.records, std::vector<std::string>{"CALL=A|EPC=12|"});

    // Pieces of 16 bytes break inside the longer tags. BAD.NAME must vanish without marking the
    // record as spoilt.
    const ReadResult adx = readAll<AdxReader>(
        "<?xml version=\"1.0\"?><ADX><HEADER><USERDEF FIELDID=\"1\" TYPE=\"N\">EPC</USERDEF>"
        "<USERDEF FIELDID=\"2\" TYPE=\"E\" ENUM=\"{S,M,L}\">SWEATER</USERDEF></HEADER><RECORDS><RECORD>"
        "<CALL>A</CALL><USERDEF "
        "FIELDNAME=\"EPC\">12</USERDEF><BAD.NAME>x</BAD.NAME></RECORD></RECORDS></ADX>",
        16);
    EXPECT_EQ(adx.notes.userDefined, declared);
    EXPECT_EQ(adx.records, std::vector<std::string>{"CALL=A|EPC=12|"});
}

// A start tag, comment or instruction over the bound is refused before expat scans it again with
// every piece; CDATA of the same size is text and reads on.
TEST(AdxReader, AHugeTokenIsRefusedAndHugeTextIsNot) {
    // The filler alone is as long as the bound, so the markup around it takes every token below
    // over it.
    const std::string huge(XmlTokenWatch::kMaxTokenBytes, 'a');
    const std::string start = "<?xml version=\"1.0\"?><ADX><RECORDS><RECORD><CALL>XX1A</CALL>";
    const std::string end = "</RECORD></RECORDS></ADX>";
    for (const std::string& token : {"<APP PROGRAMID=\"" + huge + "\" FIELDNAME=\"X\">v</APP>",
                                     "<!--" + huge + "-->", "<?pi " + huge + "?>"}) {
        const ReadResult result = readAll<AdxReader>(start + token + end, 64 * 1024);
        // CALL was complete before the refused token, so its record must still arrive. Only 8
        // characters of the token go into the failure message, to keep it readable.
        ASSERT_EQ(result.records.size(), 1u) << token.substr(0, 8);
        // A find() result of 0 means the record starts with this text; whatever follows the
        // refusal is left open.
        EXPECT_EQ(result.records[0].find("CALL=XX1A|!the file's XML ends here: " + XmlTokenWatch::refusal()),
                  0u)
            << result.records[0];
        EXPECT_EQ(result.notes.fileProblem.find(XmlTokenWatch::refusal()), 0u) << token.substr(0, 8);
    }
    const ReadResult text =
        readAll<AdxReader>(start + "<NOTES><![CDATA[" + huge + "]]></NOTES>" + end, 64 * 1024);
    EXPECT_EQ(text.notes.fileProblem, "");
    ASSERT_EQ(text.records.size(), 1u);
    EXPECT_NE(text.records[0].find("NOTES=" + huge), std::string::npos);
}

TEST(AdxReader, ReadsRecordsAppFieldsAndRefusesEntities) {
    const std::string adx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER><ADIF_VER>3.1.4</ADIF_VER>"
        "</HEADER><RECORDS><RECORD><CALL>XX1A</CALL><NAME>Jos\xC3\xA9 &amp; Co</NAME>"
        "<APP PROGRAMID=\"VARDEL\" FIELDNAME=\"ANTENNA\" TYPE=\"S\">Yagi</APP>"
        "<USERDEF FIELDNAME=\"MYFIELD\">x</USERDEF></RECORD>"
        "<RECORD><call>XX2B</call></RECORD></RECORDS></ADX>";
    // Seven bytes are shorter than most tags here, so the second pass makes the reader carry
    // unfinished markup from one piece to the next.
    for (const std::size_t piece : {adx.size(), std::size_t{7}}) {
        const ReadResult result = readAll<AdxReader>(adx, piece);
        // An APP element's name is joined from its attributes, VARDEL and ANTENNA giving
        // APP_VARDEL_ANTENNA, while a USERDEF uses its FIELDNAME alone. The lower-case call
        // element comes out as CALL, and the header's ADIF_VER does not appear among the records.
        EXPECT_EQ(result.records,
                  (std::vector<std::string>{
                      "CALL=XX1A|NAME=Jos\xC3\xA9 & Co|APP_VARDEL_ANTENNA=Yagi|MYFIELD=x|", "CALL=XX2B|"}));
    }

    const ReadResult entity = readAll<AdxReader>("<?xml version=\"1.0\"?><!DOCTYPE ADX [<!ENTITY a "
                                                 "\"aaaaaaaa\">]><ADX><RECORDS><RECORD><CALL>&a;</CALL>"
                                                 "</RECORD></RECORDS></ADX>",
                                                 4096);
    // The declaration stands before the first element, so refusing it leaves no record to report
    // and the problem belongs to the file.
    EXPECT_TRUE(entity.records.empty());
    EXPECT_NE(entity.notes.fileProblem.find("an entity declaration"), std::string::npos);

    std::string deep = "<ADX><RECORDS><RECORD><CALL>XX1A</CALL>";
    // Three elements are already open, so 40 more reach level 43, past the limit of 32 that the
    // message names.
    for (int i = 0; i < 40; ++i) {
        deep += "<X>";
    }
    const ReadResult nested = readAll<AdxReader>(deep, 4096);
    ASSERT_EQ(nested.records.size(), 1u);
    EXPECT_NE(nested.records[0].find("nested deeper than 32 levels"), std::string::npos);

    const ReadResult cut = readAll<AdxReader>("<ADX><RECORDS><RECORD><CALL>XX1A</CALL>", 4096);
    ASSERT_EQ(cut.records.size(), 1u);
    // Only the mark of a spoilt record is looked for, so the wording of the problem may change
    // freely.
    EXPECT_NE(cut.records[0].find("!"), std::string::npos);
}
