/*
 * Turns the text of a country file into entities and aliases, then finds the entity a callsign
 * belongs to. The parser alternates between a line of entity fields and the prefixes that follow
 * it, and each alias keeps its entity's position in the entity vector. LinkDxccParents has to run
 * on that data before it moves into a CountryIndex, which gives out const access only. The index
 * keeps exact calls and prefixes in separate maps, each behind a bit table that turns misses away
 * early. Resolving normalises the call, tries it whole, then weighs the parts between its slashes.
 */
#include "core/contacts/CountryFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vardel {

namespace {

constexpr std::array<std::string_view, 7> kContinents = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
constexpr int kEntityFieldCount = 8;

// Suffixes that tell how a station operates rather than where: the call counts where it would
// without them.
constexpr std::array<std::string_view, 6> kOperatingSuffixes = {"P", "M", "QRP", "QRPP", "A", "LH"};

std::string_view Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole text, spaces around it aside, as one number; nothing for anything else.
template <typename Number> std::optional<Number> WholeText(std::string_view text) {
    text = Trimmed(text);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number has to reach the end of the text: "14" passes, while "14x" stops at the x and is
    // refused. Trimming comes first because from_chars does not skip leading spaces.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> WholeNumber(std::string_view text) {
    return WholeText<int>(text);
}

std::optional<double> Decimal(std::string_view text) {
    return WholeText<double>(text);
}

bool IsContinent(std::string_view text) {
    return std::find(kContinents.begin(), kContinents.end(), text) != kContinents.end();
}

bool IsCallCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads line by line in one of two states, kept in m_inAliases: waiting for an entity line, or
// collecting the prefixes of the last entity until ';'. The first fault stops the reading, and
// m_line then still names the line it was found on. One Parser serves one text, since run moves
// the data out and does not reset the state.
class Parser final {
public:
    CountryFileRead run(std::string_view text) {
        std::size_t start = 0;
        // The <= lets a last line without a line end be read too. When no further '\n' is found,
        // end is the text size, so start becomes size + 1 and the loop ends.
        while (start <= text.size() && !m_failed) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            ++m_line;
            const std::string_view line = text.substr(start, end - start);
            if (m_inAliases) {
                aliasLine(line);
            } else if (!Trimmed(line).empty()) {
                entityLine(line);
            }
            start = end + 1;
        }
        if (!m_failed && m_inAliases) {
            fail("the prefixes of " + m_data.entities.back().name + " do not end with ';'");
        }
        if (!m_failed && m_data.entities.empty()) {
            m_line = 1;
            fail("no entity found");
        }
        CountryFileRead read;
        if (m_failed) {
            read.errorLine = m_line;
            read.error = m_error;
        } else {
            read.data = std::move(m_data);
        }
        return read;
    }

private:
    void fail(std::string message) {
        // Keeps the first message: a caller may go on a little after a fault, and what it reports
        // then must not replace the cause.
        if (!m_failed) {
            m_failed = true;
            m_error = std::move(message);
        }
    }

    void entityLine(std::string_view line) {
        std::array<std::string_view, kEntityFieldCount> fields;
        std::size_t start = 0;
        // Every field, the eighth included, needs its own ':'. The views point into the line, so
        // what is kept gets copied into the entity below.
        for (std::string_view& field : fields) {
            const std::size_t colon = line.find(':', start);
            if (colon == std::string_view::npos) {
                fail("an entity line has eight fields, each ended by ':'");
                return;
            }
            field = Trimmed(line.substr(start, colon - start));
            start = colon + 1;
        }
        if (!Trimmed(line.substr(start)).empty()) {
            fail("text after the eighth field of an entity line");
            return;
        }
        CountryEntity entity;
        entity.name = std::string(fields[0]);
        const auto cq = WholeNumber(fields[1]);
        const auto itu = WholeNumber(fields[2]);
        const auto latitude = Decimal(fields[4]);
        const auto longitude = Decimal(fields[5]);
        const auto offset = Decimal(fields[6]);
        std::string_view prefix = fields[7];
        entity.marked = !prefix.empty() && prefix.front() == '*';
        if (entity.marked) {
            prefix.remove_prefix(1);
        }
        if (entity.name.empty()) {
            return fail("an entity without a name");
        }
        if (!cq || *cq < 1 || *cq > 40) {
            return fail("the CQ zone of " + entity.name + " is not a number from 1 to 40");
        }
        if (!itu || *itu < 1 || *itu > 90) {
            return fail("the ITU zone of " + entity.name + " is not a number from 1 to 90");
        }
        if (!IsContinent(fields[3])) {
            return fail("the continent of " + entity.name + " is not one of AF AN AS EU NA OC SA");
        }
        if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180) {
            return fail("the latitude or longitude of " + entity.name + " is not a position");
        }
        if (!offset) {
            return fail("the time offset of " + entity.name + " is not a number");
        }
        if (prefix.empty()) {
            return fail("the primary prefix of " + entity.name + " is missing");
        }
        entity.cqZone = *cq;
        entity.ituZone = *itu;
        entity.continent = std::string(fields[3]);
        entity.latitude = *latitude;
        // The file counts west as positive and this program east, so 75.0 in the file is stored as
        // -75.0. The offset on the next line is turned the same way: 5.0 becomes -5.0, five hours
        // behind UTC.
        entity.longitude = -*longitude;
        entity.utcOffset = -*offset;
        entity.primaryPrefix = std::string(prefix);
        // An alias stores its entity's position in 16 bits. At most 65535 entities are accepted,
        // so the last position is 65534 and the cast in finishAlias loses nothing.
        if (m_data.entities.size() >= UINT16_MAX) {
            return fail("more entities than a country file holds");
        }
        m_data.entities.push_back(std::move(entity));
        // From the next line on, text is read as prefixes of the entity just added, which is why
        // the alias code can rely on entities.back().
        m_inAliases = true;
    }

    // Gathers characters into m_alias, which lives across calls: only ',' or ';' ends a prefix,
    // not the end of a line. Spaces, tabs and '\r' are dropped wherever they stand.
    void aliasLine(std::string_view line) {
        for (std::size_t i = 0; i < line.size() && !m_failed; ++i) {
            const char c = line[i];
            if (c == ',' || c == ';') {
                // The ';' finishes a prefix as the ',' does, so the last one needs no comma. A
                // list ending in ",;" leaves an empty prefix, which is a fault.
                finishAlias();
                if (c == ';') {
                    m_inAliases = false;
                    if (!Trimmed(line.substr(i + 1)).empty()) {
                        fail("text after the ';' that ends the prefixes of " + m_data.entities.back().name);
                    }
                    return;
                }
            } else if (c != ' ' && c != '\t' && c != '\r') {
                m_alias += c;
            }
        }
    }

    // Splits the gathered text into an optional '=', the call characters and the marked values.
    // For "=XX1AB(14)[27]" the result is exact, with text XX1AB, CQ zone 14 and ITU zone 27. The
    // raw view points into m_alias, so m_alias is cleared only once raw is no longer needed.
    void finishAlias() {
        const std::string& entityName = m_data.entities.back().name;
        std::string_view raw = m_alias;
        CountryAlias alias;
        alias.entity = static_cast<std::uint16_t>(m_data.entities.size() - 1);
        alias.exact = !raw.empty() && raw.front() == '=';
        if (alias.exact) {
            raw.remove_prefix(1);
        }
        std::size_t callEnd = 0;
        while (callEnd < raw.size() && IsCallCharacter(raw[callEnd])) {
            ++callEnd;
        }
        alias.text = std::string(raw.substr(0, callEnd));
        if (alias.text.empty()) {
            m_alias.clear();
            return fail("an empty or unreadable prefix among those of " + entityName);
        }
        raw.remove_prefix(callEnd);
        while (!raw.empty() && !m_failed) {
            const char open = raw.front();
            // Opening and closing marks stand at the same position in the two strings, so '[' at 1
            // pairs with ']' at 1. The order of both must be changed together.
            const std::string_view closers = "([<{~";
            const std::size_t kind = closers.find(open);
            if (kind == std::string_view::npos) {
                fail("'" + m_alias + "' of " + entityName + " has an unknown mark");
                break;
            }
            const char close = std::string_view(")]>}~")[kind];
            // The search starts after the opening mark because '~' closes itself; from 0 it would
            // find the opening one and give an empty value.
            const std::size_t end = raw.find(close, 1);
            if (end == std::string_view::npos) {
                fail("'" + m_alias + "' of " + entityName + " opens '" + open + "' without closing it");
                break;
            }
            override(alias, open, raw.substr(1, end - 1), entityName);
            raw.remove_prefix(end + 1);
        }
        // An alias with a faulty mark is not stored, so a value set by override before it reported
        // a fault never reaches the data.
        if (!m_failed) {
            m_data.aliases.push_back(std::move(alias));
        }
        m_alias.clear();
    }

    // Stores one marked value in the alias. The default case stands for '~', since finishAlias
    // lets no other unknown mark through.
    void override(CountryAlias& alias, char open, std::string_view value, const std::string& entityName) {
        const std::string where = "'" + m_alias + "' of " + entityName;
        switch (open) {
        case '(':
            alias.cqZone = WholeNumber(value);
            if (!alias.cqZone || *alias.cqZone < 1 || *alias.cqZone > 40) {
                fail("the CQ zone of " + where + " is not a number from 1 to 40");
            }
            break;
        case '[':
            alias.ituZone = WholeNumber(value);
            if (!alias.ituZone || *alias.ituZone < 1 || *alias.ituZone > 90) {
                fail("the ITU zone of " + where + " is not a number from 1 to 90");
            }
            break;
        case '{':
            if (!IsContinent(value)) {
                fail("the continent of " + where + " is not one of AF AN AS EU NA OC SA");
            }
            alias.continent = std::string(value);
            break;
        case '<': {
            const std::size_t slash = value.find('/');
            const auto latitude =
                slash == std::string_view::npos ? std::nullopt : Decimal(value.substr(0, slash));
            const auto longitude =
                slash == std::string_view::npos ? std::nullopt : Decimal(value.substr(slash + 1));
            if (!latitude || !longitude) {
                fail("the position of " + where + " is not latitude/longitude");
                break;
            }
            // The two coordinates are set together once both have been read, so an alias never has
            // one without the other.
            alias.latitude = *latitude;
            alias.longitude = -*longitude;
            break;
        }
        default: {
            const auto offset = Decimal(value);
            if (!offset) {
                fail("the time offset of " + where + " is not a number");
                break;
            }
            alias.utcOffset = -*offset;
            break;
        }
        }
    }

    CountryData m_data;
    std::string m_alias;
    bool m_inAliases = false;
    bool m_failed = false;
    int m_line = 0;
    std::string m_error;
};

std::string NormalizedCall(std::string_view callsign) {
    std::string call(Trimmed(callsign));
    for (char& c : call) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return call;
}

// The call with its area number changed, as a station signing W1AW/4 counts as W4AW: the last
// digit before the letters at the end is replaced.
std::string WithAreaDigit(std::string_view call, char digit) {
    std::size_t end = call.size();
    while (end > 0 && !IsDigit(call[end - 1])) {
        --end;
    }
    std::string changed(call);
    // With no digit in the call, end reaches 0 and the call stays as it is. For W1AW the walk back
    // stops at end 2, so the character at 1 is replaced.
    if (end > 0) {
        changed[end - 1] = digit;
    }
    return changed;
}

bool IsOperatingSuffix(std::string_view part) {
    return std::find(kOperatingSuffixes.begin(), kOperatingSuffixes.end(), part) != kOperatingSuffixes.end();
}

} // namespace

CountryFileRead ParseCountryFile(std::string_view text) {
    return Parser().run(text);
}

CountryFileRead ReadCountryFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a stream buffer that yields no characters sets the fail state, so an empty file is
    // reported here as well, with errorLine left at 0.
    if (!file || !(text << file.rdbuf())) {
        CountryFileRead read;
        read.error = "the country file " + path + " could not be read";
        return read;
    }
    // The view needs no copy of the text: the stream outlives the call, and the parsed data owns
    // its strings.
    return ParseCountryFile(text.view());
}

CountryIndex::CountryIndex(CountryData data) : m_data(std::move(data)) {
    // The maps hold positions in m_data.aliases, so that vector must not be reordered or shortened
    // after this loop.
    for (std::size_t i = 0; i < m_data.aliases.size(); ++i) {
        const CountryAlias& alias = m_data.aliases[i];
        // The first entry of a text counts, as the file lists it.
        (alias.exact ? m_exact : m_prefixes).try_emplace(alias.text, static_cast<std::uint32_t>(i));
        if (!alias.exact) {
            // Bounds the search in longestPrefix: no head longer than this can match.
            m_longestPrefix = std::max(m_longestPrefix, alias.text.size());
        }
    }
    // The bit tables come after the maps are full. A text added later would have no bit and could
    // be turned away although the map holds it.
    m_exactBits.build(m_exact);
    m_prefixBits.build(m_prefixes);
}

void CountryIndex::HashBits::build(const AliasMap& texts) {
    // About 32 bits a text: a text the map lacks finds its bit set about one time in 30.
    std::size_t bits = 64;
    // The size stays a power of two so that bits - 1 works as a mask. For 100 texts 3200 bits are
    // wanted, giving 4096 in 64 words; an empty map gets one zero word, which turns every text
    // away.
    while (bits < texts.size() * 32) {
        bits *= 2;
    }
    m_words.assign(bits / 64, 0);
    m_mask = bits - 1;
    for (const auto& [text, alias] : texts) {
        const std::size_t bit = TextHash{}(text)&m_mask;
        m_words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
}

// Joins an alias with its entity: a value the alias gives wins, and the entity fills the rest. The
// pointers and views in the result lead into m_data, so they must not be used after the index is
// gone.
CallsignCountry CountryIndex::fromAlias(const CountryAlias& alias) const {
    const CountryEntity& entity = m_data.entities[alias.entity];
    CallsignCountry found;
    found.entity = &entity;
    found.dxccEntity =
        entity.dxccParent >= 0 ? &m_data.entities[static_cast<std::size_t>(entity.dxccParent)] : &entity;
    found.cqZone = alias.cqZone.value_or(entity.cqZone);
    found.ituZone = alias.ituZone.value_or(entity.ituZone);
    found.continent =
        alias.continent ? std::string_view(*alias.continent) : std::string_view(entity.continent);
    found.latitude = alias.latitude.value_or(entity.latitude);
    found.longitude = alias.longitude.value_or(entity.longitude);
    found.utcOffset = alias.utcOffset.value_or(entity.utcOffset);
    found.matched = alias.text;
    return found;
}

std::optional<CallsignCountry> CountryIndex::exact(std::string_view call) const {
    if (!m_exactBits.mayHold(call)) {
        return std::nullopt;
    }
    const auto hit = m_exact.find(call);
    // A set bit may belong to another text with the same masked hash, so only the map can confirm
    // a hit. A clear bit is a sure miss.
    if (hit == m_exact.end()) {
        return std::nullopt;
    }
    return fromAlias(m_data.aliases[hit->second]);
}

std::optional<CallsignCountry> CountryIndex::longestPrefix(std::string_view call) const {
    // Goes from the longest head to the shortest, so the first hit is the most specific one: for
    // XX1AB it tries XX1AB, XX1A, XX1, XX and X, starting lower if no stored prefix is that long.
    for (std::size_t length = std::min(call.size(), m_longestPrefix); length > 0; --length) {
        const std::string_view head = call.substr(0, length);
        if (!m_prefixBits.mayHold(head)) {
            continue;
        }
        const auto hit = m_prefixes.find(head);
        if (hit != m_prefixes.end()) {
            return fromAlias(m_data.aliases[hit->second]);
        }
    }
    return std::nullopt;
}

std::optional<CallsignCountry> CountryIndex::resolve(std::string_view callsign) const {
    const std::string call = NormalizedCall(callsign);
    if (call.empty()) {
        return std::nullopt;
    }
    // The whole call goes first, slashes included, so an exact entry such as XX1AB/P decides
    // before the suffix is dropped.
    if (auto found = exact(call)) {
        return found;
    }
    if (call.find('/') == std::string::npos) {
        return longestPrefix(call); // most calls: no designator to weigh, nothing to copy
    }
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= call.size();) {
        const std::size_t slash = std::min(call.find('/', start), call.size());
        // Empty parts are skipped, so "/XX1AB//P" gives XX1AB and P. The parts are views into
        // call, which has to stay unchanged while they are used.
        if (slash > start) {
            parts.push_back(std::string_view(call).substr(start, slash - start));
        }
        start = slash + 1;
    }
    // Starts at 1, so a leading MM or AM counts as a prefix. This comes before prefix matching
    // because such a station is in no entity: the result has its kind set and null entity
    // pointers.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "MM" || parts[i] == "AM") {
            CallsignCountry mobile;
            mobile.kind = parts[i] == "MM" ? CallsignCountry::Kind::MaritimeMobile
                                           : CallsignCountry::Kind::AeronauticalMobile;
            return mobile;
        }
    }
    std::vector<std::string_view> kept;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The first part is kept even if it looks like a suffix: in M/XX1AB the M is looked up as
        // a prefix, while in XX1AB/M it is dropped.
        if (i == 0 || !IsOperatingSuffix(parts[i])) {
            kept.push_back(parts[i]);
        }
    }
    parts = std::move(kept);
    // As the first part is always kept, this happens only for a call made of slashes alone.
    if (parts.empty()) {
        return std::nullopt;
    }
    if (parts.size() == 1) {
        // After a suffix is dropped the bare call can have an exact entry of its own, which the
        // first lookup with the slash did not find: XX1AB/P is looked up here as XX1AB.
        if (auto found = exact(parts.front())) {
            return found;
        }
        return longestPrefix(parts.front());
    }
    if (parts[1].size() == 1 && IsDigit(parts[1].front())) {
        // The changed call is a temporary, which is fine because matched views the stored alias
        // text and not the call passed in. Exact entries are not asked for the changed call.
        return longestPrefix(WithAreaDigit(parts[0], parts[1].front()));
    }
    // The shorter part names where the station is: EA8/XX1AB and XX1AB/EA8 both count as EA8.
    return longestPrefix(parts[1].size() < parts[0].size() ? parts[1] : parts[0]);
}

// Works in three steps: numbers by entity name, then positions of unmarked entities by number,
// then the values written to each entity. The maps hold views into csvText and the entity vector
// is not resized, so nothing has to be copied.
void LinkDxccParents(CountryData& data, std::string_view csvText) {
    std::unordered_map<std::string_view, std::string_view> numberOfName;
    while (!csvText.empty()) {
        const std::size_t end = std::min(csvText.find('\n'), csvText.size());
        const std::string_view line = csvText.substr(0, end);
        // The min keeps the last line, which may have no '\n', from removing more than is left.
        csvText.remove_prefix(std::min(end + 1, csvText.size()));
        const std::size_t first = line.find(',');
        const std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
        const std::size_t third = second == std::string_view::npos ? second : line.find(',', second + 1);
        // Three commas are needed to enclose the number. In "XX,Name,291,NA" the name is the key
        // and 291 the value; if a name occurs twice, the later line wins.
        if (third != std::string_view::npos) {
            numberOfName[line.substr(first + 1, second - first - 1)] =
                line.substr(second + 1, third - second - 1);
        }
    }
    std::unordered_map<std::string_view, int> dxccEntityOfNumber;
    for (std::size_t i = 0; i < data.entities.size(); ++i) {
        const auto number = numberOfName.find(data.entities[i].name);
        // Marked entities are left out, so a parent is always an unmarked one. When two unmarked
        // entities share a number, emplace keeps the first.
        if (!data.entities[i].marked && number != numberOfName.end()) {
            dxccEntityOfNumber.emplace(number->second, static_cast<int>(i));
        }
    }
    // Needs the finished map, since a marked entity may stand before its parent in the list.
    for (CountryEntity& entity : data.entities) {
        const auto number = numberOfName.find(entity.name);
        if (number != numberOfName.end()) {
            int dxcc = 0;
            const std::string_view digits = number->second;
            // A number that cannot be read, or one not above zero, leaves dxcc as it was.
            if (std::from_chars(digits.data(), digits.data() + digits.size(), dxcc).ec == std::errc() &&
                dxcc > 0) {
                entity.dxcc = dxcc;
            }
        }
        if (entity.marked && number != numberOfName.end()) {
            if (const auto parent = dxccEntityOfNumber.find(number->second);
                parent != dxccEntityOfNumber.end()) {
                entity.dxccParent = parent->second;
            }
        }
    }
}

} // namespace vardel
