#include "core/store/ContactRows.h"

#include "core/base/TextHelpers.h"

#include <algorithm>
#include <array>

namespace vardel {

namespace {

using F = ContactField;

// The list unquotes a stored text as it reads it from the database and once more as it builds
// the row; so few texts hold a quote at all that the common path copies nothing further.
std::string unquotedTwice(std::string_view text) {
    return text.find('\'') == std::string_view::npos ? std::string(text) : SqlUnquote(SqlUnquote(text));
}

std::string unquotedOnce(std::string_view text) {
    return text.find('\'') == std::string_view::npos ? std::string(text) : SqlUnquote(text);
}

// One line: every line feed becomes a blank; carriage returns stay.
std::string noteForList(std::string_view note) {
    std::string flat(note);
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    return SqlUnquote(flat);
}

// How a column shows its field.
enum class Shown {
    Picture,      // no text
    Unquoted,     // unquoted as read from the database and again as the row is built
    UnquotedOnce, // unquoted as the row is built only
    Time,         // on the 12-hour clock
    Date,         // dd/mm/yyyy
    Note,         // on one line
    AsStored,
    Record,
};
struct ColumnText {
    F field;
    Shown shown;
};
constexpr std::array<ColumnText, kListColumnCount> kColumnTexts = {{
    {F::Callsign, Shown::Unquoted},
    {F::Frequency, Shown::Unquoted},
    {F::Mode, Shown::Unquoted},
    {F::Readability, Shown::Picture},
    {F::Strength, Shown::Picture},
    {F::QslSent, Shown::Picture},
    {F::Band, Shown::UnquotedOnce},
    {F::Radio, Shown::Unquoted},
    {F::Antenna, Shown::Unquoted},
    {F::Name, Shown::Unquoted},
    {F::Location, Shown::Unquoted},
    {F::Time, Shown::Time},
    {F::Date, Shown::Date},
    {F::Note, Shown::Note},
    {F::ContactType, Shown::AsStored},
    {F::Category, Shown::AsStored},
    {F::Callsign, Shown::Record}, // the record number is no text field
}};

const ColumnText& columnText(ListColumn column) {
    return kColumnTexts[static_cast<std::size_t>(column)];
}

// The column's text for a contact read from the database.
std::string storedText(const ContactStore& store, ContactStore::Slot slot, ListColumn column) {
    const ColumnText& shape = columnText(column);
    const std::string_view value = store.value(slot, shape.field);
    switch (shape.shown) {
    case Shown::Picture:
        return {};
    case Shown::Unquoted:
        return unquotedTwice(value);
    case Shown::UnquotedOnce:
        return unquotedOnce(value);
    case Shown::Time:
        return ToShownTime(value);
    case Shown::Date:
        return ToShownDate(value);
    case Shown::Note:
        return noteForList(SqlUnquote(value));
    case Shown::AsStored:
        return std::string(value);
    case Shown::Record:
        return store.recordText(slot);
    }
    return {};
}

// The column's text for a contact as it was saved: its texts as typed, its date shown.
std::string savedText(const ContactRecord& contact, ListColumn column) {
    const ColumnText& shape = columnText(column);
    const std::string& value = contact[shape.field];
    switch (shape.shown) {
    case Shown::Picture:
        return {};
    case Shown::Unquoted:
    case Shown::UnquotedOnce:
        return SqlUnquote(value);
    case Shown::Time:
        return ToShownTime(value);
    case Shown::Note:
        return noteForList(value);
    case Shown::Date:
    case Shown::AsStored:
        return value;
    case Shown::Record:
        return contact.record;
    }
    return {};
}

} // namespace

const ContactRecord* ContactRows::savedAt(int row) const {
    if (m_saved.empty()) {
        return nullptr;
    }
    const auto found = m_saved.find(slot(row));
    return found == m_saved.end() ? nullptr : &found->second;
}

std::string ContactRows::text(int row, ListColumn column) const {
    if (const ContactRecord* saved = savedAt(row)) {
        return savedText(*saved, column);
    }
    return storedText(m_store, slot(row), column);
}

std::string_view ContactRows::widthHintText(int row, ListColumn column, std::string& scratch) const {
    const ColumnText& shape = columnText(column);
    if (savedAt(row) == nullptr) {
        switch (shape.shown) {
        case Shown::Picture:
            return {};
        case Shown::Unquoted:
        case Shown::UnquotedOnce:
        case Shown::Note:
        case Shown::AsStored:
            return m_store.value(slot(row), shape.field);
        default:
            break;
        }
    }
    scratch = text(row, column);
    return scratch;
}

RowPictures ContactRows::pictures(int row) const {
    if (const ContactRecord* saved = savedAt(row)) {
        const ContactRecord& c = *saved;
        return ChooseRowPictures(c[F::Category], SqlUnquote(c[F::Readability]), SqlUnquote(c[F::Strength]),
                                 c[F::QslSent], c[F::ContactType], SqlUnquote(c[F::Name]),
                                 SqlUnquote(c[F::Country]));
    }
    const ContactStore::Slot contact = slot(row);
    const auto value = [&](F field) { return m_store.value(contact, field); };
    return ChooseRowPictures(value(F::Category), unquotedOnce(value(F::Readability)),
                             unquotedOnce(value(F::Strength)), value(F::QslSent), value(F::ContactType),
                             unquotedTwice(value(F::Name)), unquotedTwice(value(F::Country)));
}

void ContactRows::assign(std::vector<ContactStore::Slot> found) {
    m_slots = std::move(found);
    m_saved.clear();
    m_nextUnread = ContactStore::kNoSlot - 1;
}

int ContactRows::append(ContactStore::Slot contact, const ContactRecord& saved) {
    // A contact memory could not read back still gets a row of its own.
    const ContactStore::Slot slot = contact != ContactStore::kNoSlot ? contact : m_nextUnread--;
    m_saved[slot] = saved;
    m_slots.push_back(slot);
    return rowCount() - 1;
}

void ContactRows::rewrite(int row, const ContactRecord& saved) {
    ContactRecord kept = saved;
    kept.record = text(row, ListColumn::Record);
    m_saved[slot(row)] = std::move(kept);
}

void ContactRows::remove(int row) {
    m_saved.erase(slot(row));
    m_slots.erase(m_slots.begin() + row);
}

} // namespace vardel
