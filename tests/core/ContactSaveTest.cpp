/*
 * Tests how a contact is written to the log, read back and looked up by callsign. The statement
 * builders are checked as pure text first; SaveLogEntry then runs them against a real database
 * file and its outcome is compared with what the file holds afterwards. Failures are provoked on
 * the logbook's own connection, by making it read-only or dropping the table, and must arrive in
 * the reporter under the name of the command that was running. Loading, record numbering and
 * lookup follow the same pattern of a good case and then a broken table.
 */
#include "core/contacts/ContactSave.h"
#include "core/contacts/ContactLookup.h"
#include "core/contacts/FormValues.h"
#include "core/storage/sqlite/SqliteStatements.h"

#include "support/LogFixture.h"
#include "support/LogbookCalls.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;
using Outcome = SaveResult::Outcome;

namespace {

// A contact as the form gives it: texts as typed, date in the shown form.
ContactRecord typedContact() {
    // The 17 texts are filled by position in the order of the table columns, so a value moved here
    // ends up in another field. Apostrophes, quotes, a line break, markup characters and letters
    // outside ASCII are there to show that saving changes none of them.
    ContactRecord c;
    c.texts = {"EI2O'B",
               "7.050",
               "CW",
               "5",
               "9",
               "1",
               "40 Metres",
               "FT-817",
               "Dipole",
               "Seán O'Brien",
               "Łódź & <Müller>",
               "Cote d'Ivoire",
               "09:05",
               "13/03/2012",
               "line \"one\"\nline two",
               "DX contact",
               "Police"};
    return c;
}

ContactRecord storedRow(LogFixture& log, const std::string& record) {
    const auto row = LoadStoredContact(log.db, record, "Test", log.reporter);
    // A row that is missing or can't be read becomes an empty contact, so the comparison in the
    // test fails instead of dereferencing an empty optional. A failed read also leaves a report in
    // the fixture's reporter.
    return row.value_or(ContactRecord{});
}

} // namespace

TEST(ContactSave, StatementsListTheColumnsInTableOrderWithTheDateStored) {
    const SaveStatement insert = BuildInsertStatement(typedContact());
    // Both texts describe the same write. The literal one carries the values inside it, so each
    // apostrophe has to be doubled, while the bound one has a question mark per value and keeps
    // the values apart.
    EXPECT_EQ(
        insert.literalText,
        "INSERT INTO vardel(callsign, frequency, mode, readability, strength, qslsent, band, radio, antenna, "
        "name, location, country, time, date, note, contacttype, category)VALUES('EI2O''B','7.050','CW','5',"
        "'9','1','40 Metres','FT-817','Dipole','Seán O''Brien','Łódź & <Müller>','Cote d''Ivoire','09:05',"
        "'2012-03-13','line \"one\"\nline two','DX contact','Police')");
    EXPECT_EQ(insert.boundText,
              "INSERT INTO vardel(callsign, frequency, mode, readability, strength, qslsent, "
              "band, radio, antenna, name, location, country, time, date, note, contacttype, "
              "category)VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The count is asserted first because the lines below index into the vector. Index 13 is the
    // date, which the builder has turned from 13/03/2012 into 2012-03-13.
    ASSERT_EQ(insert.values.size(), 17u);
    EXPECT_EQ(std::get<std::string>(insert.values[0]), "EI2O'B"); // bound values are not doubled
    EXPECT_EQ(std::get<std::string>(insert.values[13]), "2012-03-13");

    // One flag per field is passed to the update. With all of them set the statement names all 17
    // columns.
    ChangedFields everyField;
    everyField.fill(true);
    const SaveStatement update = BuildUpdateStatement(typedContact(), "42", everyField);
    // The first 58 characters end at the "m" of the third column, enough to show the doubled
    // apostrophe and the order of the columns.
    EXPECT_EQ(update.literalText.substr(0, 58), "UPDATE vardel SET callsign='EI2O''B', frequency='7.050', m");
    EXPECT_NE(update.literalText.find("', contacttype='DX contact', category='Police' Where record='42'"),
              std::string::npos);
    EXPECT_EQ(
        update.boundText,
        "UPDATE vardel SET callsign=?, frequency=?, mode=?, readability=?, strength=?, qslsent=?, band=?, "
        "radio=?, antenna=?, name=?, location=?, country=?, time=?, date=?, note=?, contacttype=?, "
        "category=? Where record=?");
    // The record number is bound after the 17 fields, as value 18 at index 17, to match the last
    // question mark in the Where clause.
    ASSERT_EQ(update.values.size(), 18u);
    EXPECT_EQ(std::get<std::string>(update.values[17]), "42");
}

TEST(ContactSave, InsertKeepsEveryTextAndGivesTheAssignedRecordNumber) {
    LogFixture log;
    ContactRecord typed = typedContact();
    // A long note with a line break, quotes and markup characters shows that nothing is cut,
    // escaped or normalised on its way into the file.
    typed[F::Note] = std::string(20000, 'x') + "\r\n'&<>\"";
    const SaveResult saved = SaveLogEntry(log.db, FormMode::Add, typed, "", log.reporter);
    ASSERT_EQ(saved.outcome, Outcome::Inserted);
    EXPECT_EQ(saved.contact.record, "1");
    EXPECT_EQ(saved.contact[F::Date], "13/03/2012"); // the list shows the date as typed
    EXPECT_EQ(saved.confirmation.title, "New record: 1");
    EXPECT_EQ(saved.confirmation.text,
              "Added EI2O'B to the database.\r\n\r\nYou can now find this record using "
              "the search function to list it, edit it or delete it.");

    // The result of the save and the stored row differ in the date alone: the returned contact
    // keeps the typed form, and the file holds the year first.
    ContactRecord expected = typed;
    expected[F::Date] = "2012-03-13";
    expected.record = "1";
    EXPECT_EQ(storedRow(log, "1"), expected);
    EXPECT_TRUE(log.reporter.reports.empty());
}

TEST(ContactSave, UpdateRewritesOnlyTheEditedContact) {
    LogFixture log;
    const std::string first = log.add({{F::Callsign, "G4ABC"}, {F::Name, "Fred"}});
    // A second contact is needed to prove that the Where clause limits the update; without it, an
    // update of the whole table would go unnoticed.
    const std::string second = log.add({{F::Callsign, "MG4X"}});
    ContactRecord typed = typedContact();
    // Empty time and date must be written as empty texts, and converting the empty date must not
    // turn it into some default day.
    typed[F::Time] = "";
    typed[F::Date] = "";
    const SaveResult saved = SaveLogEntry(log.db, FormMode::Edit, typed, second, log.reporter);
    ASSERT_EQ(saved.outcome, Outcome::Updated);
    EXPECT_EQ(saved.confirmation.title, "Old record: 2");
    EXPECT_EQ(saved.confirmation.text,
              "EI2O'B's edited details have been saved to the database.\r\n\r\nYou can now find this record "
              "using the search function to list it, edit it again or delete it.");
    EXPECT_EQ(storedRow(log, second)[F::Name], "Seán O'Brien");
    EXPECT_EQ(storedRow(log, second)[F::Date], "");
    EXPECT_EQ(storedRow(log, first)[F::Name], "Fred");
}

TEST(ContactSave, EmptyCallsignWritesNothing) {
    LogFixture log;
    ContactRecord typed = typedContact();
    typed[F::Callsign] = "";
    EXPECT_EQ(SaveLogEntry(log.db, FormMode::Add, typed, "", log.reporter).outcome, Outcome::EmptyCallsign);
    // MAX over an empty table still returns one row, holding NULL, which reads as an empty text.
    // An empty result therefore proves that no row was written.
    EXPECT_EQ(log.db.lastRowText("SELECT MAX(record) FROM vardel"), "");
    const Requester bad = BadEntryRequester("PA3XYZ");
    EXPECT_EQ(bad.title, "This is a bad log entry.");
    EXPECT_EQ(bad.text,
              "Nothing to save PA3XYZ\r\n\r\nThere is no point saving this record as the callsign "
              "area is empty.\r\n\r\n Either enter a callsign in the callsign field or exit this form.");
}

TEST(ContactSave, AFailedWriteIsReportedUnderTheFormsCommand) {
    LogFixture log;
    const std::string record = log.add({{F::Callsign, "G4ABC"}});
    LogbookOn on(log.db, &log.reporter);
    // query_only makes SQLite refuse every write on this connection while reads still work, so the
    // save fails at the statement itself and not earlier.
    ASSERT_TRUE(ConnectionOf(on.logbook).execute("PRAGMA query_only = 1"));
    for (const FormMode mode : {FormMode::Add, FormMode::Duplicate, FormMode::Edit}) {
        // The reports are cleared for each form mode, so the count of one below belongs to this
        // save alone.
        log.reporter.reports.clear();
        EXPECT_EQ(SaveLogEntry(on.logbook, mode, typedContact(), record).outcome, Outcome::Failed);
        ASSERT_EQ(log.reporter.errors().size(), 1u);
        EXPECT_EQ(log.reporter.errors()[0].module, formMode(mode).module);
        EXPECT_NE(log.reporter.errors()[0].message.find("readonly"), std::string::npos);
    }
    EXPECT_EQ(storedRow(log, record)[F::Callsign], "G4ABC");
}

TEST(ContactSave, EditingAContactDeletedMeanwhileIsReportedNotConfirmed) {
    LogFixture log;
    const std::string record = log.add({{F::Callsign, "G4ABC"}});
    // An UPDATE that matches no row is no error for SQLite, so the save has to notice that nothing
    // was changed; otherwise it would confirm an edit that is stored nowhere.
    ASSERT_TRUE(log.db.execute("DELETE FROM vardel"));
    EXPECT_EQ(SaveLogEntry(log.db, FormMode::Edit, typedContact(), record, log.reporter).outcome,
              Outcome::EditedRecordGone);
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].module, "EditLogEntry");
}

TEST(ContactSave, RecordNumbersComeFromTheDatabase) {
    LogFixture log;
    EXPECT_EQ(NextRecordNumber(log.db, log.reporter), "1");
    log.add({{F::Callsign, "A"}});
    log.add({{F::Callsign, "B"}});
    const std::string third = log.add({{F::Callsign, "C"}});
    EXPECT_EQ(third, "3");
    ASSERT_TRUE(log.db.execute("DELETE FROM vardel WHERE record=?", {third}));
    // The form shows the highest remaining number plus 1; numbers are never reused, so the insert
    // gets a higher one.
    EXPECT_EQ(NextRecordNumber(log.db, log.reporter), "3");
    // With records 1 and 2 left, the form shows 2 + 1 = 3, but number 3 was already given out once
    // and the insert gets 4. Code that needs the real number must take it from the save result.
    const SaveResult saved = SaveLogEntry(log.db, FormMode::Add, typedContact(), "", log.reporter);
    EXPECT_EQ(saved.contact.record, "4");
    EXPECT_TRUE(log.reporter.errors().empty());

    // A number that cannot be read is reported and the form shows 1.
    LogbookOn on(log.db, &log.reporter);
    ASSERT_TRUE(ConnectionOf(on.logbook).execute("DROP TABLE vardel"));
    EXPECT_EQ(on.logbook.nextRecordNumber(), "1");
    // The check for no errors stands before the table is dropped, so what is found here comes from
    // the failed read alone.
    ASSERT_FALSE(log.reporter.errors().empty());
    EXPECT_EQ(log.reporter.errors().back().module, "LastRecord");
}

TEST(ContactSave, LoadingReadsTheStoredTextsAndReportsAFailure) {
    LogFixture log;
    const std::string record =
        log.add({{F::Callsign, "G4ABC"}, {F::Name, "O''Neil"}, {F::QslSent, "7"}, {F::Date, "2010-12-25"}});
    const auto row = LoadStoredContact(log.db, record, "EditLogEntry", log.reporter);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->record, record);
    const FormValues form = FormFromStoredContact(*row);
    EXPECT_EQ(form.name, "O'Neil");
    EXPECT_TRUE(form.qslSent);
    EXPECT_EQ(form.date, (CalendarDate{2010, 12, 25}));
    EXPECT_FALSE(form.time);

    // A record that doesn't exist is an ordinary empty result without a report. A query that fails
    // also gives an empty result but is reported, so the reporter is what tells the two apart.
    EXPECT_FALSE(LoadStoredContact(log.db, "99", "EditLogEntry", log.reporter));
    EXPECT_TRUE(log.reporter.errors().empty());
    LogbookOn on(log.db, &log.reporter);
    ASSERT_TRUE(ConnectionOf(on.logbook).execute("DROP TABLE vardel"));
    EXPECT_FALSE(on.logbook.loadContact(record, "DuplicateLogEntry"));
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].module, "DuplicateLogEntry");
    // The report must repeat the connection's last error, so nothing else may run on that
    // connection between the load and this comparison.
    EXPECT_EQ(log.reporter.errors()[0].message, ConnectionOf(on.logbook).lastError());
}

TEST(ContactLookup, TakesTheEarliestExactMatchOnly) {
    LogFixture log;
    // This contact comes first but differs in case, so it must be passed over; of the two exact
    // matches that follow, the earlier one wins.
    log.add({{F::Callsign, "g4abc"}, {F::Name, "lower"}});
    log.add({{F::Callsign, "G4ABC"},
             {F::Name, "Fred"},
             {F::Location, "Leeds"},
             {F::Country, "United Kingdom"},
             {F::Category, "Police"},
             {F::Mode, "CW"}});
    log.add({{F::Callsign, "G4ABC"}, {F::Name, "Later"}});
    log.add({{F::Callsign, "EI2O'B"}, {F::Name, "Seán O'Brien"}, {F::Location, "Łódź"}});

    // The temporary logbook lives until the end of the whole expression, so it is still there
    // while the lookup runs and the results are compared.
    EXPECT_EQ(LookupCallSign(LogbookOn(log.db).log(), "G4ABC", log.reporter),
              (LookupResult{"Fred", "Leeds", "United Kingdom", "Police"}));
    EXPECT_EQ(LookupCallSign(LogbookOn(log.db).log(), "EI2O'B", log.reporter),
              (LookupResult{"Seán O'Brien", "Łódź", "", ""}));
    EXPECT_FALSE(LookupCallSign(LogbookOn(log.db).log(), "G4AB", log.reporter));
    // The callsign is compared as a value and not as a pattern, so "%" matches no other text, just
    // as "G4AB" doesn't find a longer callsign.
    EXPECT_FALSE(LookupCallSign(LogbookOn(log.db).log(), "G4ABC%", log.reporter));
    EXPECT_TRUE(log.reporter.reports.empty());

    // This logbook is given no reporter of its own, so the error must reach the one passed to the
    // lookup.
    LogbookOn on(log.db);
    ASSERT_TRUE(ConnectionOf(on.logbook).execute("DROP TABLE vardel"));
    EXPECT_FALSE(LookupCallSign(on.logbook, "G4ABC", log.reporter));
    EXPECT_EQ(log.reporter.errors(),
              (std::vector<Report>{{StatusKind::Error, "LookupCallSign",
                                    "Could not retrieve Vardel(c) v5.00 callsign details "
                                    "from the database."}}));
}
