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

std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string key;
    key.reserve(a.size() + b.size() + c.size() + 2);
    key += a;
    key += '\x1F';
    key += b;
    key += '\x1F';
    key += c;
    return key;
}

} // namespace

std::string CallingStation(std::string_view message) {
    const std::vector<std::string_view> w = words(message);
    if (w.size() < 2 || upper(w[0]) != "CQ") {
        return {};
    }
    std::size_t at = 1;
    // A directed CQ names a target first: letters only ("DX", "POTA", "NA") or a number ("290").
    if (w.size() >= 3 && (!hasDigit(w[1]) || !hasLetter(w[1]))) {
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

void DecodeClassifier::update(const ContactStore& store) {
    if (store.generation() == m_generation) {
        return;
    }
    m_generation = store.generation();
    m_entities.clear();
    m_entityBands.clear();
    m_lastDate.clear();
    // Each distinct callsign is resolved once; contacts then look its entity up by number.
    const ContactStore::ValueId calls = store.distinctCount(ContactField::Callsign);
    std::vector<int> entityOfCall(calls + 1, -1);
    std::vector<std::string> upperCall(calls + 1);
    for (ContactStore::ValueId id = 1; id <= calls; ++id) {
        upperCall[id] = upper(trimmed(store.distinctText(ContactField::Callsign, id)));
        entityOfCall[id] = entityOf(upperCall[id]);
    }
    for (const ContactStore::Slot slot : store.order()) {
        const ContactStore::ValueId call = store.valueId(slot, ContactField::Callsign);
        if (call == ContactStore::kNullId) {
            continue;
        }
        const std::string_view band = store.value(slot, ContactField::Band);
        if (const int entity = entityOfCall[call]; entity >= 0) {
            m_entities.insert(entity);
            m_entityBands.insert(joined(std::to_string(entity), band));
        }
        std::string& last = m_lastDate[joined(upperCall[call], band, store.value(slot, ContactField::Mode))];
        const std::string_view date = store.value(slot, ContactField::Date);
        if (date > last) {
            last.assign(date);
        }
    }
}

DecodeClass DecodeClassifier::classify(std::string_view callsign, std::string_view band,
                                       std::string_view mode, std::string_view today) const {
    const std::string call = upper(callsign);
    if (const auto worked = m_lastDate.find(joined(call, band, mode)); worked != m_lastDate.end()) {
        return worked->second == today ? DecodeClass::Duplicate : DecodeClass::WorkedBefore;
    }
    const int entity = entityOf(call);
    if (entity < 0) {
        return DecodeClass::Nothing;
    }
    if (!m_entities.contains(entity)) {
        return DecodeClass::NewEntity;
    }
    if (!m_entityBands.contains(joined(std::to_string(entity), band))) {
        return DecodeClass::NewOnBand;
    }
    return DecodeClass::Nothing;
}

} // namespace vardel
