#pragma once

#include "core/store/ContactStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// What the log holds for one station, as the form shows it while the callsign is typed.
struct WorkedSummary {
    int count = 0;
    // The last contact in the log's order (date, time, record); empty when count is 0.
    std::string lastDate;
    std::string lastBand;
    std::string lastMode;
    // A contact with this station on this band and mode dated today is already logged.
    bool duplicate = false;
};

// The contacts of the log grouped by callsign (letter case ignored), so each keystroke costs a
// hash probe and a walk over one station's contacts instead of a pass over the whole log. Built
// from the contacts in memory once, then brought up to date with only the contacts each write
// changed, so the first keystroke after a save or an import costs about what that write touched.
class WorkedBeforeIndex final {
public:
    // Brings the index up to the store's contents; cheap when nothing or little changed.
    void update(const ContactStore& store);

    // today is a stored date (yyyy-mm-dd); band and mode as the form's pick lists write them.
    WorkedSummary lookup(const ContactStore& store, std::string_view callsign, std::string_view band,
                         std::string_view mode, std::string_view today) const;

    // Up to `limit` callsigns containing `typed` (letter case ignored): those of the log first,
    // then those of the list of active callsigns, each once. Nothing for fewer than two characters.
    std::vector<std::string> partialMatches(std::string_view typed,
                                            const std::vector<std::string>& knownCalls,
                                            std::size_t limit = 10) const;

    // The distinct callsigns of the log's contacts, upper case, in no set order.
    std::vector<std::string> callsigns() const;

private:
    using Group = std::uint32_t;
    static constexpr Group kNoGroup = UINT32_MAX;

    void rebuild(const ContactStore& store);
    void place(const ContactStore& store, ContactStore::Slot slot);
    void unlink(ContactStore::Slot slot);
    Group groupOfValue(const ContactStore& store, ContactStore::ValueId id);
    Group findGroup(std::string_view upper, std::size_t hash) const;
    void growTable();
    std::string_view name(Group group) const {
        return std::string_view(m_names).substr(m_nameStarts[group],
                                                m_nameStarts[group + 1] - m_nameStarts[group] - 1);
    }

    std::uint64_t m_generation = 0;
    // Each group's upper-case callsign followed by a line feed, in the order the groups were made,
    // so check-partial searches one block of text; group g starts at m_nameStarts[g].
    std::string m_names;
    std::vector<std::uint32_t> m_nameStarts{0};
    // Open addressing over group numbers plus one (0: empty), keyed by the group's name.
    std::vector<Group> m_table;
    // The group of each distinct text of the callsign column (kNoGroup for NULL).
    std::vector<Group> m_valueGroups;
    // Each group's contacts as a list threaded through the slots, and how many there are.
    std::vector<ContactStore::Slot> m_heads;
    std::vector<std::uint32_t> m_counts;
    std::vector<Group> m_slotGroups;
    std::vector<ContactStore::Slot> m_next;
    std::vector<ContactStore::Slot> m_previous;
    std::size_t m_liveGroups = 0;
};

// The callsigns of a MASTER.SCP list: one a line, '#' lines are comments.
std::vector<std::string> ParseCallsignList(std::string_view text);

std::string UpperAscii(std::string_view text);

} // namespace vardel
