#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vardel {

// One entity of the country file that radio amateurs keep current (cty.dat).
struct CountryEntity {
    std::string name;
    std::string primaryPrefix; // without its '*'
    // '*' before the primary prefix: an entity only some award lists count (the WAE list), not
    // one of the DXCC list.
    bool marked = false;
    // For a marked entity, the DXCC entity it counts as (Sicily: Italy); -1 where unknown or the
    // entity is one of the DXCC list itself.
    int dxccParent = -1;
    // The entity number ADIF gives the DXCC entity (291 for the United States); for a marked
    // entity its parent's. 0 where the comma-separated edition of the file was not read.
    int dxcc = 0;
    int cqZone = 0;
    int ituZone = 0;
    std::string continent; // AF, AN, AS, EU, NA, OC or SA
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive (the file writes west as positive)
    double utcOffset = 0;  // hours local time is ahead of UTC (the file writes the opposite sign)
};

// A prefix or an exact callsign ('=' in the file) with the entity it belongs to and the values
// it gives differently from its entity: (CQ zone), [ITU zone], <lat/lon>, {continent}, ~offset~.
struct CountryAlias {
    std::string text;
    bool exact = false;
    std::uint16_t entity = 0;
    std::optional<int> cqZone;
    std::optional<int> ituZone;
    std::optional<std::string> continent;
    std::optional<double> latitude;
    std::optional<double> longitude; // east positive, as CountryEntity
    std::optional<double> utcOffset; // as CountryEntity
};

struct CountryData {
    std::vector<CountryEntity> entities;
    std::vector<CountryAlias> aliases;
};

// A country file that was read, or the first fault found in it with its line (0: the file
// itself could not be read).
struct CountryFileRead {
    std::optional<CountryData> data;
    int errorLine = 0;
    std::string error;
};

CountryFileRead ParseCountryFile(std::string_view text);
CountryFileRead ReadCountryFile(const std::string& path);

// Gives every entity its DXCC entity number and links each marked entity to the DXCC entity it
// counts as, from the comma-separated edition of the same file (cty.csv: prefix, name, DXCC
// number, ...), where both carry the parent's number. Lines it cannot read and names it does not
// know are passed over.
void LinkDxccParents(CountryData& data, std::string_view csvText);

// Where Debian's hamradio-files package puts the country file and the callsign list beside it.
inline constexpr std::string_view kCountryFilePath = "/usr/share/hamradio-files/cty.dat";
inline constexpr std::string_view kCountryCsvName = "cty.csv";
inline constexpr std::string_view kMasterCallsPath = "/usr/share/hamradio-files/MASTER.SCP";

// What a callsign resolves to: its entity with the values its own entry overrides.
struct CallsignCountry {
    enum class Kind { Entity, MaritimeMobile, AeronauticalMobile };
    Kind kind = Kind::Entity;
    const CountryEntity* entity = nullptr; // null for the two mobile kinds
    // The DXCC entity the callsign counts as: the entity itself, or its parent when the entity
    // is only on the WAE list (Sicily counts as Italy).
    const CountryEntity* dxccEntity = nullptr;
    int cqZone = 0;
    int ituZone = 0;
    std::string_view continent;
    double latitude = 0;
    double longitude = 0;
    double utcOffset = 0;
    std::string_view matched; // the exact call or the prefix that decided
};

// The entities and their prefixes, looked up as contest loggers do: an exact callsign first, then
// the longest prefix. Built once; every lookup is a handful of hash probes.
class CountryIndex final {
public:
    explicit CountryIndex(CountryData data);

    // Upper or lower case; spaces around are ignored. Nothing for a callsign no entry covers.
    std::optional<CallsignCountry> resolve(std::string_view callsign) const;
    const std::vector<CountryEntity>& entities() const { return m_data.entities; }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using AliasMap = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;
    // One bit per hash of the texts a map holds. Most calls match no exact entry and most of a
    // call's heads no prefix; a bit in a table small enough to stay in the cache says so without
    // a trip to the map's nodes.
    class HashBits final {
    public:
        void build(const AliasMap& texts);
        bool mayHold(std::string_view text) const {
            const std::size_t bit = TextHash{}(text)&m_mask;
            return (m_words[bit / 64] >> (bit % 64) & 1U) != 0;
        }

    private:
        std::vector<std::uint64_t> m_words = {0};
        std::size_t m_mask = 63;
    };

    std::optional<CallsignCountry> exact(std::string_view call) const;
    std::optional<CallsignCountry> longestPrefix(std::string_view call) const;
    CallsignCountry fromAlias(const CountryAlias& alias) const;

    CountryData m_data;
    AliasMap m_exact;
    AliasMap m_prefixes;
    HashBits m_exactBits;
    HashBits m_prefixBits;
    std::size_t m_longestPrefix = 0;
};

} // namespace vardel
