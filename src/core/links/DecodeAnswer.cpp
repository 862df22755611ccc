/*
 * Picks the caller out of a decoded CQ message and tells what that station would add to the log.
 * update() must run before classify() and again after the store changes; it either rebuilds the
 * counts or takes changed contacts out with uncount() and back in with count(). m_counted
 * remembers what each slot contributed, which makes the removal exact, and findLastDates() repairs
 * the dates a removal left in doubt. The classifier keeps a pointer to the store and reads through
 * it, so the store must outlive that use.
 */
#include "core/links/DecodeAnswer.h"

#include <algorithm>
#include <vector>

namespace vardel {

namespace {

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find(' ', start), text.size());
        found.push_back(text.substr(start, end - start));
        at = end;
    }
    return found;
}

bool hasDigit(std::string_view word) {
    return word.find_first_of("0123456789") != std::string_view::npos;
}

bool hasLetter(std::string_view word) {
    for (const char c : word) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return true;
        }
    }
    return false;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

} // namespace

// Returns the call in capitals. In "CQ DX K1ABC FN42" the second word has no digit, so the third
// is taken; in "CQ K1ABC FN42" it mixes digits and letters and is itself the call. "CQ TEST" gives
// an empty result, since a call needs a digit, a letter and at least three characters.
std::string CallingStation(std::string_view message) {
    const std::vector<std::string_view> w = words(message);
    if (w.size() < 2 || upper(w[0]) != "CQ") {
        return {};
    }
    // A word that starts with '<' is not taken for a target: in "CQ <...> FN42" that would make
    // the locator FN42 the call. Instead "..." is tried and refused for want of a digit.
    std::size_t at = 1;
    // A directed CQ names a target first: letters only ("DX", "POTA", "NA") or a number ("290").
    if (w.size() >= 3 && w[1].front() != '<' && (!hasDigit(w[1]) || !hasLetter(w[1]))) {
        at = 2;
    }
    std::string_view call = w[at];
    if (call.size() > 2 && call.front() == '<' && call.back() == '>') {
        call = call.substr(1, call.size() - 2); // a call the message carried as a hash
    }
    if (call.size() < 3 || !hasDigit(call) || !hasLetter(call) ||
        call.find("...") != std::string_view::npos) {
        return {};
    }
    return upper(call);
}

int DecodeClassifier::entityOf(std::string_view callsign) const {
    if (m_countries == nullptr) {
        return -1;
    }
    const std::optional<CallsignCountry> country = m_countries->resolve(callsign);
    if (!country || country->entity == nullptr) {
        return -1;
    }
    return static_cast<int>(country->entity - m_countries->entities().data());
}

namespace {

// Puts the entity above the band in one number: entity 5 with band 3 gives 0x500000003. The
// callers test for -1 first and keep it out.
std::uint64_t entityKey(int entity, ContactStore::ValueId band) {
    return (static_cast<std::uint64_t>(entity) << 32U) | band;
}

std::string_view dateText(const ContactStore& store, ContactStore::ValueId date) {
    return date == ContactStore::kNullId ? std::string_view() : store.distinctText(ContactField::Date, date);
}

} // namespace

void DecodeClassifier::update(const ContactStore& store) {
    if (&store == m_store && store.generation() == m_generation) {
        return;
    }
    std::vector<ContactStore::Slot> changed;
    if (&store != m_store || !store.changedSince(m_generation, changed)) {
        rebuild(store);
        return;
    }
    m_generation = store.generation();
    // The store already holds the new values, so the old ones are taken back from m_counted. Last
    // dates are sought only after the changed slots are counted again, because that search reads
    // m_counted too.
    std::unordered_set<CallBandMode, CallBandModeHash> stale;
    for (const ContactStore::Slot slot : changed) {
        uncount(slot, stale); // a slot listed twice is counted out once: the first call clears it
    }
    for (const ContactStore::Slot slot : changed) {
        if (slot >= m_counted.size() || m_counted[slot].call == ContactStore::kNullId) {
            count(store, slot);
        }
    }
    findLastDates(store, stale);
}

void DecodeClassifier::rebuild(const ContactStore& store) {
    m_store = &store;
    m_generation = store.generation();
    m_callIds.clear();
    // Value numbers start at 1; the entry at index 0 is a placeholder that lets both vectors be
    // indexed by the number itself.
    m_canonical.assign(1, ContactStore::kNullId);
    m_entityOfCall.assign(1, -1);
    m_entities.clear();
    m_entityBands.clear();
    m_worked.clear();
    // Each distinct callsign is resolved once; contacts then look their entity up by number.
    const ContactStore::ValueId calls = store.distinctCount(ContactField::Callsign);
    m_callIds.reserve(calls);
    m_canonical.reserve(std::size_t{calls} + 1);
    m_entityOfCall.reserve(std::size_t{calls} + 1);
    for (ContactStore::ValueId id = 1; id <= calls; ++id) {
        canonicalCall(store, id);
    }
    m_counted.assign(store.slotCount(), Counted{});
    for (const ContactStore::Slot slot : store.order()) {
        count(store, slot);
    }
}

// Fills the tables in number order up to id, so numbers that came with later writes are added on
// demand. If "K1ABC" is number 3 and "k1abc" number 7, entry 7 gets the canonical number 3 and
// copies the entity found for 3 without resolving it again.
ContactStore::ValueId DecodeClassifier::canonicalCall(const ContactStore& store, ContactStore::ValueId id) {
    while (m_canonical.size() <= id) {
        const auto next = static_cast<ContactStore::ValueId>(m_canonical.size());
        std::string call = upper(trimmed(store.distinctText(ContactField::Callsign, next)));
        const auto [entry, added] = m_callIds.try_emplace(std::move(call), next);
        m_canonical.push_back(entry->second);
        m_entityOfCall.push_back(added ? entityOf(entry->first) : m_entityOfCall[entry->second]);
    }
    return m_canonical[id];
}

void DecodeClassifier::count(const ContactStore& store, ContactStore::Slot slot) {
    if (!store.isLive(slot)) {
        return;
    }
    const ContactStore::ValueId callId = store.valueId(slot, ContactField::Callsign);
    if (callId == ContactStore::kNullId) {
        return;
    }
    if (slot >= m_counted.size()) {
        m_counted.resize(std::max<std::size_t>(store.slotCount(), std::size_t{slot} + 1));
    }
    Counted& counted = m_counted[slot];
    // Has to come before m_entityOfCall is read below, as it may be what extends that table to
    // callId.
    counted.call = canonicalCall(store, callId);
    counted.band = store.valueId(slot, ContactField::Band);
    counted.mode = store.valueId(slot, ContactField::Mode);
    counted.date = store.valueId(slot, ContactField::Date);
    counted.entity = m_entityOfCall[callId];
    if (counted.entity >= 0) {
        ++m_entities[counted.entity];
        ++m_entityBands[entityKey(counted.entity, counted.band)];
    }
    Worked& worked = m_worked[{counted.call, counted.band, counted.mode}];
    ++worked.contacts;
    const std::string_view date = store.value(slot, ContactField::Date);
    // Dates written yyyy-mm-dd sort as text in date order, and an empty date never replaces
    // another.
    if (date > worked.lastDate) {
        worked.lastDate = date;
    }
}

namespace {

// An entry is erased at zero because classify() asks only whether the key is present; a zero left
// behind would still pass as worked.
template <typename Map, typename Key> void takeOne(Map& counts, const Key& key) {
    const auto found = counts.find(key);
    if (found != counts.end() && --found->second == 0) {
        counts.erase(found);
    }
}

} // namespace

void DecodeClassifier::uncount(ContactStore::Slot slot,
                               std::unordered_set<CallBandMode, CallBandModeHash>& stale) {
    if (slot >= m_counted.size() || m_counted[slot].call == ContactStore::kNullId) {
        return;
    }
    const Counted counted = std::exchange(m_counted[slot], Counted{});
    if (counted.entity >= 0) {
        takeOne(m_entities, counted.entity);
        takeOne(m_entityBands, entityKey(counted.entity, counted.band));
    }
    const CallBandMode key{counted.call, counted.band, counted.mode};
    const auto worked = m_worked.find(key);
    if (worked == m_worked.end()) {
        return;
    }
    if (--worked->second.contacts == 0) {
        m_worked.erase(worked);
        // An earlier slot of the same update may have marked this key. With its entry gone there
        // is no date to repair, and a contact counted later starts a fresh entry.
        stale.erase(key);
    } else if (dateText(*m_store, counted.date) == worked->second.lastDate) {
        stale.insert(key); // another contact may share that date; the last date is looked for again
    }
}

void DecodeClassifier::findLastDates(const ContactStore& store,
                                     const std::unordered_set<CallBandMode, CallBandModeHash>& stale) {
    if (stale.empty()) {
        return;
    }
    for (const CallBandMode& key : stale) {
        if (const auto worked = m_worked.find(key); worked != m_worked.end()) {
            // The old date has to go first: the pass below only raises a date, so it would
            // otherwise keep that of the removed contact.
            worked->second.lastDate = {};
        }
    }
    // One pass over what each contact counted, for every key whose last date went at once.
    for (const Counted& counted : m_counted) {
        const CallBandMode key{counted.call, counted.band, counted.mode};
        if (counted.call == ContactStore::kNullId || !stale.contains(key)) {
            continue;
        }
        Worked& worked = m_worked[key];
        const std::string_view date = dateText(store, counted.date);
        if (date > worked.lastDate) {
            worked.lastDate = date;
        }
    }
}

// The station itself is looked up first, then its entity. The callsign is put in capitals but not
// trimmed, while the index keys are trimmed, so it must come without blanks, as CallingStation()
// returns it. A station worked on this band only in another mode has no entry in m_worked, falls
// through to the entity tests and ends as Nothing.
DecodeClass DecodeClassifier::classify(std::string_view callsign, std::string_view band,
                                       std::string_view mode, std::string_view today) const {
    const std::string call = upper(callsign);
    const ContactStore::ValueId bandId =
        m_store != nullptr ? m_store->findDistinct(ContactField::Band, band) : ContactStore::kNullId;
    if (m_store != nullptr) {
        const auto known = m_callIds.find(call);
        const ContactStore::ValueId modeId = m_store->findDistinct(ContactField::Mode, mode);
        if (known != m_callIds.end() && bandId != ContactStore::kNullId && modeId != ContactStore::kNullId) {
            if (const auto worked = m_worked.find({known->second, bandId, modeId});
                worked != m_worked.end()) {
                return worked->second.lastDate == today ? DecodeClass::Duplicate : DecodeClass::WorkedBefore;
            }
        }
    }
    const int entity = entityOf(call);
    if (entity < 0) {
        return DecodeClass::Nothing;
    }
    if (!m_entities.contains(entity)) {
        return DecodeClass::NewEntity;
    }
    // A band without a value number in the store cannot have been counted for any contact, so the
    // entity is new there.
    if (bandId == ContactStore::kNullId || !m_entityBands.contains(entityKey(entity, bandId))) {
        return DecodeClass::NewOnBand;
    }
    return DecodeClass::Nothing;
}

} // namespace vardel
