#pragma once

#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/store/ContactRecord.h"

#include "support/RecordingReporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace vardel::testing {

// A log file with the program's schema and seed rows, and helpers to fill and read it.
inline Database openTestLog(const std::string& path) {
    RecordingReporter reporter;
    OpenDatabaseResult opened = OpenDatabase(path, reporter);
    EXPECT_TRUE(opened.database.isOpen());
    return std::move(opened.database);
}

// The seventeen texts in table order; missing ones are empty.
inline void addContact(Database& db, std::vector<std::string> texts) {
    texts.resize(kContactTextCount);
    SqlValues values(texts.begin(), texts.end());
    ASSERT_TRUE(
        db.execute("INSERT INTO vardel (callsign, frequency, mode, readability, strength, qslsent, band, "
                   "radio, antenna, name, location, country, time, date, note, contacttype, category) "
                   "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   values))
        << db.lastError();
}

// The standard contact of these tests, with its callsign and a few texts to vary.
inline std::vector<std::string> sampleContact(const std::string& callsign) {
    return {callsign, "14.205", "SSB",    "5",     "9",          "1", "20 Metres",  "FT-991A",      "Dipole",
            "Anna",   "Oslo",   "Norway", "14:32", "2009-07-04", "",  "DX contact", "Fixed station"};
}

// Every contact as "col=value|..." lines, record included, in record order.
inline std::vector<std::string> dumpContacts(Database& db, bool withRecord = true) {
    std::vector<std::string> lines;
    Statement rows = db.query("SELECT * FROM vardel ORDER BY record");
    while (rows.next()) {
        std::string line;
        const int count = withRecord ? rows.columnCount() : rows.columnCount() - 1;
        for (int i = 0; i < count; ++i) {
            line += rows.columnName(i) + "=" + rows.text(i) + "|";
        }
        lines.push_back(line);
    }
    return lines;
}

inline long long contactCount(Database& db) {
    Statement rows = db.query("SELECT COUNT(*) FROM vardel");
    return rows.next() ? rows.integer(0) : -1;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines joined with CR LF, each line ended by one.
inline std::string crlfLines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vardel::testing
