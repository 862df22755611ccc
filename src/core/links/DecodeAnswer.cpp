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

std::string CallingStation(std::string_view message) {
    const std::vector<std::string_view> w = words(message);
    if (w.size() < 2 || upper(w[0]) != "CQ") {
        return {};
    }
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

std::uint64_t entityKey(int entity, ContactStore::ValueId band) {
    return (static_cast<std::uint64_t>(entity) << 32U) | band;
}

} // namespace

void DecodeClassifier::update(const ContactStore& store) {
    if (&store == m_store && store.generation() == m_generation) {
        return;
    }
    m_store = &store;
    m_generation = store.generation();
    m_callIds.clear();
    m_entities.clear();
    m_entityBands.clear();
    m_lastDate.clear();
    // Each distinct callsign is resolved once; contacts then look their entity up by number.
    const ContactStore::ValueId calls = store.distinctCount(ContactField::Callsign);
    std::vector<ContactStore::ValueId> canonical(calls + 1, ContactStore::kNullId);
    std::vector<int> entityOfCall(calls + 1, -1);
    m_callIds.reserve(calls);
    for (ContactStore::ValueId id = 1; id <= calls; ++id) {
        std::string call = upper(trimmed(store.distinctText(ContactField::Callsign, id)));
        const auto [entry, added] = m_callIds.try_emplace(std::move(call), id);
        canonical[id] = entry->second;
        entityOfCall[id] = added ? entityOf(entry->first) : entityOfCall[entry->second];
    }
    for (const ContactStore::Slot slot : store.order()) {
        const ContactStore::ValueId call = store.valueId(slot, ContactField::Callsign);
        if (call == ContactStore::kNullId) {
            continue;
        }
        const ContactStore::ValueId band = store.valueId(slot, ContactField::Band);
        if (const int entity = entityOfCall[call]; entity >= 0) {
            m_entities.insert(entity);
            m_entityBands.insert(entityKey(entity, band));
        }
        std::string_view& last = m_lastDate[{canonical[call], band, store.valueId(slot, ContactField::Mode)}];
        const std::string_view date = store.value(slot, ContactField::Date);
        if (date > last) {
            last = date;
        }
    }
}

void DecodeClassifier::noteAdded(const ContactStore& store, ContactStore::Slot slot,
                                 std::uint64_t generationBefore) {
    if (&store != m_store || generationBefore != m_generation || store.generation() != generationBefore + 1 ||
        !store.isLive(slot)) {
        return;
    }
    m_generation = store.generation();
    const ContactStore::ValueId callId = store.valueId(slot, ContactField::Callsign);
    if (callId == ContactStore::kNullId) {
        return;
    }
    const auto [entry, added] =
        m_callIds.try_emplace(upper(trimmed(store.distinctText(ContactField::Callsign, callId))), callId);
    const ContactStore::ValueId band = store.valueId(slot, ContactField::Band);
    if (const int entity = entityOf(entry->first); entity >= 0) {
        m_entities.insert(entity);
        m_entityBands.insert(entityKey(entity, band));
    }
    std::string_view& last = m_lastDate[{entry->second, band, store.valueId(slot, ContactField::Mode)}];
    const std::string_view date = store.value(slot, ContactField::Date);
    if (date > last) {
        last = date;
    }
}

DecodeClass DecodeClassifier::classify(std::string_view callsign, std::string_view band,
                                       std::string_view mode, std::string_view today) const {
    const std::string call = upper(callsign);
    const ContactStore::ValueId bandId =
        m_store != nullptr ? m_store->findDistinct(ContactField::Band, band) : ContactStore::kNullId;
    if (m_store != nullptr) {
        const auto known = m_callIds.find(call);
        const ContactStore::ValueId modeId = m_store->findDistinct(ContactField::Mode, mode);
        if (known != m_callIds.end() && bandId != ContactStore::kNullId && modeId != ContactStore::kNullId) {
            if (const auto worked = m_lastDate.find({known->second, bandId, modeId});
                worked != m_lastDate.end()) {
                return worked->second == today ? DecodeClass::Duplicate : DecodeClass::WorkedBefore;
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
    if (bandId == ContactStore::kNullId || !m_entityBands.contains(entityKey(entity, bandId))) {
        return DecodeClass::NewOnBand;
    }
    return DecodeClass::Nothing;
}

} // namespace vardel
