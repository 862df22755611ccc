/*
 * Checks that program options, the operator's callsign and location, and the preferences reach a
 * log's database and that the values held in memory agree with it. Calls on options and identity
 * send their outcome to the reporter, while loading or setting a preference returns an optional
 * error text in which nullopt means success; ToggleUtcTimes joins the two by saving a preference
 * and reporting the result. Failures are provoked by dropping a table or by setting query_only on
 * the connection taken from the logbook, and the call under test then runs on that logbook or
 * connection. Reports pile up in the recorder across calls, so a test that compares the whole list
 * has to know what ran before or clear it first.
 */
#include "core/prefs/Preferences.h"
#include "core/prefs/LogTimeClock.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/prefs/ProgramOptions.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "support/LogbookCalls.h"
#include "support/StorageAccess.h"

#include "support/LogFixture.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;

namespace {

// The column name is joined into the SQL because a bound parameter can stand for a value but not
// for a column. A missing row gives "(no row)", so it can't be mistaken for a stored empty text.
std::string settingsValue(Database& db, std::string_view column) {
    Statement row = db.query("SELECT " + std::string(column) + " FROM settings WHERE record='1'");
    return row.next() ? row.text(0) : "(no row)";
}

// Keeps the order of arrival and drops errors as well as Info reports with an empty message, so a
// toggle may send an empty Info report without upsetting the comparisons.
std::vector<std::string> infoMessages(const RecordingReporter& reporter) {
    std::vector<std::string> messages;
    for (const Report& report : reporter.reports) {
        if (report.kind == StatusKind::Info && !report.message.empty()) {
            messages.push_back(report.message);
        }
    }
    return messages;
}

} // namespace

TEST(ProgramOptions, TogglingTwiceReturnsTheRowAndReportsBothMessages) {
    LogFixture log;
    ProgramOptions options;
    ReadProgramOptions(log.db, options, log.reporter);
    // The toggles share one database and one options object. Going 1 to 0 and back to 1 puts the
    // settings row as it was, and clearing the reports at the end of a pass lets the next pass
    // compare its own two messages alone.
    for (const OptionToggle& toggle : kOptionToggles) {
        EXPECT_EQ(options.*toggle.value, 1) << toggle.column; // a new log has every option on
        EXPECT_EQ(ToggleOption(log.db, options, toggle, log.reporter), ToggleOutcome::SwitchedOff);
        EXPECT_EQ(options.*toggle.value, 0);
        EXPECT_EQ(settingsValue(log.db, toggle.column), "0");
        EXPECT_EQ(ToggleOption(log.db, options, toggle, log.reporter), ToggleOutcome::SwitchedOn);
        EXPECT_EQ(settingsValue(log.db, toggle.column), "1");
        EXPECT_EQ(infoMessages(log.reporter), (std::vector<std::string>{std::string(toggle.switchedOff),
                                                                        std::string(toggle.switchedOn)}));
        EXPECT_EQ(log.reporter.reports.back().module, toggle.name);
        log.reporter.reports.clear();
    }
    // Two forms of the same statement: the first has the value written in as readable text, the
    // second keeps a placeholder for binding.
    EXPECT_EQ(OptionUpdateStatementText(*findOptionToggle(Slot::FormFade), 1),
              "UPDATE settings SET formfade='1' WHERE record='1'");
    EXPECT_EQ(OptionUpdateStatement(*findOptionToggle(Slot::Tooltips)),
              "UPDATE settings SET tooltips=? WHERE record='1'");
    EXPECT_EQ(findOptionToggle(Slot::TitleTime)->name, "ToggleTimeUpdate");
    // Slots that are not option toggles give a null pointer, so a caller may dereference the
    // result directly only for a slot known to be a toggle.
    EXPECT_EQ(findOptionToggle(Slot::AddEntry), nullptr);
}

TEST(ProgramOptions, OddStoredValuesAreReadAsNumbersAndOnlyZeroAndOneFlip) {
    LogFixture log;
    // The values bind in column order: formfade "2", messagesave empty, screensnap "yes",
    // titletime "-1". Text that doesn't start as a number is read as 0, while 2 and -1 survive as
    // they are and are not forced into 0 or 1.
    ASSERT_TRUE(log.db.execute("UPDATE settings SET formfade=?, messagesave=?, screensnap=?, titletime=?",
                               {std::string("2"), std::string(""), std::string("yes"), std::string("-1")}));
    ProgramOptions options;
    ReadProgramOptions(log.db, options, log.reporter);
    EXPECT_EQ(options.formfade, 2);
    EXPECT_EQ(options.messagesave, 0);
    EXPECT_EQ(options.screensnap, 0);
    EXPECT_EQ(options.titletime, -1);

    // A toggle flips 0 to 1 and 1 to 0. With 2 or -1 there is no opposite to choose, so memory and
    // the stored text both stay put and no message claims a change.
    EXPECT_EQ(ToggleOption(log.db, options, *findOptionToggle(Slot::FormFade), log.reporter),
              ToggleOutcome::Unchanged);
    EXPECT_EQ(options.formfade, 2);
    EXPECT_EQ(settingsValue(log.db, "formfade"), "2");
    EXPECT_EQ(ToggleOption(log.db, options, *findOptionToggle(Slot::TitleTime), log.reporter),
              ToggleOutcome::Unchanged);
    EXPECT_EQ(settingsValue(log.db, "titletime"), "-1");
    EXPECT_TRUE(infoMessages(log.reporter).empty());

    // The stored "yes" was read as 0, which counts as off, so this toggle switches on and replaces
    // the odd text with "1".
    EXPECT_EQ(ToggleOption(log.db, options, *findOptionToggle(Slot::ScreenSnap), log.reporter),
              ToggleOutcome::SwitchedOn);
    EXPECT_EQ(settingsValue(log.db, "screensnap"), "1");
    EXPECT_TRUE(log.reporter.errors().empty());
}

// The file is the truth: a refused write leaves the option as stored, so the menu's check mark
// never shows a value the next start would not find.
TEST(ProgramOptions, AFailedWriteIsReportedAndTheStoredValueHolds) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    ProgramOptions options;
    ReadProgramOptions(connection, options, log.reporter);
    // The options are read before the table goes, so messagesave already holds 1 and the toggle
    // has a real change to attempt. Dropping the table earlier would test the failed read instead.
    ASSERT_TRUE(connection.execute("DROP TABLE settings"));
    const OptionToggle& toggle = *findOptionToggle(Slot::MessageSave);
    EXPECT_EQ(ToggleOption(connection, options, toggle, log.reporter), ToggleOutcome::Unchanged);
    EXPECT_EQ(options.messagesave, 1);
    // Comparing the whole list shows that the failed write is reported once, under the toggle's
    // own name, with nothing left over from the earlier successful read.
    EXPECT_EQ(
        log.reporter.errors(),
        (std::vector<Report>{{StatusKind::Error, "ToggleMessageSave",
                              "The message save settings were NOT saved to the Vardel(c) v5.00 database."}}));
    EXPECT_TRUE(infoMessages(log.reporter).empty());

    // A failed read leaves a fresh options object at 0, unlike a new log, where the stored value
    // is 1. A caller can tell "off" from "unread" only by the reported error.
    ProgramOptions unread;
    ReadProgramOptions(connection, unread, log.reporter);
    EXPECT_EQ(unread.formfade, 0);
    EXPECT_EQ(log.reporter.errors().back().message, "Could not read the program options from the database.");
}

TEST(OperatorIdentity, TextsAreStoredAndShownBackAsTyped) {
    LogFixture log;
    const auto seeded = FetchInfobar(log.db, log.reporter);
    ASSERT_TRUE(seeded);
    // A new log already has a userdata row holding these prompts, so a fetch before the first save
    // succeeds.
    EXPECT_EQ(seeded->callsign, "ENTER CALLSIGN HERE");
    EXPECT_EQ(seeded->location, "ENTER YOUR LOCATION HERE And PRESS ENTER");

    // Quotes, a semicolon followed by SQL, non-ASCII letters, more than a thousand characters and
    // the empty text must come back unchanged. "O'Hare", for instance, returns with a single
    // quote, not a doubled one, and an empty callsign is a valid save and not a failure.
    const std::string texts[] = {"G4ABC",
                                 "O'Hare",
                                 "\"Home\" QTH; DROP TABLE userdata",
                                 "Zürich – Straße 7",
                                 std::string(1000, 'x') + "é",
                                 ""};
    for (const std::string& text : texts) {
        // The comparison below covers the complete list, so reports from the previous text must go
        // first. It also shows that a successful fetch adds no report of its own: two saves give
        // two messages, in call order.
        log.reporter.reports.clear();
        ASSERT_TRUE(SaveOperatorCallsign(log.db, text, log.reporter));
        ASSERT_TRUE(SaveOperatorLocation(log.db, text + " loc", log.reporter));
        const auto identity = FetchInfobar(log.db, log.reporter);
        ASSERT_TRUE(identity);
        EXPECT_EQ(identity->callsign, text);
        EXPECT_EQ(identity->location, text + " loc");
        EXPECT_EQ(
            log.reporter.reports,
            (std::vector<Report>{
                {StatusKind::Info, "CheckEnterKey", "User callsign has been updated in the database."},
                {StatusKind::Info, "CheckEnterKey", "User location has been updated in the database."}}));
    }
}

TEST(OperatorIdentity, AFailedSaveReportsTheDatabaseErrorAndAFailedFetchItsOwn) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    ASSERT_TRUE(connection.execute("DROP TABLE userdata"));
    EXPECT_FALSE(SaveOperatorLocation(connection, "Leeds", log.reporter));
    EXPECT_FALSE(FetchInfobar(connection, log.reporter));
    const auto errors = log.reporter.errors();
    // The size is asserted, not merely expected, because the lines below index both entries. They
    // stand in call order: the save first, then the fetch.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].module, "CheckEnterKey");
    // The save passes on SQLite's own wording, so the test looks for a part of it; the failed
    // fetch gives a fixed text and can be compared whole.
    EXPECT_NE(errors[0].message.find("no such table: userdata"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].message,
              "Could not retrieve Vardel(c) v5.00 callsign and location info from the database.");
}

namespace {

// Reads the table directly, past the Preferences object, so a test can tell a value held in memory
// from one that was really written.
std::string storedPreference(Database& db, std::string_view name) {
    Statement row = db.query("SELECT value FROM preferences WHERE name=?", {std::string(name)});
    return row.next() ? row.text(0) : "(no row)";
}

} // namespace

TEST(Preferences, DefaultsUntilSetThenTheStoredValueOnTheNextLoad) {
    LogFixture log;
    Preferences preferences;
    EXPECT_EQ(LoadPreferences(preferences, log.db), std::nullopt);
    // Loading an empty table succeeds and yields the defaults, but stores none of them. An absent
    // row therefore keeps meaning "never set", and the default applies at load.
    for (const PreferenceEntry& entry : kPreferenceEntries) {
        EXPECT_EQ(preferences.text(entry.key), entry.defaultValue) << entry.name;
        EXPECT_EQ(storedPreference(log.db, entry.name), "(no row)"); // defaults are not written
    }
    EXPECT_FALSE(preferences.flag(Preference::LogTimesInUtc));

    EXPECT_EQ(SetFlag(preferences, log.db, Preference::LogTimesInUtc, true), std::nullopt);
    EXPECT_TRUE(preferences.flag(Preference::LogTimesInUtc));
    EXPECT_EQ(storedPreference(log.db, "logtimesinutc"), "1");
    // On, off and on again makes three writes to the same name. The count must still be 1, so a
    // later write replaces the row instead of adding another.
    EXPECT_EQ(SetFlag(preferences, log.db, Preference::LogTimesInUtc, false), std::nullopt);
    EXPECT_EQ(SetFlag(preferences, log.db, Preference::LogTimesInUtc, true), std::nullopt);
    EXPECT_EQ(log.db.lastRowText("SELECT COUNT(*) FROM preferences"), "1"); // one row per name

    // A second object has no memory of the calls above, so its flag can only have come from the
    // table.
    Preferences reread;
    EXPECT_EQ(LoadPreferences(reread, log.db), std::nullopt);
    EXPECT_TRUE(reread.flag(Preference::LogTimesInUtc));
}

TEST(Preferences, StoredValuesOfTheWrongTypeAndUnknownNamesAreIgnored) {
    LogFixture log;
    // One row has a known name with a value that is no flag, the other a name that is not a
    // preference. Loading must skip both without an error, so that one odd row doesn't block the
    // rest.
    ASSERT_TRUE(log.db.update("INSERT INTO preferences VALUES('logtimesinutc', 'yes'); "
                              "INSERT INTO preferences VALUES('someday', '1')"));
    Preferences preferences;
    EXPECT_EQ(LoadPreferences(preferences, log.db), std::nullopt);
    EXPECT_FALSE(preferences.flag(Preference::LogTimesInUtc));
    // The value is checked against the preference's type before anything is written: "2" is
    // refused with an error, and the "yes" already in the table is left alone.
    EXPECT_NE(SetText(preferences, log.db, Preference::LogTimesInUtc, "2"), std::nullopt);
    EXPECT_EQ(storedPreference(log.db, "logtimesinutc"), "yes");

    // Empty text is valid for Text but not for Flag or Number, and a number must be used up to its
    // last character, so "-42" passes while "4x" fails.
    const struct {
        PreferenceType type;
        std::string_view text;
        bool valid;
    } cases[] = {{PreferenceType::Flag, "1", true},     {PreferenceType::Flag, "", false},
                 {PreferenceType::Number, "-42", true}, {PreferenceType::Number, "4x", false},
                 {PreferenceType::Number, "", false},   {PreferenceType::Text, "", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsPreferenceValue(c.type, c.text), c.valid) << c.text;
    }
}

TEST(Preferences, AnOlderLogWithoutTheTableGetsItAndKeepsItsSixTables) {
    TempFolder folder;
    const std::string path = folder.file("old.Zep");
    std::vector<std::string> oldSchema;
    {
        // The inner block ends the life of this connection and its statement before OpenDatabase
        // works on the same path, so the upgrade meets a file that nothing else here holds open.
        Database old = Database::open(path);
        for (const TableDefinition& table : kTables) {
            ASSERT_TRUE(old.update(table.createStatement));
        }
        ASSERT_TRUE(old.update("INSERT INTO vardel(callsign) VALUES('XX1AB')"));
        // SQLite keeps the text of each CREATE statement in sqlite_master. Sorting by name gives
        // both lists the same order, so equal vectors mean that opening the log left the old
        // definitions untouched to the letter.
        Statement rows = old.query("SELECT sql FROM sqlite_master ORDER BY name");
        while (rows.next()) {
            oldSchema.push_back(rows.text(0));
        }
    }
    RecordingReporter reporter;
    Database db = OpenDatabase(path, reporter).database;
    ASSERT_TRUE(db.isOpen());
    // The two tables added beside the six: the preferences and the fields kept beside the contacts.
    EXPECT_TRUE(HasKeptFieldTable(db));
    // SQLite makes sqlite_autoindex entries by itself for some UNIQUE and PRIMARY KEY constraints.
    // They are left out along with the two added tables, so that what remains can be compared with
    // the old list.
    Statement rows =
        db.query("SELECT sql FROM sqlite_master WHERE name NOT IN ('preferences', 'vardel_fields') "
                 "AND name NOT LIKE 'sqlite_autoindex%' ORDER BY name");
    std::vector<std::string> schema;
    while (rows.next()) {
        schema.push_back(rows.text(0));
    }
    EXPECT_EQ(schema, oldSchema);
    EXPECT_EQ(db.lastRowText("SELECT callsign FROM vardel"), "XX1AB");
    Preferences preferences;
    EXPECT_EQ(LoadPreferences(preferences, db), std::nullopt);
    EXPECT_EQ(SetFlag(preferences, db, Preference::LogTimesInUtc, true), std::nullopt);
    EXPECT_EQ(storedPreference(db, "logtimesinutc"), "1");
}

TEST(Preferences, FailuresComeBackAsValuesAndMemoryFollowsOnlyCommittedWrites) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    Preferences preferences;
    // With query_only on, SQLite refuses writes on this connection but still reads, so the save
    // fails while the table and its contents remain. The setting belongs to the connection, which
    // is why the logbook's own one is used.
    ASSERT_TRUE(connection.update("PRAGMA query_only=1"));
    const PreferenceError refused = SetFlag(preferences, connection, Preference::LogTimesInUtc, true);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("readonly"), std::string::npos) << *refused;
    // The flag in memory changes after the write has succeeded, not before, so a refused write
    // leaves the earlier value in force.
    EXPECT_FALSE(preferences.flag(Preference::LogTimesInUtc));

    // Writing has to be allowed again first, in the same batch, or the DROP would itself be
    // refused.
    ASSERT_TRUE(connection.update("PRAGMA query_only=0; DROP TABLE preferences"));
    const PreferenceError unread = LoadPreferences(preferences, connection);
    ASSERT_TRUE(unread);
    EXPECT_NE(unread->find("no such table"), std::string::npos) << *unread;
    EXPECT_FALSE(preferences.flag(Preference::LogTimesInUtc));
}

TEST(Preferences, UtcTimesFollowTheToggleAndAFailedWriteChangesNothing) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    Preferences preferences;
    // The fourth number is the weekday and the fifth the hour, so local time is 23:30 on the 15th
    // and UTC is 04:30 on the 16th. The two fall on different days, and the day alone tells which
    // one the clock returned.
    FixedClock system({2026, 12, 15, 2, 23, 30, 0});
    system.utc = {2026, 12, 16, 3, 4, 30, 0};
    // The clock is built once, before any toggle, yet later calls to now() follow the preference.
    // It must look at the preferences on each call and not copy the flag when constructed.
    const LogTimeClock clock(system, preferences);
    EXPECT_EQ(clock.now().day, 15); // local time until the operator chooses UTC
    EXPECT_TRUE(ToggleUtcTimes(on.logbook, preferences, log.reporter));
    EXPECT_EQ(clock.now().day, 16);
    EXPECT_EQ(clock.now().hour, 4);
    EXPECT_EQ(log.reporter.reports.back().message, kUtcTimesOn);
    EXPECT_EQ(log.reporter.reports.back().module, "ToggleUtcTimes");

    ASSERT_TRUE(connection.update("PRAGMA query_only=1"));
    // The return value is the setting now in force, not whether the call succeeded: true after
    // switching on, true again when switching off fails, and false once it has worked.
    EXPECT_TRUE(ToggleUtcTimes(on.logbook, preferences, log.reporter)); // still on: the write failed
    EXPECT_EQ(clock.now().day, 16);
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the text that may follow the fixed words is left open.
    EXPECT_EQ(log.reporter.errors()[0].message.rfind(kUtcTimesNotSaved, 0), 0u);

    ASSERT_TRUE(connection.update("PRAGMA query_only=0"));
    // This call switches off, which proves that the failed attempt before it did not flip the
    // flag: had it done so, the result here would be true.
    EXPECT_FALSE(ToggleUtcTimes(on.logbook, preferences, log.reporter));
    EXPECT_EQ(log.reporter.reports.back().message, kUtcTimesOff);
    EXPECT_EQ(clock.now().day, 15);
}
