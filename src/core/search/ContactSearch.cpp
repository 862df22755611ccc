#include "core/search/ContactSearch.h"

#include "core/search/SearchMatcher.h"
#include "core/search/SearchQuery.h"

#include <algorithm>
#include <optional>

namespace vardel {

namespace {

using Slot = ContactStore::Slot;
using ValueId = ContactStore::ValueId;

constexpr ContactField fieldNamed(std::string_view column) {
    for (std::size_t i = 0; i < kContactTextCount; ++i) {
        if (kContactColumns[i] == column) {
            return static_cast<ContactField>(i);
        }
    }
    return ContactField::Callsign;
}

constexpr std::array<ContactField, kAllFieldsColumns.size()> kChainedFields = [] {
    std::array<ContactField, kAllFieldsColumns.size()> fields{};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        fields[k] = fieldNamed(kAllFieldsColumns[k]);
    }
    return fields;
}();

constexpr bool fieldsFollowTheTable() {
    for (std::size_t i = 1; i < kFirstKeptSearchField; ++i) {
        if (kSearchFields[i].column != kContactColumns[i - 1]) {
            return false;
        }
    }
    return kFirstKeptSearchField == kContactTextCount + 1;
}
static_assert(fieldsFollowTheTable());

// Only when the text grows by whole characters: continuation bytes added to a last character
// make it another character.
bool longerTextNarrows(const SearchMatcher& matcher, std::string_view text, std::string_view shorter) {
    if (!matcher.narrowsAsTextGrows()) {
        return false;
    }
    return text.starts_with(shorter) && (text.size() == shorter.size() ||
                                         (static_cast<unsigned char>(text[shorter.size()]) & 0xC0) != 0x80);
}

// A set of contacts, one bit per slot.
class SlotMarks final {
public:
    explicit SlotMarks(Slot slots) : m_words((std::size_t{slots} + 63) / 64, 0) {}

    void mark(Slot slot) { m_words[slot / 64] |= std::uint64_t{1} << (slot % 64); }
    // Without a branch: passes over a million contacts whose answers alternate unpredictably.
    void markIf(Slot slot, bool yes) { m_words[slot / 64] |= std::uint64_t{yes} << (slot % 64); }
    bool marked(Slot slot) const { return (m_words[slot / 64] >> (slot % 64)) & 1u; }
    std::uint64_t* words() { return m_words.data(); }
    std::size_t count() const {
        std::size_t count = 0;
        for (const std::uint64_t word : m_words) {
            count += static_cast<std::size_t>(__builtin_popcountll(word));
        }
        return count;
    }
    // Front to back.
    template <typename Visit> void forEach(Visit&& visit) const {
        for (std::size_t word = 0; word < m_words.size(); ++word) {
            for (std::uint64_t bits = m_words[word]; bits != 0; bits &= bits - 1) {
                visit(static_cast<Slot>(word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
            }
        }
    }

private:
    std::vector<std::uint64_t> m_words;
};

// Which distinct texts of one column the search accepts, one bit per value number.
class ColumnVerdict final {
public:
    ColumnVerdict(const ContactStore& store, ContactField field, const SearchMatcher& matcher)
        : m_field(field), m_bits((store.distinctCount(field) + 64) / 64, 0) {
        if (matcher.op() == SearchMatcher::Operator::Equal) {
            accept(store.findDistinct(field, matcher.text()));
            return;
        }
        for (ValueId id = 1; id <= store.distinctCount(field); ++id) {
            if (matcher.matches(store.distinctText(field, id), store.distinctIsPlain(field, id))) {
                accept(id);
            }
        }
    }

    ContactField field() const { return m_field; }
    bool acceptsAny() const { return m_acceptsAny; }
    bool accepts(ValueId id) const { return (m_bits[id / 64] >> (id % 64)) & 1u; }

private:
    void accept(ValueId id) {
        if (id != ContactStore::kNullId) {
            m_bits[id / 64] |= std::uint64_t{1} << (id % 64);
            m_acceptsAny = true;
        }
    }

    ContactField m_field;
    std::vector<std::uint64_t> m_bits; // NULL, number 0, is never accepted
    bool m_acceptsAny = false;
};

// "All Fields" with only "%": one non-NULL value will do.
bool anyChainedValueWillDo(const SearchMatcher& matcher, int fieldIndex) {
    return fieldIndex == 0 && matcher.isLike() && matcher.form() == SearchMatcher::Form::Every;
}

// What the search asks of a contact: a value one of its columns accepts.
class Decision final {
public:
    Decision(const ContactStore& store, const SearchMatcher& matcher, int fieldIndex) : m_store(store) {
        if (anyChainedValueWillDo(matcher, fieldIndex)) {
            m_anyChainedValue = true;
            return;
        }
        const auto consider = [&](ContactField field) {
            ColumnVerdict verdict(store, field, matcher);
            if (verdict.acceptsAny()) {
                m_verdicts.push_back(std::move(verdict));
            }
        };
        if (fieldIndex != 0) {
            consider(static_cast<ContactField>(fieldIndex - 1));
        } else {
            for (const ContactField field : kChainedFields) {
                consider(field);
            }
        }
    }

    // How many columns a contact's values are looked up in.
    std::size_t columnsToLookAt() const { return m_anyChainedValue ? 1 : m_verdicts.size(); }

    bool matches(Slot slot) const {
        if (m_anyChainedValue) {
            return !m_store.chainIsAllNull(slot);
        }
        return std::ranges::any_of(m_verdicts, [&](const ColumnVerdict& verdict) {
            return verdict.accepts(m_store.valueId(slot, verdict.field()));
        });
    }

    // The contacts among earlier ones that match.
    SlotMarks matchesAmong(const SlotMarks& earlier) const {
        SlotMarks marks(m_store.slotCount());
        earlier.forEach([&](Slot slot) {
            if (matches(slot)) {
                marks.mark(slot);
            }
        });
        return marks;
    }

    // Every contact that matches: a pass over compact numbers for each column that has a text
    // to accept.
    SlotMarks everyMatch() const {
        SlotMarks marks(m_store.slotCount());
        if (m_anyChainedValue) {
            for (Slot slot = 0; slot < m_store.slotCount(); ++slot) {
                marks.markIf(slot, m_store.isLive(slot) && !m_store.chainIsAllNull(slot));
            }
            return marks;
        }
        for (const ColumnVerdict& verdict : m_verdicts) {
            m_store.markAccepted(
                verdict.field(), [&verdict](ValueId id) { return verdict.accepts(id); }, marks.words());
        }
        return marks;
    }

private:
    const ContactStore& m_store;
    bool m_anyChainedValue = false; // "All Fields" with only "%": one non-NULL value will do
    std::vector<ColumnVerdict> m_verdicts;
};

// The contacts among earlier ones that match, each deciding only its own values: for a few
// earlier hits this is quicker than deciding every distinct text of the columns first.
SlotMarks fewMatchesAmong(const ContactStore& store, const SearchMatcher& matcher, int fieldIndex,
                          const SlotMarks& earlier) {
    const bool anyValue = anyChainedValueWillDo(matcher, fieldIndex);
    SlotMarks marks(store.slotCount());
    earlier.forEach([&](Slot slot) {
        const auto valueMatches = [&](ContactField field) {
            const ValueId id = store.valueId(slot, field);
            return id != ContactStore::kNullId &&
                   matcher.matches(store.distinctText(field, id), store.distinctIsPlain(field, id));
        };
        const bool match = anyValue          ? !store.chainIsAllNull(slot)
                           : fieldIndex != 0 ? valueMatches(static_cast<ContactField>(fieldIndex - 1))
                                             : std::ranges::any_of(kChainedFields, valueMatches);
        if (match) {
            marks.mark(slot);
        }
    });
    return marks;
}

// A search by a field kept beside the columns: the contacts (among `earlier`, when given) whose
// value of it the matcher takes. Each distinct value is decided once, when first met.
SlotMarks keptMatches(const ContactStore& store, const SearchMatcher& matcher, std::string_view name,
                      const SlotMarks* earlier) {
    SlotMarks marks(store.slotCount());
    const ValueId nameId = store.keptNameId(name);
    if (nameId == ContactStore::kNullId) {
        return marks;
    }
    std::vector<std::uint8_t> verdicts(std::size_t{store.keptDistinctCount()} + 1,
                                       0); // 0 undecided, 1 no, 2 yes
    const auto visit = [&](Slot slot) {
        const ValueId id = store.keptValueId(slot, nameId);
        if (id == ContactStore::kNullId) {
            return;
        }
        if (verdicts[id] == 0) {
            verdicts[id] = matcher.matches(store.keptDistinctText(id), store.keptDistinctIsPlain(id)) ? 2 : 1;
        }
        marks.markIf(slot, verdicts[id] == 2);
    };
    if (earlier != nullptr) {
        earlier->forEach(visit);
    } else {
        for (Slot slot = 0; slot < store.slotCount(); ++slot) {
            visit(slot);
        }
    }
    return marks;
}

// The marked contacts in search order: a few are sorted, many are picked out of the order.
std::vector<Slot> inSearchOrder(const ContactStore& store, const SlotMarks& marks) {
    const std::size_t count = marks.count();
    if (count == store.size()) {
        return store.order();
    }
    std::vector<Slot> found;
    found.reserve(count);
    if (count < store.size() / 64) {
        marks.forEach([&found](Slot slot) { found.push_back(slot); });
        std::sort(found.begin(), found.end(),
                  [&store](Slot a, Slot b) { return store.rank(a) < store.rank(b); });
        return found;
    }
    // Every contact is written and only the marked ones kept, without a branch per contact.
    found.resize(count + 1);
    std::size_t kept = 0;
    for (const Slot slot : store.order()) {
        found[kept] = slot;
        kept += marks.marked(slot) ? 1 : 0;
    }
    found.resize(count);
    return found;
}

// For a comparison memory does not know, the storage runs the search and its contacts are
// found in memory.
SearchResult runStatementForSlots(const ContactStore& store, SearchFallback& storage, int fieldIndex,
                                  std::string_view typeLabel, std::string_view text) {
    class Slots final : public ContactSink {
    public:
        Slots(const ContactStore& store, SearchResult& result) : m_store(store), m_result(result) {}
        void contact(const StoredContactView& stored) override {
            const Slot slot = m_store.slotOfRecord(stored.record);
            if (slot != ContactStore::kNoSlot) {
                m_result.found.push_back(slot);
            }
        }

    private:
        const ContactStore& m_store;
        SearchResult& m_result;
    };
    SearchResult result;
    Slots slots(store, result);
    result.ok = storage.select(fieldIndex, typeLabel, text, slots);
    if (!result.ok) {
        result.found.clear();
    }
    return result;
}

} // namespace

struct ContactSearch::Previous {
    int field;
    std::string type;
    std::string text;
    std::uint64_t generation;
    SlotMarks found;
    std::size_t hits;
};

ContactSearch::ContactSearch() = default;
ContactSearch::~ContactSearch() = default;

SearchResult ContactSearch::run(ContactStore& store, SearchFallback& storage, int fieldIndex,
                                std::string_view typeLabel, std::string_view text) {
    m_lastRefined = false;
    const int field =
        fieldIndex <= 0 || fieldIndex >= static_cast<int>(kSearchFields.size()) ? 0 : fieldIndex;
    SearchResult result;
    if (!store.answersFromMemory()) {
        m_previous.reset();
        result.ok =
            store.fill([&](ContactSink& sink) { return storage.select(fieldIndex, typeLabel, text, sink); });
        result.found = store.order();
        return result;
    }
    const std::optional<SearchMatcher> matcher = SearchMatcher::compile(typeLabel, text);
    if (!matcher) {
        m_previous.reset();
        return runStatementForSlots(store, storage, fieldIndex, typeLabel, text);
    }
    // SQLite refuses a pattern over its limit as soon as it compares the first row.
    if (matcher->isLike() && matcher->patternBytes() > storage.patternLimit() && store.size() > 0) {
        m_previous.reset();
        return result;
    }

    // The same text finds the same contacts again; a longer one, for some types, among them.
    // A few earlier hits decide their own values; more look their values up in the columns'
    // verdicts, unless a pass down the columns reads fewer values than that.
    const bool sameSearch = m_previous && m_previous->generation == store.generation() &&
                            m_previous->field == field && m_previous->type == typeLabel;
    const bool narrows = sameSearch && longerTextNarrows(*matcher, text, m_previous->text);
    std::optional<SlotMarks> found;
    m_lastRefined = true;
    const std::string_view keptField = kSearchFields[static_cast<std::size_t>(field)].keptField;
    if (sameSearch && text == m_previous->text) {
        found = std::move(m_previous->found);
    } else if (!keptField.empty()) {
        found = keptMatches(store, *matcher, keptField, narrows ? &m_previous->found : nullptr);
        m_lastRefined = narrows;
    } else if (narrows && m_previous->hits < std::max<std::size_t>(64, store.slotCount() / 64)) {
        found = fewMatchesAmong(store, *matcher, field, m_previous->found);
    } else {
        const Decision decision(store, *matcher, field);
        if (narrows && m_previous->hits * decision.columnsToLookAt() < store.slotCount()) {
            found = decision.matchesAmong(m_previous->found);
        } else {
            found = decision.everyMatch();
            m_lastRefined = false;
        }
    }
    result.ok = true;
    result.found = inSearchOrder(store, *found);
    m_previous =
        std::make_unique<Previous>(Previous{field, std::string(typeLabel), std::string(text),
                                            store.generation(), std::move(*found), result.found.size()});
    return result;
}

} // namespace vardel
