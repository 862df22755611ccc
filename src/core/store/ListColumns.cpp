/*
 * Turns a contact's stored texts into what its list row shows: a 12-hour time and a set of picture
 * numbers. Pictures are numbered in consecutive groups, so a number is the group's first plus the
 * entry's place in its list. ListPictureMeaning goes the other way, from column and number back to
 * words, and therefore relies on the same group starts as ChooseRowPictures.
 */
#include "core/store/ListColumns.h"

#include "core/base/TextHelpers.h"
#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"
#include "core/store/ImageTable.h"

#include <optional>
#include <span>

namespace vardel {

namespace {

// The picture of value within a list whose entries have consecutive pictures.
std::uint16_t pictureOf(std::string_view value, std::span<const std::string_view> values, int firstPicture,
                        int otherwise) {
    const std::optional<int> entry = findListEntry(values, value);
    return static_cast<std::uint16_t>(entry ? firstPicture + *entry : otherwise);
}

// Reports are the digits from 1 up, one picture each; every list row needs two of them.
template <std::size_t N> constexpr bool isDigitsFromOne(const std::array<std::string_view, N>& list) {
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i].size() != 1 || list[i][0] != static_cast<char>('1' + i)) {
            return false;
        }
    }
    return true;
}
// digitPictureOf computes the entry from the digit without searching the list, so a list that
// stops being "1", "2", "3" and so on must fail to compile here.
static_assert(isDigitsFromOne(ReadabilityList) && isDigitsFromOne(StrengthList));

// The array is passed just for its size N. With nine strengths from picture 304, "5" gives 304 + 4
// = 308; with five readabilities, "6" is out of range and gives the blank picture, as do "" and
// "10".
template <std::size_t N>
std::uint16_t digitPictureOf(std::string_view value, const std::array<std::string_view, N>&,
                             int firstPicture) {
    if (value.size() == 1 && value[0] >= '1' && value[0] < static_cast<char>('1' + N)) {
        return static_cast<std::uint16_t>(firstPicture + (value[0] - '1'));
    }
    return kBlankImage;
}

} // namespace

std::string ToShownTime(std::string_view time) {
    if (time.empty()) {
        return {};
    }
    const std::size_t colon = time.find(':');
    // Without a colon the whole text is read as hours and the minutes become 0.
    const int hours = LeadingNumber(time.substr(0, colon));
    const int minutes = colon == std::string_view::npos ? 0 : LeadingNumber(time.substr(colon + 1));
    // Adding 12 before the second remainder brings negative hours into 0 to 11 as well; 0 is then
    // shown as 12. So "00:05" becomes "12:05  AM" and "13:07" becomes "01:07  PM".
    const int hours12 = (hours % 12 + 12) % 12 == 0 ? 12 : (hours % 12 + 12) % 12;
    std::string shown;
    const auto appendTwoDigits = [&shown](int value) {
        if (value >= 0 && value < 10) {
            shown.push_back('0');
        }
        shown += std::to_string(value);
    };
    appendTwoDigits(hours12);
    shown.push_back(':');
    appendTwoDigits(minutes);
    // The half of the day comes from the 24-hour value, since hours12 is 12 for both midnight and
    // noon.
    shown += hours <= 11 ? "  AM" : "  PM";
    return shown;
}

RowPictures ChooseRowPictures(std::string_view category, std::string_view readability,
                              std::string_view strength, std::string_view qslSent,
                              std::string_view contactType, std::string_view name, std::string_view country) {
    RowPictures pictures;
    // "Amateur", the first category, has no picture in the list: its rows keep the default one.
    const std::optional<int> categoryEntry = findListEntry(CategoryList, category);
    if (categoryEntry && *categoryEntry > 0) {
        pictures.category = static_cast<std::uint16_t>(kFirstCategoryImage + *categoryEntry);
    }
    pictures.readability = digitPictureOf(readability, ReadabilityList, kFirstReadabilityImage);
    pictures.strength = digitPictureOf(strength, StrengthList, kFirstStrengthImage);
    pictures.qslSent = qslSent == "1" ? kQslSentImage : kBlankImage;
    // With an empty name the field stays 0, no picture at all, while a name with an unknown
    // contact type gets the blank picture.
    if (!name.empty()) {
        pictures.contactType = pictureOf(contactType, ContactTypeList, kFirstContactTypeImage, kBlankImage);
    }
    pictures.flag = static_cast<std::uint16_t>(flagImageNumber(country));
    return pictures;
}

std::string ListPictureMeaning(ListColumn column, int picture) {
    // The entry of a list whose pictures are numbered from first, if the picture is one of them.
    const auto entryOf = [picture](std::span<const std::string_view> list, int first) -> std::string_view {
        // Strength picture 312 gives 312 - 304 = 8, the entry "9". Numbers below the group, such
        // as 0 or the default and blank pictures, give a negative k and so an empty text.
        const int k = picture - first;
        return k >= 0 && k < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(k)]
                                                           : std::string_view{};
    };
    // An empty value must not leave a bare label such as "Strength " behind.
    const auto labelled = [](std::string_view label, std::string_view value) {
        return value.empty() ? std::string() : std::string(label) + std::string(value);
    };
    switch (column) {
    case ListColumn::Callsign:
        return std::string(entryOf(CategoryList, kFirstCategoryImage));
    case ListColumn::Readability:
        return labelled("Readability ", entryOf(ReadabilityList, kFirstReadabilityImage));
    case ListColumn::Strength:
        return labelled("Strength ", entryOf(StrengthList, kFirstStrengthImage));
    case ListColumn::QslSent:
        // This column has words for each number: the blank picture and 0 both read as not sent.
        return picture == kQslSentImage ? "QSL sent" : "QSL not sent";
    case ListColumn::Name:
        return std::string(entryOf(ContactTypeList, kFirstContactTypeImage));
    case ListColumn::Location:
        return std::string(entryOf(FlagNames, kFirstFlagImage));
    default:
        return {};
    }
}

} // namespace vardel
