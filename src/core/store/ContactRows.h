#pragma once

#include "core/store/ContactRecord.h"
#include "core/store/ContactStore.h"
#include "core/store/ListColumns.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace vardel {

// The rows of the contact list: the contacts a search found, as slots of the store, followed by
// the contacts saved since. No text is copied: a cell's text is made from the stored values
// when it is asked for. A row added or rewritten by a save shows the contact as it was saved,
// as it always has until the next search.
class ContactRows final {
public:
    explicit ContactRows(const ContactStore& store) : m_store(store) {}

    const ContactStore& store() const { return m_store; }
    int rowCount() const { return static_cast<int>(m_slots.size()); }
    ContactStore::Slot slot(int row) const { return m_slots[static_cast<std::size_t>(row)]; }
    std::string text(int row, ListColumn column) const;
    std::string text(int row, int column) const { return text(row, static_cast<ListColumn>(column)); }
    // The cell's text, or the stored text it is made from, which holds the same characters but for
    // doubled quotes and line feeds: at no cost, to pick the texts worth measuring. `scratch`
    // holds the text when it had to be made.
    std::string_view widthHintText(int row, ListColumn column, std::string& scratch) const;
    RowPictures pictures(int row) const;

    // The rows of a search.
    void assign(std::vector<ContactStore::Slot> found);
    // Appends the row of a contact just saved; `saved` holds its texts as typed, its date in the
    // shown form and its record number. `slot` is kNoSlot when memory could not read it back.
    int append(ContactStore::Slot slot, const ContactRecord& saved);
    // Rewrites a row from a contact just saved; the row keeps its record number.
    void rewrite(int row, const ContactRecord& saved);
    void remove(int row);

private:
    const ContactRecord* savedAt(int row) const;

    const ContactStore& m_store;
    std::vector<ContactStore::Slot> m_slots;
    // By slot: a contact appears in one row at most.
    std::unordered_map<ContactStore::Slot, ContactRecord> m_saved;
    ContactStore::Slot m_nextUnread = ContactStore::kNoSlot - 1;
};

} // namespace vardel
