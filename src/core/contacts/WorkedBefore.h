#pragma once

#include "core/store/ContactStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
// from the contacts in memory and built again when they changed.
class WorkedBeforeIndex final {
public:
    // Brings the index up to the store's contents; cheap when nothing changed.
    void update(const ContactStore& store);

    // today is a stored date (yyyy-mm-dd); band and mode as the form's pick lists write them.
    WorkedSummary lookup(const ContactStore& store, std::string_view callsign, std::string_view band,
                         std::string_view mode, std::string_view today) const;

    // The distinct callsigns of the log, upper case, in no set order.
    const std::vector<std::string>& callsigns() const { return m_callsigns; }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::uint64_t m_generation = UINT64_MAX;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> m_groups;
    std::vector<std::string> m_callsigns;
    // Slots of group g are m_slots[m_starts[g]] to m_slots[m_starts[g + 1] - 1].
    std::vector<std::uint32_t> m_starts;
    std::vector<ContactStore::Slot> m_slots;
};

// Up to `limit` callsigns containing `typed` (letter case ignored): those of the log first, then
// those of the list of active callsigns, each once. Nothing for fewer than two characters.
std::vector<std::string> PartialMatches(std::string_view typed, const std::vector<std::string>& logCalls,
                                        const std::vector<std::string>& knownCalls, std::size_t limit = 10);

// The callsigns of a MASTER.SCP list: one a line, '#' lines are comments.
std::vector<std::string> ParseCallsignList(std::string_view text);

std::string UpperAscii(std::string_view text);

} // namespace vardel
