/*
 * Checks what OpenDatabase leaves behind for a new file, an existing log, a path it cannot use and
 * a file whose table has a foreign shape. Each test works in its own temporary folder and collects
 * reports in a RecordingReporter, then queries the opened database directly. The rule behind the
 * tests is that a single-row table is seeded when its count of rows is zero, while the contacts
 * table starts and stays without a seed. A count that fails is reported and leaves that table as
 * it was.
 */
#include "core/storage/sqlite/Schema.h"

#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Gives the first column of the first row, or an empty string when the query finds no row, so the
// two cases look alike to the caller.
std::string single(Database& db, const std::string& sql) {
    Statement rows = db.query(sql);
    std::string value;
    if (rows.next()) {
        value = rows.text(0);
    }
    return value;
}

// Ends each value with a bar and each row with a line feed, so an empty value shows as two bars in
// a row and an extra row changes the result.
std::string wholeRow(Database& db, const std::string& table) {
    Statement rows = db.query("SELECT * FROM " + table);
    std::string joined;
    while (rows.next()) {
        for (int i = 0; i < rows.columnCount(); ++i) {
            joined += rows.text(i) + "|";
        }
        joined += "\n";
    }
    return joined;
}

} // namespace

TEST(OpenDatabase, NewFileGetsTheSixTablesAsSentAndOneSeedRowEach) {
    TempFolder folder;
    RecordingReporter reporter;
    OpenDatabaseResult opened = OpenDatabase(folder.file("log.Zep"), reporter);
    ASSERT_TRUE(opened.database.isOpen());
    EXPECT_FALSE(opened.failure);
    EXPECT_TRUE(reporter.reports.empty());
    Database& db = opened.database;

    for (const TableDefinition& table : kTables) {
        // The first 13 characters are "CREATE TABLE " and the next 14 are "IF NOT EXISTS ", so the
        // text resumes at 27.
        EXPECT_EQ(single(db, "SELECT sql FROM sqlite_master WHERE name='" + std::string(table.name) + "'"),
                  std::string(table.createStatement).substr(0, 13) +
                      std::string(table.createStatement).substr(27)) // SQLite drops "IF NOT EXISTS"
            << table.name;
    }
    // 1 is SQLite's full mode. It must be chosen before the first table is created, or the file
    // needs a VACUUM to take it on.
    EXPECT_EQ(single(db, "PRAGMA auto_vacuum"), "1");
    EXPECT_EQ(wholeRow(db, "version"), "v5.00|1|\n");
    EXPECT_EQ(wholeRow(db, "userdata"), "ENTER CALLSIGN HERE|ENTER YOUR LOCATION HERE And PRESS ENTER|1|\n");
    EXPECT_EQ(wholeRow(db, "settings"), "1|1|1|1|1||||1|\n");
    // Sixteen widths and then the record number.
    EXPECT_EQ(wholeRow(db, "columns"), "90|115|85|0|35|25|0|0|0|160|156|75|90|0|0|0|1|\n");
    EXPECT_EQ(
        wholeRow(db, "keyboard"),
        "262210|262223|262226|262232|131137|131149|131139|131140|262212|131141|131160|131145|131153|131152|"
        "131156|113|114|115|116|117|118|262209|112|262219|262225|1|\n");
    EXPECT_EQ(single(db, "SELECT COUNT(*) FROM vardel"), "0");
}

TEST(OpenDatabase, ReopeningChangesNoRowAndNeverReseedsContacts) {
    TempFolder folder;
    RecordingReporter reporter;
    const std::string path = folder.file("log.Zep");
    {
        Database db = OpenDatabase(path, reporter).database;
        // Adding and deleting one contact uses up record number 1 and leaves the table empty,
        // which sets up the two contact checks after the reopening.
        db.update("UPDATE userdata SET callsign='XX1AB' WHERE record='1'; DELETE FROM settings; "
                  "INSERT INTO vardel(callsign) VALUES('A'); DELETE FROM vardel");
    }
    Database db = OpenDatabase(path, reporter).database;
    EXPECT_EQ(single(db, "SELECT callsign FROM userdata"), "XX1AB");
    EXPECT_EQ(single(db, "SELECT COUNT(*) FROM settings"), "1"); // emptied single-row table is seeded again
    EXPECT_EQ(single(db, "SELECT COUNT(*) FROM vardel"), "0");
    EXPECT_EQ(single(db, "SELECT COUNT(*) FROM userdata"), "1");
    // AUTOINCREMENT never hands out a freed number again.
    db.execute("INSERT INTO vardel(callsign) VALUES('B')");
    // Number 1 went to the deleted contact 'A', so 'B' gets 2.
    EXPECT_EQ(db.lastInsertRowId(), 2);
}

TEST(OpenDatabase, UnusableFilesGiveTheirRequesterAndDamageNothing) {
    TempFolder folder;
    RecordingReporter reporter;

    std::filesystem::create_directory(folder.file("taken"));
    // The path names a folder, so SQLite cannot open it as a file. The failure carries a title and
    // text for the requester, and fileAccessible tells this case from the junk file below.
    OpenDatabaseResult folderInTheWay = OpenDatabase(folder.file("taken"), reporter);
    EXPECT_FALSE(folderInTheWay.database.isOpen());
    ASSERT_TRUE(folderInTheWay.failure);
    EXPECT_FALSE(folderInTheWay.fileAccessible);
    EXPECT_EQ(folderInTheWay.failure->title, "Database open error");
    EXPECT_NE(folderInTheWay.failure->text.find("Or perhaps it is still open?.\r\n\r\n"), std::string::npos);

    const std::string junk = folder.file("junk.Zep");
    // Plain letters lack the header a SQLite file starts with, so the file can be read but is no
    // database.
    const std::string content(4096, 'x');
    std::ofstream(junk) << content;
    OpenDatabaseResult notADatabase = OpenDatabase(junk, reporter);
    EXPECT_FALSE(notADatabase.database.isOpen());
    ASSERT_TRUE(notADatabase.failure);
    EXPECT_TRUE(notADatabase.fileAccessible);
    EXPECT_EQ(notADatabase.failure->text, "There was a serious problem attempting to connect to Vardel(c) "
                                          "v5.00 system database, try another one.");
    // The refused file must still hold the same 4096 bytes; a failed open may not write tables
    // into it.
    std::ifstream reread(junk);
    std::string after((std::istreambuf_iterator<char>(reread)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, content);

    if (::geteuid() != 0) { // root ignores permissions
        std::filesystem::create_directory(folder.file("readonly"));
        // Without write permission on the folder, the database file cannot be created in it.
        std::filesystem::permissions(folder.file("readonly"),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(OpenDatabase(folder.file("readonly/log.Zep"), reporter).fileAccessible);
    }
}

TEST(OpenDatabase, AFailingCountIsReportedAndThatTableIsNotSeeded) {
    TempFolder folder;
    RecordingReporter reporter;
    const std::string path = folder.file("log.Zep");
    {
        Database db = Database::open(path);
        // A foreign table of the same name without a record column makes the count fail.
        db.update("CREATE TABLE userdata(callsign TEXT, location TEXT)");
    }
    Database db = OpenDatabase(path, reporter).database;
    // One error and no more: opening carries on with the other tables, as the seeded settings row
    // below shows.
    ASSERT_EQ(reporter.errors().size(), 1u);
    EXPECT_EQ(reporter.errors()[0], (Report{StatusKind::Error, "CountRecords",
                                            "Could not get the total number of records in the database."}));
    // COUNT(*) needs no record column, so this query works on the foreign table where the count in
    // OpenDatabase failed.
    EXPECT_EQ(single(db, "SELECT COUNT(*) FROM userdata"), "0");
    EXPECT_EQ(single(db, "SELECT COUNT(*) FROM settings"), "1");
}
