#pragma once

#include "core/contacts/CountryFile.h"
#include "core/store/ContactStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vardel {

// What a station calling CQ would be to this log, most wanted first.
enum class DecodeClass {
    NewEntity,    // no contact with its DXCC entity yet
    NewOnBand,    // its entity worked, never on this band
    WorkedBefore, // this station worked before on this band and mode
    Duplicate,    // this station worked today on this band and mode
    Nothing,      // none of these: no highlight
};

// The calling station of a decoded CQ message ("CQ K1ABC FN42", "CQ DX K1ABC FN42", "CQ POTA
// <K1ABC/P>"); empty for any other message.
std::string CallingStation(std::string_view message);

// Answers, for each decoded CQ, what the station would be to the log: every answer a few hash
// probes, from an index of the log built when the log changed.
class DecodeClassifier final {
public:
    explicit DecodeClassifier(const CountryIndex* countries) : m_countries(countries) {}

    // Brings the index up to the store's contents. After writes it takes in only the contacts they
    // changed (a save, an edit, a delete or an import costs about what it touched), and builds
    // again only when the log was read afresh, which at a million contacts takes seconds.
    void update(const ContactStore& store);
    // band and mode as the pick lists write them ("20 Metres", "FT8"); today as stored (yyyy-mm-dd).
    DecodeClass classify(std::string_view callsign, std::string_view band, std::string_view mode,
                         std::string_view today) const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    struct CallBandMode {
        ContactStore::ValueId call;
        ContactStore::ValueId band;
        ContactStore::ValueId mode;
        bool operator==(const CallBandMode&) const = default;
    };
    struct CallBandModeHash {
        std::size_t operator()(const CallBandMode& key) const {
            return std::hash<std::uint64_t>{}((std::uint64_t{key.call} << 32U) ^
                                              (std::uint64_t{key.band} << 16U) ^
                                              (std::uint64_t{key.mode} * 0x9E3779B97F4A7C15ULL));
        }
    };

    // What one contact added to the counts, so an edit or a delete can take back exactly that.
    struct Counted {
        ContactStore::ValueId call = ContactStore::kNullId; // canonical; kNullId: nothing counted
        ContactStore::ValueId band = ContactStore::kNullId;
        ContactStore::ValueId mode = ContactStore::kNullId;
        ContactStore::ValueId date = ContactStore::kNullId;
        int entity = -1;
    };
    struct Worked {
        std::uint32_t contacts = 0;
        std::string_view lastDate;
    };

    int entityOf(std::string_view callsign) const;
    void rebuild(const ContactStore& store);
    void count(const ContactStore& store, ContactStore::Slot slot);
    // Takes the slot's contact out of the counts; a key whose last date it held is noted in stale.
    void uncount(ContactStore::Slot slot, std::unordered_set<CallBandMode, CallBandModeHash>& stale);
    void findLastDates(const ContactStore& store,
                       const std::unordered_set<CallBandMode, CallBandModeHash>& stale);
    ContactStore::ValueId canonicalCall(const ContactStore& store, ContactStore::ValueId id);

    const CountryIndex* m_countries;
    const ContactStore* m_store = nullptr;
    std::uint64_t m_generation = UINT64_MAX;
    // Keys are numbers, not texts, so building the index costs a few hash probes per contact: a
    // callsign is the value number of its first spelling (letter case ignored), band and mode
    // their value numbers in the store.
    std::unordered_map<std::string, ContactStore::ValueId, TextHash, std::equal_to<>> m_callIds;
    // For each value number of the callsign column: its canonical number and entity.
    std::vector<ContactStore::ValueId> m_canonical;
    std::vector<int> m_entityOfCall;
    std::unordered_map<int, std::uint32_t> m_entities;              // entity: contacts
    std::unordered_map<std::uint64_t, std::uint32_t> m_entityBands; // entity and band: contacts
    std::unordered_map<CallBandMode, Worked, CallBandModeHash> m_worked;
    std::vector<Counted> m_counted; // by slot
};

} // namespace vardel
