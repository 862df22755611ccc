#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/ContactRecord.h"

namespace vardel {

class Database;
class Reporter;
class Statement;

// The contact list's columns, in the order the list shows them.
enum class ListColumn : int {
    Callsign,
    Frequency,
    Mode,
    Readability,
    Strength,
    QslSent,
    Band,
    Radio,
    Antenna,
    Name,
    Location,
    Time,
    Date,
    Note,
    ContactType,
    Category,
    Record,
};
inline constexpr int kListColumnCount = 17;

struct ListColumnInfo {
    std::string_view header;
    int initialWidth;
};
inline constexpr std::array<ListColumnInfo, kListColumnCount> kListColumns = {{
    {"Callsign", 90},
    {"Frequency", 115},
    {"Mode", 85},
    {"R", 0},
    {"S", 25},
    {"Q", 25},
    {"Band", 0},
    {"Radio", 0},
    {"Antenna", 0},
    {"Name", 160},
    {"Location", 156},
    {"Time", 75},
    {"Date", 90},
    {"Note", 0},
    {"Contact type", 0},
    {"Category", 0},
    {"Record", 0},
}};

// The pictures of one row, as image numbers; 0 means no picture in that cell.
struct RowPictures {
    std::uint16_t category = 0; // column 0; 0 leaves the list's default picture
    std::uint16_t readability = 0;
    std::uint16_t strength = 0;
    std::uint16_t qslSent = 0;
    std::uint16_t contactType = 0; // column 9, only when the name is not empty
    std::uint16_t flag = 0;        // column 10
};

// "hh:mm" on the 24-hour clock to "hh:mm  AM" on the 12-hour clock; empty stays empty.
std::string ToShownTime(std::string_view time);

// The pictures a contact shows, from its texts as the list prepares them.
RowPictures ChooseRowPictures(std::string_view category, std::string_view readability,
                              std::string_view strength, std::string_view qslSent,
                              std::string_view contactType, std::string_view name, std::string_view country);

// The rows of the contact list, kept compactly: each row's seventeen shown texts live in one
// shared buffer, so a million rows cost little more than their text.
class ContactTable final {
public:
    int rowCount() const { return static_cast<int>(m_rowCount); }
    std::string_view text(int row, ListColumn column) const;
    std::string_view text(int row, int column) const { return text(row, static_cast<ListColumn>(column)); }
    const RowPictures& pictures(int row) const { return rowAt(static_cast<std::size_t>(row)).pictures; }

    // Empties the table but keeps its memory for the next fill.
    void clear();
    // Appends the row of a contact whose date is already in its shown form and whose time
    // is stored hh:mm (CurrentContact's forms); returns its index.
    int append(const ContactRecord& contact);
    // Rewrites columns 0 to 15 of a row in place; the record number stays.
    void replace(int row, const ContactRecord& contact);
    void remove(int row);

    // Appends the current row of a "SELECT * FROM vardel" statement as the list shows it.
    void appendFromStatement(const Statement& statement);

    // Bytes held beyond the texts themselves.
    std::size_t overheadBytes() const;
    std::size_t textBytes() const { return m_textBytes; }

private:
    struct Row {
        const char* start;                                // the row's first byte in a text chunk
        std::array<std::uint32_t, kListColumnCount> ends; // end of each column, relative to start
        RowPictures pictures;
    };
    static constexpr std::size_t kRowBlockShift = 12;
    static constexpr std::size_t kRowBlockSize = std::size_t{1} << kRowBlockShift;

    Row& rowAt(std::size_t row) { return m_rowBlocks[row >> kRowBlockShift][row & (kRowBlockSize - 1)]; }
    const Row& rowAt(std::size_t row) const {
        return m_rowBlocks[row >> kRowBlockShift][row & (kRowBlockSize - 1)];
    }
    template <typename Texts> Row buildRow(const Texts& texts);
    void pushRow(const Row& row);
    char* reserveText(std::size_t bytes);

    // Rows and texts live in blocks that never move, so a fill copies nothing twice, holds no
    // more than one block of slack, and the next fill reuses the blocks.
    std::vector<std::unique_ptr<Row[]>> m_rowBlocks;
    std::size_t m_rowCount = 0;
    struct TextChunk {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };
    std::vector<TextChunk> m_chunks;
    std::size_t m_chunkIndex = 0; // the chunk being filled
    std::size_t m_chunkUsed = 0;
    std::size_t m_textBytes = 0;
};

// Runs a "SELECT * FROM vardel ..." query (with its bound values) into the table and reports
// the row count; a failing query is reported and leaves the table empty.
bool DisplayVardelData(Database& db, std::string_view query, const std::vector<std::string>& values,
                       ContactTable& table, Reporter& reporter);

} // namespace vardel
