// The ADIF file read back by an independent parser (adif-parser-ts under node, installed in
// tests/adif-check with `npm ci`). Skipped where node or the package is missing.
#include "core/interchange/AdiReader.h"
#include "core/interchange/Adif3Export.h"
#include "core/interchange/AdifExport.h"
#include "core/interchange/AdifImport.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

using namespace vardel;
using namespace vardel::testing;

namespace {

// A sibling of the core test folder: tests/core gives tests/adif-check. VARDEL_CORE_TEST_DIR must
// come without a trailing slash, since parent_path() would then strip only the slash.
const std::filesystem::path kCheckFolder =
    std::filesystem::path(VARDEL_CORE_TEST_DIR).parent_path() / "adif-check";

// Single quotes keep the shell from reading anything in a path, so only the quote itself needs
// care: it closes the string, adds an escaped quote and opens the string again. it's becomes
// 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs a command and gives its standard output, or nullopt when it failed.
std::optional<std::string> output(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // Reads until the command closes its output, and only then is pclose() called: closing early
    // could stop a command that is still writing. Appending by count keeps zero bytes.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    // A non-zero exit status drops the text already read, so a parser that fails halfway never
    // passes for a short but good answer.
    return ::pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

// Sets the reason only when it returns true. The tests turn it into a skip, so a machine without
// node reports no failure.
bool parserMissing(std::string& why) {
    if (std::system("command -v node > /dev/null 2>&1") != 0) {
        why = "node is not installed";
        return true;
    }
    if (!std::filesystem::exists(kCheckFolder / "node_modules" / "adif-parser-ts")) {
        why = "adif-parser-ts is not installed; run npm ci in " + kCheckFolder.string();
        return true;
    }
    return false;
}

// A field as check.js prints it.
std::string printed(std::string name, const std::string& value) {
    // The cast matters: tolower() is undefined for a negative char, which a byte from 0x80 up is
    // where char is signed.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool ascii =
        std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // One byte from 0x80 up turns the whole value into hex, two digits a byte, high half first:
    // 0xE9 becomes "e9". The comparison then depends on no character set.
    if (!ascii) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        for (const char c : value) {
            hex += kHex[static_cast<unsigned char>(c) >> 4];
            hex += kHex[static_cast<unsigned char>(c) & 15];
        }
        return name + "=hex:" + hex;
    }
    // Keeps a field on one line, as parsedRecords() splits at line breaks. The backslash is
    // doubled so that a typed \n stays different from a real line break.
    std::string escaped;
    for (const char c : value) {
        escaped += c == '\\'   ? std::string("\\\\")
                   : c == '\r' ? std::string("\\r")
                   : c == '\n' ? std::string("\\n")
                               : std::string(1, c);
    }
    return name + "=" + escaped;
}

// The records of check.js's output (the header line left out), each as its sorted field lines.
std::vector<std::vector<std::string>> parsedRecords(const std::string& text) {
    // The last entry is the record still being filled. Each <eor> sorts it and opens another, so
    // two records leave three entries and the final pop_back() takes the surplus one away.
    std::vector<std::vector<std::string>> records(1);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line == "<eor>") {
            std::sort(records.back().begin(), records.back().end());
            records.emplace_back();
        } else {
            records.back().push_back(line);
        }
    }
    records.pop_back();
    return records;
}

} // namespace

// The ADIF 3 export of a file with kept fields, read by the other parser: every record with the
// fields our own reader finds in it.
TEST(AdifParserCheck, AnIndependentParserReadsTheAdif3Export) {
    std::string why;
    if (parserMissing(why)) {
        GTEST_SKIP() << why;
    }
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    RecordingReporter reporter;
    LogbookOn on(db);
    // The log is filled by a real import, so the fields to be kept pass through the database
    // before they are exported.
    ImportStart start = StartImport(
        on.logbook.importTarget(), nullptr,
        (std::filesystem::path(VARDEL_CORE_TEST_DIR) / "fixtures" / "adif" / "kept-fields.adi").string(),
        {false, folder.path().string() + "/"}, reporter);
    ASSERT_TRUE(start.run);
    // The work happens in the condition: step() is called until it returns false, and the export
    // must wait for that.
    while (start.run->step()) {
    }
    const ExportResult result =
        ExportAdif3(on.logbook, folder.file("log"), Adif3Format::Adi, "20261218 033000", reporter);
    ASSERT_EQ(result.outcome, ExportOutcome::Written);
    // The expected records come from the exported file, not from the fixture, so this test shows
    // that two readers agree on the same bytes. Fields are sorted on both sides and their order
    // does not count; the order of the records does.
    std::vector<std::vector<std::string>> expected;
    AdiReader reader([&expected](const AdifRecord& record) {
        std::vector<std::string> fields;
        for (const AdifField& field : record.fields()) {
            fields.push_back(printed(field.name, field.value));
        }
        std::sort(fields.begin(), fields.end());
        expected.push_back(fields);
    });
    reader.feed(readBytes(result.fileName));
    reader.finish();
    // Without a fixed count, two readers that both found nothing would agree.
    ASSERT_EQ(expected.size(), 3u);

    const std::optional<std::string> parsed = output(
        "node " + shellQuoted((kCheckFolder / "check.js").string()) + " " + shellQuoted(result.fileName));
    ASSERT_TRUE(parsed.has_value()) << "adif-parser-ts could not read the file";
    EXPECT_EQ(parsedRecords(*parsed), expected);
}

TEST(AdifParserCheck, AnIndependentParserReadsEveryContactAndField) {
    std::string why;
    if (parserMissing(why)) {
        GTEST_SKIP() << why;
    }
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    // The station's own callsign, expected below as the operator of both contacts.
    ASSERT_TRUE(db.execute("UPDATE userdata SET callsign=? WHERE record='1'", {std::string("XX9ZZ")}));
    std::vector<std::string> tricky = sampleContact("XX1AB/P");
    tricky[0] = "XX1AB/P";
    tricky[5] = "0";
    tricky[6] = "70 Centimetres";
    tricky[9] = "Jos\xC3\xA9 \xE6\x97\xA5";           // é is one byte; 日 cannot be one and is "?"
    tricky[14] = "a <Eor> inside\r\n<b:3>x and more"; // tags inside a value are only bytes
    tricky[12] = "09:05";
    addContact(db, tricky);
    // All texts empty but the callsign, to show what the export writes for a contact with nothing
    // filled in.
    std::vector<std::string> sparse(kContactTextCount);
    sparse[0] = "XX2CD";
    addContact(db, sparse);
    RecordingReporter reporter;
    // The temporary LogbookOn lives until the end of this whole statement, so the log it gives is
    // there throughout the export.
    const ExportResult result = ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("log.adif"), reporter);
    ASSERT_EQ(result.outcome, ExportOutcome::Written);

    const std::optional<std::string> parsed = output(
        "node " + shellQuoted((kCheckFolder / "check.js").string()) + " " + shellQuoted(result.fileName));
    ASSERT_TRUE(parsed.has_value()) << "adif-parser-ts could not read the file";

    // Compared as exact text, so here the order of the fields counts too. The name is six bytes,
    // 4a 6f 73 e9 20 3f, ending in the "?" put for the character that has no single byte. The
    // 09:05 entered appears as 0905 in both time and time_on.
    const std::string contact1 =
        "programid=Vardel\nprogramversion=5.00\noperator=XX9ZZ\ncontacted_op=XX1AB/P\n"
        "freq=14.205\nmode=SSB\napp_vardel_readability=5\nrst_rcvd=9\nqsl_sent=N\n"
        "band=70cm\nmy_rig=FT-991A\napp_vardel_antenna=Dipole\nname=hex:4a6f73e9203f\n"
        "address=Oslo\ncountry=Norway\ntime=0905\ndate=20090704\n"
        "notes=a <Eor> inside\\r\\n<b:3>x and more\napp_vardel_contacttype=DX contact\n"
        "app_vardel_category=Fixed station\napp_vardel_record=1\ncall=XX1AB/P\n"
        "qso_date=20090704\ntime_on=0905\n<eor>\n";
    // Empty texts still appear as empty fields, with two exceptions: qsl_sent is N for an empty
    // value just as for "0" above, and qso_date and time_on are left out altogether.
    const std::string contact2 =
        "programid=Vardel\nprogramversion=5.00\noperator=XX9ZZ\ncontacted_op=XX2CD\n"
        "freq=\nmode=\napp_vardel_readability=\nrst_rcvd=\nqsl_sent=N\nband=\nmy_rig=\n"
        "app_vardel_antenna=\nname=\naddress=\ncountry=\ntime=\ndate=\nnotes=\n"
        "app_vardel_contacttype=\napp_vardel_category=\napp_vardel_record=2\ncall=XX2CD\n"
        "<eor>\n";
    EXPECT_EQ(*parsed, "header=Data exported via Vardel, version 5, written as ADIF version 1.00\n" +
                           contact1 + contact2);
}
