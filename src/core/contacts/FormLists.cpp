#include "core/contacts/FormLists.h"

#include "core/shell/Reporter.h"
#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"
#include "core/store/Database.h"
#include "core/store/ImageTable.h"
#include "core/store/TextHelpers.h"

namespace vardel {

namespace {

// The FlagNames position of an entry of CountryList.
std::size_t flagIndexOfEntry(std::size_t entry) {
    const std::optional<int> sameName = findListEntry(FlagNames, CountryList[entry]);
    return sameName ? static_cast<std::size_t>(*sameName) : entry;
}

// The CountryList entry of a FlagNames position, the reverse of flagIndexOfEntry.
std::string_view entryOfFlagIndex(std::size_t flagIndex) {
    const std::optional<int> sameName = findListEntry(CountryList, FlagNames[flagIndex]);
    return CountryList[sameName ? static_cast<std::size_t>(*sameName) : flagIndex];
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// One UTF-8 sequence at text[i]: its code point and length. A byte that starts no valid sequence
// is taken alone and left as it is.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

Decoded decodeAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return {lead, 1, false};
    }
    if (i + length > text.size()) {
        return {lead, 1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return {lead, 1, false};
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return {codePoint, length, true};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::string StoredValuesQuery(ContactField field) {
    const std::string column(kContactColumns[static_cast<std::size_t>(field)]);
    return "SELECT DISTINCT " + column + " FROM vardel ORDER BY " + column;
}

std::vector<std::string> FillComboValues(Database& db, std::string_view query, Reporter& reporter) {
    std::vector<std::string> values;
    Statement statement = db.query(query);
    while (statement.next()) {
        std::string value = SqlUnquote(statement.textView(0));
        if (!value.empty()) {
            values.push_back(std::move(value));
        }
    }
    if (!statement.ok() || statement.failed()) {
        reporter.error("FillCombo", "Could not fill ComboBox values, SQLite query failed.");
        return {};
    }
    return values;
}

int CountryEntryFlagImage(std::size_t entry) {
    if (entry >= CountryList.size()) {
        return kBlankImage;
    }
    return kFirstFlagImage + static_cast<int>(flagIndexOfEntry(entry));
}

std::optional<std::string_view> CountryForLocale(std::string_view territoryCode,
                                                 std::string_view englishName) {
    if (const std::optional<int> entry = findListEntry(CountryList, englishName)) {
        return CountryList[static_cast<std::size_t>(*entry)];
    }
    if (territoryCode.size() != 2) {
        return std::nullopt;
    }
    const char code[2] = {asciiLower(territoryCode[0]), asciiLower(territoryCode[1])};
    for (std::size_t k = 0; k < kFlagCountries.size(); ++k) {
        if (kFlagCountries[k].code == std::string_view(code, 2)) {
            return entryOfFlagIndex(k);
        }
    }
    return std::nullopt;
}

std::string CapitaliseWords(std::string_view text, UpperCaseFunction upperCase) {
    std::string result;
    result.reserve(text.size());
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded decoded = decodeAt(text, i);
        if (decoded.valid && wordStart) {
            appendUtf8(result, upperCase(decoded.codePoint));
        } else {
            result.append(text.substr(i, decoded.length));
        }
        wordStart = decoded.valid && decoded.codePoint == U' ';
        i += decoded.length;
    }
    return result;
}

} // namespace vardel
