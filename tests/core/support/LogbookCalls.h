/*
 * Lets a test that holds a Database make single calls the way the program does, through a Logbook.
 * Each helper builds a LogbookFor, which finds the Logbook registered for that connection or opens
 * a temporary one on the same file, and forwards one call to it. A temporary Logbook is gone when
 * the helper returns, so what one call leaves for the next has to be in the file or in the objects
 * the caller passes in. SaveLogEntry does more: it rebuilds the two forms that an edit compares.
 */
#pragma once

#include "core/base/TextHelpers.h"
#include "core/contacts/FormValues.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/Preferences.h"
#include "support/StorageAccess.h"

#include <optional>
#include <string>
#include <string_view>

// One read or write of a test's log made as the program makes it: through a Logbook of its own
// on the same file, as a window's call would go. A closed connection gives a Logbook with no log.
namespace vardel::testing {

// The connection of a LogbookOn reaches that Logbook; any other connection a Logbook of its own.
struct LogbookFor {
    // The lookup goes by the address of the Database object, so a second Database on the same file
    // does not find the first one's Logbook.
    LogbookFor(Database& db, Reporter& reporter) {
        const auto known = LogbooksByConnection().find(&db);
        if (known != LogbooksByConnection().end()) {
            // The Logbook found is borrowed, and `m_own` stays empty. The `reporter` passed in is
            // not used on this path.
            logbook = known->second;
            return;
        }
        m_own.emplace(reporter);
        logbook = &*m_own;
        // With a closed connection the Logbook is still made but no log is opened, so the helper's
        // call reaches a Logbook without a log instead of a null pointer.
        if (db.isOpen()) {
            logbook->openDefault(FileOf(db));
        }
    }
    // Points either into `m_own` or at a Logbook owned elsewhere. In the first case it is valid
    // only while this object lives and stays in place, so don't keep it beyond the helper's call.
    Logbook* logbook = nullptr;

private:
    std::optional<Logbook> m_own;
};

inline void ReadProgramOptions(Database& db, ProgramOptions& options, Reporter& reporter) {
    // The temporary LogbookFor lives until the end of the full expression, long enough for the
    // call made through its pointer. The other one-line helpers rely on this too.
    LogbookFor(db, reporter).logbook->readOptions(options);
}

inline ToggleOutcome ToggleOption(Database& db, ProgramOptions& options, const OptionToggle& toggle,
                                  Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->toggleOption(options, toggle);
}

inline std::optional<OperatorIdentity> FetchInfobar(Database& db, Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->operatorIdentity();
}

inline bool SaveOperatorCallsign(Database& db, std::string_view callsign, Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->saveOperatorCallsign(callsign);
}

inline bool SaveOperatorLocation(Database& db, std::string_view location, Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->saveOperatorLocation(location);
}

inline void SaveRememberedSearch(Database& db, int fieldIndex, int typeIndex, const std::string& text) {
    // This reporter is local and dropped on return, so a test can't see what a temporary Logbook
    // reported; the helper returns nothing either.
    RecordingReporter reporter;
    LogbookFor(db, reporter).logbook->saveRememberedSearch(fieldIndex, typeIndex, text);
}

inline void ReadListIconSetup(Database& db, ColumnWidths& widths, Reporter& reporter) {
    LogbookFor(db, reporter).logbook->readColumnWidths(widths);
}

inline bool SaveColumnWidths(Database& db, const ColumnWidths& widths, Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->saveColumnWidths(widths);
}

inline void LoadShortcutTable(Database& db, ShortcutTable& table) {
    RecordingReporter reporter;
    LogbookFor(db, reporter).logbook->readShortcutKeys(table);
}

inline bool SaveKeysList(Database& db, const ShortcutTable& table, Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->saveShortcutKeys(table);
}

inline std::optional<ContactRecord> LoadStoredContact(Database& db, std::string_view record,
                                                      std::string_view module, Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->loadContact(record, module);
}

inline std::string NextRecordNumber(Database& db, Reporter& reporter) {
    return LogbookFor(db, reporter).logbook->nextRecordNumber();
}

inline PreferenceError LoadPreferences(Preferences& preferences, Database& db) {
    RecordingReporter reporter;
    return LogbookFor(db, reporter).logbook->loadPreferences(preferences);
}

inline PreferenceError SetFlag(Preferences& preferences, Database& db, Preference key, bool value) {
    RecordingReporter reporter;
    // The span below only views this setting, so it needs to be a named local that outlives the
    // call. The span's length of 1 makes it a batch of a single preference.
    const PreferenceSetting setting = FlagSetting(key, value);
    return LogbookFor(db, reporter).logbook->storePreferences(preferences, std::span(&setting, 1));
}

inline PreferenceError SetText(Preferences& preferences, Database& db, Preference key, std::string value) {
    RecordingReporter reporter;
    const PreferenceSetting setting{key, std::move(value)};
    return LogbookFor(db, reporter).logbook->storePreferences(preferences, std::span(&setting, 1));
}

// A form's save as the program makes it: an edit shows what the log holds and saves `typed`
// (texts as typed, the date as shown) over it.
inline SaveResult SaveLogEntry(Logbook& logbook, FormMode mode, const ContactRecord& typed,
                               std::string_view editedRecord) {
    // Every mode but Edit is an add, and `editedRecord` is then ignored.
    if (mode != FormMode::Edit) {
        return logbook.add(logbook.logId(), mode, typed).result;
    }
    StorageError unread;
    // What the form showed is read straight from storage. If the record can't be read, `unread` is
    // not looked at and an empty contact stands in as the shown form.
    const ContactRecord shown = logbook.storage().readContact(editedRecord, unread).value_or(ContactRecord{});
    ContactRecord typedStored = typed;
    // FormFromStoredContact expects a contact in stored form, while `typed` has its date as shown.
    // Without this conversion the two forms would hold the date in different notations, and an
    // untouched date could pass for a change.
    typedStored[ContactField::Date] = ToStoredDate(typed[ContactField::Date]);
    return logbook
        .edit(logbook.logId(), editedRecord, FormFromStoredContact(shown), FormFromStoredContact(typedStored))
        .result;
}

inline SaveResult SaveLogEntry(Database& db, FormMode mode, const ContactRecord& typed,
                               std::string_view editedRecord, Reporter& reporter) {
    // Named rather than temporary, because the save makes several calls that must all reach the
    // same Logbook.
    LogbookFor on(db, reporter);
    return SaveLogEntry(*on.logbook, mode, typed, editedRecord);
}

} // namespace vardel::testing
