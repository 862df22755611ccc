// The ADIF file read back by an independent parser (adif-parser-ts under node, installed in
// tests/adif-check with `npm ci`). Skipped where node or the package is missing.
#include "core/interchange/AdifExport.h"

#include "InterchangeTestLog.h"
#include "support/StorageAccess.h"
#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace vardel;
using namespace vardel::testing;

namespace {

const std::filesystem::path kCheckFolder =
    std::filesystem::path(VARDEL_CORE_TEST_DIR).parent_path() / "adif-check";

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
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    return ::pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

} // namespace

TEST(AdifParserCheck, AnIndependentParserReadsEveryContactAndField) {
    if (std::system("command -v node > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "node is not installed";
    }
    if (!std::filesystem::exists(kCheckFolder / "node_modules" / "adif-parser-ts")) {
        GTEST_SKIP() << "adif-parser-ts is not installed; run npm ci in " << kCheckFolder;
    }
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    ASSERT_TRUE(db.execute("UPDATE userdata SET callsign=? WHERE record='1'", {std::string("XX9ZZ")}));
    std::vector<std::string> tricky = sampleContact("XX1AB/P");
    tricky[0] = "XX1AB/P";
    tricky[5] = "0";
    tricky[6] = "70 Centimetres";
    tricky[9] = "Jos\xC3\xA9 \xE6\x97\xA5";           // é is one byte; 日 cannot be one and is "?"
    tricky[14] = "a <Eor> inside\r\n<b:3>x and more"; // tags inside a value are only bytes
    tricky[12] = "09:05";
    addContact(db, tricky);
    std::vector<std::string> sparse(kContactTextCount);
    sparse[0] = "XX2CD";
    addContact(db, sparse);
    RecordingReporter reporter;
    const ExportResult result = ExportLogEntriesAdif(LogbookOn(db).log(), folder.file("log.adif"), reporter);
    ASSERT_EQ(result.outcome, ExportOutcome::Written);

    const std::optional<std::string> parsed = output(
        "node " + shellQuoted((kCheckFolder / "check.js").string()) + " " + shellQuoted(result.fileName));
    ASSERT_TRUE(parsed.has_value()) << "adif-parser-ts could not read the file";

    const std::string contact1 =
        "programid=Vardel\nprogramversion=5.00\noperator=XX9ZZ\ncontacted_op=XX1AB/P\n"
        "freq=14.205\nmode=SSB\napp_vardel_readability=5\nrst_rcvd=9\nqsl_sent=N\n"
        "band=70cm\nmy_rig=FT-991A\napp_vardel_antenna=Dipole\nname=hex:4a6f73e9203f\n"
        "address=Oslo\ncountry=Norway\ntime=0905\ndate=20090704\n"
        "notes=a <Eor> inside\\r\\n<b:3>x and more\napp_vardel_contacttype=DX contact\n"
        "app_vardel_category=Fixed station\napp_vardel_record=1\ncall=XX1AB/P\n"
        "qso_date=20090704\ntime_on=0905\n<eor>\n";
    const std::string contact2 =
        "programid=Vardel\nprogramversion=5.00\noperator=XX9ZZ\ncontacted_op=XX2CD\n"
        "freq=\nmode=\napp_vardel_readability=\nrst_rcvd=\nqsl_sent=N\nband=\nmy_rig=\n"
        "app_vardel_antenna=\nname=\naddress=\ncountry=\ntime=\ndate=\nnotes=\n"
        "app_vardel_contacttype=\napp_vardel_category=\napp_vardel_record=2\ncall=XX2CD\n"
        "<eor>\n";
    EXPECT_EQ(*parsed, "header=Data exported via Vardel, version 5, written as ADIF version 1.00\n" +
                           contact1 + contact2);
}
