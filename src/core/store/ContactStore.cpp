#include "core/store/ContactStore.h"

#include "core/base/TextMatch.h"
#include "core/store/KeptFieldTable.h"
#include "core/store/Schema.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <optional>

namespace vardel {

namespace {

constexpr std::uint32_t kNoRank = UINT32_MAX;
constexpr int kRecordColumn = kContactTextCount;
constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;

// Generations are numbered across all stores of the run.
std::uint64_t nextGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// Writes through this connection are noted here by temporary triggers, which live with the
// connection and leave the file untouched; a rolled-back write takes its notes with it.
constexpr std::string_view kWatchStatements[] = {
    "CREATE TEMP TABLE IF NOT EXISTS vardel_store_touched(record INTEGER)",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_inserted AFTER INSERT ON main.vardel BEGIN "
    "INSERT INTO vardel_store_touched VALUES(new.record); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_updated AFTER UPDATE ON main.vardel BEGIN "
    "INSERT INTO vardel_store_touched VALUES(old.record); INSERT INTO vardel_store_touched "
    "VALUES(new.record); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS vardel_store_deleted AFTER DELETE ON main.vardel BEGIN "
    "INSERT INTO vardel_store_touched VALUES(old.record); END",
    "DELETE FROM temp.vardel_store_touched",
};

// The table as this program creates it, in the form SQLite keeps it in sqlite_master.
const std::string& createdVardelSchema() {
    static const std::string schema = [] {
        Database memory = Database::open(":memory:");
        for (const TableDefinition& table : kTables) {
            if (table.name == "vardel") {
                memory.update(table.createStatement);
            }
        }
        Statement sql = memory.query("SELECT sql FROM sqlite_master WHERE type='table' AND name='vardel'");
        return sql.next() ? sql.text(0) : std::string();
    }();
    return schema;
}

// The number of a record given as its plain decimal text.
std::optional<std::int64_t> recordNumber(std::string_view record) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(record.data(), record.data() + record.size(), number);
    if (error != std::errc() || end != record.data() + record.size()) {
        return std::nullopt;
    }
    return number;
}

std::string firstText(Database& db, std::string_view sql) {
    Statement statement = db.query(sql);
    return statement.next() ? statement.text(0) : std::string();
}

// The columns the all-fields search looks at.
bool isChained(int column) {
    return kInAllFields[static_cast<std::size_t>(column)];
}

int widthFor(ContactStore::ValueId id) {
    return id <= 0xFF ? 1 : id <= 0xFFFF ? 2 : 4;
}

std::uint64_t load64(const char* at) {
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
        return load32(at) | std::uint64_t{load32(at + size - 4)} << 32;
    }
    if (size > 0) {
        return static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[size / 2]) << 8 |
               static_cast<unsigned char>(at[size - 1]) << 16;
    }
    return 0;
}

std::uint64_t mix(std::uint64_t value) {
    value *= 0xFF51AFD7ED558CCDu;
    return value ^ (value >> 32);
}

} // namespace

std::uint64_t ContactStore::Dictionary::hash(std::string_view text) {
    std::uint64_t hash = mix(headOf(text) ^ (text.size() * 0x9E3779B97F4A7C15u));
    if (text.size() > 8) {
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
    for (std::size_t bucket = hash & mask;; bucket = (bucket + 1) & mask) {
        const Bucket& held = m_buckets[bucket];
        if (held.id == kNullId) {
            return kNullId;
        }
        if (held.head == head && held.length == text.size() &&
            (text.size() <= 8 || m_texts[held.id - 1] == text)) {
            return held.id;
        }
    }
}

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
    for (ValueId id = 1; id <= count(); ++id) {
        place(id, text(id), hash(text(id)));
    }
}

ContactStore::ValueId ContactStore::Dictionary::intern(std::string_view text) {
    const std::uint64_t hash = this->hash(text);
    if (const ValueId found = find(text, hash); found != kNullId) {
        return found;
    }
    if (m_pieces.empty() || m_pieceUsed + text.size() > m_pieceSize) {
        m_pieceSize = std::max(kPieceBytes, text.size());
        m_pieces.push_back(std::make_unique_for_overwrite<char[]>(m_pieceSize));
        m_pieceUsed = 0;
        m_pieceBytes += m_pieceSize;
    }
    char* at = m_pieces.back().get() + m_pieceUsed;
    if (!text.empty()) {
        std::memcpy(at, text.data(), text.size());
    }
    m_pieceUsed += text.size();
    m_texts.emplace_back(at, text.size());
    m_plain.push_back(IsPlainText(text));
    // Filled to at most 70%: short probes still, in half the memory a table kept half empty takes
    // for a column of many distinct texts.
    if (m_texts.size() * 10 > m_buckets.size() * 7) {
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
    wider.reserve(std::max(m_bytes.capacity() / static_cast<std::size_t>(m_width), count) *
                  static_cast<std::size_t>(width));
    for (std::size_t slot = 0; slot < count; ++slot) {
        const ValueId id = get(static_cast<Slot>(slot));
        for (int b = 0; b < width; ++b) {
            wider.push_back(static_cast<std::uint8_t>(id >> (8 * b)));
        }
    }
    m_bytes = std::move(wider);
    m_width = width;
}

void ContactStore::IdColumn::set(Slot slot, ValueId id) {
    if (widthFor(id) > m_width) {
        widen(widthFor(id));
    }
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

void ContactStore::startOver() {
    m_generation = nextGeneration();
    m_changes.clear();
    m_changes.shrink_to_fit();
    m_changesFrom = m_generation;
}

bool ContactStore::changedSince(std::uint64_t since, std::vector<Slot>& slots) const {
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

bool ContactStore::fileIsExact(Database& db) const {
    // Another encoding or collation, an index (whose order could reach the result's ties) or a
    // table of another shape would make SQLite answer differently from a byte comparison.
    return firstText(db, "PRAGMA encoding") == "UTF-8" && !createdVardelSchema().empty() &&
           firstText(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='vardel'") ==
               createdVardelSchema() &&
           firstText(db, "SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name='vardel' "
                         "COLLATE NOCASE") == "0" &&
           firstText(db, "SELECT COUNT(*) FROM sqlite_temp_master WHERE name='vardel' COLLATE NOCASE") == "0";
}

bool ContactStore::watchWrites(Database& db) {
    for (const std::string_view statement : kWatchStatements) {
        if (!db.execute(statement)) {
            return false;
        }
    }
    if (m_keptTable) {
        for (const std::string_view statement : KeptFieldWatchStatements()) {
            if (!db.execute(statement)) {
                return false;
            }
        }
    }
    return true;
}

void ContactStore::load(Database& db) {
    clear();
    startOver();
    m_inMemory = false;
    m_watching = false;
    m_stale = false;
    m_keptTable = db.isOpen() && HasKeptFieldTable(db);
    if (!db.isOpen() || !fileIsExact(db) || !watchWrites(db)) {
        return;
    }
    m_watching = true;
    // The highest record number is at hand at once and never below the number of contacts.
    reserve(static_cast<std::size_t>(
        std::max<long long>(0, std::atoll(firstText(db, "SELECT MAX(record) FROM vardel").c_str()))));
    // Read in table order and sorted here: much faster than having SQLite sort a large log.
    Statement rows = db.query("SELECT * FROM vardel");
    if (!rows.ok()) {
        return;
    }
    while (rows.next()) {
        bool textOnly = true;
        addRow(rows, textOnly);
        if (!textOnly) {
            clear();
            return;
        }
    }
    if (rows.failed()) {
        clear();
        return;
    }
    indexRecords();
    loadKept(db);
    sortAll();
    m_inMemory = true;
}

void ContactStore::loadKept(Database& db) {
    if (!m_keptTable) {
        return;
    }
    std::int64_t lastRecord = 0;
    Slot slot = kNoSlot;
    // Contacts mostly keep the same names in the same (name) order: the name at each place of the
    // last contact is compared before the name is looked up.
    std::vector<std::pair<std::string, ValueId>> namesByPlace;
    std::size_t place = 0;
    // Rows come in record order, so the pairs of one contact arrive together and are appended.
    const bool read =
        LoadKeptFields(db, [&](std::int64_t record, std::string_view name, std::string_view value) {
            if (record != lastRecord || slot == kNoSlot) {
                lastRecord = record;
                place = 0;
                slot = slotOfRecord(record);
                if (slot != kNoSlot) {
                    m_keptStart[slot] = static_cast<std::uint32_t>(m_keptPairs.size());
                }
            }
            if (slot == kNoSlot || m_keptCount[slot] == UINT16_MAX) {
                return;
            }
            ValueId nameId = kNullId;
            if (place < namesByPlace.size() && namesByPlace[place].first == name) {
                nameId = namesByPlace[place].second;
            } else {
                nameId = m_keptNames.intern(name);
                if (place < namesByPlace.size()) {
                    namesByPlace[place] = {std::string(name), nameId};
                } else if (place < 64) {
                    namesByPlace.emplace_back(std::string(name), nameId);
                }
            }
            ++place;
            m_keptPairs.push_back({nameId, m_keptValues.intern(value)});
            ++m_keptCount[slot];
        });
    m_keptPairs.shrink_to_fit();
    m_stale = m_stale || !read;
}

bool ContactStore::readKept(Database& db, Slot slot, std::int64_t record) {
    std::vector<KeptField> fields;
    if (!ReadKeptFields(db, record, fields)) {
        return false;
    }
    m_keptScratch.clear();
    for (const KeptField& field : fields) {
        m_keptScratch.emplace_back(m_keptNames.intern(field.name), m_keptValues.intern(field.value));
    }
    setKept(slot, m_keptScratch);
    return true;
}

void ContactStore::setKept(Slot slot, std::span<const std::pair<ValueId, ValueId>> pairs) {
    const std::size_t count = std::min<std::size_t>(pairs.size(), UINT16_MAX);
    std::size_t start = m_keptStart[slot];
    if (count > m_keptCount[slot]) {
        m_keptHoles += m_keptCount[slot];
        start = m_keptPairs.size();
        m_keptPairs.resize(start + count);
        m_keptStart[slot] = static_cast<std::uint32_t>(start);
    } else {
        m_keptHoles += m_keptCount[slot] - count;
    }
    for (std::size_t i = 0; i < count; ++i) {
        m_keptPairs[start + i] = {pairs[i].first, pairs[i].second};
    }
    m_keptCount[slot] = static_cast<std::uint16_t>(count);
    if (m_keptHoles > 4096 && m_keptHoles > m_keptPairs.size() / 2) {
        compactKept();
    }
}

void ContactStore::compactKept() {
    std::vector<KeptPair> packed;
    packed.reserve(m_keptPairs.size() - m_keptHoles);
    for (Slot slot = 0; slot < slotCount(); ++slot) {
        const std::size_t start = m_keptStart[slot];
        m_keptStart[slot] = static_cast<std::uint32_t>(packed.size());
        packed.insert(packed.end(), m_keptPairs.begin() + static_cast<std::ptrdiff_t>(start),
                      m_keptPairs.begin() + static_cast<std::ptrdiff_t>(start + m_keptCount[slot]));
    }
    m_keptPairs = std::move(packed);
    m_keptHoles = 0;
}

ContactStore::KeptView ContactStore::kept(Slot slot, std::size_t index) const {
    const KeptPair& pair = m_keptPairs[m_keptStart[slot] + index];
    return {m_keptNames.text(pair.name), m_keptValues.text(pair.value)};
}

ContactStore::ValueId ContactStore::keptValueId(Slot slot, ValueId nameId) const {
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
    if (id == kNullId) {
        return std::nullopt;
    }
    return m_keptValues.text(id);
}

bool ContactStore::fill(Database& db, std::string_view sql, const SqlValues& values) {
    clear();
    startOver();
    m_stale = false;
    Statement rows = db.query(sql, values);
    if (!rows.ok()) {
        return false;
    }
    bool textOnly = true;
    while (rows.next()) {
        m_order.push_back(addRow(rows, textOnly));
    }
    if (rows.failed()) {
        clear();
        return false;
    }
    indexRecords();
    renumberRanks(0);
    return true;
}

void ContactStore::reserve(std::size_t count) {
    // A foreign file's numbers need not say how many contacts it holds.
    count = std::min<std::size_t>(count, 16u << 20);
    m_flags.reserve(count);
    m_records.reserve(count);
    m_ranks.reserve(count);
    m_keptStart.reserve(count);
    m_keptCount.reserve(count);
    for (IdColumn& column : m_columns) {
        column.reserve(count);
    }
}

ContactStore::Slot ContactStore::addRow(const Statement& row, bool& textOnly) {
    const Slot slot = slotCount();
    m_flags.push_back(0);
    m_records.push_back(0);
    m_ranks.push_back(kNoRank);
    for (IdColumn& column : m_columns) {
        column.append(kNullId);
    }
    m_keptStart.push_back(0);
    m_keptCount.push_back(0);
    textOnly = writeRow(slot, row);
    if (!m_recordsRise) {
        const auto at = std::upper_bound(m_byRecord.begin(), m_byRecord.end(),
                                         std::pair<std::int64_t, Slot>(m_records[slot], slot));
        m_byRecord.insert(at, {m_records[slot], slot});
    }
    return slot;
}

bool ContactStore::writeRow(Slot slot, const Statement& row) {
    bool chainAllNull = true;
    bool textOnly = true;
    for (int column = 0; column < kColumnCount; ++column) {
        const Statement::Cell cell = row.cell(column);
        ValueId id = kNullId;
        if (cell.type != Statement::Type::Null) {
            textOnly = textOnly && cell.type == Statement::Type::Text;
            id = m_dictionaries[static_cast<std::size_t>(column)].intern(cell.text);
            chainAllNull = chainAllNull && !isChained(column);
        }
        m_columns[static_cast<std::size_t>(column)].set(slot, id);
    }
    m_flags[slot] = static_cast<std::uint8_t>(kLive | (chainAllNull ? kChainAllNull : 0));
    // The type is read before the number, which may convert the value.
    const Statement::Type recordType = row.type(kRecordColumn);
    m_records[slot] = row.integer(kRecordColumn);
    if (recordType != Statement::Type::Integer) {
        m_recordTexts[slot] = std::string(row.textView(kRecordColumn));
    } else if (!m_recordTexts.empty()) {
        m_recordTexts.erase(slot);
    }
    return textOnly && recordType == Statement::Type::Integer;
}

void ContactStore::removeSlot(Slot slot) {
    m_flags[slot] = 0;
    m_keptHoles += m_keptCount[slot];
    m_keptCount[slot] = 0;
    m_recordTexts.erase(slot);
    if (!m_recordsRise) {
        std::erase(m_byRecord, std::pair<std::int64_t, Slot>(m_records[slot], slot));
    }
}

// While record numbers rise with the slots a binary search finds them; once they do not, an
// index kept in record order does.
void ContactStore::indexRecords() {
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

void ContactStore::renumberRanks(std::size_t from) {
    for (std::size_t i = from; i < m_order.size(); ++i) {
        m_ranks[m_order[i]] = static_cast<std::uint32_t>(i);
    }
}

void ContactStore::placeChanged(std::vector<Slot> changed) {
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    std::size_t firstMoved = m_order.size();
    for (const Slot slot : changed) {
        if (m_ranks[slot] != kNoRank) {
            firstMoved = std::min<std::size_t>(firstMoved, m_ranks[slot]);
            m_order[m_ranks[slot]] = kNoSlot;
            m_ranks[slot] = kNoRank;
        }
    }
    m_order.erase(
        std::remove(m_order.begin() + static_cast<std::ptrdiff_t>(firstMoved), m_order.end(), kNoSlot),
        m_order.end());
    std::erase_if(changed, [this](Slot slot) { return !isLive(slot); });
    const auto less = [this](Slot a, Slot b) { return searchOrderLess(a, b); };
    std::sort(changed.begin(), changed.end(), less);
    if (changed.size() <= 64) {
        // A save, an edit or a delete: each contact goes where it belongs, and only the places
        // after the first change are numbered again, so a contact added with the latest date
        // costs next to nothing.
        for (const Slot slot : changed) {
            const auto at = std::lower_bound(m_order.begin(), m_order.end(), slot, less);
            firstMoved = std::min<std::size_t>(firstMoved, static_cast<std::size_t>(at - m_order.begin()));
            m_order.insert(at, slot);
        }
    } else {
        // An import: one pass merges everything in.
        std::vector<Slot> merged;
        merged.reserve(m_order.size() + changed.size());
        auto from = m_order.begin();
        for (const Slot slot : changed) {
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

bool ContactStore::applyRecords(Database& db, const std::vector<std::int64_t>& records) {
    Statement read = db.query("SELECT * FROM vardel WHERE record=?");
    if (!read.ok()) {
        m_stale = true;
        return false;
    }
    std::vector<Slot> changed;
    for (const std::int64_t record : records) {
        if (!read.rebind({SqlValue(record)})) {
            m_stale = true;
            continue;
        }
        Slot slot = slotOfRecord(record);
        if (read.next()) {
            bool textOnly = true;
            if (slot != kNoSlot) {
                textOnly = writeRow(slot, read);
            } else {
                if (m_recordsRise && !m_records.empty() && read.integer(kRecordColumn) <= m_records.back()) {
                    m_recordsRise = false;
                    buildRecordIndex();
                }
                slot = addRow(read, textOnly);
            }
            if (m_keptTable && !readKept(db, slot, record)) {
                m_stale = true;
            }
            if (!textOnly) {
                // From now on each search reads its rows from the file.
                m_inMemory = false;
            }
            changed.push_back(slot);
        } else if (read.failed()) {
            m_stale = true;
        } else if (slot != kNoSlot) {
            removeSlot(slot);
            changed.push_back(slot);
        }
    }
    if (changed.empty()) {
        return false;
    }
    m_generation = nextGeneration();
    if (m_changes.size() + changed.size() > std::size_t{slotCount()} + 4096) {
        // A journal longer than the log saves nothing over building an index again.
        m_changes.clear();
        m_changesFrom = m_generation;
    } else {
        for (const Slot slot : changed) {
            m_changes.push_back({m_generation, slot});
        }
    }
    placeChanged(std::move(changed));
    return true;
}

bool ContactStore::sync(Database& db) {
    if (!m_watching || !db.isOpen() || db.inTransaction()) {
        return false;
    }
    std::vector<std::int64_t> records;
    {
        Statement touched = db.query("SELECT DISTINCT record FROM temp.vardel_store_touched");
        while (touched.next()) {
            records.push_back(touched.integer(0));
        }
        if (!touched.ok() || touched.failed()) {
            m_stale = true;
            return false;
        }
    }
    if (records.empty()) {
        return false;
    }
    if (!db.execute("DELETE FROM temp.vardel_store_touched")) {
        m_stale = true;
    }
    // One read transaction for all the rows: the file is locked once, not once per row.
    const bool reading = db.execute("BEGIN");
    const bool changed = applyRecords(db, records);
    if (reading && !db.execute("COMMIT")) {
        db.execute("ROLLBACK");
    }
    return changed;
}

ContactStore::Slot ContactStore::refresh(Database& db, std::string_view record) {
    sync(db);
    const std::optional<std::int64_t> number = recordNumber(record);
    if (!number) {
        return kNoSlot;
    }
    // A committed write to a watched file was taken in by sync(); read it only otherwise.
    if (!m_watching || db.inTransaction() || m_stale) {
        applyRecords(db, {*number});
    }
    return slotOfRecord(*number);
}

ContactStore::Slot ContactStore::slotOfRecord(std::string_view record) const {
    const std::optional<std::int64_t> number = recordNumber(record);
    return number ? slotOfRecord(*number) : kNoSlot;
}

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
