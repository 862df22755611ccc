#pragma once

#include "core/contacts/CountryFile.h"
#include "core/store/ContactStore.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vardel {

// The mode groups the award lists and the confirmation services count apart. Other: no mode, or
// one that is none of the three (it still counts for an award on any mode).
enum class ModeGroup : std::uint8_t { Cw, Phone, Data, Other };
inline constexpr int kModeGroupCount = 4;
inline constexpr std::array<std::string_view, kModeGroupCount> kModeGroupNames = {"CW", "Phone", "Data",
                                                                                  "Other"};
ModeGroup ModeGroupOf(std::string_view mode);

// The confirmations a contact can carry, one bit each.
enum Confirmation : std::uint8_t { ConfirmedByCard = 1, ConfirmedByLotw = 2, ConfirmedByEqsl = 4 };
inline constexpr int kConfirmationMasks = 8;

inline constexpr std::array<std::string_view, 7> kContinents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
inline constexpr std::uint8_t kNoContinent = 0xFF;
inline constexpr std::uint8_t kNoBand = 0xFF;
inline constexpr std::uint8_t kNoHour = 0xFF;

// The fifty states the WAS award counts, by the abbreviations ADIF's STATE field uses.
inline constexpr std::array<std::string_view, 50> kUsStates = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS", "KY",
    "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND",
    "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
// The DXCC entities whose contacts count for WAS: the United States, Alaska and Hawaii.
inline constexpr std::array<int, 3> kWasEntities = {291, 6, 110};

// The prefix the WPX award counts for a callsign: the letters and digits up to and including the
// digits after the first character (N8AA: N8, 2E0ABC: 2E0, LY1000X: LY1000); a call without a
// digit takes its first two letters and 0; a portable designator counts in its place (OE2/N8BJQ:
// OE2, F/N8BJQ: F0) and a lone digit after the slash replaces the call's digits (K1ABC/2: K2).
// Empty for a text that is no callsign.
std::string WpxPrefix(std::string_view callsign);

// What the log says about one contact that the awards and statistics count, worked out once.
struct ContactFacts {
    std::uint16_t dxcc = 0; // ADIF's entity number; 0 unknown
    std::uint16_t year = 0; // 0 unknown
    std::uint8_t cqZone = 0;
    std::uint8_t continent = kNoContinent; // index into kContinents
    std::uint8_t band = kNoBand;           // index into kBandPlan
    ModeGroup modeGroup = ModeGroup::Other;
    std::uint8_t confirmations = 0; // Confirmation bits
    std::uint8_t state = 0;         // 1 + index into kUsStates, 0 none
    std::uint8_t month = 0;         // 1 to 12, 0 unknown
    std::uint8_t weekday = 0;       // 1 Monday to 7 Sunday, 0 unknown
    std::uint8_t hour = kNoHour;    // 0 to 23 as logged
    bool live = false;
    std::uint32_t prefix = 0; // id of the WPX prefix, 0 none
    std::uint32_t grid = 0;   // id of the 4-character grid square, 0 none
    ContactStore::ValueId mode = ContactStore::kNullId;

    bool operator==(const ContactFacts&) const = default;
};

// Values a contact may carry beyond the list's columns (the whole ADIF record): where one is
// given it wins over what the callsign tells.
struct StoredAwardFields {
    std::optional<int> dxcc;
    std::optional<int> cqZone;
    std::string state;
    std::string grid;
    std::uint8_t confirmations = 0;
};
using StoredFieldsReader = std::function<StoredAwardFields(const ContactStore&, ContactStore::Slot)>;

// The ADIF fields a contact keeps: DXCC, CQZ, STATE, GRIDSQUARE, and a confirmation for each of
// QSL_RCVD (card), LOTW_QSL_RCVD and EQSL_QSL_RCVD that says Y or V.
StoredAwardFields ReadStoredAwardFields(const ContactStore& store, ContactStore::Slot slot);

// The facts of every contact held in memory, kept beside the store and brought up to date from
// the slots a write changed, so the tables built on them follow one save without counting the
// log again. Callsigns, modes and dates repeat, so each distinct text is worked out once.
class AwardFacts final {
public:
    // countries may be null (no country file): entities, zones and continents stay unknown.
    explicit AwardFacts(const CountryIndex* countries, StoredFieldsReader stored = ReadStoredAwardFields);

    // Says what changed since the last call; rebuilt is true when everything was read afresh (the
    // first call, another log, another program's writes read whole), changed lists the slots
    // whose facts changed otherwise, with what they were before.
    struct Change {
        ContactStore::Slot slot;
        ContactFacts before;
    };
    struct Followed {
        bool rebuilt = false;
        std::vector<Change> changed;
    };
    Followed follow(const ContactStore& store);

    const std::vector<ContactFacts>& contacts() const { return m_facts; }
    const ContactFacts& at(ContactStore::Slot slot) const { return m_facts[slot]; }
    std::string_view prefixText(std::uint32_t id) const { return m_prefixes.text(id); }
    std::string_view gridText(std::uint32_t id) const { return m_grids.text(id); }
    std::uint32_t prefixCount() const { return m_prefixes.count(); }
    std::uint32_t gridCount() const { return m_grids.count(); }
    // The entity name of a DXCC number from the country file; empty for one it lacks (a deleted
    // entity, or no country file).
    std::string_view entityName(int dxcc) const;
    // The country file's entity of a DXCC number; null for one it lacks.
    const CountryEntity* entity(int dxcc) const;
    // True when the country file lists the entity: one that still counts.
    bool entityIsCurrent(int dxcc) const { return !entityName(dxcc).empty(); }
    const std::vector<int>& currentEntities() const { return m_currentEntities; }
    const CountryIndex* countries() const { return m_countries; }

private:
    // Distinct texts numbered from 1. Open addressing: a slot holds the text's hash beside its
    // number, so most look-ups settle on the slot without reading the text.
    class Texts final {
    public:
        std::uint32_t intern(std::string_view text);
        std::string_view text(std::uint32_t id) const {
            return id == 0 ? std::string_view() : m_texts[id - 1];
        }
        std::uint32_t count() const { return static_cast<std::uint32_t>(m_texts.size()); }
        void clear() {
            m_slots.clear();
            m_texts.clear();
        }

    private:
        struct Slot {
            std::uint32_t hash = 0;
            std::uint32_t id = 0; // 0: empty
        };
        void place(std::uint32_t hash, std::uint32_t id);

        std::vector<Slot> m_slots;
        std::vector<std::string> m_texts;
    };
    // What a callsign text gives, worked out once per distinct callsign. Eight bytes, as every
    // contact reads its call's at a place of its own.
    static constexpr std::uint8_t kCallNotWorkedOut = 0xFE;
    struct CallFacts {
        std::uint32_t prefix = 0;
        std::uint16_t dxcc = 0;
        std::uint8_t cqZone = 0;
        std::uint8_t continent = kCallNotWorkedOut; // else as ContactFacts
    };
    struct DateFacts {
        std::uint16_t year = 0;
        std::uint8_t month = 0;
        std::uint8_t weekday = 0;
        bool known = false;
    };

    void rebuild(const ContactStore& store);
    ContactFacts factsOf(const ContactStore& store, ContactStore::Slot slot);
    const CallFacts& callFacts(const ContactStore& store, ContactStore::ValueId id);

    const CountryIndex* m_countries;
    StoredFieldsReader m_stored;
    std::vector<ContactFacts> m_facts;
    std::vector<CallFacts> m_calls;
    std::vector<DateFacts> m_dates;
    std::vector<std::uint8_t> m_modeGroups; // per mode value id, 0xFF not yet known
    std::vector<std::uint8_t> m_bands;      // per band value id, 0xFE not yet known
    Texts m_prefixes;
    Texts m_grids;
    std::unordered_map<int, std::size_t> m_entityOfDxcc;
    std::vector<int> m_currentEntities;
    std::uint64_t m_generation = 0;
    bool m_built = false;
};

} // namespace vardel
