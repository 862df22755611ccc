#include "core/store/ContactRows.h"

#include "core/store/TextHelpers.h"

#include <algorithm>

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

// The column's text for a contact read from the database.
std::string storedText(const ContactStore& store, ContactStore::Slot slot, ListColumn column) {
    const auto value = [&](F field) { return store.value(slot, field); };
    switch (column) {
    case ListColumn::Callsign:
        return unquotedTwice(value(F::Callsign));
    case ListColumn::Frequency:
        return unquotedTwice(value(F::Frequency));
    case ListColumn::Mode:
        return unquotedTwice(value(F::Mode));
    case ListColumn::Readability:
    case ListColumn::Strength:
    case ListColumn::QslSent:
        return {};
    case ListColumn::Band:
        return unquotedOnce(value(F::Band));
    case ListColumn::Radio:
        return unquotedTwice(value(F::Radio));
    case ListColumn::Antenna:
        return unquotedTwice(value(F::Antenna));
    case ListColumn::Name:
        return unquotedTwice(value(F::Name));
    case ListColumn::Location:
        return unquotedTwice(value(F::Location));
    case ListColumn::Time:
        return ToShownTime(value(F::Time));
    case ListColumn::Date:
        return ToShownDate(value(F::Date));
    case ListColumn::Note:
        return noteForList(SqlUnquote(value(F::Note)));
    case ListColumn::ContactType:
        return std::string(value(F::ContactType));
    case ListColumn::Category:
        return std::string(value(F::Category));
    case ListColumn::Record:
        return std::string(store.recordText(slot));
    }
    return {};
}

// The column's text for a contact as it was saved: its texts as typed, its date shown.
std::string savedText(const ContactRecord& contact, ListColumn column) {
    switch (column) {
    case ListColumn::Callsign:
        return SqlUnquote(contact[F::Callsign]);
    case ListColumn::Frequency:
        return SqlUnquote(contact[F::Frequency]);
    case ListColumn::Mode:
        return SqlUnquote(contact[F::Mode]);
    case ListColumn::Readability:
    case ListColumn::Strength:
    case ListColumn::QslSent:
        return {};
    case ListColumn::Band:
        return SqlUnquote(contact[F::Band]);
    case ListColumn::Radio:
        return SqlUnquote(contact[F::Radio]);
    case ListColumn::Antenna:
        return SqlUnquote(contact[F::Antenna]);
    case ListColumn::Name:
        return SqlUnquote(contact[F::Name]);
    case ListColumn::Location:
        return SqlUnquote(contact[F::Location]);
    case ListColumn::Time:
        return ToShownTime(contact[F::Time]);
    case ListColumn::Date:
        return contact[F::Date];
    case ListColumn::Note:
        return noteForList(contact[F::Note]);
    case ListColumn::ContactType:
        return contact[F::ContactType];
    case ListColumn::Category:
        return contact[F::Category];
    case ListColumn::Record:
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

std::size_t ContactRows::textLengthHint(int row, ListColumn column) const {
    if (savedAt(row) != nullptr) {
        return text(row, column).size();
    }
    const ContactStore::Slot contact = slot(row);
    switch (column) {
    case ListColumn::Readability:
    case ListColumn::Strength:
    case ListColumn::QslSent:
        return 0;
    case ListColumn::Record:
        return m_store.recordText(contact).size();
    case ListColumn::Time: {
        const std::size_t stored = m_store.value(contact, F::Time).size();
        return stored == 0 ? 0 : stored + 4; // "hh:mm" becomes "hh:mm  AM"
    }
    default:
        break;
    }
    static constexpr F kFieldOfColumn[] = {F::Callsign, F::Frequency, F::Mode,        F::Readability,
                                           F::Strength, F::QslSent,   F::Band,        F::Radio,
                                           F::Antenna,  F::Name,      F::Location,    F::Time,
                                           F::Date,     F::Note,      F::ContactType, F::Category};
    return m_store.value(contact, kFieldOfColumn[static_cast<int>(column)]).size();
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
