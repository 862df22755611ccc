/*
 * Turns logged contacts into compact records that awards and statistics can count.
 * AwardFacts::follow is the way in: it reads again the slots the store reports as changed, or
 * rebuilds everything when the store cannot say, and hands back the earlier facts so that tables
 * can take them out. factsOf makes one record through caches indexed by the store's value ids,
 * which is why a rebuild empties them. What the callsign tells is filled in first, then the stored
 * ADIF fields replace entity and zone where they hold a usable number. Prefixes and grids become
 * small numbers that hold until the next rebuild.
 */
#include "core/awards/AwardFacts.h"

#include "core/base/Calendar.h"
#include "core/store/AdifFields.h"
#include "core/store/BandPlan.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vardel {

namespace {

// Marks in the per-id caches for a text not looked up yet. The band mark has to differ from
// kNoBand (0xFF): a text that names no band is cached as 0xFF and must not be looked up again.
constexpr std::uint8_t kModeGroupUnknown = 0xFF;
constexpr std::uint8_t kBandUnknown = 0xFE;

// Strips spaces at both ends, but no tabs or other blanks, then raises the letters.
std::string UpperTrimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    std::string upper(text);
    for (char& c : upper) {
        // toupper is undefined for negative values other than EOF, and a plain char above 127 may
        // be negative, hence the step through unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsCallChar(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z');
}

// The prefix of a call without a slash.
std::string PlainPrefix(std::string_view call) {
    if (call.empty() || !std::all_of(call.begin(), call.end(), IsCallChar)) {
        return {};
    }
    // The search starts at the second character, so a leading digit belongs to the prefix: 2E0ABC
    // skips the 2, stops at the 0 and gives 2E0.
    std::size_t digit = 1;
    while (digit < call.size() && !IsDigit(call[digit])) {
        ++digit;
    }
    if (digit >= call.size()) {
        if (call.size() < 2) {
            return {};
        }
        // No digit after the first character: RAEM gives RA0.
        return std::string(call.substr(0, 2)) + "0";
    }
    std::size_t end = digit;
    while (end < call.size() && IsDigit(call[end])) {
        ++end;
    }
    return std::string(call.substr(0, end));
}

// The prefix of a call written in capitals and digits alone with a digit after its first
// character, as most are: a part of the call itself, so nothing is copied. Empty for any other
// text, which WpxPrefix works out.
std::string_view PlainPrefixOfPlainCall(std::string_view call) {
    // For a call accepted here the answer must equal PlainPrefix's, or one station's calls could
    // land under two prefixes. Lower case fails the character test and so goes to WpxPrefix, which
    // raises it first.
    if (call.size() < 2 || !std::all_of(call.begin(), call.end(), IsCallChar)) {
        return {};
    }
    std::size_t end = 1;
    while (end < call.size() && !IsDigit(call[end])) {
        ++end;
    }
    if (end == call.size()) {
        return {};
    }
    while (end < call.size() && IsDigit(call[end])) {
        ++end;
    }
    return call.substr(0, end);
}

// Suffixes that tell how a station works, not where: they leave the prefix alone.
bool IsOperatingSuffix(std::string_view part) {
    static constexpr std::array<std::string_view, 9> kSuffixes = {"P", "M",  "MM", "AM", "QRP",
                                                                  "A", "LH", "R",  "B"};
    return std::find(kSuffixes.begin(), kSuffixes.end(), part) != kSuffixes.end();
}

// Gives -1 when anything but a digit occurs and 0 for an empty text, so a caller that needs a real
// number has to turn down 0 as well.
int DigitsValue(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Sorts by exact name after trimming and raising. A text in neither list counts as Data, so FT8,
// RTTY and an unlisted name all land there, while an empty text gives Other.
ModeGroup ModeGroupOf(std::string_view mode) {
    const std::string upper = UpperTrimmed(mode);
    if (upper.empty()) {
        return ModeGroup::Other;
    }
    if (upper == "CW" || upper == "CWR") {
        return ModeGroup::Cw;
    }
    static constexpr std::array<std::string_view, 10> kPhone = {
        "SSB", "USB", "LSB", "AM", "FM", "DSTAR", "C4FM", "DMR", "FREEDV", "DIGITALVOICE"};
    if (std::find(kPhone.begin(), kPhone.end(), upper) != kPhone.end()) {
        return ModeGroup::Phone;
    }
    return ModeGroup::Data;
}

std::string WpxPrefix(std::string_view callsign) {
    const std::string call = UpperTrimmed(callsign);
    // The parts are views into call, so call must stay unchanged while they are in use; what is
    // returned is a copy.
    std::vector<std::string_view> parts;
    std::string_view rest = call;
    while (true) {
        const std::size_t slash = rest.find('/');
        parts.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    // Doubled, leading and trailing slashes leave empty parts: K1ABC/ comes down to the single
    // part K1ABC.
    std::erase_if(parts, [](std::string_view part) { return part.empty(); });
    // Taken off from the end, several if need be: K1ABC/2/P becomes K1ABC/2. The last part left is
    // kept even if it looks like a suffix. Position matters: the M in N8BJQ/M is dropped, while in
    // M/N8BJQ it is the designator and gives M0.
    while (parts.size() > 1 && IsOperatingSuffix(parts.back())) {
        parts.pop_back();
    }
    if (parts.empty() || parts.size() > 2) {
        return parts.size() > 2 ? PlainPrefix(parts[0].size() <= parts[1].size() ? parts[0] : parts[1]) : "";
    }
    if (parts.size() == 1) {
        return PlainPrefix(parts[0]);
    }
    const std::string_view first = parts[0];
    const std::string_view second = parts[1];
    if (second.size() == 1 && IsDigit(second[0])) {
        std::string prefix = PlainPrefix(first);
        // All trailing digits go, not just one: LY1000X/3 has the prefix LY1000, is cut to LY and
        // becomes LY3. A first part of digits alone leaves nothing, and the result is empty.
        while (!prefix.empty() && IsDigit(prefix.back())) {
            prefix.pop_back();
        }
        return prefix.empty() ? std::string() : prefix + std::string(second);
    }
    // The shorter part is the designator of where the station works; on a tie the first.
    const std::string_view designator = second.size() < first.size() ? second : first;
    if (!std::all_of(designator.begin(), designator.end(), IsCallChar)) {
        return {};
    }
    // Handled before PlainPrefix, which would give nothing for a one-letter designator such as F
    // and would cut a three-letter one down to two.
    if (std::none_of(designator.begin(), designator.end(), IsDigit)) {
        return std::string(designator) + "0";
    }
    return PlainPrefix(designator);
}

StoredAwardFields ReadStoredAwardFields(const ContactStore& store, ContactStore::Slot slot) {
    StoredAwardFields fields;
    if (store.keptCount(slot) == 0) {
        return fields; // the columns give none of these
    }
    const auto number = [&store, slot](std::string_view name) -> std::optional<int> {
        const std::optional<std::string> text = AdifFieldValue(store, slot, name);
        if (!text) {
            return std::nullopt;
        }
        // Blank text, zero and text with other characters all count as not given, so the value
        // from the callsign stays in force.
        const int value = DigitsValue(UpperTrimmed(*text));
        return value > 0 ? std::optional<int>(value) : std::nullopt;
    };
    fields.dxcc = number("DXCC");
    fields.cqZone = number("CQZ");
    fields.state = AdifFieldValue(store, slot, "STATE").value_or(std::string());
    fields.grid = AdifFieldValue(store, slot, "GRIDSQUARE").value_or(std::string());
    const auto received = [&store, slot](std::string_view name) {
        const std::string value = UpperTrimmed(AdifFieldValue(store, slot, name).value_or(std::string()));
        return value == "Y" || value == "V";
    };
    // The bits add up to a number from 0 to 7: a card and LoTW together make 1 + 2 = 3.
    // AwardTallies counts contacts by this number.
    fields.confirmations = static_cast<std::uint8_t>((received("QSL_RCVD") ? ConfirmedByCard : 0) |
                                                     (received("LOTW_QSL_RCVD") ? ConfirmedByLotw : 0) |
                                                     (received("EQSL_QSL_RCVD") ? ConfirmedByEqsl : 0));
    return fields;
}

// Returns the number of a text, adding the text if it is new. Numbers follow the order of first
// appearance and stay put while the table grows, since m_texts is only appended to until clear.
std::uint32_t AwardFacts::Texts::intern(std::string_view text) {
    // Keeps the table at most half full, so a probe meets an empty slot and ends. With 64 slots, a
    // call that finds 32 texts held sees 33 * 2 = 66 > 64 and doubles to 128. Sizes are 64 times a
    // power of two, as the mask below requires.
    if ((m_texts.size() + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
        for (const Slot& slot : old) {
            if (slot.id != 0) {
                // The hash kept in the slot is enough to place it anew; the text itself is not
                // read.
                place(slot.hash, slot.id);
            }
        }
    }
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        // Nothing is ever removed singly, so the first empty slot on the way proves the text
        // absent.
        if (slot.id == 0) {
            break;
        }
        if (slot.hash == hash && m_texts[slot.id - 1] == text) {
            return slot.id;
        }
    }
    m_texts.emplace_back(text);
    const auto id = static_cast<std::uint32_t>(m_texts.size());
    place(hash, id);
    return id;
}

// Takes the first free slot from the hash's home onwards. It does not look for duplicates: the
// caller must know that the id is not in the table and that there is room.
void AwardFacts::Texts::place(std::uint32_t hash, std::uint32_t id) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    while (m_slots[at].id != 0) {
        at = (at + 1) & mask;
    }
    m_slots[at] = Slot{hash, id};
}

// The country index is kept by pointer and read later by entity, entityName and callFacts, so it
// has to outlive this object.
AwardFacts::AwardFacts(const CountryIndex* countries, StoredFieldsReader stored)
    : m_countries(countries), m_stored(std::move(stored)) {
    if (m_countries == nullptr) {
        return;
    }
    const std::vector<CountryEntity>& entities = m_countries->entities();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        // Marked entries and those without a number are left out. If two entries share a number,
        // the first one wins, as emplace then reports that nothing was inserted.
        if (!entities[i].marked && entities[i].dxcc > 0 &&
            m_entityOfDxcc.emplace(entities[i].dxcc, i).second) {
            m_currentEntities.push_back(entities[i].dxcc);
        }
    }
    // Ascending numbers, from which AwardTallies::table starts its DXCC keys.
    std::sort(m_currentEntities.begin(), m_currentEntities.end());
}

const CountryEntity* AwardFacts::entity(int dxcc) const {
    const auto found = m_entityOfDxcc.find(dxcc);
    return found == m_entityOfDxcc.end() ? nullptr : &m_countries->entities()[found->second];
}

std::string_view AwardFacts::entityName(int dxcc) const {
    const auto found = m_entityOfDxcc.find(dxcc);
    return found == m_entityOfDxcc.end() ? std::string_view() : m_countries->entities()[found->second].name;
}

// Brings the facts up to the store's present generation. A caller keeping tables has to use each
// result before the next call, because at() gives the newest facts, not those of an earlier step.
AwardFacts::Followed AwardFacts::follow(const ContactStore& store) {
    Followed followed;
    std::vector<ContactStore::Slot> slots;
    if (!m_built || !store.changedSince(m_generation, slots)) {
        rebuild(store);
        followed.rebuilt = true;
        return followed;
    }
    m_generation = store.generation();
    std::sort(slots.begin(), slots.end());
    // A slot written several times is worked out once.
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    if (m_facts.size() < store.slotCount()) {
        // New slots start as default facts, which are not live. A new contact's earlier facts
        // therefore take nothing out of the tables.
        m_facts.resize(store.slotCount());
    }
    for (const ContactStore::Slot slot : slots) {
        ContactFacts now = factsOf(store, slot);
        // A write that touched nothing counted here, such as a remark, gives equal facts and is
        // not reported.
        if (now != m_facts[slot]) {
            followed.changed.push_back({slot, m_facts[slot]});
            m_facts[slot] = now;
        }
    }
    return followed;
}

void AwardFacts::rebuild(const ContactStore& store) {
    // Value ids belong to one store's contents, and another log may give the same id to another
    // text. The prefix and grid numbers start again at 1 too, so numbers kept from before mean
    // nothing afterwards.
    m_calls.clear();
    m_dates.clear();
    m_modeGroups.clear();
    m_bands.clear();
    m_prefixes.clear();
    m_grids.clear();
    // Slot order reads the store's columns front to back; the list's order would jump about.
    // Each contact still reads its call's facts at a place of their own: asked for a few
    // contacts ahead, they are mostly in the cache when the contact comes.
    constexpr std::size_t kAhead = 16;
    const std::size_t slots = store.slotCount();
    // Sized before the loop, because the prefetch takes addresses in it by value id.
    m_calls.resize(store.distinctCount(ContactField::Callsign) + 1);
    m_facts.clear();
    m_facts.reserve(slots);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        if (slot + kAhead < slots) {
            const auto ahead = static_cast<ContactStore::Slot>(slot + kAhead);
            __builtin_prefetch(&m_calls[store.valueId(ahead, ContactField::Callsign)]);
        }
        m_facts.push_back(factsOf(store, static_cast<ContactStore::Slot>(slot)));
    }
    m_generation = store.generation();
    m_built = true;
}

// The reference holds until the next call, which may enlarge m_calls and move its entries.
const AwardFacts::CallFacts& AwardFacts::callFacts(const ContactStore& store, ContactStore::ValueId id) {
    if (m_calls.size() <= id) {
        m_calls.resize(std::max<std::size_t>(id + 1, store.distinctCount(ContactField::Callsign) + 1));
    }
    CallFacts& facts = m_calls[id];
    // The continent doubles as the mark for work done: 0 to 6 is an index, 0xFF none, 0xFE not
    // worked out.
    if (facts.continent != kCallNotWorkedOut) {
        return facts;
    }
    // Set before anything can fail, so a call that resolves to no country is not tried again for
    // every contact with it.
    facts.continent = kNoContinent;
    if (id == ContactStore::kNullId) {
        return facts;
    }
    const std::string_view call = store.distinctText(ContactField::Callsign, id);
    if (const std::string_view plain = PlainPrefixOfPlainCall(call); !plain.empty()) {
        facts.prefix = m_prefixes.intern(plain);
    } else if (const std::string prefix = WpxPrefix(call); !prefix.empty()) {
        facts.prefix = m_prefixes.intern(prefix);
    }
    if (m_countries != nullptr) {
        // Other kinds of answer, or one without a DXCC entity, leave entity and zone at 0 and the
        // continent unknown; the prefix found above stays.
        if (const auto country = m_countries->resolve(call);
            country && country->kind == CallsignCountry::Kind::Entity && country->dxccEntity != nullptr) {
            facts.dxcc = static_cast<std::uint16_t>(country->dxccEntity->dxcc);
            facts.cqZone = static_cast<std::uint8_t>(country->cqZone);
            const auto continent = std::find(kContinents.begin(), kContinents.end(), country->continent);
            if (continent != kContinents.end()) {
                facts.continent = static_cast<std::uint8_t>(continent - kContinents.begin());
            }
        }
    }
    return facts;
}

// Builds the record of one slot from nothing. A slot that is not live gives the default record, so
// follow sees a deletion as a change like any other.
ContactFacts AwardFacts::factsOf(const ContactStore& store, ContactStore::Slot slot) {
    ContactFacts facts;
    if (!store.isLive(slot)) {
        return facts;
    }
    facts.live = true;
    const CallFacts& call = callFacts(store, store.valueId(slot, ContactField::Callsign));
    facts.dxcc = call.dxcc;
    facts.cqZone = call.cqZone;
    facts.continent = call.continent;
    facts.prefix = call.prefix;

    facts.mode = store.valueId(slot, ContactField::Mode);
    // Writes after a rebuild can bring new distinct texts, so each cache grows when it meets an id
    // past its end.
    if (m_modeGroups.size() <= facts.mode) {
        m_modeGroups.resize(store.distinctCount(ContactField::Mode) + 1, kModeGroupUnknown);
    }
    if (m_modeGroups[facts.mode] == kModeGroupUnknown) {
        m_modeGroups[facts.mode] =
            static_cast<std::uint8_t>(facts.mode == ContactStore::kNullId
                                          ? ModeGroup::Other
                                          : ModeGroupOf(store.distinctText(ContactField::Mode, facts.mode)));
    }
    facts.modeGroup = static_cast<ModeGroup>(m_modeGroups[facts.mode]);

    const ContactStore::ValueId bandId = store.valueId(slot, ContactField::Band);
    if (m_bands.size() <= bandId) {
        m_bands.resize(store.distinctCount(ContactField::Band) + 1, kBandUnknown);
    }
    if (m_bands[bandId] == kBandUnknown) {
        const Band* band = bandId == ContactStore::kNullId
                               ? nullptr
                               : BandFromName(store.distinctText(ContactField::Band, bandId));
        // The index is the distance from the start of kBandPlan, so BandFromName has to return a
        // pointer into that table.
        m_bands[bandId] = band == nullptr ? kNoBand : static_cast<std::uint8_t>(band - kBandPlan.data());
    }
    facts.band = m_bands[bandId];

    // Dates are stored yyyy-mm-dd.
    const ContactStore::ValueId dateId = store.valueId(slot, ContactField::Date);
    if (m_dates.size() <= dateId) {
        m_dates.resize(store.distinctCount(ContactField::Date) + 1);
    }
    DateFacts& date = m_dates[dateId];
    // A flag of its own, because a malformed date leaves the year at 0 and would otherwise be
    // parsed again each time.
    if (!date.known) {
        date.known = true;
        const std::string_view text = dateId == ContactStore::kNullId
                                          ? std::string_view()
                                          : store.distinctText(ContactField::Date, dateId);
        if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
            const int year = DigitsValue(text.substr(0, 4));
            const int month = DigitsValue(text.substr(5, 2));
            const int day = DigitsValue(text.substr(8, 2));
            if (year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
                date.year = static_cast<std::uint16_t>(year);
                date.month = static_cast<std::uint8_t>(month);
                // 1970-01-01 was a Thursday (4).
                const long days =
                    DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
                // Day 0 gives 3 + 1 = 4. The + 7 is for dates before 1970, as % keeps the minus
                // sign: day -4 gives -1, then 6, then 7, a Sunday.
                date.weekday = static_cast<std::uint8_t>(((days + 3) % 7 + 7) % 7 + 1);
            }
        }
    }
    facts.year = date.year;
    facts.month = date.month;
    facts.weekday = date.weekday;

    const std::string_view time = store.value(slot, ContactField::Time);
    // Only the first two characters matter: 1435 and 14:35 both give 14, while 7:05 yields "7:",
    // which is no number, and the hour stays unknown.
    if (time.size() >= 2) {
        const int hour = DigitsValue(time.substr(0, 2));
        if (hour >= 0 && hour <= 23) {
            facts.hour = static_cast<std::uint8_t>(hour);
        }
    }

    if (m_stored) {
        const StoredAwardFields stored = m_stored(store, slot);
        // The range keeps the number within 16 bits. Continent and prefix stay as the callsign
        // gave them.
        if (stored.dxcc && *stored.dxcc > 0 && *stored.dxcc < 0xFFFF) {
            facts.dxcc = static_cast<std::uint16_t>(*stored.dxcc);
        }
        if (stored.cqZone && *stored.cqZone >= 1 && *stored.cqZone <= 40) {
            facts.cqZone = static_cast<std::uint8_t>(*stored.cqZone);
        }
        const std::string state = stored.state.empty() ? std::string() : UpperTrimmed(stored.state);
        const auto known =
            state.empty() ? kUsStates.end() : std::find(kUsStates.begin(), kUsStates.end(), state);
        if (known != kUsStates.end()) {
            // AL becomes 1 and WY 50, leaving 0 for none. The entity is not looked at here;
            // AwardTallies::keyOf does that for WAS.
            facts.state = static_cast<std::uint8_t>(known - kUsStates.begin() + 1);
        }
        const std::string grid = stored.grid.empty() ? std::string() : UpperTrimmed(stored.grid);
        // Two letters A to R and two digits are required. JN58TD is cut to JN58, so contacts in
        // one square share a number.
        if (grid.size() >= 4 && grid[0] >= 'A' && grid[0] <= 'R' && grid[1] >= 'A' && grid[1] <= 'R' &&
            IsDigit(grid[2]) && IsDigit(grid[3])) {
            facts.grid = m_grids.intern(grid.substr(0, 4));
        }
        // Whatever the reader returns, the value stays below kConfirmationMasks, as
        // AwardTallies::add uses it as an array index.
        facts.confirmations = static_cast<std::uint8_t>(stored.confirmations & 7);
    }
    return facts;
}

} // namespace vardel
