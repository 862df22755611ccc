#include "core/interchange/AdifContact.h"

#include "core/base/Calendar.h"
#include "core/base/TextHelpers.h"
#include "core/interchange/AdifReader.h"
#include "core/store/AdifFields.h"
#include "core/store/BandPlan.h"
#include "core/store/BuiltInLists.h"

#include <algorithm>
#include <unordered_map>

namespace vardel {

namespace {

enum class Known {
    Call,
    ContactedOp,
    Freq,
    Mode,
    Submode,
    Band,
    RstRcvd,
    Readability,
    QslSent,
    MyRig,
    MyAntenna,
    Antenna,
    Name,
    NameIntl,
    Qth,
    QthIntl,
    Address,
    Country,
    CountryIntl,
    RigIntl,
    AntennaIntl,
    TimeOn,
    OwnTime,
    QsoDate,
    OwnDate,
    Notes,
    NotesIntl,
    Comment,
    CommentIntl,
    ContactType,
    Category,
    ProgramId,
    Ignored, // this program's own fields that carry nothing a contact keeps
    Count,
};

const std::unordered_map<std::string_view, Known>& knownFields() {
    static const std::unordered_map<std::string_view, Known> kFields = {
        {"CALL", Known::Call},
        {"CONTACTED_OP", Known::ContactedOp},
        {"FREQ", Known::Freq},
        {"MODE", Known::Mode},
        {"SUBMODE", Known::Submode},
        {"BAND", Known::Band},
        {"RST_RCVD", Known::RstRcvd},
        {"APP_VARDEL_READABILITY", Known::Readability},
        {"QSL_SENT", Known::QslSent},
        {"MY_RIG", Known::MyRig},
        {"MY_ANTENNA", Known::MyAntenna},
        {"APP_VARDEL_ANTENNA", Known::Antenna},
        {"NAME", Known::Name},
        {"NAME_INTL", Known::NameIntl},
        {"QTH", Known::Qth},
        {"QTH_INTL", Known::QthIntl},
        {"ADDRESS", Known::Address},
        {"COUNTRY", Known::Country},
        {"COUNTRY_INTL", Known::CountryIntl},
        {"MY_RIG_INTL", Known::RigIntl},
        {"MY_ANTENNA_INTL", Known::AntennaIntl},
        {"TIME_ON", Known::TimeOn},
        {"TIME", Known::OwnTime},
        {"QSO_DATE", Known::QsoDate},
        {"DATE", Known::OwnDate},
        {"NOTES", Known::Notes},
        {"NOTES_INTL", Known::NotesIntl},
        {"COMMENT", Known::Comment},
        {"COMMENT_INTL", Known::CommentIntl},
        {"APP_VARDEL_CONTACTTYPE", Known::ContactType},
        {"APP_VARDEL_CATEGORY", Known::Category},
        {"PROGRAMID", Known::ProgramId},
        {"PROGRAMVERSION", Known::Ignored},
        {"OPERATOR", Known::Ignored},
        {"APP_VARDEL_RECORD", Known::Ignored},
    };
    return kFields;
}

const std::unordered_map<std::string_view, std::size_t>& columnAdifIndex() {
    static const std::unordered_map<std::string_view, std::size_t> kIndex = [] {
        std::unordered_map<std::string_view, std::size_t> index;
        for (std::size_t i = 0; i < kColumnAdifNames.size(); ++i) {
            index.emplace(kColumnAdifNames[i], i);
        }
        return index;
    }();
    return kIndex;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return result;
}

bool digitsOnly(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

int twoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// HHMM or HHMMSS as hh:mm; nullopt when it is not a time of day.
std::optional<std::string> adifTime(std::string_view text) {
    if ((text.size() != 4 && text.size() != 6) || !digitsOnly(text) || twoDigits(text, 0) > 23 ||
        twoDigits(text, 2) > 59 || (text.size() == 6 && twoDigits(text, 4) > 59)) {
        return std::nullopt;
    }
    return std::string(text.substr(0, 2)) + ":" + std::string(text.substr(2, 2));
}

// YYYYMMDD as yyyy-mm-dd; nullopt when it is not a day of the calendar.
std::optional<std::string> adifDate(std::string_view text) {
    if (text.size() != 8 || !digitsOnly(text)) {
        return std::nullopt;
    }
    const int year = twoDigits(text, 0) * 100 + twoDigits(text, 2);
    const int month = twoDigits(text, 4);
    const int day = twoDigits(text, 6);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) + "-" +
           std::string(text.substr(6, 2));
}

// Upper case, "&" as "AND", "ST." as "SAINT", punctuation as spaces and runs of spaces as one:
// the spellings of one country in different lists meet here.
std::string countryKey(std::string_view name) {
    std::string spaced;
    for (const char c : name) {
        if (c == '&') {
            spaced += " AND ";
        } else if (c == '.' || c == ',' || c == '(' || c == ')' || c == '\'' || c == '-' || c == '_' ||
                   c == '/') {
            spaced += ' ';
        } else {
            spaced += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    std::string key;
    std::size_t start = 0;
    while (start < spaced.size()) {
        const std::size_t end = std::min(spaced.find(' ', start), spaced.size());
        std::string_view word = std::string_view(spaced).substr(start, end - start);
        if (!word.empty()) {
            key += key.empty() ? "" : " ";
            key += word == "ST" || word == "STE" ? std::string_view("SAINT") : word;
        }
        start = end + 1;
    }
    return key;
}

// ADIF's entity names that name a pick-list country in other words. Entities that are part of a
// country (England, Sardinia, the Azores) take that country.
constexpr std::pair<std::string_view, std::string_view> kEntityCountries[] = {
    {"UNITED STATES OF AMERICA", "United States"},
    {"USA", "United States"},
    {"ALASKA", "United States"},
    {"HAWAII", "United States"},
    {"FEDERAL REPUBLIC OF GERMANY", "Germany"},
    {"ENGLAND", "United Kingdom"},
    {"SCOTLAND", "United Kingdom"},
    {"WALES", "United Kingdom"},
    {"NORTHERN IRELAND", "United Kingdom"},
    {"EUROPEAN RUSSIA", "Russian Federation"},
    {"ASIATIC RUSSIA", "Russian Federation"},
    {"KALININGRAD", "Russian Federation"},
    {"RUSSIA", "Russian Federation"},
    {"REPUBLIC OF KOREA", "Korea"},
    {"SOUTH KOREA", "Korea"},
    {"SLOVAK REPUBLIC", "Slovakia"},
    {"CZECHIA", "Czech Republic"},
    {"VIETNAM", "Viet Nam"},
    {"LAOS", "Lao People's Democratic Republic"},
    {"SYRIA", "Syrian Arab Republic"},
    {"LIBYA", "Libyan Arab Jamahiriya"},
    {"NORTH MACEDONIA", "Macedonia"},
    {"NORTH MACEDONIA REPUBLIC OF", "Macedonia"},
    {"REPUBLIC OF THE CONGO", "Congo"},
    {"VATICAN", "Holy See (Vatican City State)"},
    {"VATICAN CITY", "Holy See (Vatican City State)"},
    {"SAINT HELENA", "Saint Helena, Ascension and Tristan da Cunha"},
    {"ASCENSION ISLAND", "Saint Helena, Ascension and Tristan da Cunha"},
    {"TRISTAN DA CUNHA AND GOUGH ISLANDS", "Saint Helena, Ascension and Tristan da Cunha"},
    {"SAINT BARTHELEMY", "Saint Barth\xC3\xA9lemy"},
    {"SAINT VINCENT", "Saint Vincent and the Grenadines"},
    {"BOSNIA HERZEGOVINA", "Bosnia and Herzegovina"},
    {"BRITISH VIRGIN ISLANDS", "Virgin Islands, British"},
    {"VIRGIN ISLANDS", "Virgin Islands, U.S"},
    {"US VIRGIN ISLANDS", "Virgin Islands, U.S"},
    {"FALKLAND ISLANDS", "Falkland Islands (Malvinas)"},
    {"TIMOR LESTE", "Timor Leste"},
    {"PALESTINE", "Palestinian Territory, Occupied"},
    {"CHAGOS ISLANDS", "British Indian Ocean Territory"},
    {"COCOS KEELING ISLANDS", "Cocos"},
    {"SVALBARD", "Svalbard and Jan Mayen"},
    {"JAN MAYEN", "Svalbard and Jan Mayen"},
    {"PEOPLES REPUBLIC OF CHINA", "China"},
    {"PEOPLE S REPUBLIC OF CHINA", "China"},
    {"REPUBLIC OF SOUTH AFRICA", "South Africa"},
    {"ESWATINI", "Swaziland"},
    {"CENTRAL AFRICA", "Central African Republic"},
    {"THE GAMBIA", "Gambia"},
    {"SARDINIA", "Italy"},
    {"AFRICAN ITALY", "Italy"},
    {"CORSICA", "France"},
    {"BALEARIC ISLANDS", "Spain"},
    {"CANARY ISLANDS", "Spain"},
    {"CEUTA AND MELILLA", "Spain"},
    {"AZORES", "Portugal"},
    {"MADEIRA ISLANDS", "Portugal"},
    {"CRETE", "Greece"},
    {"DODECANESE", "Greece"},
    {"MOUNT ATHOS", "Greece"},
    {"FERNANDO DE NORONHA", "Brazil"},
    {"EASTER ISLAND", "Chile"},
    {"JUAN FERNANDEZ ISLANDS", "Chile"},
    {"GALAPAGOS ISLANDS", "Ecuador"},
    {"LORD HOWE ISLAND", "Australia"},
    {"MACQUARIE ISLAND", "Australia"},
    {"CHATHAM ISLANDS", "New Zealand"},
    {"KERMADEC ISLANDS", "New Zealand"},
    {"SHETLAND ISLANDS", "United Kingdom"},
    {"COTE D IVOIRE", "Cote d'Ivoire"},
    {"IVORY COAST", "Cote d'Ivoire"},
    {"CAPE VERDE", "Cape Verde"},
    {"MICRONESIA", "Micronesia"},
};

const std::unordered_map<std::string, std::string_view>& countryTable() {
    static const std::unordered_map<std::string, std::string_view> kTable = [] {
        std::unordered_map<std::string, std::string_view> table;
        for (const auto& [entity, country] : kEntityCountries) {
            table.emplace(countryKey(entity), country);
        }
        // The pick list's own spellings, and the flag names' spellings of the same countries, last
        // so they win.
        for (const std::string_view country : CountryList) {
            table.insert_or_assign(countryKey(country), country);
        }
        return table;
    }();
    return kTable;
}

} // namespace

std::string CountryFromAdif(std::string_view name) {
    const std::string key = countryKey(name);
    const auto& table = countryTable();
    const auto found = table.find(key);
    return found != table.end() ? std::string(found->second) : std::string(name);
}

bool AdifContactMapper::map(const AdifRecord& record, ContactTexts& texts, std::string& reason) {
    bool own = false;
    return mapTexts(record, texts, reason, own);
}

bool AdifContactMapper::map(const AdifRecord& record, ContactTexts& texts, std::vector<KeptField>& kept,
                            std::string& reason) {
    bool own = false;
    kept.clear();
    if (!mapTexts(record, texts, reason, own)) {
        return false;
    }
    keepRest(record, texts, own, kept);
    return true;
}

void AdifContactMapper::keepRest(const AdifRecord& record, const ContactTexts& texts, bool own,
                                 std::vector<KeptField>& kept) {
    // Each name once: the fields in name order, the first of a run of one name taken.
    m_repeated.clear();
    m_sorted.clear();
    for (const AdifField& field : record.fields()) {
        m_sorted.push_back(&field);
    }
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const AdifField* a, const AdifField* b) { return a->name < b->name; });
    const auto& columnNames = columnAdifIndex();
    const auto& known = knownFields();
    ColumnTexts columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i] = texts[i];
    }
    AdifFromColumns(columns, m_derived);
    std::array<bool, kColumnAdifCount> present{};
    const AdifField* previous = nullptr;
    for (const AdifField* field : m_sorted) {
        if (previous != nullptr && previous->name == field->name) {
            if (m_repeated.empty() || m_repeated.back() != field->name) {
                m_repeated.push_back(field->name);
            }
            continue;
        }
        previous = field;
        if (own) {
            // This program's older export: only what it does not read into a column is kept.
            if (!known.contains(field->name)) {
                kept.push_back({field->name, field->value});
            }
            continue;
        }
        std::string_view name = field->name;
        // NAME_INTL stands for NAME in a record without NAME.
        if (name.ends_with("_INTL")) {
            const std::string_view plain = name.substr(0, name.size() - 5);
            if (columnNames.contains(plain) && record.find(plain) == nullptr) {
                name = plain;
            }
        }
        const auto column = columnNames.find(name);
        if (column == columnNames.end()) {
            kept.push_back({field->name, field->value});
            continue;
        }
        present[column->second] = true;
        if (m_derived[column->second] != field->value) {
            kept.push_back({field->name, field->value});
        }
    }
    if (own) {
        return;
    }
    // A field the columns would give that the file did not have is kept empty, so none is written.
    for (std::size_t i = 0; i < kColumnAdifCount; ++i) {
        if (!present[i] && !m_derived[i].empty()) {
            kept.push_back({std::string(kColumnAdifNames[i]), {}});
        }
    }
}

bool AdifContactMapper::mapTexts(const AdifRecord& record, ContactTexts& texts, std::string& reason,
                                 bool& own) {
    std::array<const std::string*, static_cast<std::size_t>(Known::Count)> found{};
    const auto& known = knownFields();
    for (const AdifField& field : record.fields()) {
        const auto entry = known.find(field.name);
        if (entry != known.end() && found[static_cast<std::size_t>(entry->second)] == nullptr) {
            found[static_cast<std::size_t>(entry->second)] = &field.value;
        }
    }
    const auto get = [&found](Known field) { return found[static_cast<std::size_t>(field)]; };
    // The _INTL fields stand in for their plain ones.
    const auto fallBack = [&found](Known plain, Known intl) {
        auto& slot = found[static_cast<std::size_t>(plain)];
        slot = slot != nullptr ? slot : found[static_cast<std::size_t>(intl)];
    };
    fallBack(Known::Name, Known::NameIntl);
    fallBack(Known::Qth, Known::QthIntl);
    fallBack(Known::Country, Known::CountryIntl);
    fallBack(Known::MyRig, Known::RigIntl);
    fallBack(Known::MyAntenna, Known::AntennaIntl);
    fallBack(Known::Notes, Known::NotesIntl);
    fallBack(Known::Comment, Known::CommentIntl);
    const auto text = [&get](Known field) -> std::string_view {
        const std::string* value = get(field);
        return value == nullptr ? std::string_view() : std::string_view(*value);
    };
    const auto set = [&texts](ContactField field, std::string_view value) {
        texts[static_cast<std::size_t>(field)].assign(value);
    };
    // This program's own export: its texts come back exactly as they were written.
    own = EqualsIgnoringAsciiCase(trimmed(text(Known::ProgramId)), "Vardel");

    if (own && get(Known::ContactedOp) != nullptr) {
        set(ContactField::Callsign, text(Known::ContactedOp));
    } else if (!trimmed(text(Known::Call)).empty()) {
        set(ContactField::Callsign, upper(trimmed(text(Known::Call))));
    } else {
        set(ContactField::Callsign, trimmed(text(Known::ContactedOp)));
    }
    const std::string& callsign = texts[static_cast<std::size_t>(ContactField::Callsign)];
    if (callsign.empty()) {
        reason = "no callsign";
        return false;
    }
    // No call ends in a bare '/': the rest of it was lost to a length that was too short.
    if (!own && callsign.ends_with('/')) {
        reason = "the callsign \"" + callsign + "\" ends in \"/\"";
        return false;
    }

    const std::string_view frequency = own ? text(Known::Freq) : trimmed(text(Known::Freq));
    set(ContactField::Frequency, frequency);

    const std::string_view mode = own ? text(Known::Mode) : trimmed(text(Known::Mode));
    const std::string_view submode = trimmed(text(Known::Submode));
    const bool submodeListed = !submode.empty() && findListEntry(ModeList, upper(submode)).has_value();
    set(ContactField::Mode,
        submodeListed || (mode.empty() && !submode.empty()) ? upper(submode) : std::string(mode));

    const std::string_view band = own ? text(Known::Band) : trimmed(text(Known::Band));
    if (!band.empty()) {
        const Band* listed = BandFromName(band);
        set(ContactField::Band, listed != nullptr ? listed->pickName : band);
    } else {
        const Band* fromFrequency = own ? nullptr : BandFromFrequencyText(frequency);
        set(ContactField::Band, fromFrequency != nullptr ? fromFrequency->pickName : std::string_view());
    }

    if (get(Known::Readability) != nullptr) {
        set(ContactField::Readability, text(Known::Readability));
        set(ContactField::Strength, text(Known::RstRcvd));
    } else {
        const std::string_view report = trimmed(text(Known::RstRcvd));
        const bool readable = report.size() >= 2 && report[0] >= '1' && report[0] <= '5' &&
                              report[1] >= '1' && report[1] <= '9' && digitsOnly(report);
        set(ContactField::Readability, readable ? report.substr(0, 1) : std::string_view());
        set(ContactField::Strength, readable ? report.substr(1, 1) : std::string_view());
    }

    set(ContactField::QslSent, EqualsIgnoringAsciiCase(trimmed(text(Known::QslSent)), "Y") ? "1" : "0");
    set(ContactField::Radio, text(Known::MyRig));
    set(ContactField::Antenna,
        get(Known::MyAntenna) != nullptr ? text(Known::MyAntenna) : text(Known::Antenna));
    set(ContactField::Name, text(Known::Name));
    set(ContactField::Location, get(Known::Qth) != nullptr ? text(Known::Qth) : text(Known::Address));
    set(ContactField::Country,
        own ? std::string(text(Known::Country)) : CountryFromAdif(trimmed(text(Known::Country))));

    const bool hasTimeOn = get(Known::TimeOn) != nullptr;
    const std::string_view time = trimmed(hasTimeOn ? text(Known::TimeOn) : text(Known::OwnTime));
    if (time.empty()) {
        set(ContactField::Time, "");
    } else if (const auto shown = adifTime(time)) {
        set(ContactField::Time, *shown);
    } else {
        reason = "the time \"" + std::string(time) + "\" is not a time of day";
        return false;
    }
    const bool hasQsoDate = get(Known::QsoDate) != nullptr;
    const std::string_view date = trimmed(hasQsoDate ? text(Known::QsoDate) : text(Known::OwnDate));
    if (date.empty()) {
        set(ContactField::Date, "");
    } else if (const auto stored = adifDate(date)) {
        set(ContactField::Date, *stored);
    } else {
        reason = "the date \"" + std::string(date) + "\" is not a day of the calendar";
        return false;
    }

    // ADIF breaks the lines of notes with CR LF; the notes editor stores line feeds.
    const std::string notesText = ReplaceAll(text(Known::Notes), "\r\n", "\n");
    const std::string commentText = ReplaceAll(text(Known::Comment), "\r\n", "\n");
    const std::string_view notes = notesText;
    const std::string_view comment = commentText;
    if (!comment.empty() && trimmed(comment) != trimmed(notes)) {
        set(ContactField::Note,
            notes.empty() ? std::string(comment) : std::string(notes) + "\n" + std::string(comment));
    } else {
        set(ContactField::Note, notes);
    }
    set(ContactField::ContactType,
        get(Known::ContactType) != nullptr ? text(Known::ContactType) : kPresetContactType);
    set(ContactField::Category, get(Known::Category) != nullptr ? text(Known::Category) : kPresetCategory);
    return true;
}

} // namespace vardel
