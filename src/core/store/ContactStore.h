#pragma once

#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vardel {

// Every contact of the open log, held compactly in memory in the order the search lists them
// (date, time, record number), so that a search is answered without asking SQLite. The file
// stays the truth: memory changes only by reading back from the file what a write changed.
//
// Each contact lives in a slot whose number never changes while the log stays open. Each column
// keeps its distinct texts once, and for every slot the number of its text in that column (0 for
// NULL): a log repeats its modes, bands, countries, dates and names over and over, so this is
// small, and a search decides once per distinct text and then only compares numbers.
class ContactStore final {
public:
    using Slot = std::uint32_t;
    using ValueId = std::uint32_t;
    static constexpr Slot kNoSlot = UINT32_MAX;
    static constexpr ValueId kNullId = 0;

    ContactStore();
    ~ContactStore();
    ContactStore(const ContactStore&) = delete;
    ContactStore& operator=(const ContactStore&) = delete;

    // Hands a sink to the log's storage, which gives it contacts; false when reading failed. For
    // load(), also false when memory cannot reproduce the storage's comparisons and order for
    // this log (see LogStorage::loadContacts).
    using Reader = std::function<bool(ContactSink&)>;

    // Reads every contact of the open log. Searches are answered from memory only for a log whose
    // comparisons and order memory reproduces exactly; for any other log nothing is held, and
    // each search has the storage fill() memory with its rows.
    void load(const Reader& read);
    bool answersFromMemory() const { return m_inMemory; }

    // Replaces everything held with the contacts read, in their order; false when reading
    // failed, leaving nothing held.
    bool fill(const Reader& read);

    // Reads the contacts with these record numbers again after writes to them: read hands over
    // those still stored; the others are gone. True when anything held changed.
    bool apply(const std::vector<std::int64_t>& records, const Reader& read);
    // True when memory may have missed a write (a read-back failed); a search then loads again.
    bool stale() const { return m_stale; }

    // Changes whenever what is held changes; no two stores ever share a generation, so an index
    // that remembers one cannot mistake another store's contents for the ones it was built from.
    std::uint64_t generation() const { return m_generation; }
    // Adds to `slots` every slot written, added or removed after generation `since` (in no set
    // order, a slot possibly twice), so an index over memory can follow the writes instead of
    // being built again. False, adding nothing, when memory cannot say because everything was read
    // afresh since then (or `since` is not one of this store's generations): build it again.
    bool changedSince(std::uint64_t since, std::vector<Slot>& slots) const;
    // Live contacts in search order.
    const std::vector<Slot>& order() const { return m_order; }
    std::size_t size() const { return m_order.size(); }
    // Slots run from 0 to slotCount() - 1; those of deleted contacts are no longer live.
    Slot slotCount() const { return static_cast<Slot>(m_flags.size()); }
    std::uint32_t rank(Slot slot) const { return m_ranks[slot]; }
    Slot slotOfRecord(std::int64_t record) const;
    // kNoSlot also for a text that is not a record number.
    Slot slotOfRecord(std::string_view record) const;

    bool isLive(Slot slot) const { return slot < m_flags.size() && (m_flags[slot] & kLive) != 0; }
    bool isNull(Slot slot, ContactField field) const { return valueId(slot, field) == kNullId; }
    // The stored text; empty for NULL.
    std::string_view value(Slot slot, ContactField field) const;
    // The record number as the file gives it as text.
    std::string recordText(Slot slot) const;
    // NULL in each of the fifteen columns the all-fields search looks at.
    bool chainIsAllNull(Slot slot) const { return (m_flags[slot] & kChainAllNull) != 0; }

    // The distinct texts of a column, numbered from 1; kNullId stands for NULL.
    ValueId valueId(Slot slot, ContactField field) const;
    ValueId distinctCount(ContactField field) const;
    std::string_view distinctText(ContactField field, ValueId id) const;
    // Well-formed UTF-8 without NUL and without U+FFFD to U+FFFF (see IsPlainText).
    bool distinctIsPlain(ContactField field, ValueId id) const;
    // The number of a text in a column; kNullId when no contact holds it there.
    ValueId findDistinct(ContactField field, std::string_view text) const;
    // Sets bit `slot` of `marks` (64 slots a word) for every live slot whose value number in the
    // column `accept(id)` takes; a pass front to back without a branch per slot.
    template <typename Accept>
    void markAccepted(ContactField field, Accept&& accept, std::uint64_t* marks) const;

    // The fields a contact keeps beside its columns (see KeptFieldTable.h), held like the columns:
    // names and values each once, a contact holding pairs of their numbers.
    struct KeptView {
        std::string_view name;
        std::string_view value;
    };
    std::size_t keptCount(Slot slot) const { return isLive(slot) ? m_keptCount[slot] : 0; }
    KeptView kept(Slot slot, std::size_t index) const;
    // The value of the named (upper-case) field the contact keeps; nullopt when it keeps none.
    std::optional<std::string_view> keptValue(Slot slot, std::string_view name) const;
    // The number of a kept field's name (kNullId when no contact keeps it), and of a field's
    // value in a slot (kNullId when the slot keeps no such field), for searches by kept fields.
    ValueId keptNameId(std::string_view name) const { return m_keptNames.find(name); }
    ValueId keptValueId(Slot slot, ValueId nameId) const;
    ValueId keptDistinctCount() const { return m_keptValues.count(); }
    std::string_view keptDistinctText(ValueId id) const { return m_keptValues.text(id); }
    bool keptDistinctIsPlain(ValueId id) const { return m_keptValues.isPlain(id); }

    // Bytes held for the contacts.
    std::size_t memoryBytes() const;

private:
    static constexpr int kColumnCount = kContactTextCount;
    static constexpr std::uint8_t kLive = 1;
    static constexpr std::uint8_t kChainAllNull = 2;

    // The distinct texts of one column, kept in stable pieces of memory and found by a hash table.
    class Dictionary final {
    public:
        ValueId intern(std::string_view text);
        ValueId find(std::string_view text) const { return find(text, hash(text)); }
        ValueId count() const { return static_cast<ValueId>(m_texts.size()); }
        std::string_view text(ValueId id) const { return m_texts[id - 1]; }
        bool isPlain(ValueId id) const { return m_plain[id - 1]; }
        std::size_t memoryBytes() const;

    private:
        // Open addressing. A bucket holds the first eight bytes and the length of its text, which
        // settle most lookups without reading the text itself from elsewhere in memory.
        struct Bucket {
            std::uint64_t head;
            std::uint32_t length;
            ValueId id; // kNullId: empty
        };
        static std::uint64_t hash(std::string_view text);
        ValueId find(std::string_view text, std::uint64_t hash) const;
        void grow();
        void place(ValueId id, std::string_view text, std::uint64_t hash);

        // Apart, as a flag beside each text would cost as much as the text's place.
        std::vector<std::string_view> m_texts;
        std::vector<bool> m_plain;
        std::vector<Bucket> m_buckets;
        std::vector<std::unique_ptr<char[]>> m_pieces;
        std::size_t m_pieceUsed = 0;
        std::size_t m_pieceSize = 0;
        std::size_t m_pieceBytes = 0;
    };

    // Value numbers of one column, one per slot, in as few bytes each as the largest needs.
    class IdColumn final {
    public:
        ValueId get(Slot slot) const;
        void set(Slot slot, ValueId id);
        void append(ValueId id);
        void reserve(std::size_t count) { m_bytes.reserve(count * static_cast<std::size_t>(m_width)); }
        void clear() {
            m_bytes.clear();
            m_width = 1;
        }
        int width() const { return m_width; }
        const std::uint8_t* data() const { return m_bytes.data(); }
        std::size_t memoryBytes() const { return m_bytes.capacity(); }

    private:
        void widen(int width);

        std::vector<std::uint8_t> m_bytes;
        int m_width = 1;
    };

    void clear();
    // Everything held was read afresh: what changed before cannot be told apart any more.
    void startOver();
    class Filler;
    class Updater;
    // Both write a contact into the slot; textOnly tells whether every value was a text or NULL
    // and the record number an integer, which memory's answers rely on.
    Slot addRow(const StoredContactView& row, bool& textOnly);
    bool writeRow(Slot slot, const StoredContactView& row);
    void removeSlot(Slot slot);
    void placeChanged(std::vector<Slot> changed);
    void sortAll();
    // Numbers the places in the order from this one on.
    void renumberRanks(std::size_t from);
    void reserve(std::size_t count);
    void indexRecords();
    void buildRecordIndex();
    bool searchOrderLess(Slot a, Slot b) const;
    // Starts the kept fields of a slot afresh (a contact read again keeps what it is handed).
    void restartKept(Slot slot);
    void addKept(Slot slot, ValueId name, ValueId value);
    void compactKept();

    std::array<Dictionary, kColumnCount> m_dictionaries;
    std::array<IdColumn, kColumnCount> m_columns;
    std::vector<std::uint8_t> m_flags;
    std::vector<std::int64_t> m_records;
    // Record numbers that are not the plain decimal text of their number (files of another shape).
    std::unordered_map<Slot, std::string> m_recordTexts;
    std::vector<std::uint32_t> m_ranks;
    std::vector<Slot> m_order;
    // Record numbers rise with the slots as long as contacts are only added with new numbers, and
    // a binary search over m_records finds them; otherwise this index does.
    bool m_recordsRise = true;
    std::vector<std::pair<std::int64_t, Slot>> m_byRecord;
    std::uint64_t m_generation;
    // The slots each write changed since everything was last read afresh at m_changesFrom, in
    // the order of their generations.
    struct Change {
        std::uint64_t generation;
        Slot slot;
    };
    std::vector<Change> m_changes;
    std::uint64_t m_changesFrom;
    // Kept fields: the pairs of slot s are m_keptPairs[m_keptStart[s] ...] for m_keptCount[s];
    // a slot that grows moves its pairs to the end, and the holes are closed now and then.
    struct KeptPair {
        ValueId name;
        ValueId value;
    };
    Dictionary m_keptNames;
    Dictionary m_keptValues;
    std::vector<std::uint32_t> m_keptStart;
    std::vector<std::uint16_t> m_keptCount;
    std::vector<KeptPair> m_keptPairs;
    std::size_t m_keptHoles = 0;
    bool m_inMemory = false;
    bool m_stale = false;
};

inline ContactStore::ValueId ContactStore::IdColumn::get(Slot slot) const {
    const std::uint8_t* at =
        m_bytes.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(m_width);
    switch (m_width) {
    case 1:
        return at[0];
    case 2:
        return static_cast<ValueId>(at[0] | at[1] << 8);
    default:
        return static_cast<ValueId>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<ValueId>(at[3]) << 24);
    }
}

inline ContactStore::ValueId ContactStore::valueId(Slot slot, ContactField field) const {
    return m_columns[static_cast<std::size_t>(field)].get(slot);
}

template <typename Accept>
void ContactStore::markAccepted(ContactField field, Accept&& accept, std::uint64_t* marks) const {
    const IdColumn& column = m_columns[static_cast<std::size_t>(field)];
    const std::uint8_t* flags = m_flags.data();
    const Slot count = slotCount();
    const auto run = [&](auto read) {
        for (Slot first = 0; first < count; first += 64) {
            const Slot last = std::min<Slot>(count, first + 64);
            std::uint64_t word = 0;
            for (Slot slot = first; slot < last; ++slot) {
                const bool yes = (flags[slot] & kLive) != 0 && accept(read(slot));
                word |= std::uint64_t{yes} << (slot - first);
            }
            marks[first / 64] |= word;
        }
    };
    const std::uint8_t* bytes = column.data();
    switch (column.width()) {
    case 1:
        run([bytes](Slot slot) { return static_cast<ValueId>(bytes[slot]); });
        break;
    case 2:
        run([bytes](Slot slot) {
            return static_cast<ValueId>(bytes[2 * std::size_t{slot}] | bytes[2 * std::size_t{slot} + 1] << 8);
        });
        break;
    default:
        run([&column](Slot slot) { return column.get(slot); });
        break;
    }
}

} // namespace vardel
