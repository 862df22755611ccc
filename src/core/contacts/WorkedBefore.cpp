#include "core/contacts/WorkedBefore.h"

#include <algorithm>

namespace vardel {

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

void WorkedBeforeIndex::update(const ContactStore& store) {
    if (store.generation() == m_generation) {
        return;
    }
    m_generation = store.generation();
    m_groups.clear();
    m_callsigns.clear();
    // Each distinct text of the column is folded once; the slots then only map numbers.
    const ContactStore::ValueId distinct = store.distinctCount(ContactField::Callsign);
    std::vector<std::uint32_t> groupOfValue(distinct + 1, UINT32_MAX);
    for (ContactStore::ValueId id = 1; id <= distinct; ++id) {
        std::string upper = UpperAscii(store.distinctText(ContactField::Callsign, id));
        const auto [group, added] =
            m_groups.try_emplace(upper, static_cast<std::uint32_t>(m_callsigns.size()));
        if (added) {
            m_callsigns.push_back(std::move(upper));
        }
        groupOfValue[id] = group->second;
    }
    m_starts.assign(m_callsigns.size() + 1, 0);
    const std::vector<ContactStore::Slot>& order = store.order();
    for (const ContactStore::Slot slot : order) {
        const std::uint32_t group = groupOfValue[store.valueId(slot, ContactField::Callsign)];
        if (group != UINT32_MAX) {
            ++m_starts[group + 1];
        }
    }
    for (std::size_t g = 1; g < m_starts.size(); ++g) {
        m_starts[g] += m_starts[g - 1];
    }
    m_slots.assign(m_starts.back(), 0);
    std::vector<std::uint32_t> filled(m_starts.begin(), m_starts.end() - 1);
    // Walked in the log's order, so each station's slots end with its last contact.
    for (const ContactStore::Slot slot : order) {
        const std::uint32_t group = groupOfValue[store.valueId(slot, ContactField::Callsign)];
        if (group != UINT32_MAX) {
            m_slots[filled[group]++] = slot;
        }
    }
}

WorkedSummary WorkedBeforeIndex::lookup(const ContactStore& store, std::string_view callsign,
                                        std::string_view band, std::string_view mode,
                                        std::string_view today) const {
    WorkedSummary summary;
    const auto group = m_groups.find(UpperAscii(callsign));
    if (group == m_groups.end() || m_generation != store.generation()) {
        return summary;
    }
    const std::uint32_t first = m_starts[group->second];
    const std::uint32_t end = m_starts[group->second + 1];
    summary.count = static_cast<int>(end - first);
    if (summary.count == 0) {
        return summary;
    }
    const ContactStore::Slot last = m_slots[end - 1];
    summary.lastDate = store.value(last, ContactField::Date);
    summary.lastBand = store.value(last, ContactField::Band);
    summary.lastMode = store.value(last, ContactField::Mode);
    if (!band.empty() && !mode.empty()) {
        for (std::uint32_t i = first; i < end && !summary.duplicate; ++i) {
            const ContactStore::Slot slot = m_slots[i];
            summary.duplicate = store.value(slot, ContactField::Date) == today &&
                                store.value(slot, ContactField::Band) == band &&
                                store.value(slot, ContactField::Mode) == mode;
        }
    }
    return summary;
}

std::vector<std::string> PartialMatches(std::string_view typed, const std::vector<std::string>& logCalls,
                                        const std::vector<std::string>& knownCalls, std::size_t limit) {
    std::vector<std::string> matches;
    const std::string needle = UpperAscii(typed);
    if (needle.size() < 2) {
        return matches;
    }
    for (const std::vector<std::string>* calls : {&logCalls, &knownCalls}) {
        for (const std::string& call : *calls) {
            if (matches.size() >= limit) {
                return matches;
            }
            if (call.find(needle) != std::string::npos &&
                std::find(matches.begin(), matches.end(), call) == matches.end()) {
                matches.push_back(call);
            }
        }
    }
    return matches;
}

std::vector<std::string> ParseCallsignList(std::string_view text) {
    std::vector<std::string> calls;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (!line.empty() && line.front() != '#') {
            calls.push_back(UpperAscii(line));
        }
        start = end + 1;
    }
    return calls;
}

} // namespace vardel
