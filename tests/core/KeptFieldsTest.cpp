// Every field of an imported ADIF record is kept with its contact and written back by the ADIF 3
// export: fixtures in the shapes other loggers write (confirmations, grids, contest exchanges,
// other programs' and user-defined fields), imported, exported, read again and compared field by
// field; edits, deletes and memory follow the file.
#include "core/interchange/AdiReader.h"
#include "core/interchange/Adif3Export.h"
#include "core/interchange/AdifImport.h"
#include "core/interchange/AdxReader.h"
#include "core/interchange/ExportRun.h"
#include "core/logbook/Logbook.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/store/AdifFields.h"

#include "InterchangeTestLog.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <thread>

using namespace vardel;
using namespace vardel::testing;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VARDEL_CORE_TEST_DIR) / "fixtures" / "adif";

using Fields = std::map<std::string, std::string>;

// The records of an ADI or ADX file as name -> value, an _INTL field under its plain name where
// the record has no plain one (ADX carries text outside ASCII there).
std::vector<Fields> readRecords(const std::string& fileName, ImportFormat format,
                                AdifFileNotes* notes = nullptr) {
    std::vector<Fields> records;
    // The reader calls this for each record it completes. It writes into the local list by
    // reference, so the reader must not be fed after this function has returned.
    auto sink = [&records](const AdifRecord& record) {
        EXPECT_EQ(record.problem, "");
        Fields fields;
        for (const AdifField& field : record.fields()) {
            // emplace keeps the first value when a name comes twice, the same choice the import
            // makes for a repeated field.
            fields.emplace(field.name, field.value);
        }
        // A second pass, so that every plain field is already in the map whatever the order in the
        // record. NAME_INTL loses its last five characters and becomes NAME; when NAME is there
        // already, emplace does nothing and both entries stay.
        for (const AdifField& field : record.fields()) {
            if (field.name.ends_with("_INTL")) {
                const std::string plain = field.name.substr(0, field.name.size() - 5);
                if (fields.emplace(plain, field.value).second) {
                    fields.erase(field.name);
                }
            }
        }
        records.push_back(std::move(fields));
    };
    std::unique_ptr<AdifReader> reader;
    if (format == ImportFormat::Adx) {
        reader = std::make_unique<AdxReader>(sink);
    } else {
        reader = std::make_unique<AdiReader>(sink);
    }
    // The whole file goes in as one piece. The notes are fetched only after finish, when the
    // reader has seen the end of the input.
    reader->feed(readBytes(fileName));
    reader->finish();
    if (notes != nullptr) {
        *notes = reader->notes();
    }
    return records;
}

// What one import came to, with the text of its report file so that a failing test can show it.
struct Imported {
    long long imported = 0;
    long long skipped = 0;
    std::string report;
};

// Runs an ADIF import to its end in one call. The default limit is 256 MiB, far above the size of
// these fixtures; a caller passes 0 to force the other way of staging.
Imported importFile(Database& db, const std::string& fileName, const TempFolder& folder,
                    std::size_t memoryStageBytes = std::size_t{256} << 20) {
    RecordingReporter reporter;
    ImportOptions options{false, folder.path().string() + "/", memoryStageBytes};
    LogbookOn on(db, &reporter);
    ImportStart start = StartImport(on.logbook.importTarget(), nullptr, fileName, options, reporter);
    EXPECT_EQ(start.outcome, ImportOutcome::Imported) << fileName;
    Imported result;
    // Without a run there is nothing to step. Returning zero counts lets the caller's own checks
    // fail in place of a null pointer being followed.
    if (!start.run) {
        return result;
    }
    // A cast to a reference throws std::bad_cast if the file was taken for another format and
    // given another kind of job.
    auto& job = dynamic_cast<AdifImportJob&>(*start.run);
    job.runToEnd();
    result.imported = job.importedCount();
    result.skipped = job.skippedCount();
    // Read last, once the job has run through, so that the report is whole.
    result.report = readBytes(job.reportFile());
    return result;
}

// The fixed order by record and name lets two logs be compared as plain lists. Declarations of
// user-defined fields sit in the same table under record -1 and therefore come first.
std::vector<std::string> keptRows(Database& db) {
    std::vector<std::string> rows;
    Statement row = db.query("SELECT record, name, value FROM vardel_fields ORDER BY record, name");
    while (row.next()) {
        rows.push_back(row.text(0) + " " + row.text(1) + "=" + row.text(2));
    }
    return rows;
}

// A record's fields that are not the same in both, for a readable failure.
std::string difference(const Fields& expected, const Fields& actual) {
    std::string text;
    // The first pass finds what is missing or altered, the second only what was added, so that no
    // field is named twice.
    for (const auto& [name, value] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            text += "  missing " + name + "=" + value + "\n";
        } else if (found->second != value) {
            text += "  " + name + ": \"" + value + "\" became \"" + found->second + "\"\n";
        }
    }
    for (const auto& [name, value] : actual) {
        if (!expected.contains(name)) {
            text += "  added " + name + "=" + value + "\n";
        }
    }
    return text;
}

// Rebuilds a contact from memory, for the form functions that take a ContactRecord. The index is
// cast to ContactField, so the order of the enum has to stay the order of the texts.
ContactRecord storedContact(const ContactStore& store, ContactStore::Slot slot) {
    ContactRecord contact;
    for (std::size_t i = 0; i < contact.texts.size(); ++i) {
        contact.texts[i] = store.value(slot, static_cast<ContactField>(i));
    }
    contact.record = store.recordText(slot);
    return contact;
}

// Counts in the database itself and not in memory, so that the two can be checked against each
// other.
std::size_t keptRowsOf(Database& db, std::int64_t record) {
    std::vector<KeptField> fields;
    EXPECT_TRUE(ReadKeptFields(db, record, fields));
    return fields.size();
}

} // namespace

// Goes full circle: file, log, exported file, second log. The fields are compared after the first
// export and the tables after the second import, so a loss on either leg is seen.
TEST(KeptFields, AnImportedFileIsWrittenBackFieldByFieldAndReadBackIntoTheSameLog) {
    struct Case {
        std::string file;
        ImportFormat format;
        std::size_t memoryStageBytes;
    };
    const Case cases[] = {
        {"kept-fields.adi", ImportFormat::Adi, std::size_t{256} << 20},
        {"kept-fields.adi", ImportFormat::Adi, 0}, // every contact staged in the temporary table
        {"kept-fields.adx", ImportFormat::Adx, std::size_t{256} << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " staged in " + (c.memoryStageBytes == 0 ? "a table" : "memory"));
        TempFolder folder;
        const std::string source = (kFixtures / c.file).string();
        AdifFileNotes sourceNotes;
        // Read by the reader alone, with no log between, which gives the yardstick for what the
        // export has to bring back.
        const std::vector<Fields> original = readRecords(source, c.format, &sourceNotes);
        Database db = openTestLog(folder.file("log.db"));
        const Imported result = importFile(db, source, folder, c.memoryStageBytes);
        // Every record of the source must go in, otherwise the comparison by position further down
        // would set unrelated records side by side.
        ASSERT_EQ(result.imported, static_cast<long long>(original.size())) << result.report;

        std::vector<UserDefinedField> declared;
        ASSERT_TRUE(LoadUserDefinedFields(db, declared));
        EXPECT_EQ(declared.size(), sourceNotes.userDefined.size());

        // Both formats are written from the same log, whichever format it was filled from, so an
        // ADX source must survive as ADI and the other way round.
        for (const Adif3Format format : {Adif3Format::Adi, Adif3Format::Adx}) {
            const bool adx = format == Adif3Format::Adx;
            RecordingReporter reporter;
            const ExportResult written =
                ExportAdif3(LogbookOn(db).log(), folder.file("out"), format, "20261218 033000", reporter);
            ASSERT_EQ(written.outcome, ExportOutcome::Written);
            AdifFileNotes notes;
            // The name comes from the result because the export adds the extension to the name it
            // was given.
            const std::vector<Fields> exported =
                readRecords(written.fileName, adx ? ImportFormat::Adx : ImportFormat::Adi, &notes);
            ASSERT_EQ(exported.size(), original.size());
            for (std::size_t i = 0; i < original.size(); ++i) {
                // Compared by position, so the export must also keep the order of the source file.
                // The difference is listed by field since two whole maps are hard to read.
                EXPECT_EQ(exported[i], original[i]) << "record " << i + 1 << (adx ? " (ADX)\n" : " (ADI)\n")
                                                    << difference(original[i], exported[i]);
            }
            // The count was checked against the source above; this compares the declarations
            // themselves with those stored in the log.
            EXPECT_EQ(notes.userDefined, declared);
            EXPECT_EQ(notes.characterCountedFields, 0);

            // Each format gets a database file of its own, because both turns of the loop share
            // one folder.
            Database again = openTestLog(folder.file(adx ? "adx.db" : "adi.db"));
            const Imported back = importFile(again, written.fileName, folder);
            EXPECT_EQ(back.imported, result.imported);
            // The dump includes the record numbers, so the second log must number its contacts as
            // the first did.
            EXPECT_EQ(dumpContacts(again), dumpContacts(db));
            EXPECT_EQ(keptRows(again), keptRows(db));
        }
    }
}

TEST(KeptFields, TheAdif3ExportWritesWhatOtherProgramsExpect) {
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    // Nearly every text is filled here to show each conversion; the second contact leaves most of
    // them empty to show what the export omits.
    addContact(db, {"XX1AB", "14.080", "FT4", "5", "9", "1", "20 Metres", "", "", "\xC5\x81ukasz", "Oslo",
                    "Norway", "14:32", "2009-07-04", "a\nb", "Unknown other", "Amateur"});
    addContact(db, {"XX2CD", "", "USB", "", "", "0", "", "", "", "", "", "", "25:00", "", "", "DX contact",
                    "Amateur"});
    RecordingReporter reporter;
    const ExportResult adi =
        ExportAdif3(LogbookOn(db).log(), folder.file("log"), Adif3Format::Adi, "20261218 033000", reporter);
    ASSERT_EQ(adi.outcome, ExportOutcome::Written);
    EXPECT_EQ(adi.fileName, folder.file("log.adi"));
    const std::string text = readBytes(adi.fileName);
    // The number in a tag is the length of its value: 3.1.4 has 5 characters and the timestamp,
    // with its space, has 15.
    EXPECT_NE(text.find("<ADIF_VER:5>3.1.4 <PROGRAMID:6>Vardel <PROGRAMVERSION:4>5.00 "
                        "<CREATED_TIMESTAMP:15>20261218 033000 <EOH>"),
              std::string::npos)
        << text;
    const std::vector<Fields> records = readRecords(adi.fileName, ImportFormat::Adi);
    ASSERT_EQ(records.size(), 2u);
    // The stored texts change shape on the way out: FT4 becomes a submode of MFSK, readability 5
    // and strength 9 join to 59, the sent flag 1 becomes Y, 20 Metres becomes 20m, 14:32 becomes
    // 1432 and the date loses its dashes. The contact type and category of this contact are not
    // written.
    const Fields first = {{"CALL", "XX1AB"},     {"FREQ", "14.080"},        {"MODE", "MFSK"},
                          {"SUBMODE", "FT4"},    {"RST_RCVD", "59"},        {"QSL_SENT", "Y"},
                          {"BAND", "20m"},       {"NAME", "\xC5\x81ukasz"}, {"QTH", "Oslo"},
                          {"COUNTRY", "Norway"}, {"TIME_ON", "1432"},       {"QSO_DATE", "20090704"},
                          {"NOTES", "a\r\nb"}};
    EXPECT_EQ(records[0], first) << difference(first, records[0]);
    // A time that is not one is left out; the contact type differs from the preset and is written.
    const Fields second = {
        {"CALL", "XX2CD"}, {"MODE", "SSB"}, {"SUBMODE", "USB"}, {"APP_VARDEL_CONTACTTYPE", "DX contact"}};
    EXPECT_EQ(records[1], second) << difference(second, records[1]);
    // The name's two-byte letter counts two.
    EXPECT_NE(text.find("<NAME:7>\xC5\x81ukasz"), std::string::npos);

    const ExportResult adx =
        ExportAdif3(LogbookOn(db).log(), folder.file("log"), Adif3Format::Adx, "20261218 033000", reporter);
    const std::string xml = readBytes(adx.fileName);
    // Text outside ASCII goes into the _INTL element in ADX, while the ADI file above holds it
    // under plain NAME.
    EXPECT_NE(xml.find("<NAME_INTL>\xC5\x81ukasz</NAME_INTL>"), std::string::npos) << xml;
    // The carriage return is written as a character reference because an XML parser turns a
    // literal CR LF into a single LF, which would change the note on reading it back.
    EXPECT_NE(xml.find("<NOTES>a&#13;\nb</NOTES>"), std::string::npos) << xml;
}

TEST(KeptFields, EditsAndDeletesReachTheKeptFieldsAndMemoryFollowsTheFile) {
    TempFolder folder;
    RecordingReporter reporter;
    Logbook logbook(reporter, 0);
    // An empty result means that the log was opened.
    ASSERT_FALSE(logbook.openDefault(folder.file("log.db")).has_value());
    ImportOptions options{false, folder.path().string() + "/"};
    ImportStart start = logbook.startImport((kFixtures / "kept-fields.adi").string(), options);
    ASSERT_TRUE(start.run);
    // Each step does part of the work and returns true while more is left, so the body stays
    // empty.
    while (logbook.importStep(*start.run)) {
    }
    logbook.endImport(std::move(start.run));

    const ContactStore& store = logbook.contacts();
    ASSERT_EQ(store.size(), 3u);
    // A slot is a place in memory and not a record number. It is looked up from the record here,
    // and again after the log has been reread.
    const ContactStore::Slot first = store.slotOfRecord(std::int64_t{1});
    // Asks the store anew at every call, so the same lambda shows the state before and after the
    // edit.
    const auto value = [&](std::string_view name) { return AdifFieldValue(store, first, name); };
    EXPECT_EQ(value("GRIDSQUARE"), "JO62qm");
    EXPECT_EQ(value("DXCC"), "269");
    EXPECT_EQ(value("BAND"), "20M"); // as the file wrote it
    EXPECT_EQ(value("CALL"), "xx1abc");
    EXPECT_EQ(value("MODE"), "MFSK"); // from the column: the file's own spelling matched it
    // A field the contact does not have gives no value at all, which is different from an empty
    // text.
    EXPECT_EQ(value("QSL_SENT"), std::nullopt);

    // The band edited: the file's "20M" no longer stands for it; the grid stays.
    const FormValues shown = FormFromStoredContact(storedContact(store, first));
    // The edit is given both what the form showed and what was typed, so only the band counts as
    // changed.
    FormValues typed = shown;
    typed.band = "40 Metres";
    ASSERT_EQ(logbook.edit(logbook.logId(), "1", shown, typed).result.outcome, SaveResult::Outcome::Updated);
    // With the file's spelling out of use, the value is now made from the column: 40 Metres gives
    // 40m.
    EXPECT_EQ(value("BAND"), "40m");
    EXPECT_EQ(value("GRIDSQUARE"), "JO62qm");

    // Read afresh from the file, memory holds the same.
    ASSERT_FALSE(logbook.reopenDefault().has_value());
    const ContactStore::Slot reread = store.slotOfRecord(std::int64_t{1});
    EXPECT_EQ(AdifFieldValue(store, reread, "BAND"), "40m");
    EXPECT_EQ(AdifFieldValue(store, reread, "APP_SOMELOG_ID"), "42");
    // Memory and table must agree on the number of kept fields, so the edit left no row behind in
    // either.
    EXPECT_EQ(store.keptCount(reread), keptRowsOf(ConnectionOf(logbook), 1));

    ASSERT_TRUE(logbook.remove("1"));
    // Rows left behind in the table would have no contact to belong to, so the removal has to
    // clear them together with the contact.
    EXPECT_EQ(keptRowsOf(ConnectionOf(logbook), 1), 0u);
    EXPECT_EQ(store.slotOfRecord(std::int64_t{1}), ContactStore::kNoSlot);
}

TEST(KeptFields, WhatWasLeftOutOfAnImportedRecordIsReportedWithItsPosition) {
    TempFolder folder;
    const std::string file = folder.file("bad.adi");
    // The header line is 49 bytes long with its line feed, so the first record starts at offset 49
    // counted from zero, the position the report names.
    writeBytes(file, "Header <USERDEF1:3:N>EPC <USERDEF2:3:S>EPC <EOH>\n"
                     "<CALL:4>XX1A <GRIDSQUARE:4>JO62 <GRIDSQUARE:4>JO99 <MY-FIELD:2>ab <EPC:1>7 <EOR>\n"
                     "<CALL:4>XX2B <GRIDSQUARE:4>IO91 <EOR>\n");
    Database db = openTestLog(folder.file("log.db"));
    const Imported result = importFile(db, file, folder);
    // A field that cannot be kept does not cost the contact: both records go in and none counts as
    // skipped.
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.skipped, 0);
    for (const std::string_view expected : {
             "Header: the user-defined field EPC is declared again as \"S\"; its first declaration (\"N\") "
             "is kept.\n",
             "Record 1 at byte 49 (kept): the field GRIDSQUARE appears more than once; its first value is "
             "kept\n",
             "Record 1 at byte 49 (kept): the tag <MY-FIELD:2> was left out",
         }) {
        // Searched for and not compared whole, so the report may hold other lines around these.
        EXPECT_NE(result.report.find(expected), std::string::npos) << expected << "\n" << result.report;
    }
    // EPC stands twice: under -1 as the declaration with its type N, and under record 1 with its
    // value 7. JO99 and MY-FIELD have left no row.
    EXPECT_EQ(keptRows(db),
              (std::vector<std::string>{"-1 EPC=N", "1 EPC=7", "1 GRIDSQUARE=JO62", "2 GRIDSQUARE=IO91"}));
}

// The export read a contact at a time on one thread and written on another writes the bytes the
// whole read writes, kept fields included, in every format.
TEST(KeptFields, AnExportReadInSlicesWritesWhatTheWholeReadWrites) {
    TempFolder folder;
    Database db = openTestLog(folder.file("log.db"));
    // More than one contact is needed, or reading one at a time would be the same as reading
    // everything at once.
    ASSERT_GT(importFile(db, (kFixtures / "kept-fields.adi").string(), folder).imported, 1);
    LogbookOn on(db);
    for (const auto& [pattern, extension] :
         {std::pair{kExportPatternXml, ".xml"}, std::pair{kExportPatternAdif, ".Adif"},
          std::pair{kExportPatternAdif3, ".adi"}, std::pair{kExportPatternAdx, ".adx"}}) {
        SCOPED_TRACE(extension);
        RecordingReporter reporter;
        const ExportResult whole =
            ExportLogEntries(on.log(), {folder.file("whole"), pattern, "20261218 033000"}, reporter);
        ASSERT_EQ(whole.outcome, ExportOutcome::Written);

        // Pattern and timestamp equal those of the whole export, since a timestamp written into
        // the file would otherwise make the bytes differ. Only the file name is another.
        std::unique_ptr<ExportRun> run =
            ExportRun::start(on.log(), {folder.file("slices"), pattern, "20261218 033000"}, reporter);
        ASSERT_NE(run, nullptr);
        // From here to the join no fatal assertion may return early, because destroying a thread
        // that was not joined ends the program.
        std::thread writer([&run] { run->write(); });
        // Reads one contact per call on this thread while the other writes, until read returns
        // false.
        while (run->read(1)) {
        }
        // The run is shared by both threads, so finish is called only when the writer has left it.
        writer.join();
        const ExportResult sliced = run->finish(reporter);
        EXPECT_EQ(sliced.outcome, ExportOutcome::Written);
        EXPECT_EQ(sliced.contacts, whole.contacts);
        EXPECT_EQ(readBytes(sliced.fileName), readBytes(whole.fileName));
        EXPECT_EQ(sliced.fileName, folder.file(std::string("slices") + extension));
    }
}
