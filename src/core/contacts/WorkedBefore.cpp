/*
 * Groups the log's contacts by upper-cased callsign, so that what was worked before is found
 * without going through the whole store. A group has a count and a doubly linked list of slots; a
 * hash table leads from a callsign to its group, and the names lie in one block of text for
 * searching by part. update must run after the store changes: lookup returns an empty summary
 * while the generations differ, whereas partialMatches and callsigns answer from the last update
 * without checking.
 */
#include "core/contacts/WorkedBefore.h"

#include <algorithm>
#include <cstring>
#include <functional>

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

namespace {

std::size_t hashText(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

} // namespace

void WorkedBeforeIndex::update(const ContactStore& store) {
    if (store.generation() == m_generation) {
        return;
    }
    std::vector<ContactStore::Slot> changed;
    // The index is built afresh while its generation is 0 or when the store cannot list the
    // changes since then; otherwise only the changed slots are placed again.
    if (m_generation != 0 && store.changedSince(m_generation, changed)) {
        for (const ContactStore::Slot slot : changed) {
            place(store, slot);
        }
    } else {
        rebuild(store);
    }
    m_generation = store.generation();
}

void WorkedBeforeIndex::rebuild(const ContactStore& store) {
    m_names.clear();
    // There is one start more than there are groups. The last one marks the end of the block, so
    // the end of a name can be read from the start of the next.
    m_nameStarts.assign(1, 0);
    m_table.clear();
    // Entry 0 belongs to no group, so groupOfValue begins folding with value 1.
    m_valueGroups.assign(1, kNoGroup);
    m_heads.clear();
    m_counts.clear();
    m_liveGroups = 0;
    const ContactStore::Slot slots = store.slotCount();
    // Room for the contacts of the next saves, so the first of them moves no memory.
    const std::size_t room = std::size_t{slots} + slots / 16 + 1024;
    // For 16,000 slots the room is 16,000 + 1,000 + 1,024 = 18,024 entries. Reserving comes before
    // the assignments so that they fill memory that is already large enough.
    m_slotGroups.reserve(room);
    m_next.reserve(room);
    m_previous.reserve(room);
    m_slotGroups.assign(slots, kNoGroup);
    m_next.assign(slots, ContactStore::kNoSlot);
    m_previous.assign(slots, ContactStore::kNoSlot);
    m_valueGroups.reserve(std::size_t{store.distinctCount(ContactField::Callsign)} + 1);
    for (ContactStore::Slot slot = 0; slot < slots; ++slot) {
        if (store.isLive(slot)) {
            place(store, slot);
        }
    }
}

void WorkedBeforeIndex::place(const ContactStore& store, ContactStore::Slot slot) {
    if (slot >= m_slotGroups.size()) {
        const std::size_t slots = std::max<std::size_t>(store.slotCount(), std::size_t{slot} + 1);
        m_slotGroups.resize(slots, kNoGroup);
        m_next.resize(slots, ContactStore::kNoSlot);
        m_previous.resize(slots, ContactStore::kNoSlot);
    }
    // The contact may have a new callsign or be gone, so it leaves its old group before anything
    // else is decided. For a slot in no group this does nothing.
    unlink(slot);
    if (!store.isLive(slot)) {
        return;
    }
    const Group group = groupOfValue(store, store.valueId(slot, ContactField::Callsign));
    if (group == kNoGroup) {
        return;
    }
    // A contact joins at the head, which needs no walk. The list is therefore in order of placing
    // and not of the log, which is why lookup compares ranks.
    const ContactStore::Slot head = m_heads[group];
    m_slotGroups[slot] = group;
    m_previous[slot] = ContactStore::kNoSlot;
    m_next[slot] = head;
    if (head != ContactStore::kNoSlot) {
        m_previous[head] = slot;
    }
    m_heads[group] = slot;
    if (m_counts[group]++ == 0) {
        ++m_liveGroups;
    }
}

void WorkedBeforeIndex::unlink(ContactStore::Slot slot) {
    const Group group = m_slotGroups[slot];
    if (group == kNoGroup) {
        return;
    }
    const ContactStore::Slot previous = m_previous[slot];
    const ContactStore::Slot next = m_next[slot];
    if (previous != ContactStore::kNoSlot) {
        m_next[previous] = next;
    } else {
        // Without a previous slot this one was the head, so the group must now begin with the
        // next.
        m_heads[group] = next;
    }
    if (next != ContactStore::kNoSlot) {
        m_previous[next] = previous;
    }
    m_slotGroups[slot] = kNoGroup;
    // A group that falls to 0 keeps its number and name, because m_valueGroups and m_table still
    // refer to it. Readers have to test the count.
    if (--m_counts[group] == 0) {
        --m_liveGroups;
    }
}

WorkedBeforeIndex::Group WorkedBeforeIndex::groupOfValue(const ContactStore& store,
                                                         ContactStore::ValueId id) {
    if (id == ContactStore::kNullId) {
        return kNoGroup;
    }
    // The column's texts are only ever added to, so texts new since the last call are folded once.
    for (auto value = static_cast<ContactStore::ValueId>(m_valueGroups.size()); value <= id; ++value) {
        // Texts that differ only in case, such as "xx1" and "XX1", fold to the same name and share
        // one group.
        std::string upper = UpperAscii(store.distinctText(ContactField::Callsign, value));
        const std::size_t hash = hashText(upper);
        Group group = findGroup(upper, hash);
        if (group == kNoGroup) {
            group = static_cast<Group>(m_heads.size());
            m_names += upper;
            // The line end separates neighbouring names, so that the end of one and the start of
            // the next do not read as a match.
            m_names += '\n';
            m_nameStarts.push_back(static_cast<std::uint32_t>(m_names.size()));
            m_heads.push_back(ContactStore::kNoSlot);
            m_counts.push_back(0);
            // At least half of the table stays empty, so a probe always meets an empty bucket and
            // ends. growTable enters the new group itself, as it is already in m_heads; only the
            // other branch has to insert it.
            if (m_heads.size() * 2 > m_table.size()) {
                growTable();
            } else {
                std::size_t bucket = hash & (m_table.size() - 1);
                while (m_table[bucket] != 0) {
                    bucket = (bucket + 1) & (m_table.size() - 1);
                }
                // Stored as the number plus one, because 0 marks an empty bucket.
                m_table[bucket] = group + 1;
            }
        }
        m_valueGroups.push_back(group);
    }
    return m_valueGroups[id];
}

WorkedBeforeIndex::Group WorkedBeforeIndex::findGroup(std::string_view upper, std::size_t hash) const {
    if (m_table.empty()) {
        return kNoGroup;
    }
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t bucket = hash & mask; m_table[bucket] != 0; bucket = (bucket + 1) & mask) {
        if (name(m_table[bucket] - 1) == upper) {
            return m_table[bucket] - 1;
        }
    }
    return kNoGroup;
}

void WorkedBeforeIndex::growTable() {
    std::size_t size = std::max<std::size_t>(1024, m_table.size());
    // The size only doubles from 1024 and so stays a power of two, which the bucket masks depend
    // on. With 513 groups, 1026 exceeds 1024 and the table grows to 2048.
    while (m_heads.size() * 2 > size) {
        size *= 2;
    }
    m_table.assign(size, 0);
    for (Group group = 0; group < m_heads.size(); ++group) {
        std::size_t bucket = hashText(name(group)) & (size - 1);
        while (m_table[bucket] != 0) {
            bucket = (bucket + 1) & (size - 1);
        }
        m_table[bucket] = group + 1;
    }
}

WorkedSummary WorkedBeforeIndex::lookup(const ContactStore& store, std::string_view callsign,
                                        std::string_view band, std::string_view mode,
                                        std::string_view today) const {
    WorkedSummary summary;
    // After a change in the store the slots in the lists may no longer fit it, so an outdated
    // index gives no answer.
    if (m_generation != store.generation()) {
        return summary;
    }
    const std::string upper = UpperAscii(callsign);
    const Group group = findGroup(upper, hashText(upper));
    if (group == kNoGroup || m_counts[group] == 0) {
        return summary;
    }
    summary.count = static_cast<int>(m_counts[group]);
    // Without this, an empty band or mode would match contacts that have none and call them
    // duplicates.
    const bool checkDuplicate = !band.empty() && !mode.empty();
    ContactStore::Slot last = m_heads[group];
    // The whole list is walked, since the latest contact is the one with the highest rank and may
    // stand anywhere in it.
    for (ContactStore::Slot slot = m_heads[group]; slot != ContactStore::kNoSlot; slot = m_next[slot]) {
        if (store.rank(slot) > store.rank(last)) {
            last = slot;
        }
        summary.duplicate =
            summary.duplicate ||
            (checkDuplicate && store.value(slot, ContactField::Date) == today &&
             store.value(slot, ContactField::Band) == band && store.value(slot, ContactField::Mode) == mode);
    }
    summary.lastDate = store.value(last, ContactField::Date);
    summary.lastBand = store.value(last, ContactField::Band);
    summary.lastMode = store.value(last, ContactField::Mode);
    return summary;
}

std::vector<std::string> WorkedBeforeIndex::partialMatches(std::string_view typed,
                                                           const std::vector<std::string>& knownCalls,
                                                           std::size_t limit) const {
    std::vector<std::string> matches;
    const std::string needle = UpperAscii(typed);
    if (needle.size() < 2) {
        return matches;
    }
    // One search through the block of names finds the log's callsigns much faster than a test of
    // each name on its own.
    std::size_t from = 0;
    while (matches.size() < limit && from < m_names.size()) {
        const void* found =
            ::memmem(m_names.data() + from, m_names.size() - from, needle.data(), needle.size());
        if (found == nullptr) {
            break;
        }
        const auto at = static_cast<std::uint32_t>(static_cast<const char*>(found) - m_names.data());
        // Finds the last name that starts at or before the match. With "AB1" and "CD2" the starts
        // are 0, 4 and 8; a match at 5 has 8 as its upper bound, at index 2, which gives group 1.
        const auto group = static_cast<Group>(std::upper_bound(m_nameStarts.begin(), m_nameStarts.end(), at) -
                                              m_nameStarts.begin() - 1);
        // The name is searched again in case the match ran past its end, and groups without
        // contacts are left out.
        if (m_counts[group] > 0 && name(group).find(needle) != std::string_view::npos) {
            matches.emplace_back(name(group));
        }
        // Going on from the next name lists a callsign once, however often the typed part occurs
        // in it.
        from = m_nameStarts[group + 1];
    }
    for (const std::string& call : knownCalls) {
        if (matches.size() >= limit) {
            break;
        }
        // The typed part is upper-case, so the known calls must be too, as ParseCallsignList
        // returns them. Those already found in the log are not repeated.
        if (call.find(needle) != std::string::npos &&
            std::find(matches.begin(), matches.end(), call) == matches.end()) {
            matches.push_back(call);
        }
    }
    return matches;
}

std::vector<std::string> WorkedBeforeIndex::callsigns() const {
    std::vector<std::string> calls;
    calls.reserve(m_liveGroups);
    for (Group group = 0; group < m_heads.size(); ++group) {
        if (m_counts[group] > 0) {
            calls.emplace_back(name(group));
        }
    }
    return calls;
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
        // Line ends of the Windows kind leave a carriage return here, which goes together with
        // trailing spaces and tabs.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        // Empty lines and lines that begin with # are skipped; a callsign listed twice stays
        // twice.
        if (!line.empty() && line.front() != '#') {
            calls.push_back(UpperAscii(line));
        }
        start = end + 1;
    }
    return calls;
}

} // namespace vardel
