#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/storage/sqlite/Database.h"
#include "core/store/Requester.h"

namespace vardel {

class Reporter;

inline constexpr std::string_view kDatabaseVersion = "v5.00";

struct TableDefinition {
    std::string_view name;
    std::string_view createStatement; // stored by SQLite exactly as sent
};

inline constexpr std::array<TableDefinition, 6> kTables = {{
    {"version",
     "CREATE TABLE IF NOT EXISTS version(revision TEXT, record INTEGER PRIMARY KEY AUTOINCREMENT)"},
    {"vardel", "CREATE TABLE IF NOT EXISTS vardel(callsign TEXT, frequency TEXT, mode TEXT, readability "
               "TEXT, strength TEXT, "
               "qslsent TEXT, band TEXT, radio TEXT, antenna TEXT, name TEXT, location TEXT, country TEXT, "
               "time TEXT, date "
               "TEXT, note TEXT, contacttype TEXT, category TEXT, record INTEGER PRIMARY KEY AUTOINCREMENT)"},
    {"userdata",
     "CREATE TABLE IF NOT EXISTS userdata(callsign TEXT, location TEXT, record INTEGER PRIMARY KEY "
     "AUTOINCREMENT)"},
    {"settings",
     "CREATE TABLE IF NOT EXISTS settings(formfade TEXT, messagesave TEXT, screensnap TEXT, titletime TEXT, "
     "tooltips "
     "TEXT, lastfield TEXT, lasttype TEXT, lastsearch TEXT, record INTEGER PRIMARY KEY AUTOINCREMENT)"},
    {"columns", "CREATE TABLE IF NOT EXISTS columns(callsign TEXT, frequency TEXT, mode TEXT, readability "
                "TEXT, strength TEXT, "
                "qslsent TEXT, band TEXT, radio TEXT, antenna TEXT, name TEXT, location TEXT, time TEXT, "
                "date TEXT, note TEXT, "
                "contacttype TEXT, category TEXT, record INTEGER PRIMARY KEY AUTOINCREMENT)"},
    {"keyboard",
     "CREATE TABLE IF NOT EXISTS keyboard(backupdatabase TEXT, opendatabase TEXT, reopendatabase TEXT, "
     "exitvardel "
     "TEXT, addentry TEXT, addmanyentries TEXT, copyentries TEXT, deleteentry TEXT, duplicateentry TEXT, "
     "editentry "
     "TEXT, exportentries TEXT, importentries TEXT, exportqslentry TEXT, printentries TEXT, tagentries TEXT, "
     "expandcolumns TEXT, formfade TEXT, messagesave TEXT, screensnap TEXT, titletime TEXT, tooltips TEXT, "
     "aboutvardel TEXT, helpwanted TEXT, shortcuts TEXT, quickinfo TEXT, record INTEGER PRIMARY KEY "
     "AUTOINCREMENT)"},
}};

// Settings added later are rows of name and value here, so the six tables keep their columns.
// Older logs get the table when they are opened.
inline constexpr TableDefinition kPreferencesTable = {
    "preferences", "CREATE TABLE IF NOT EXISTS preferences(name TEXT PRIMARY KEY, value TEXT)"};
inline constexpr std::string_view kPreferencesSelect = "SELECT name, value FROM preferences";
inline constexpr std::string_view kPreferencesUpsert =
    "INSERT INTO preferences(name, value) VALUES(?, ?) ON CONFLICT(name) DO UPDATE SET value=excluded.value";

// "UPDATE table SET a=?, b=? WHERE record='1'": writes the one row of a settings-like table, a '?'
// for each column's value in the order given.
std::string RecordOneUpdate(std::string_view table, std::span<const std::string_view> columns);
inline std::string RecordOneUpdate(std::string_view table, std::initializer_list<std::string_view> columns) {
    return RecordOneUpdate(table, std::span(columns.begin(), columns.size()));
}

struct OpenDatabaseResult {
    Database database;                // open when it worked
    std::optional<Requester> failure; // the requester to show when it did not
    bool fileAccessible = true;       // false: the plain-file open failed, keep the old connection
};

// Opens the log at path, creating it when missing, brings its six tables and the preferences
// table up to date and seeds the empty single-row tables. Errors of single statements are reported, not
// shown.
OpenDatabaseResult OpenDatabase(const std::string& path, Reporter& reporter);

// Runs a query and returns column 0 of its last row (empty when there is none). A failing
// query is reported as an error under "CountRecords".
std::string CountRecords(Database& db, std::string_view query, Reporter& reporter);

} // namespace vardel
