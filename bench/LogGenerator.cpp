/*
 * Writes a log of made-up contacts into a new SQLite file, in a plain form or a varied one with
 * far more distinct stations and texts. generateLog first draws a pool of stations, then draws one
 * of them for each contact, so a station worked again keeps its name, town and country. All
 * choices come from a single generator started from the seed, so the same build given the same
 * arguments makes the same contacts. The rows go in through one prepared statement within one
 * transaction, and its values must stand in the order of kContactColumns.
 */
#include "LogGenerator.h"

#include "core/base/Reporter.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/store/BuiltInLists.h"
#include "core/store/ContactRecord.h"

#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace vardel::bench {

namespace {

// Prefixes weighted roughly as they turn up in a European operator's log.
constexpr std::array<const char*, 24> kPrefixes = {"G",  "M",  "2E", "GM", "GW", "EI", "F",  "DL",
                                                   "DK", "ON", "PA", "EA", "I",  "IK", "OE", "HB9",
                                                   "SM", "OH", "LA", "OZ", "W",  "K",  "VE", "JA"};
constexpr std::array<const char*, 40> kNames = {
    "John",   "Peter", "Fred", "Anne", "Maria", "Klaus", "Jean", "Luis", "Paolo", "Erik",
    "Sven",   "Hans",  "Mike", "Dave", "Steve", "Chris", "Tom",  "Ian",  "Alan",  "Bob",
    "Pierre", "Marco", "Jan",  "Piet", "Karl",  "Olga",  "Yuki", "Ken",  "Bill",  "Joe",
    "Ron",    "Ted",   "Sam",  "Liz",  "Sue",   "Kate",  "Nils", "Ole",  "Bruno", "Hugo"};
constexpr std::array<const char*, 40> kTowns = {
    "Leeds",     "York",     "London",    "Glasgow",    "Cardiff", "Dublin", "Paris",   "Berlin",
    "Hamburg",   "Brussels", "Amsterdam", "Madrid",     "Rome",    "Milan",  "Vienna",  "Zurich",
    "Stockholm", "Helsinki", "Oslo",      "Copenhagen", "Boston",  "Denver", "Toronto", "Tokyo",
    "Lyon",      "Munich",   "Ghent",     "Utrecht",    "Seville", "Turin",  "Graz",    "Bern",
    "Malmo",     "Turku",    "Bergen",    "Aarhus",     "Austin",  "Ottawa", "Osaka",   "Bristol"};
constexpr std::array<const char*, 8> kNotes = {
    "Good signal, QSB at times", "Worked on a dipole",
    "Contest exchange 59 001",   "Portable from a hilltop",
    "Nice chat about antennas",  "QSL via bureau",
    "Weak but readable",         "Pile-up, worked on the second call"};
// Frequencies and bands are read with the same index, so the two arrays must keep the same length
// and order. 40m stands twice, for 7.050 and 7.150, and so comes up twice as often as another
// band.
constexpr std::array<const char*, 8> kFrequencies = {"3.750",  "7.050",  "7.150",  "10.120",
                                                     "14.200", "18.100", "21.250", "28.500"};
constexpr std::array<const char*, 8> kBands = {"80m", "40m", "40m", "30m", "20m", "17m", "15m", "10m"};
constexpr std::array<const char*, 5> kModes = {"SSB", "CW", "FT8", "FM", "RTTY"};
constexpr std::array<const char*, 4> kRadios = {"IC-7300", "FT-991A", "TS-590", "K3"};
constexpr std::array<const char*, 4> kAntennas = {"Dipole", "Vertical", "Yagi", "End-fed"};

// The statement that writes the seventeen texts in table order; the table gives the record number.
std::string insertStatement() {
    std::string columns;
    std::string marks;
    // Two columns a and b would give "INSERT INTO vardel(a, b) VALUES(?, ?)". The marks are filled
    // by position, so the order of kContactColumns decides which value lands in which column.
    for (int i = 0; i < kContactTextCount; ++i) {
        columns += (i == 0 ? "" : ", ") + std::string(kContactColumns[static_cast<std::size_t>(i)]);
        marks += i == 0 ? "?" : ", ?";
    }
    return "INSERT INTO vardel(" + columns + ") VALUES(" + marks + ")";
}

// Pieces the varied log builds its names, towns and notes from, so most of them are distinct as in
// a log of many years with stations from everywhere.
constexpr std::array<const char*, 16> kSyllables = {"an", "bel", "cor", "dan", "el",  "fra", "gil", "har",
                                                    "ir", "jo",  "ka",  "lin", "mar", "nor", "os",  "ru"};
constexpr std::array<const char*, 12> kRemarks = {"rig", "antenna", "wx",  "QSB",  "QRM", "ant",
                                                  "pwr", "op",      "via", "sked", "tnx", "cu agn"};

// Two syllables give up to 16 * 16 = 256 texts, three up to 4096. Raising the first letter by
// arithmetic relies on every syllable starting with a lower-case ASCII letter: "bel" and "an"
// become "Belan".
std::string syllables(std::mt19937& random, int count, bool capital) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += kSyllables[random() % kSyllables.size()];
    }
    if (capital && !text.empty()) {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

std::string variedNote(std::mt19937& random) {
    // One note in four is empty, one in four is a fixed sentence, and the remaining half, cases 2
    // and 3, is put together from remarks, numbers and syllables.
    switch (random() % 4) {
    case 0:
        return {};
    case 1:
        return std::string(kNotes[random() % kNotes.size()]);
    default:
        return std::string(kRemarks[random() % kRemarks.size()]) + " " + std::to_string(random() % 1000) +
               "w, " + kRemarks[random() % kRemarks.size()] + " " + syllables(random, 2, false) + ", " +
               std::to_string(random() % 100) + " el";
    }
}

// What stays the same each time a station is worked. The country is drawn apart from the callsign,
// so the two need not agree.
struct Station {
    std::string callsign;
    std::string name;
    std::string town;
    std::string country;
};

} // namespace

// Replaces whatever file is at path. False comes back with the reason in error; on success error
// is left as it was. The count of contacts must not be negative, since it is converted to an
// unsigned size for the station pool.
bool generateLog(const std::string& path, int contacts, std::uint32_t seed, std::string& error,
                 LogVariety variety) {
    const bool varied = variety == LogVariety::Varied;
    // The result is ignored because there may be no file to remove. Without this, old contacts
    // would remain under the new ones.
    std::remove(path.c_str());
    SilentReporter reporter;
    OpenDatabaseResult opened = OpenDatabase(path, reporter);
    if (!opened.database.isOpen()) {
        error = "cannot create " + path;
        return false;
    }
    Database& db = opened.database;
    // Trades protection for speed: with no journal and no syncing, a run cut short can leave a
    // damaged file, so a log whose making failed is to be thrown away.
    db.update("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
    // Each draw takes the next number of this generator, so adding, dropping or moving one changes
    // everything drawn after it, even with the same seed.
    std::mt19937 random(seed);
    const auto pick = [&](auto& list) { return list[random() % list.size()]; };

    // Returning stations: most contacts are with a station worked before.
    std::vector<Station> stations;
    // Drawn at random from 0.85 stations a contact, about 58% of the contacts are with distinct
    // stations in the varied log.
    const std::size_t stationCount =
        (varied ? static_cast<std::size_t>(contacts) * 85 / 100 : static_cast<std::size_t>(contacts) / 4) +
        10;
    // For 1,000,000 contacts this is 850,010 stations in the varied log and 250,010 in the plain
    // one, where a station is worked about four times on average. The added 10 keeps the pool from
    // being empty, which the remainder by its size below depends on.
    stations.reserve(stationCount);
    for (std::size_t i = 0; i < stationCount; ++i) {
        char suffix[8];
        const auto letter = [&] { return static_cast<char>('A' + random() % 26); };
        // One digit and three letters take four characters and the terminator, which fit the
        // eight.
        std::snprintf(suffix, sizeof suffix, "%d%c%c%c", static_cast<int>(random() % 10), letter(), letter(),
                      letter());
        std::string callsign = std::string(pick(kPrefixes)) + suffix;
        if (varied) {
            // More letters and prefixes from all over the world, so the stations rarely share a call.
            callsign =
                std::string(1, letter()) + std::string(1, letter()) + callsign.substr(callsign.size() - 4);
            // The last four characters were kept and the prefix replaced by two letters, so
            // "G4ABC" may have become "QX4ABC". Half of the calls get one more letter here, as in
            // "QX4ABCD".
            if (random() % 2 == 0) {
                callsign += letter();
            }
            stations.push_back({std::move(callsign),
                                syllables(random, 2 + static_cast<int>(random() % 2), true),
                                syllables(random, 2 + static_cast<int>(random() % 3), true),
                                std::string(CountryList[random() % CountryList.size()])});
        } else {
            stations.push_back({std::move(callsign), pick(kNames), pick(kTowns),
                                std::string(CountryList[random() % CountryList.size()])});
        }
    }

    // One transaction around all rows spares SQLite a commit after each insert.
    Transaction transaction(db);
    Statement insert = db.query(insertStatement());
    for (int n = 0; n < contacts; ++n) {
        const Station& station = stations[random() % stations.size()];
        // One draw serves both frequency and band, so they agree: index 4 gives 14.200 and 20m.
        const std::size_t band = random() % kBands.size();
        char date[16];
        char time[8];
        // Days stop at 28 so that the date exists in every month, February included. The years run
        // from 2006 to 2025.
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2006 + static_cast<int>(random() % 20),
                      1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
        std::snprintf(time, sizeof time, "%02d:%02d", static_cast<int>(random() % 24),
                      static_cast<int>(random() % 60));
        // The values follow the order of kContactColumns, so a new column there needs its value at
        // the same place here. A plain log has a note on about one contact in three. The first
        // category is taken in eight draws of ten, and the other two choose from the whole list,
        // which holds the first as well.
        const SqlValues values = {
            station.callsign,
            std::string(kFrequencies[band]),
            std::string(pick(kModes)),
            std::to_string(3 + random() % 3),
            std::to_string(5 + random() % 5),
            std::string(random() % 2 ? "1" : "0"),
            std::string(kBands[band]),
            std::string(pick(kRadios)),
            std::string(pick(kAntennas)),
            station.name,
            station.town,
            station.country,
            std::string(time),
            std::string(date),
            varied              ? variedNote(random)
            : random() % 3 == 0 ? std::string(pick(kNotes))
                                : std::string(),
            std::string(ContactTypeList[random() % ContactTypeList.size()]),
            std::string(CategoryList[random() % 10 < 8 ? 0 : random() % CategoryList.size()]),
        };
        if (!insert.execute(values)) {
            error = db.lastError();
            return false;
        }
    }
    // The contacts are in the log for good once the commit succeeds, so its failure is reported
    // like that of an insert.
    if (!transaction.commit()) {
        error = db.lastError();
        return false;
    }
    return true;
}

} // namespace vardel::bench
