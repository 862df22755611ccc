#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace vardel {

// The fixed pick lists of the contact form and the names the contact list matches to choose
// its pictures. Every comparison against them is exact, letter case included.

inline constexpr std::array<std::string_view, 100> ModeList = {
    "AM",
    "AMTORFEC",
    "ASCI",
    "ATV",
    "CHIP64",
    "CHIP128",
    "CLO",
    "CONTESTI",
    "CW",
    "DSTAR",
    "DOMINO",
    "DOMINOF",
    "FAX",
    "FM",
    "FMHELL",
    "FSK31",
    "FSK441",
    "GTOR",
    "HELL",
    "HELL80",
    "HFSK",
    "JT44",
    "JT4A",
    "JT4B",
    "JT4C",
    "JT4D",
    "JT4E",
    "JT4F",
    "JT4G",
    "JT65",
    "JT65A",
    "JT65B",
    "JT65C",
    "JT6M",
    "MFSK8",
    "MFSK16",
    "MT63",
    "OLIVIA",
    "PAC",
    "PAC2",
    "PAC3",
    "PAX",
    "PAX2",
    "PCW",
    "PKT",
    "PSK10",
    "PSK31",
    "PSK63",
    "PSK63F",
    "PSK125",
    "PSKAM10",
    "PSKAM31",
    "PSKAM50",
    "PSKFEC31",
    "PSKHELL",
    "Q15",
    "QPSK31",
    "QPSK63",
    "QPSK125",
    "ROS",
    "RTTY",
    "RTTYM",
    "SSB",
    "SSTV",
    "THRB",
    "THOR",
    "THRBX",
    "TOR",
    "VOI",
    "WINMOR",
    "WSPR",
    // The modes and submodes of today's digital and voice programs, after the older list.
    "FT8",
    "FT4",
    "JS8",
    "FST4",
    "FST4W",
    "Q65",
    "MSK144",
    "JT9",
    "QRA64",
    "ISCAT",
    "T10",
    "VARA HF",
    "VARA FM 1200",
    "VARA FM 9600",
    "VARA SATELLITE",
    "ARDOP",
    "DYNAMIC",
    "MFSK",
    "PSK",
    "OPERA",
    "PSK2K",
    "DMR",
    "C4FM",
    "FREEDV",
    "M17",
    "DIGITALVOICE",
    "FSK",
    "OLIVIA 8/250",
    "OLIVIA 16/500",
};

// In frequency order; the bands ADIF names today are all here (BandPlan.h gives their limits).
inline constexpr std::array<std::string_view, 32> BandList = {
    "2190 Metres",    "630 Metres",      "560 Metres",     "160 Metres",    "80 Metres",
    "60 Metres",      "40 Metres",       "30 Metres",      "20 Metres",     "17 Metres",
    "15 Metres",      "12 Metres",       "10 Metres",      "8 Metres",      "6 Metres",
    "5 Metres",       "4 Metres",        "2 Metres",       "1.25 Metres",   "70 Centimetres",
    "33 Centimetres", "23 Centimetres",  "13 Centimetres", "9 Centimetres", "5 Centimetres",
    "3 Centimetres",  "1.2 Centimetres", "6 Millimetres",  "4 Millimetres", "2.5 Millimetres",
    "2 Millimetres",  "1 Millimetres",
};

// A country as the form's pick list spells it (the text a contact stores) and the ISO 3166-1
// alpha-2 code that names its flag file, in lower case. The flag pictures go by a second spelling,
// which differs for ten countries (no punctuation or accent, and "Sao Tome_and Principe" with an
// underscore); a stored country shows a flag only when it is that spelling exactly, so those ten
// pick-list spellings show none in the list.
struct Country {
    std::string_view name;
    std::string_view code;
    std::string_view flagSpelling = {}; // only where it differs from name

    constexpr std::string_view flagName() const { return flagSpelling.empty() ? name : flagSpelling; }
};

// Every country once, in the order of the form's pick list. That order is not quite alphabetical:
// the Netherlands and the United States each follow their overseas namesake.
inline constexpr std::array<Country, 243> kCountries = {{
    {"Afghanistan", "af"},
    {"Aland Islands", "ax"},
    {"Albania", "al"},
    {"Algeria", "dz"},
    {"American Samoa", "as"},
    {"Andorra", "ad"},
    {"Angola", "ao"},
    {"Anguilla", "ai"},
    {"Antarctica", "aq"},
    {"Antigua and Barbuda", "ag"},
    {"Argentina", "ar"},
    {"Armenia", "am"},
    {"Aruba", "aw"},
    {"Australia", "au"},
    {"Austria", "at"},
    {"Azerbaijan", "az"},
    {"Bahamas", "bs"},
    {"Bahrain", "bh"},
    {"Bangladesh", "bd"},
    {"Barbados", "bb"},
    {"Belarus", "by"},
    {"Belgium", "be"},
    {"Belize", "bz"},
    {"Benin", "bj"},
    {"Bermuda", "bm"},
    {"Bhutan", "bt"},
    {"Bolivia", "bo"},
    {"Bosnia and Herzegovina", "ba"},
    {"Botswana", "bw"},
    {"Bouvet Island", "bv"},
    {"Brazil", "br"},
    {"British Indian Ocean Territory", "io"},
    {"Brunei Darussalam", "bn"},
    {"Bulgaria", "bg"},
    {"Burkina Faso", "bf"},
    {"Burundi", "bi"},
    {"Cambodia", "kh"},
    {"Cameroon", "cm"},
    {"Canada", "ca"},
    {"Cape Verde", "cv"},
    {"Cayman Islands", "ky"},
    {"Central African Republic", "cf"},
    {"Chad", "td"},
    {"Chile", "cl"},
    {"China", "cn"},
    {"Christmas Island", "cx"},
    {"Cocos", "cc"},
    {"Colombia", "co"},
    {"Comoros", "km"},
    {"Congo", "cg"},
    {"Cook Islands", "ck"},
    {"Costa Rica", "cr"},
    {"Cote d'Ivoire", "ci", "Cote dIvoire"},
    {"Croatia", "hr"},
    {"Cuba", "cu"},
    {"Cyprus", "cy"},
    {"Czech Republic", "cz"},
    {"Denmark", "dk"},
    {"Djibouti", "dj"},
    {"Dominica", "dm"},
    {"Dominican Republic", "do"},
    {"Ecuador", "ec"},
    {"Egypt", "eg"},
    {"El Salvador", "sv"},
    {"Equatorial Guinea", "gq"},
    {"Eritrea", "er"},
    {"Estonia", "ee"},
    {"Ethiopia", "et"},
    {"Falkland Islands (Malvinas)", "fk", "Falkland Islands Malvinas"},
    {"Faroe Islands", "fo"},
    {"Fiji", "fj"},
    {"Finland", "fi"},
    {"France", "fr"},
    {"French Guiana", "gf"},
    {"French Polynesia", "pf"},
    {"French Southern Territories", "tf"},
    {"Gabon", "ga"},
    {"Gambia", "gm"},
    {"Georgia", "ge"},
    {"Germany", "de"},
    {"Ghana", "gh"},
    {"Gibraltar", "gi"},
    {"Greece", "gr"},
    {"Greenland", "gl"},
    {"Grenada", "gd"},
    {"Guadeloupe", "gp"},
    {"Guam", "gu"},
    {"Guatemala", "gt"},
    {"Guernsey", "gg"},
    {"Guinea", "gn"},
    {"Guinea Bissau", "gw"},
    {"Guyana", "gy"},
    {"Haiti", "ht"},
    {"Heard Island and McDonald Islands", "hm"},
    {"Holy See (Vatican City State)", "va", "Holy See Vatican City State"},
    {"Honduras", "hn"},
    {"Hong Kong", "hk"},
    {"Hungary", "hu"},
    {"Iceland", "is"},
    {"India", "in"},
    {"Indonesia", "id"},
    {"Iran", "ir"},
    {"Iraq", "iq"},
    {"Ireland", "ie"},
    {"Isle of Man", "im"},
    {"Israel", "il"},
    {"Italy", "it"},
    {"Jamaica", "jm"},
    {"Japan", "jp"},
    {"Jersey", "je"},
    {"Jordan", "jo"},
    {"Kazakhstan", "kz"},
    {"Kenya", "ke"},
    {"Kiribati", "ki"},
    {"Korea", "kr"},
    {"Kuwait", "kw"},
    {"Kyrgyzstan", "kg"},
    {"Lao People's Democratic Republic", "la", "Lao Peoples Democratic Republic"},
    {"Latvia", "lv"},
    {"Lebanon", "lb"},
    {"Lesotho", "ls"},
    {"Liberia", "lr"},
    {"Libyan Arab Jamahiriya", "ly"},
    {"Liechtenstein", "li"},
    {"Lithuania", "lt"},
    {"Luxembourg", "lu"},
    {"Macao", "mo"},
    {"Macedonia", "mk"},
    {"Madagascar", "mg"},
    {"Malawi", "mw"},
    {"Malaysia", "my"},
    {"Maldives", "mv"},
    {"Mali", "ml"},
    {"Malta", "mt"},
    {"Marshall Islands", "mh"},
    {"Martinique", "mq"},
    {"Mauritania", "mr"},
    {"Mauritius", "mu"},
    {"Mayotte", "yt"},
    {"Mexico", "mx"},
    {"Micronesia", "fm"},
    {"Moldova", "md"},
    {"Monaco", "mc"},
    {"Mongolia", "mn"},
    {"Montenegro", "me"},
    {"Montserrat", "ms"},
    {"Morocco", "ma"},
    {"Mozambique", "mz"},
    {"Myanmar", "mm"},
    {"Namibia", "na"},
    {"Nauru", "nr"},
    {"Nepal", "np"},
    {"Netherlands Antilles", "an"},
    {"Netherlands", "nl"},
    {"New Caledonia", "nc"},
    {"New Zealand", "nz"},
    {"Nicaragua", "ni"},
    {"Niger", "ne"},
    {"Nigeria", "ng"},
    {"Niue", "nu"},
    {"Norfolk Island", "nf"},
    {"Northern Mariana Islands", "mp"},
    {"Norway", "no"},
    {"Oman", "om"},
    {"Pakistan", "pk"},
    {"Palau", "pw"},
    {"Palestinian Territory, Occupied", "ps", "Palestinian Territory Occupied"},
    {"Panama", "pa"},
    {"Papua New Guinea", "pg"},
    {"Paraguay", "py"},
    {"Peru", "pe"},
    {"Philippines", "ph"},
    {"Pitcairn", "pn"},
    {"Poland", "pl"},
    {"Portugal", "pt"},
    {"Puerto Rico", "pr"},
    {"Qatar", "qa"},
    {"Reunion", "re"},
    {"Romania", "ro"},
    {"Russian Federation", "ru"},
    {"Rwanda", "rw"},
    {"Saint Barthélemy", "bl", "Saint Barthelemy"},
    {"Saint Helena, Ascension and Tristan da Cunha", "sh", "Saint Helena Ascension and Tristan da Cunha"},
    {"Saint Kitts and Nevis", "kn"},
    {"Saint Lucia", "lc"},
    {"Saint Martin", "mf"},
    {"Saint Pierre and Miquelon", "pm"},
    {"Saint Vincent and the Grenadines", "vc"},
    {"Samoa", "ws"},
    {"San Marino", "sm"},
    {"Sao Tome and Principe", "st", "Sao Tome_and Principe"},
    {"Saudi Arabia", "sa"},
    {"Senegal", "sn"},
    {"Serbia", "rs"},
    {"Seychelles", "sc"},
    {"Sierra Leone", "sl"},
    {"Singapore", "sg"},
    {"Slovakia", "sk"},
    {"Slovenia", "si"},
    {"Solomon Islands", "sb"},
    {"Somalia", "so"},
    {"South Africa", "za"},
    {"South Georgia and the South Sandwich Islands", "gs"},
    {"Spain", "es"},
    {"Sri Lanka", "lk"},
    {"Sudan", "sd"},
    {"Suriname", "sr"},
    {"Svalbard and Jan Mayen", "sj"},
    {"Swaziland", "sz"},
    {"Sweden", "se"},
    {"Switzerland", "ch"},
    {"Syrian Arab Republic", "sy"},
    {"Taiwan", "tw"},
    {"Tajikistan", "tj"},
    {"Tanzania", "tz"},
    {"Thailand", "th"},
    {"Timor Leste", "tl"},
    {"Togo", "tg"},
    {"Tokelau", "tk"},
    {"Tonga", "to"},
    {"Trinidad and Tobago", "tt"},
    {"Tunisia", "tn"},
    {"Turkey", "tr"},
    {"Turkmenistan", "tm"},
    {"Turks and Caicos Islands", "tc"},
    {"Tuvalu", "tv"},
    {"Uganda", "ug"},
    {"Ukraine", "ua"},
    {"United Arab Emirates", "ae"},
    {"United Kingdom", "gb"},
    {"United States Minor Outlying Islands", "um"},
    {"United States", "us"},
    {"Uruguay", "uy"},
    {"Uzbekistan", "uz"},
    {"Vanuatu", "vu"},
    {"Venezuela", "ve"},
    {"Viet Nam", "vn"},
    {"Virgin Islands, British", "vg", "Virgin Islands British"},
    {"Virgin Islands, U.S", "vi", "Virgin Islands US"},
    {"Wallis and Futuna", "wf"},
    {"Western Sahara", "eh"},
    {"Yemen", "ye"},
    {"Zambia", "zm"},
}};

// The form's country pick list, with the spellings it saves.
inline constexpr std::array<std::string_view, kCountries.size()> CountryList = [] {
    std::array<std::string_view, kCountries.size()> names{};
    for (std::size_t i = 0; i < kCountries.size(); ++i) {
        names[i] = kCountries[i].name;
    }
    return names;
}();

// The flag pictures are numbered in the plain alphabetical order of the flag spellings: entry k of
// kFlagOrder is the kCountries position of picture kFirstFlagImage + k (ImageTable.h).
inline constexpr std::array<std::size_t, kCountries.size()> kFlagOrder = [] {
    std::array<std::size_t, kCountries.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        return kCountries[a].flagName() < kCountries[b].flagName();
    });
    return order;
}();

// The flag spellings in picture order: entry k is picture kFirstFlagImage + k.
inline constexpr std::array<std::string_view, kCountries.size()> FlagNames = [] {
    std::array<std::string_view, kCountries.size()> names{};
    for (std::size_t k = 0; k < names.size(); ++k) {
        names[k] = kCountries[kFlagOrder[k]].flagName();
    }
    return names;
}();

// Readability and strength reports as the form offers and stores them.
inline constexpr std::array<std::string_view, 5> ReadabilityList = {"1", "2", "3", "4", "5"};
inline constexpr std::array<std::string_view, 9> StrengthList = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};

inline constexpr std::array<std::string_view, 5> ContactTypeList = {
    "Anniversary", "Competition", "DX contact", "Local only", "Unknown other"};

inline constexpr std::array<std::string_view, 10> CategoryList = {"Amateur", "Business", "Charity", "Fireman",
                                                                  "Medical", "Personal", "Police",  "Scouts",
                                                                  "Service", "Unknown"};

// The position of text in list, compared exactly; nullopt when it is not there.
std::optional<int> findListEntry(std::span<const std::string_view> list, std::string_view text);

namespace detail {
template <std::size_t N> constexpr bool allFilled(const std::array<std::string_view, N>& list) {
    for (std::string_view entry : list) {
        if (entry.empty()) {
            return false;
        }
    }
    return true;
}
} // namespace detail

// An initialiser one entry short would leave an empty entry at the end.
static_assert(detail::allFilled(ModeList) && detail::allFilled(BandList) && detail::allFilled(CountryList) &&
              detail::allFilled(FlagNames) && detail::allFilled(ContactTypeList) &&
              detail::allFilled(CategoryList));

} // namespace vardel
