/*
 * Holds the rules behind the contact form's lists and text fields: which flag belongs to a country
 * entry, which entry fits a locale, and how typed words get their capitals.
 */
#include "core/contacts/FormLists.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"
#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"
#include "core/store/ImageTable.h"

#include <algorithm>

namespace vardel {

int CountryEntryFlagImage(std::size_t entry) {
    if (entry >= CountryList.size()) {
        return kBlankImage;
    }
    // The place in kFlagOrder, not the entry number, picks the image: an entry found at position 3
    // gives kFirstFlagImage + 3.
    const auto picture = std::find(kFlagOrder.begin(), kFlagOrder.end(), entry);
    return kFirstFlagImage + static_cast<int>(picture - kFlagOrder.begin());
}

std::optional<std::string_view> CountryForLocale(std::string_view territoryCode,
                                                 std::string_view englishName) {
    if (const std::optional<int> entry = findListEntry(CountryList, englishName)) {
        return CountryList[static_cast<std::size_t>(*entry)];
    }
    // The name is tried first; the code needs exactly two characters before both are read.
    if (territoryCode.size() != 2) {
        return std::nullopt;
    }
    const char code[2] = {AsciiLower(territoryCode[0]), AsciiLower(territoryCode[1])};
    for (const Country& country : kCountries) {
        if (country.code == std::string_view(code, 2)) {
            return country.name;
        }
    }
    return std::nullopt;
}

std::string CapitaliseWords(std::string_view text, UpperCaseFunction upperCase) {
    std::string result;
    result.reserve(text.size());
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Sequence decoded = decodeUtf8At(text, i);
        if (decoded.valid && wordStart) {
            appendUtf8(result, upperCase(decoded.codePoint));
        } else {
            // Bytes that are not valid UTF-8 are copied unchanged.
            result.append(text.substr(i, decoded.length));
        }
        // Only a space starts a new word: "new york" gives "New York", "a-b" gives "A-b".
        wordStart = decoded.valid && decoded.codePoint == U' ';
        i += decoded.length;
    }
    return result;
}

} // namespace vardel
