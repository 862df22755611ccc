#include "core/store/ContactTable.h"

#include "core/shell/Reporter.h"
#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"
#include "core/store/ImageTable.h"
#include "core/store/Database.h"
#include "core/store/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace vardel {

namespace {

// Most stored texts hold no doubled quote; those are copied without a second pass.
std::string_view unquoted(std::string_view text, std::string& scratch) {
    if (text.find("''") == std::string_view::npos) {
        return text;
    }
    scratch = SqlUnquote(text);
    return scratch;
}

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
    const std::optional<int> entry = findListEntry(values, value);
    return static_cast<std::uint16_t>(entry ? firstPicture + *entry : otherwise);
}

} // namespace

std::string ToShownTime(std::string_view time) {
    if (time.empty()) {
        return {};
    }
    const std::size_t colon = time.find(':');
    const int hours = LeadingNumber(time.substr(0, colon));
    const int minutes = colon == std::string_view::npos ? 0 : LeadingNumber(time.substr(colon + 1));
    const int hours12 = (hours % 12 + 12) % 12 == 0 ? 12 : (hours % 12 + 12) % 12;
    std::string shown;
    const auto appendTwoDigits = [&shown](int value) {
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

RowPictures ChooseRowPictures(std::string_view category, std::string_view readability, std::string_view strength,
                              std::string_view qslSent, std::string_view contactType, std::string_view name,
                              std::string_view country) {
    RowPictures pictures;
    // "Amateur", the first category, has no picture in the list: its rows keep the default one.
    const std::optional<int> categoryEntry = findListEntry(CategoryList, category);
    if (categoryEntry && *categoryEntry > 0) {
        pictures.category = static_cast<std::uint16_t>(kFirstCategoryImage + *categoryEntry);
    }
    pictures.readability = pictureOf(readability, ReadabilityList, kFirstReadabilityImage, kBlankImage);
    pictures.strength = pictureOf(strength, StrengthList, kFirstStrengthImage, kBlankImage);
    pictures.qslSent = qslSent == "1" ? kQslSentImage : kBlankImage;
    if (!name.empty()) {
        pictures.contactType = pictureOf(contactType, ContactTypeList, kFirstContactTypeImage, kBlankImage);
    }
    pictures.flag = static_cast<std::uint16_t>(flagImageNumber(country));
    return pictures;
}

namespace {
constexpr std::size_t kTextChunkSize = std::size_t{1} << 20;
}

std::string_view ContactTable::text(int row, ListColumn column) const {
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const auto c = static_cast<std::size_t>(column);
    const std::uint32_t begin = c == 0 ? 0 : r.ends[c - 1];
    return {r.start + begin, r.ends[c] - begin};
}

void ContactTable::clear() {
    m_rows.clear();
    m_chunks.clear();
    m_chunkUsed = 0;
    m_chunkSize = 0;
    m_textBytes = 0;
    m_chunkBytes = 0;
}

char* ContactTable::reserveText(std::size_t bytes) {
    if (m_chunks.empty() || m_chunkUsed + bytes > m_chunkSize) {
        m_chunkSize = std::max(kTextChunkSize, bytes);
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(m_chunkSize));
        m_chunkBytes += m_chunkSize;
        m_chunkUsed = 0;
    }
    char* start = m_chunks.back().get() + m_chunkUsed;
    m_chunkUsed += bytes;
    m_textBytes += bytes;
    return start;
}

// Texts holds the seventeen column texts as the list shows them.
template <typename Texts>
ContactTable::Row ContactTable::buildRow(const Texts& texts) {
    std::size_t total = 0;
    for (const auto& text : texts) {
        total += text.size();
    }
    Row row{};
    char* out = reserveText(total);
    row.start = out;
    std::uint32_t end = 0;
    for (std::size_t c = 0; c < kListColumnCount; ++c) {
        std::memcpy(out + end, texts[c].data(), texts[c].size());
        end += static_cast<std::uint32_t>(texts[c].size());
        row.ends[c] = end;
    }
    return row;
}

int ContactTable::append(const ContactRecord& contact) {
    std::string scratch[11];
    const auto field = [&](ContactField f, int k) { return std::string_view(scratch[k] = SqlUnquote(contact[f])); };
    const std::string time = ToShownTime(contact[ContactField::Time]);
    const std::string note = noteForList(contact[ContactField::Note]);
    const std::array<std::string_view, kListColumnCount> texts = {
        field(ContactField::Callsign, 0), field(ContactField::Frequency, 1), field(ContactField::Mode, 2), "", "", "",
        field(ContactField::Band, 3),     field(ContactField::Radio, 4),     field(ContactField::Antenna, 5),
        field(ContactField::Name, 6),     field(ContactField::Location, 7),  time,
        contact[ContactField::Date],      note,                              contact[ContactField::ContactType],
        contact[ContactField::Category],  contact.record};
    Row row = buildRow(texts);
    row.pictures = ChooseRowPictures(contact[ContactField::Category], SqlUnquote(contact[ContactField::Readability]),
                                     SqlUnquote(contact[ContactField::Strength]), contact[ContactField::QslSent],
                                     contact[ContactField::ContactType], texts[9],
                                     SqlUnquote(contact[ContactField::Country]));
    m_rows.push_back(row);
    return rowCount() - 1;
}

void ContactTable::replace(int row, const ContactRecord& contact) {
    ContactRecord kept = contact;
    kept.record = std::string(text(row, ListColumn::Record));
    append(kept);
    m_rows[static_cast<std::size_t>(row)] = m_rows.back();
    m_rows.pop_back();
}

void ContactTable::remove(int row) { m_rows.erase(m_rows.begin() + row); }

void ContactTable::appendFromStatement(const Statement& statement) {
    // Texts read for the list are unquoted on the way out of the database and once more as the
    // row is built; a text holds a doubled quote so rarely that the common path copies nothing.
    std::string scratch[12];
    const auto twice = [&](int column, int k) {
        std::string_view once = unquoted(statement.textView(column), scratch[k]);
        if (once.find("''") != std::string_view::npos) {
            scratch[k] = SqlUnquote(once);
            return std::string_view(scratch[k]);
        }
        return once;
    };
    const auto position = [](ContactField f) { return static_cast<int>(f); };
    const std::string time = ToShownTime(statement.textView(position(ContactField::Time)));
    const std::string date = ToShownDate(statement.textView(position(ContactField::Date)));
    const std::string_view rawNote = statement.textView(position(ContactField::Note));
    std::string changedNote;
    std::string_view note = rawNote;
    if (rawNote.find('\n') != std::string_view::npos || rawNote.find("''") != std::string_view::npos) {
        changedNote = noteForList(SqlUnquote(rawNote));
        note = changedNote;
    }
    const std::array<std::string_view, kListColumnCount> texts = {
        twice(position(ContactField::Callsign), 0),
        twice(position(ContactField::Frequency), 1),
        twice(position(ContactField::Mode), 2),
        "",
        "",
        "",
        unquoted(statement.textView(position(ContactField::Band)), scratch[3]),
        twice(position(ContactField::Radio), 4),
        twice(position(ContactField::Antenna), 5),
        twice(position(ContactField::Name), 6),
        twice(position(ContactField::Location), 7),
        time,
        date,
        note,
        statement.textView(position(ContactField::ContactType)),
        statement.textView(position(ContactField::Category)),
        statement.textView(kContactTextCount)};
    Row row = buildRow(texts);
    row.pictures = ChooseRowPictures(
        texts[15], unquoted(statement.textView(position(ContactField::Readability)), scratch[8]),
        unquoted(statement.textView(position(ContactField::Strength)), scratch[9]),
        statement.textView(position(ContactField::QslSent)), texts[14], texts[9],
        twice(position(ContactField::Country), 10));
    m_rows.push_back(row);
}

std::size_t ContactTable::overheadBytes() const {
    return m_rows.size() * sizeof(Row) + (m_chunkBytes - m_textBytes) + m_chunks.capacity() * sizeof(m_chunks[0]);
}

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
    if (rows.failed()) {
        table.clear();
        reporter.error("DisplayVardelData", "Could not retrieve Vardel(c) v5.00 records from the database");
        return false;
    }
    reporter.recordCount("DisplayVardelData", table.rowCount());
    return true;
}

} // namespace vardel
