/*
 * Turns contacts into the rows of a list: texts as shown, packed end to end in large memory
 * chunks, plus the picture numbers chosen for the row. A query's results come in through
 * DisplayVardelData and appendFromStatement, single contacts through append or replace; both
 * routes meet in buildRow, ChooseRowPictures and pushRow. A row is a small record of a start
 * pointer and column ends, so rows are moved or dropped without touching their text. Text space is
 * only handed out going forward, and clear() rewinds it for reuse.
 */
#include "core/store/ContactTable.h"

#include "core/shell/Reporter.h"
#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"
#include "core/store/Database.h"
#include "core/store/ImageTable.h"
#include "core/store/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace vardel {

namespace {

// Line breaks become spaces one for one, so the note stays on a single line of the list.
std::string noteForList(std::string_view note) {
    std::string flat(note);
    for (char& c : flat) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return SqlUnquote(flat);
}

// The picture of value within a list whose entries have consecutive pictures.
std::uint16_t pictureOf(std::string_view value, std::span<const std::string_view> values, int firstPicture,
                        int otherwise) {
    // Entry 0 is a valid match and gives firstPicture itself, so the optional is tested rather
    // than the number in it.
    const std::optional<int> entry = findListEntry(values, value);
    return static_cast<std::uint16_t>(entry ? firstPicture + *entry : otherwise);
}

// Reports are the digits from 1 up, one picture each; every list row needs two of them.
template <std::size_t N> constexpr bool isDigitsFromOne(const std::array<std::string_view, N>& list) {
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i].size() != 1 || list[i][0] != static_cast<char>('1' + i)) {
            return false;
        }
    }
    return true;
}
// digitPictureOf computes the picture from the digit without searching the list; a change to
// either list that breaks this pattern must stop the build.
static_assert(isDigitsFromOne(ReadabilityList) && isDigitsFromOne(StrengthList));

// Only the array's length matters here. With five entries "3" gives firstPicture + 2, while "6",
// "0", an empty text or a longer one such as "59" gives the blank picture.
template <std::size_t N>
std::uint16_t digitPictureOf(std::string_view value, const std::array<std::string_view, N>&,
                             int firstPicture) {
    if (value.size() == 1 && value[0] >= '1' && value[0] < static_cast<char>('1' + N)) {
        return static_cast<std::uint16_t>(firstPicture + (value[0] - '1'));
    }
    return kBlankImage;
}

} // namespace

// Hours go from 24 to 12: "14:05" becomes "02:05  PM" and "00:30" becomes "12:30  AM". Text
// without a colon is read as hours alone with 00 minutes. shownTime builds the same result by a
// shorter way, so change the two together.
std::string ToShownTime(std::string_view time) {
    if (time.empty()) {
        return {};
    }
    const std::size_t colon = time.find(':');
    const int hours = LeadingNumber(time.substr(0, colon));
    const int minutes = colon == std::string_view::npos ? 0 : LeadingNumber(time.substr(colon + 1));
    // In C++ the remainder of a negative number is negative; adding 12 and reducing again keeps
    // the result within 0 to 11, and 0 is then shown as 12.
    const int hours12 = (hours % 12 + 12) % 12 == 0 ? 12 : (hours % 12 + 12) % 12;
    std::string shown;
    const auto appendTwoDigits = [&shown](int value) {
        // Only 0 to 9 get a leading zero; other values are written as they are, so minutes of 75
        // stay "75".
        if (value >= 0 && value < 10) {
            shown.push_back('0');
        }
        shown += std::to_string(value);
    };
    appendTwoDigits(hours12);
    shown.push_back(':');
    appendTwoDigits(minutes);
    shown += hours <= 11 ? "  AM" : "  PM";
    return shown;
}

RowPictures ChooseRowPictures(std::string_view category, std::string_view readability,
                              std::string_view strength, std::string_view qslSent,
                              std::string_view contactType, std::string_view name, std::string_view country) {
    RowPictures pictures;
    // "Amateur", the first category, has no picture in the list: its rows keep the default one.
    const std::optional<int> categoryEntry = findListEntry(CategoryList, category);
    // A category missing from the list keeps the default picture as well. Entry 2 gets
    // kFirstCategoryImage + 2, so that constant is the number entry 0 would have.
    if (categoryEntry && *categoryEntry > 0) {
        pictures.category = static_cast<std::uint16_t>(kFirstCategoryImage + *categoryEntry);
    }
    pictures.readability = digitPictureOf(readability, ReadabilityList, kFirstReadabilityImage);
    pictures.strength = digitPictureOf(strength, StrengthList, kFirstStrengthImage);
    pictures.qslSent = qslSent == "1" ? kQslSentImage : kBlankImage;
    // Without a name the contact type picture keeps its default. The name is tested as shown, so
    // callers pass it already unquoted.
    if (!name.empty()) {
        pictures.contactType = pictureOf(contactType, ContactTypeList, kFirstContactTypeImage, kBlankImage);
    }
    pictures.flag = static_cast<std::uint16_t>(flagImageNumber(country));
    return pictures;
}

namespace {
// The least size of a text chunk, 1 MiB; a row whose text is longer gets a chunk of exactly its
// own size.
constexpr std::size_t kTextChunkSize = std::size_t{1} << 20;
}

// A column starts where the one before it ends: with ends 3, 3, 7 the second column is empty and
// the third is bytes 3 to 6. The view points into chunk memory and holds until rows added after a
// clear() overwrite it.
std::string_view ContactTable::text(int row, ListColumn column) const {
    const Row& r = rowAt(static_cast<std::size_t>(row));
    const auto c = static_cast<std::size_t>(column);
    const std::uint32_t begin = c == 0 ? 0 : r.ends[c - 1];
    return {r.start + begin, r.ends[c] - begin};
}

// Chunks and row blocks stay allocated, so the next fill writes over them instead of allocating
// again. Views taken from text() before must not be used once that fill begins.
void ContactTable::clear() {
    m_rowCount = 0;
    m_chunkIndex = 0;
    m_chunkUsed = 0;
    m_textBytes = 0;
}

// Returns one unbroken stretch, never split between chunks. A chunk too full for the request is
// passed over and its tail stays unused until clear(). Growing m_chunks moves only the owning
// pointers, not the bytes, so the start pointers in existing rows stay good.
char* ContactTable::reserveText(std::size_t bytes) {
    while (m_chunkIndex < m_chunks.size() && m_chunkUsed + bytes > m_chunks[m_chunkIndex].size) {
        ++m_chunkIndex;
        m_chunkUsed = 0;
    }
    if (m_chunkIndex == m_chunks.size()) {
        const std::size_t size = std::max(kTextChunkSize, bytes);
        m_chunks.push_back({std::make_unique_for_overwrite<char[]>(size), size});
        m_chunkUsed = 0;
    }
    char* start = m_chunks[m_chunkIndex].bytes.get() + m_chunkUsed;
    m_chunkUsed += bytes;
    // Counts what was asked for, not the tails passed over; overheadBytes() relies on that
    // difference.
    m_textBytes += bytes;
    return start;
}

void ContactTable::pushRow(const Row& row) {
    // The shift gives the block the new row falls in. After a clear() that block may already
    // exist, and then it is reused.
    if ((m_rowCount >> kRowBlockShift) == m_rowBlocks.size()) {
        m_rowBlocks.push_back(std::make_unique_for_overwrite<Row[]>(kRowBlockSize));
    }
    rowAt(m_rowCount++) = row;
}

// Texts holds the seventeen column texts as the list shows them.
template <typename Texts> ContactTable::Row ContactTable::buildRow(const Texts& texts) {
    // The size is summed first because a row has one start pointer: its texts must lie together in
    // a single chunk.
    std::size_t total = 0;
    for (const auto& text : texts) {
        total += text.size();
    }
    Row row{};
    char* out = reserveText(total);
    row.start = out;
    std::uint32_t end = 0;
    for (std::size_t c = 0; c < kListColumnCount; ++c) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!texts[c].empty()) {
            std::memcpy(out + end, texts[c].data(), texts[c].size());
        }
        end += static_cast<std::uint32_t>(texts[c].size());
        row.ends[c] = end;
    }
    return row;
}

// Adds a contact at the end and returns its row number. The date is taken as it stands, so it must
// already be in shown form, unlike in appendFromStatement, which converts it.
int ContactTable::append(const ContactRecord& contact) {
    std::string scratch[11];
    const auto field = [&](ContactField f, int k) {
        // The view points into scratch[k], so a number k must not be used twice before buildRow
        // has copied the texts.
        return std::string_view(scratch[k] = SqlUnquote(contact[f]));
    };
    const std::string time = ToShownTime(contact[ContactField::Time]);
    const std::string note = noteForList(contact[ContactField::Note]);
    // The order must match ListColumn, since text() finds a column by its position; the three
    // empty texts hold the places of columns without text.
    const std::array<std::string_view, kListColumnCount> texts = {field(ContactField::Callsign, 0),
                                                                  field(ContactField::Frequency, 1),
                                                                  field(ContactField::Mode, 2),
                                                                  "",
                                                                  "",
                                                                  "",
                                                                  field(ContactField::Band, 3),
                                                                  field(ContactField::Radio, 4),
                                                                  field(ContactField::Antenna, 5),
                                                                  field(ContactField::Name, 6),
                                                                  field(ContactField::Location, 7),
                                                                  time,
                                                                  contact[ContactField::Date],
                                                                  note,
                                                                  contact[ContactField::ContactType],
                                                                  contact[ContactField::Category],
                                                                  contact.record};
    Row row = buildRow(texts);
    row.pictures = ChooseRowPictures(
        contact[ContactField::Category], SqlUnquote(contact[ContactField::Readability]),
        SqlUnquote(contact[ContactField::Strength]), contact[ContactField::QslSent],
        contact[ContactField::ContactType], texts[9], SqlUnquote(contact[ContactField::Country]));
    pushRow(row);
    return rowCount() - 1;
}

// The row keeps its own record number, whatever the contact passed in carries. The new text may be
// longer than the old, so it is appended as a fresh row whose record then overwrites the old one:
// with 3 rows, row 3 is built, copied over the target, and the count returns to 3. The old text
// keeps its space until clear().
void ContactTable::replace(int row, const ContactRecord& contact) {
    ContactRecord kept = contact;
    kept.record = std::string(text(row, ListColumn::Record));
    append(kept);
    rowAt(static_cast<std::size_t>(row)) = rowAt(m_rowCount - 1);
    --m_rowCount;
}

// Later rows move up by one, so row numbers held elsewhere beyond this one shift too. The row must
// exist, as the count drops regardless.
void ContactTable::remove(int row) {
    for (auto r = static_cast<std::size_t>(row); r + 1 < m_rowCount; ++r) {
        rowAt(r) = rowAt(r + 1);
    }
    --m_rowCount;
}

namespace {

// A text read for the list is unquoted on the way out of the database and once more as its row
// is built; so few texts hold a quote at all that the common path copies nothing.
std::string_view unquotedTwice(std::string_view text, std::string& scratch) {
    // The result refers to either the input or scratch, so both must outlive it.
    if (text.find('\'') == std::string_view::npos) {
        return text;
    }
    scratch = SqlUnquote(SqlUnquote(text));
    return scratch;
}

std::string_view unquotedOnce(std::string_view text, std::string& scratch) {
    if (text.find('\'') == std::string_view::npos) {
        return text;
    }
    scratch = SqlUnquote(text);
    return scratch;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The stored forms a fill meets on nearly every row are turned into their shown forms without
// building a string; anything else takes the general route.
std::string_view shownTime(std::string_view time, std::array<char, 9>& out, std::string& scratch) {
    // Only two digits, a colon and two digits take the short way; "9:05" has four characters and
    // goes through ToShownTime.
    if (time.size() != 5 || time[2] != ':' || !isDigit(time[0]) || !isDigit(time[1]) || !isDigit(time[3]) ||
        !isDigit(time[4])) {
        scratch = ToShownTime(time);
        return scratch;
    }
    const int hours = (time[0] - '0') * 10 + (time[1] - '0');
    const int hours12 = hours % 12 == 0 ? 12 : hours % 12;
    out = {static_cast<char>('0' + hours12 / 10),
           static_cast<char>('0' + hours12 % 10),
           ':',
           time[3],
           time[4],
           ' ',
           ' ',
           hours <= 11 ? 'A' : 'P',
           'M'};
    return {out.data(), out.size()};
}

// Rearranges by position: "ABCD-EF-GH" becomes "GH/EF/ABCD". Only the length and the two dashes
// are checked; the result lives in out or scratch.
std::string_view shownDate(std::string_view date, std::array<char, 10>& out, std::string& scratch) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        scratch = ToShownDate(date);
        return scratch;
    }
    out = {date[8], date[9], '/', date[5], date[6], '/', date[0], date[1], date[2], date[3]};
    return {out.data(), out.size()};
}

} // namespace

// Adds the statement's current row. The query must select the columns in ContactField order with
// the record number after them, because values are picked by position. The raw views are copied by
// buildRow before the caller steps on.
void ContactTable::appendFromStatement(const Statement& statement) {
    std::array<std::string_view, kContactColumnCount> raw;
    for (int column = 0; column < kContactColumnCount; ++column) {
        raw[static_cast<std::size_t>(column)] = statement.textView(column);
    }
    const auto at = [&raw](ContactField field) { return raw[static_cast<std::size_t>(field)]; };
    // One string for each text that may need rewriting, as the views in texts keep pointing here
    // until the row is built.
    std::array<std::string, 14> scratch;
    std::array<char, 9> timeBuffer;
    std::array<char, 10> dateBuffer;

    std::string_view note = at(ContactField::Note);
    // Unquoted here and again inside noteForList, which makes the same two passes as
    // unquotedTwice.
    if (note.find('\n') != std::string_view::npos || note.find('\'') != std::string_view::npos) {
        scratch[13] = noteForList(SqlUnquote(note));
        note = scratch[13];
    }
    const std::array<std::string_view, kListColumnCount> texts = {
        unquotedTwice(at(ContactField::Callsign), scratch[0]),
        unquotedTwice(at(ContactField::Frequency), scratch[1]),
        unquotedTwice(at(ContactField::Mode), scratch[2]),
        std::string_view(),
        std::string_view(),
        std::string_view(),
        unquotedOnce(at(ContactField::Band), scratch[3]),
        unquotedTwice(at(ContactField::Radio), scratch[4]),
        unquotedTwice(at(ContactField::Antenna), scratch[5]),
        unquotedTwice(at(ContactField::Name), scratch[6]),
        unquotedTwice(at(ContactField::Location), scratch[7]),
        shownTime(at(ContactField::Time), timeBuffer, scratch[8]),
        shownDate(at(ContactField::Date), dateBuffer, scratch[9]),
        note,
        at(ContactField::ContactType),
        at(ContactField::Category),
        raw[kContactTextCount]};
    Row row = buildRow(texts);
    row.pictures =
        ChooseRowPictures(texts[15], unquotedOnce(at(ContactField::Readability), scratch[10]),
                          unquotedOnce(at(ContactField::Strength), scratch[11]), at(ContactField::QslSent),
                          texts[14], texts[9], unquotedTwice(at(ContactField::Country), scratch[12]));
    pushRow(row);
}

// Memory held beyond the text itself: row blocks, unused chunk space and the two vectors. One
// chunk of 1,048,576 bytes with 48,576 handed out adds 1,000,000. Text of replaced or removed rows
// still counts as text.
std::size_t ContactTable::overheadBytes() const {
    std::size_t chunkBytes = 0;
    for (const TextChunk& chunk : m_chunks) {
        chunkBytes += chunk.size;
    }
    return m_rowBlocks.size() * kRowBlockSize * sizeof(Row) + (chunkBytes - m_textBytes) +
           m_chunks.capacity() * sizeof(TextChunk) + m_rowBlocks.capacity() * sizeof(m_rowBlocks[0]);
}

// Rows are added after those already in the table, and the count reported covers both, so a caller
// wanting only this query's rows clears the table first. If the query cannot start, the table is
// left as it was.
bool DisplayVardelData(Database& db, std::string_view query, const std::vector<std::string>& values,
                       ContactTable& table, Reporter& reporter) {
    SqlValues bound(values.begin(), values.end());
    Statement rows = db.query(query, bound);
    if (!rows.ok()) {
        reporter.error("DisplayVardelData", "Could not retrieve Vardel(c) v5.00 records from the database");
        return false;
    }
    while (rows.next()) {
        table.appendFromStatement(rows);
    }
    // next() ends the loop on an error as well as after the last row, so failure is asked for
    // separately; a partial result is dropped along with any earlier rows.
    if (rows.failed()) {
        table.clear();
        reporter.error("DisplayVardelData", "Could not retrieve Vardel(c) v5.00 records from the database");
        return false;
    }
    reporter.recordCount("DisplayVardelData", table.rowCount());
    return true;
}

} // namespace vardel
