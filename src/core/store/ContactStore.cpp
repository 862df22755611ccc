/*
 * Holds contacts column by column: a column's dictionary interns each distinct text once, and a
 * contact, known by its slot, stores only the texts' ids. load and fill empty the store and read
 * through Filler; load then sorts by date, time and record number, while fill keeps the order of
 * arrival. apply reads chosen records back through Updater, rewrites, adds or removes slots,
 * journals them under a new generation and puts them in their places again. m_order lists slots in
 * result order and m_ranks is its inverse, so the two must change together. A removed slot is not
 * reused until the store is cleared.
 */
#include "core/store/ContactStore.h"

#include "core/base/TextMatch.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>

namespace vardel {

namespace {

// Marks a slot that has no place in m_order.
constexpr std::uint32_t kNoRank = UINT32_MAX;
constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;

// Generations are numbered across all stores of the run.
std::uint64_t nextGeneration() {
    // Atomic, so stores made on different threads still get different numbers; the first one given
    // is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// The number of a record given as its plain decimal text.
std::optional<std::int64_t> recordNumber(std::string_view record) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(record.data(), record.data() + record.size(), number);
    // The whole text must be used up: "12a", an empty text and a number beyond 64 bits give
    // nullopt, while "007" reads as 7.
    if (error != std::errc() || end != record.data() + record.size()) {
        return std::nullopt;
    }
    return number;
}

// The columns the all-fields search looks at.
bool isChained(int column) {
    return kInAllFields[static_cast<std::size_t>(column)];
}

int widthFor(ContactStore::ValueId id) {
    // Id 255 still fits one byte, 256 takes two and 65536 takes four; there is no width of three.
    return id <= 0xFF ? 1 : id <= 0xFFFF ? 2 : 4;
}

std::uint64_t load64(const char* at) {
    // Copied with memcpy because a text may start at any address, where a read through a cast
    // pointer would break alignment and aliasing rules.
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

std::uint32_t load32(const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Up to eight bytes that, with the length, tell a text of at most eight bytes from every other;
// read in overlapping pieces, as a loop over a varying length costs more than the bytes.
std::uint64_t headOf(std::string_view text) {
    const std::size_t size = text.size();
    const char* at = text.data();
    if (size >= 8) {
        return load64(at);
    }
    if (size >= 4) {
        // For 4 to 7 bytes the two halves overlap: "abcde" gives "abcd" and "bcde", so every byte
        // is covered.
        return load32(at) | std::uint64_t{load32(at + size - 4)} << 32;
    }
    if (size > 0) {
        // One byte is taken three times, two bytes as first, last, last, and three bytes once
        // each, so no byte is missed.
        return static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[size / 2]) << 8 |
               static_cast<unsigned char>(at[size - 1]) << 16;
    }
    return 0;
}

std::uint64_t mix(std::uint64_t value) {
    // The multiplication carries differences upwards, and the shift folds the high half back down,
    // because find and place pick the bucket from the low bits.
    value *= 0xFF51AFD7ED558CCDu;
    return value ^ (value >> 32);
}

} // namespace

std::uint64_t ContactStore::Dictionary::hash(std::string_view text) {
    std::uint64_t hash = mix(headOf(text) ^ (text.size() * 0x9E3779B97F4A7C15u));
    if (text.size() > 8) {
        // The head covers bytes 0 to 7, the loop the full steps after it, and the last eight bytes
        // are read overlapping. For 20 bytes the loop reads 8 to 15 and the tail 12 to 19; for 16
        // only the tail runs, on 8 to 15.
        for (std::size_t at = 8; at + 8 < text.size(); at += 8) {
            hash = mix(hash ^ load64(text.data() + at));
        }
        hash = mix(hash ^ load64(text.data() + text.size() - 8));
    }
    return hash;
}

ContactStore::ValueId ContactStore::Dictionary::find(std::string_view text, std::uint64_t hash) const {
    if (m_buckets.empty()) {
        return kNullId;
    }
    const std::uint64_t head = headOf(text);
    const std::size_t mask = m_buckets.size() - 1;
    // Linear probing that ends at the first empty bucket, so the table must always keep one; the
    // fill limit in intern sees to that. The mask works because the bucket count is a power of
    // two.
    for (std::size_t bucket = hash & mask;; bucket = (bucket + 1) & mask) {
        const Bucket& held = m_buckets[bucket];
        if (held.id == kNullId) {
            return kNullId;
        }
        // Up to eight bytes, head and length settle the match without touching the text itself;
        // only longer texts are compared in full. Ids start at 1, hence the minus one.
        if (held.head == head && held.length == text.size() &&
            (text.size() <= 8 || m_texts[held.id - 1] == text)) {
            return held.id;
        }
    }
}

// Takes the first free bucket without looking for the text, so the caller must know that it is not
// in the table yet and that a bucket is free.
void ContactStore::Dictionary::place(ValueId id, std::string_view text, std::uint64_t hash) {
    const std::size_t mask = m_buckets.size() - 1;
    std::size_t bucket = hash & mask;
    while (m_buckets[bucket].id != kNullId) {
        bucket = (bucket + 1) & mask;
    }
    m_buckets[bucket] = {headOf(text), static_cast<std::uint32_t>(text.size()), id};
}

void ContactStore::Dictionary::grow() {
    m_buckets.assign(std::max<std::size_t>(64, m_buckets.size() * 2), Bucket{0, 0, kNullId});
    // A bucket depends on the mask, so every text is placed again. This includes the one intern
    // has just appended to m_texts.
    for (ValueId id = 1; id <= count(); ++id) {
        place(id, text(id), hash(text(id)));
    }
}

ContactStore::ValueId ContactStore::Dictionary::intern(std::string_view text) {
    const std::uint64_t hash = this->hash(text);
    if (const ValueId found = find(text, hash); found != kNullId) {
        return found;
    }
    // Pieces are not moved or resized once made, so the views in m_texts stay valid as more texts
    // come. A text larger than a usual piece gets one of its own size; what was left of the piece
    // before stays unused.
    if (m_pieces.empty() || m_pieceUsed + text.size() > m_pieceSize) {
        m_pieceSize = std::max(kPieceBytes, text.size());
        m_pieces.push_back(std::make_unique_for_overwrite<char[]>(m_pieceSize));
        m_pieceUsed = 0;
        m_pieceBytes += m_pieceSize;
    }
    char* at = m_pieces.back().get() + m_pieceUsed;
    // An empty text still gets an id of its own, which keeps it apart from NULL; its data pointer
    // may be null, which memcpy must not be given.
    if (!text.empty()) {
        std::memcpy(at, text.data(), text.size());
    }
    m_pieceUsed += text.size();
    m_texts.emplace_back(at, text.size());
    m_plain.push_back(IsPlainText(text));
    // Filled to at most 70%: short probes still, in half the memory a table kept half empty takes
    // for a column of many distinct texts.
    if (m_texts.size() * 10 > m_buckets.size() * 7) {
        // The first text comes here, as 10 > 0, and with 64 buckets so does the 45th, as 450 >
        // 448. grow also places the new text, so calling place as well would enter it twice.
        grow();
    } else {
        place(count(), text, hash);
    }
    return count();
}

std::size_t ContactStore::Dictionary::memoryBytes() const {
    return m_texts.capacity() * sizeof(std::string_view) + m_plain.capacity() / 8 +
           m_buckets.capacity() * sizeof(Bucket) + m_pieceBytes;
}

void ContactStore::IdColumn::widen(int width) {
    std::vector<std::uint8_t> wider;
    const std::size_t count = m_bytes.size() / static_cast<std::size_t>(m_width);
    // The capacity is carried over as a number of ids, not bytes, so room reserved for an expected
    // count still holds that count at the new width.
    wider.reserve(std::max(m_bytes.capacity() / static_cast<std::size_t>(m_width), count) *
                  static_cast<std::size_t>(width));
    for (std::size_t slot = 0; slot < count; ++slot) {
        const ValueId id = get(static_cast<Slot>(slot));
        for (int b = 0; b < width; ++b) {
            wider.push_back(static_cast<std::uint8_t>(id >> (8 * b)));
        }
    }
    // The bytes and the width change only after the loop, since get reads the old layout until
    // then.
    m_bytes = std::move(wider);
    m_width = width;
}

void ContactStore::IdColumn::set(Slot slot, ValueId id) {
    if (widthFor(id) > m_width) {
        widen(widthFor(id));
    }
    // The address is taken after any widening, which replaces the whole buffer and changes the
    // distance between ids.
    std::uint8_t* at = m_bytes.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(m_width);
    for (int b = 0; b < m_width; ++b) {
        at[b] = static_cast<std::uint8_t>(id >> (8 * b));
    }
}

void ContactStore::IdColumn::append(ValueId id) {
    if (widthFor(id) > m_width) {
        widen(widthFor(id));
    }
    for (int b = 0; b < m_width; ++b) {
        m_bytes.push_back(static_cast<std::uint8_t>(id >> (8 * b)));
    }
}

ContactStore::ContactStore() : m_generation(nextGeneration()), m_changesFrom(m_generation) {
}
ContactStore::~ContactStore() = default;

// Drops the journal, so changedSince answers false for every generation given out before and its
// callers have to build anew.
void ContactStore::startOver() {
    m_generation = nextGeneration();
    m_changes.clear();
    m_changes.shrink_to_fit();
    m_changesFrom = m_generation;
}

// Appends the slots changed after `since`, one entry per change, so a slot may come twice. False
// means the journal does not reach back to that generation, and nothing is appended.
bool ContactStore::changedSince(std::uint64_t since, std::vector<Slot>& slots) const {
    // The journal is in rising generation order. With entries of generations 5, 5, 8 and
    // m_changesFrom 3, asking since 5 gives the last slot, since 3 all of them, and since 6 fails
    // because no entry carries 6.
    const auto first =
        std::upper_bound(m_changes.begin(), m_changes.end(), since,
                         [](std::uint64_t g, const Change& change) { return g < change.generation; });
    // Only a generation this store went through since it last started over counts.
    const bool known =
        since == m_changesFrom || (first != m_changes.begin() && (first - 1)->generation == since);
    if (!known) {
        return false;
    }
    for (auto at = first; at != m_changes.end(); ++at) {
        slots.push_back(at->slot);
    }
    return true;
}

// Empties the contents only: the generation, the journal, m_inMemory and m_stale are left for the
// callers to set.
void ContactStore::clear() {
    for (Dictionary& dictionary : m_dictionaries) {
        dictionary = Dictionary();
    }
    for (IdColumn& column : m_columns) {
        column = IdColumn();
    }
    m_flags.clear();
    m_records.clear();
    m_recordTexts.clear();
    m_ranks.clear();
    m_order.clear();
    // An empty store counts as rising, so rows are added without an index until indexRecords has
    // looked at all the numbers.
    m_recordsRise = true;
    m_byRecord.clear();
    m_keptNames = Dictionary();
    m_keptValues = Dictionary();
    m_keptStart.clear();
    m_keptCount.clear();
    m_keptPairs.clear();
    m_keptPairs.shrink_to_fit();
    m_keptHoles = 0;
}

// Adds every contact the storage hands over in a new slot; kept in the load order (fill) or
// sorted afterwards (load).
class ContactStore::Filler final : public ContactSink {
public:
    Filler(ContactStore& store, bool keepOrder) : m_store(store), m_keepOrder(keepOrder) {}
    void expect(std::size_t count) override { m_store.reserve(count); }
    void contact(const StoredContactView& stored) override {
        if (!m_plain) {
            return;
        }
        bool plain = true;
        const Slot slot = m_store.addRow(stored, plain);
        // When the order is kept, any contact is accepted. Otherwise one value not stored as plain
        // text or one record not stored as an integer clears the flag, the rest of the read is
        // ignored and load empties the store.
        m_plain = plain || m_keepOrder;
        if (m_keepOrder) {
            m_store.m_order.push_back(slot);
        }
    }
    void keptField(std::int64_t record, std::string_view name, std::string_view value) override {
        if (!m_plain) {
            return;
        }
        // Finding a slot by record needs indexRecords to have run; when no kept field comes, load
        // and fill call it themselves.
        if (!m_indexed) {
            m_store.indexRecords();
            m_indexed = true;
        }
        // The slot is looked up once per contact, as its fields come together. The test for
        // kNoSlot also covers the first call, where a record number of 0 would equal the initial
        // m_lastRecord.
        if (record != m_lastRecord || m_slot == kNoSlot) {
            m_lastRecord = record;
            m_place = 0;
            m_slot = m_store.slotOfRecord(record);
        }
        if (m_slot == kNoSlot) {
            return;
        }
        // Contacts mostly keep the same names in the same (name) order: the name at each place
        // of the last contact is compared before the name is looked up.
        ValueId nameId = kNullId;
        if (m_place < m_namesByPlace.size() && m_namesByPlace[m_place].first == name) {
            nameId = m_namesByPlace[m_place].second;
        } else {
            nameId = m_store.m_keptNames.intern(name);
            if (m_place < m_namesByPlace.size()) {
                m_namesByPlace[m_place] = {std::string(name), nameId};
            } else if (m_place < 64) {
                // Only the first 64 places are remembered; names further on are interned each
                // time.
                m_namesByPlace.emplace_back(std::string(name), nameId);
            }
        }
        ++m_place;
        m_store.addKept(m_slot, nameId, m_store.m_keptValues.intern(value));
    }
    bool plain() const { return m_plain; }
    bool indexed() const { return m_indexed; }

private:
    ContactStore& m_store;
    bool m_keepOrder;
    bool m_plain = true;
    bool m_indexed = false;
    std::int64_t m_lastRecord = 0;
    Slot m_slot = kNoSlot;
    std::vector<std::pair<std::string, ValueId>> m_namesByPlace;
    std::size_t m_place = 0;
};

void ContactStore::load(const Reader& read) {
    clear();
    startOver();
    // Stays false until everything is read and sorted, so a failed read or a value that is not
    // plain leaves an empty store that does not claim to hold the log.
    m_inMemory = false;
    m_stale = false;
    Filler filler(*this, false);
    // Read in the storage's order and sorted here: much faster than having the storage sort it.
    if (!read(filler) || !filler.plain()) {
        clear();
        return;
    }
    if (!filler.indexed()) {
        indexRecords();
    }
    m_keptPairs.shrink_to_fit();
    sortAll();
    m_inMemory = true;
}

// Unlike load, takes values of any storage type, keeps the order in which contacts arrive, leaves
// m_inMemory as it was and reports a failed read.
bool ContactStore::fill(const Reader& read) {
    clear();
    startOver();
    m_stale = false;
    Filler filler(*this, true);
    if (!read(filler)) {
        clear();
        return false;
    }
    if (!filler.indexed()) {
        indexRecords();
    }
    renumberRanks(0);
    return true;
}

void ContactStore::reserve(std::size_t count) {
    // A foreign file's numbers need not say how many contacts it holds.
    count = std::min<std::size_t>(count, 16u << 20);
    // The cap of 16,777,216 limits only the room set aside; the arrays still grow past it when
    // more contacts come.
    m_flags.reserve(count);
    m_records.reserve(count);
    m_ranks.reserve(count);
    m_keptStart.reserve(count);
    m_keptCount.reserve(count);
    for (IdColumn& column : m_columns) {
        column.reserve(count);
    }
}

ContactStore::Slot ContactStore::addRow(const StoredContactView& row, bool& textOnly) {
    const Slot slot = slotCount();
    // Every array indexed by slot grows by one here, before writeRow fills the entries by index;
    // one left out would shift all later slots.
    m_flags.push_back(0);
    m_records.push_back(0);
    m_ranks.push_back(kNoRank);
    for (IdColumn& column : m_columns) {
        column.append(kNullId);
    }
    m_keptStart.push_back(0);
    m_keptCount.push_back(0);
    textOnly = writeRow(slot, row);
    // While numbers rise there is no index to keep. Once there is one, the row is inserted in
    // sorted place, equal numbers ordered by slot.
    if (!m_recordsRise) {
        const auto at = std::upper_bound(m_byRecord.begin(), m_byRecord.end(),
                                         std::pair<std::int64_t, Slot>(m_records[slot], slot));
        m_byRecord.insert(at, {m_records[slot], slot});
    }
    return slot;
}

// Overwrites a slot's columns, flags and record number, but not its rank or kept fields. Texts the
// slot held before stay in the dictionaries. Returns whether comparing in memory matches what the
// storage would do.
bool ContactStore::writeRow(Slot slot, const StoredContactView& row) {
    bool chainAllNull = true;
    for (int column = 0; column < kColumnCount; ++column) {
        const auto at = static_cast<std::size_t>(column);
        ValueId id = kNullId;
        if (!row.null[at]) {
            id = m_dictionaries[at].intern(row.texts[at]);
            // A single non-NULL value in a column of the all-fields search, even an empty text,
            // rules out kChainAllNull.
            chainAllNull = chainAllNull && !isChained(column);
        }
        m_columns[at].set(slot, id);
    }
    m_flags[slot] = static_cast<std::uint8_t>(kLive | (chainAllNull ? kChainAllNull : 0));
    m_records[slot] = row.record;
    if (!row.recordIsNumber) {
        m_recordTexts[slot] = std::string(row.recordText);
    } else if (!m_recordTexts.empty()) {
        // A text left from an earlier write of this slot would otherwise still be returned by
        // recordText.
        m_recordTexts.erase(slot);
    }
    return row.plainTexts && row.recordIsNumber;
}

// The record number stays in m_records, so the array keeps rising and binary search still works.
// The caller must pass the slot to placeChanged, which takes it out of m_order.
void ContactStore::removeSlot(Slot slot) {
    m_flags[slot] = 0;
    restartKept(slot);
    m_recordTexts.erase(slot);
    if (!m_recordsRise) {
        // The index holds live slots only: slotOfRecord does not check for removed ones on that
        // path.
        std::erase(m_byRecord, std::pair<std::int64_t, Slot>(m_records[slot], slot));
    }
}

// While record numbers rise with the slots a binary search finds them; once they do not, an
// index kept in record order does.
void ContactStore::indexRecords() {
    // Equal neighbours count as not rising, so 3, 5, 5 gets an index.
    m_recordsRise =
        std::adjacent_find(m_records.begin(), m_records.end(), std::greater_equal<>()) == m_records.end();
    if (m_recordsRise) {
        m_byRecord.clear();
    } else {
        buildRecordIndex();
    }
}

void ContactStore::buildRecordIndex() {
    m_byRecord.clear();
    for (Slot slot = 0; slot < slotCount(); ++slot) {
        if (isLive(slot)) {
            m_byRecord.emplace_back(m_records[slot], slot);
        }
    }
    std::sort(m_byRecord.begin(), m_byRecord.end());
}

ContactStore::Slot ContactStore::slotOfRecord(std::int64_t record) const {
    if (m_recordsRise) {
        const auto found = std::lower_bound(m_records.begin(), m_records.end(), record);
        const auto slot = static_cast<Slot>(found - m_records.begin());
        // A removed slot still has its number here, hence the check that it is live.
        return found != m_records.end() && *found == record && isLive(slot) ? slot : kNoSlot;
    }
    const auto found =
        std::lower_bound(m_byRecord.begin(), m_byRecord.end(), std::pair<std::int64_t, Slot>(record, 0));
    return found != m_byRecord.end() && found->first == record ? found->second : kNoSlot;
}

std::string_view ContactStore::value(Slot slot, ContactField field) const {
    if (!isLive(slot)) {
        return {};
    }
    const ValueId id = valueId(slot, field);
    // NULL and an empty text both come back as an empty view; isNull tells them apart.
    return id == kNullId ? std::string_view() : m_dictionaries[static_cast<std::size_t>(field)].text(id);
}

std::string ContactStore::recordText(Slot slot) const {
    if (!isLive(slot)) {
        return {};
    }
    if (!m_recordTexts.empty()) {
        if (const auto found = m_recordTexts.find(slot); found != m_recordTexts.end()) {
            return found->second;
        }
    }
    return std::to_string(m_records[slot]);
}

// Ids run from 1 to this count, and may include texts that no contact holds any more after edits
// and deletes.
ContactStore::ValueId ContactStore::distinctCount(ContactField field) const {
    return m_dictionaries[static_cast<std::size_t>(field)].count();
}

std::string_view ContactStore::distinctText(ContactField field, ValueId id) const {
    return m_dictionaries[static_cast<std::size_t>(field)].text(id);
}

bool ContactStore::distinctIsPlain(ContactField field, ValueId id) const {
    return m_dictionaries[static_cast<std::size_t>(field)].isPlain(id);
}

ContactStore::ValueId ContactStore::findDistinct(ContactField field, std::string_view text) const {
    return m_dictionaries[static_cast<std::size_t>(field)].find(text);
}

// Must order contacts exactly as sortAll does, because placeChanged searches m_order with it. NULL
// comes before any text, and both slots must be live, as value gives nothing for a removed one.
bool ContactStore::searchOrderLess(Slot a, Slot b) const {
    for (const ContactField field : {ContactField::Date, ContactField::Time}) {
        const bool nullA = isNull(a, field);
        const bool nullB = isNull(b, field);
        if (nullA != nullB) {
            return nullA;
        }
        if (!nullA) {
            if (const int order = CompareBytes(value(a, field), value(b, field)); order != 0) {
                return order < 0;
            }
        }
    }
    return m_records[a] < m_records[b];
}

// The search's order by date, then time, then record number: each distinct date and time gets
// its place among the others once, and the contacts are sorted by those numbers.
void ContactStore::sortAll() {
    const auto placesOf = [this](ContactField field) {
        const Dictionary& dictionary = m_dictionaries[static_cast<std::size_t>(field)];
        std::vector<ValueId> ids(dictionary.count());
        std::iota(ids.begin(), ids.end(), ValueId{1});
        std::sort(ids.begin(), ids.end(), [&dictionary](ValueId a, ValueId b) {
            return CompareBytes(dictionary.text(a), dictionary.text(b)) < 0;
        });
        // Indexed by id: if id 1 is "1200" and id 2 is "0830", the places are 0, 2, 1.
        std::vector<std::uint32_t> places(ids.size() + 1, 0); // NULL comes first
        for (std::size_t i = 0; i < ids.size(); ++i) {
            places[ids[i]] = static_cast<std::uint32_t>(i + 1);
        }
        return places;
    };
    const std::vector<std::uint32_t> datePlaces = placesOf(ContactField::Date);
    const std::vector<std::uint32_t> timePlaces = placesOf(ContactField::Time);
    struct Item {
        std::uint64_t key;
        std::int64_t record;
        Slot slot;
    };
    std::vector<Item> items;
    items.reserve(slotCount());
    for (Slot slot = 0; slot < slotCount(); ++slot) {
        if (isLive(slot)) {
            // The date's place fills the high half, so it outweighs any time: date 2 with time 1
            // sorts after date 1 with time 9.
            const std::uint64_t key = std::uint64_t{datePlaces[valueId(slot, ContactField::Date)]} << 32 |
                                      timePlaces[valueId(slot, ContactField::Time)];
            items.push_back({key, m_records[slot], slot});
        }
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.record < b.record;
    });
    m_order.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        m_order[i] = items[i].slot;
    }
    renumberRanks(0);
}

// Every position from the first one that moved must be covered, or placeChanged would later blank
// the wrong entries of m_order.
void ContactStore::renumberRanks(std::size_t from) {
    for (std::size_t i = from; i < m_order.size(); ++i) {
        m_ranks[m_order[i]] = static_cast<std::uint32_t>(i);
    }
}

void ContactStore::placeChanged(std::vector<Slot> changed) {
    // A slot read back twice in one batch would otherwise be inserted twice.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    std::size_t firstMoved = m_order.size();
    for (const Slot slot : changed) {
        if (m_ranks[slot] != kNoRank) {
            firstMoved = std::min<std::size_t>(firstMoved, m_ranks[slot]);
            // Places are blanked first and closed up in one pass afterwards, so the ranks of the
            // other changed slots still point at the right entries during the loop.
            m_order[m_ranks[slot]] = kNoSlot;
            m_ranks[slot] = kNoRank;
        }
    }
    m_order.erase(
        std::remove(m_order.begin() + static_cast<std::ptrdiff_t>(firstMoved), m_order.end(), kNoSlot),
        m_order.end());
    // Removed contacts have lost their place above and must not be inserted again.
    std::erase_if(changed, [this](Slot slot) { return !isLive(slot); });
    const auto less = [this](Slot a, Slot b) { return searchOrderLess(a, b); };
    std::sort(changed.begin(), changed.end(), less);
    if (changed.size() <= 64) {
        // A save, an edit or a delete: each contact goes where it belongs, and only the places
        // after the first change are numbered again, so a contact added with the latest date
        // costs next to nothing.
        for (const Slot slot : changed) {
            const auto at = std::lower_bound(m_order.begin(), m_order.end(), slot, less);
            // Covers both directions: a contact moved from place 5 to 2 lowers the start to 2, and
            // one moved from 2 to 5 leaves it at 2.
            firstMoved = std::min<std::size_t>(firstMoved, static_cast<std::size_t>(at - m_order.begin()));
            m_order.insert(at, slot);
        }
    } else {
        // An import: one pass merges everything in.
        std::vector<Slot> merged;
        merged.reserve(m_order.size() + changed.size());
        auto from = m_order.begin();
        for (const Slot slot : changed) {
            // The changed slots are sorted too, so each search can begin where the last one ended.
            const auto at = std::lower_bound(from, m_order.end(), slot, less);
            merged.insert(merged.end(), from, at);
            merged.push_back(slot);
            from = at;
        }
        merged.insert(merged.end(), from, m_order.end());
        m_order = std::move(merged);
        firstMoved = 0;
    }
    renumberRanks(firstMoved);
}

// Writes the contacts read back into their slots, or new ones, noting each slot changed.
class ContactStore::Updater final : public ContactSink {
public:
    explicit Updater(ContactStore& store) : m_store(store) {}
    void contact(const StoredContactView& stored) override {
        Slot slot = m_store.slotOfRecord(stored.record);
        bool textOnly = true;
        if (slot != kNoSlot) {
            textOnly = m_store.writeRow(slot, stored);
            // The old kept fields are dropped because keptField adds the ones just read; otherwise
            // both sets would mix.
            m_store.restartKept(slot);
        } else {
            // A new number not above the last ends the rising order: with 5, 6, 7 stored and 6
            // removed, saving 6 again comes here. The index is built before addRow, which then
            // inserts the new slot into it.
            if (m_store.m_recordsRise && !m_store.m_records.empty() &&
                stored.record <= m_store.m_records.back()) {
                m_store.m_recordsRise = false;
                m_store.buildRecordIndex();
            }
            slot = m_store.addRow(stored, textOnly);
        }
        if (!textOnly) {
            // From now on each search reads its rows from the storage.
            m_store.m_inMemory = false;
        }
        changed.push_back(slot);
        seen.push_back(stored.record);
    }

    void keptField(std::int64_t record, std::string_view name, std::string_view value) override {
        const Slot slot = m_store.slotOfRecord(record);
        if (slot != kNoSlot) {
            m_store.addKept(slot, m_store.m_keptNames.intern(name), m_store.m_keptValues.intern(value));
        }
    }

    std::vector<Slot> changed;
    std::vector<std::int64_t> seen;

private:
    ContactStore& m_store;
};

// Reads the given records again and brings the store in line with them; returns whether any slot
// changed. Contacts handed over before a read failed are still journaled and placed.
bool ContactStore::apply(const std::vector<std::int64_t>& records, const Reader& read) {
    if (records.empty()) {
        return false;
    }
    Updater updater(*this);
    if (!read(updater)) {
        m_stale = true;
    }
    std::vector<Slot> changed = std::move(updater.changed);
    std::vector<std::int64_t> seen = std::move(updater.seen);
    std::sort(seen.begin(), seen.end());
    // After a failed read a missing record proves nothing, so nothing is removed. m_stale stays
    // set until the next load or fill, and later calls skip removals as well.
    if (!m_stale) {
        // What was asked for and not handed over is no longer stored.
        for (const std::int64_t record : records) {
            const Slot slot = slotOfRecord(record);
            if (slot != kNoSlot && !std::binary_search(seen.begin(), seen.end(), record)) {
                removeSlot(slot);
                changed.push_back(slot);
            }
        }
    }
    if (changed.empty()) {
        return false;
    }
    // The whole batch shares one generation, so changedSince reports it entirely or not at all.
    m_generation = nextGeneration();
    if (m_changes.size() + changed.size() > std::size_t{slotCount()} + 4096) {
        // A journal longer than the log saves nothing over building an index again.
        m_changes.clear();
        // Only callers already at the new generation can still be answered; with 1000 slots this
        // happens once the journal would pass 5096 entries.
        m_changesFrom = m_generation;
    } else {
        for (const Slot slot : changed) {
            m_changes.push_back({m_generation, slot});
        }
    }
    placeChanged(std::move(changed));
    return true;
}

void ContactStore::restartKept(Slot slot) {
    // The old pairs stay in the array as holes, which are packed away only when they number over
    // 4096 and make up more than half of it. The count is zeroed first, so compactKept copies
    // nothing for this slot.
    m_keptHoles += m_keptCount[slot];
    m_keptCount[slot] = 0;
    if (m_keptHoles > 4096 && m_keptHoles > m_keptPairs.size() / 2) {
        compactKept();
    }
}

void ContactStore::addKept(Slot slot, ValueId name, ValueId value) {
    // The fields of one contact come together, so its pairs grow at the end of the array.
    if (m_keptCount[slot] == 0) {
        m_keptStart[slot] = static_cast<std::uint32_t>(m_keptPairs.size());
    } else if (m_keptStart[slot] + m_keptCount[slot] != m_keptPairs.size() ||
               m_keptCount[slot] == UINT16_MAX) {
        // A slot's pairs must lie side by side, so a field arriving after another contact's pairs
        // were added, or beyond 65,535 for one contact, is not kept.
        return;
    }
    m_keptPairs.push_back({name, value});
    ++m_keptCount[slot];
}

void ContactStore::compactKept() {
    std::vector<KeptPair> packed;
    packed.reserve(m_keptPairs.size() - m_keptHoles);
    for (Slot slot = 0; slot < slotCount(); ++slot) {
        // The old start is read before it is overwritten. Removed slots have a count of 0 and add
        // no pairs.
        const std::size_t start = m_keptStart[slot];
        m_keptStart[slot] = static_cast<std::uint32_t>(packed.size());
        packed.insert(packed.end(), m_keptPairs.begin() + static_cast<std::ptrdiff_t>(start),
                      m_keptPairs.begin() + static_cast<std::ptrdiff_t>(start + m_keptCount[slot]));
    }
    m_keptPairs = std::move(packed);
    m_keptHoles = 0;
}

// The index must be below the slot's kept count; it is not checked here.
ContactStore::KeptView ContactStore::kept(Slot slot, std::size_t index) const {
    const KeptPair& pair = m_keptPairs[m_keptStart[slot] + index];
    return {m_keptNames.text(pair.name), m_keptValues.text(pair.value)};
}

ContactStore::ValueId ContactStore::keptValueId(Slot slot, ValueId nameId) const {
    // A name that no contact has ever kept comes from the dictionary as kNullId and ends here
    // without a scan. If a contact holds a name twice, the first pair wins.
    if (!isLive(slot) || nameId == kNullId) {
        return kNullId;
    }
    const KeptPair* pair = m_keptPairs.data() + m_keptStart[slot];
    for (const KeptPair* end = pair + m_keptCount[slot]; pair != end; ++pair) {
        if (pair->name == nameId) {
            return pair->value;
        }
    }
    return kNullId;
}

std::optional<std::string_view> ContactStore::keptValue(Slot slot, std::string_view name) const {
    const ValueId id = keptValueId(slot, m_keptNames.find(name));
    // A field kept with an empty value has an id of its own, so it returns an empty text rather
    // than nullopt.
    if (id == kNullId) {
        return std::nullopt;
    }
    return m_keptValues.text(id);
}

ContactStore::Slot ContactStore::slotOfRecord(std::string_view record) const {
    const std::optional<std::int64_t> number = recordNumber(record);
    // A text that is not a number finds no contact, even when a slot's recordText holds the same
    // characters.
    return number ? slotOfRecord(*number) : kNoSlot;
}

// Counts what the arrays have reserved, not only what they use; the change journal and the record
// texts are not included.
std::size_t ContactStore::memoryBytes() const {
    std::size_t bytes =
        m_flags.capacity() + m_records.capacity() * sizeof(std::int64_t) +
        m_ranks.capacity() * sizeof(std::uint32_t) + m_order.capacity() * sizeof(Slot) +
        m_byRecord.capacity() * sizeof(m_byRecord[0]) + m_keptStart.capacity() * sizeof(std::uint32_t) +
        m_keptCount.capacity() * sizeof(std::uint16_t) + m_keptPairs.capacity() * sizeof(KeptPair) +
        m_keptNames.memoryBytes() + m_keptValues.memoryBytes();
    for (const Dictionary& dictionary : m_dictionaries) {
        bytes += dictionary.memoryBytes();
    }
    for (const IdColumn& column : m_columns) {
        bytes += column.memoryBytes();
    }
    return bytes;
}

} // namespace vardel
