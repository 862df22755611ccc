/*
 * Checks how a log becomes award tables and statistics, with country data and map geometry tested
 * beside them. Contacts go into a LogFixture database, are loaded into a ContactStore, turned into
 * facts by AwardFacts::follow() and counted by AwardTallies::apply(), from which table() builds
 * the rows and columns for given options. The order matters: after a change in the database the
 * store is synced first, then followed, then applied. Most award tests share one small log and one
 * small country file, so a changed contact there moves expected numbers in several tests.
 */
#include "core/awards/AwardFacts.h"
#include "core/awards/AwardTables.h"
#include "core/awards/LogStatistics.h"
#include "core/awards/WorldMap.h"
#include "core/contacts/CountryFile.h"
#include "core/storage/sqlite/KeptFieldTable.h"
#include "core/store/ContactStore.h"

#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace vardel;
using namespace vardel::testing;

namespace {

using F = ContactField;

// Four DXCC entities and Sicily, which counts as Italy; K6 is in CQ zone 3, the rest of the
// United States in 5.
constexpr std::string_view kCountryFile =
    "United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    K,W,K6(3);\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DL;\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    JA;\n"
    "Italy:                    15:  28:  EU:   42.82:   -12.58:    -1.0:  I:\n"
    "    I;\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IT9;\n";
// The third column gives the DXCC numbers, which the country file above does not hold. *IT9
// carries 248 like I, so Sicily and Italy share one entity. Longitudes in both texts are positive
// to the west (United States 91.67, Japan -138.38), the opposite of the map tests below.
constexpr std::string_view kCountryCsv = "K,United States,291,NA,5,8,37.53,91.67,5.0,K W;\n"
                                         "DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DL;\n"
                                         "JA,Japan,339,AS,25,45,36.40,-138.38,-9.0,JA;\n"
                                         "I,Italy,248,EU,15,28,42.82,-12.58,-1.0,I;\n"
                                         "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9;\n";

// The numbers are linked in while the data is still here, before it moves into the index. The
// caller owns the index and must keep it as long as any AwardFacts built on its pointer.
std::unique_ptr<CountryIndex> SmallCountries() {
    CountryFileRead read = ParseCountryFile(kCountryFile);
    EXPECT_TRUE(read.data) << read.errorLine << ": " << read.error;
    LinkDxccParents(*read.data, kCountryCsv);
    return std::make_unique<CountryIndex>(std::move(*read.data));
}

// What the whole record would add, written into the note for the test: "dxcc=7 state=TX
// grid=FN31pr qsl=1" (qsl: confirmation bits).
StoredAwardFields FieldsFromNote(const ContactStore& store, ContactStore::Slot slot) {
    StoredAwardFields fields;
    const std::string note(store.value(slot, F::Note));
    std::size_t at = 0;
    while (at < note.size()) {
        // The last word has no blank after it: find() then gives npos and min() cuts it to the
        // length. For "state=TX qsl=2" the words run from 0 to 8 and from 9 to 14, then at becomes
        // 15 and the loop ends.
        const std::size_t end = std::min(note.find(' ', at), note.size());
        const std::string word = note.substr(at, end - at);
        const std::size_t equals = word.find('=');
        // Words without "=" are skipped, among them the empty word between two blanks, and so are
        // names not listed here. dxcc, cqz and qsl need a number, as std::stoi throws on anything
        // else.
        if (equals != std::string::npos) {
            const std::string name = word.substr(0, equals);
            const std::string value = word.substr(equals + 1);
            if (name == "dxcc") {
                fields.dxcc = std::stoi(value);
            } else if (name == "cqz") {
                fields.cqZone = std::stoi(value);
            } else if (name == "state") {
                fields.state = value;
            } else if (name == "grid") {
                fields.grid = value;
            } else if (name == "qsl") {
                // The bits as the tests use them: 1 is a card, 2 is LoTW, 4 is eQSL; a sum gives
                // several at once.
                fields.confirmations = static_cast<std::uint8_t>(std::stoi(value));
            }
        }
        at = end + 1;
    }
    return fields;
}

// Eight contacts whose counts are worked out by hand in the tests.
void AddSmallLog(LogFixture& log) {
    // The order of the calls sets the record numbers, 1 to 8, and later tests edit record 4
    // (DL1AA) and delete record 7 (XX9ZZ) by number. Add new contacts at the end.
    log.add({{F::Callsign, "K1ABC"},
             {F::Band, "20 Metres"},
             {F::Mode, "SSB"},
             {F::Date, "2024-01-01"},
             {F::Time, "10:00"},
             {F::Note, "state=TX qsl=2"}});
    log.add({{F::Callsign, "K1ABC"},
             {F::Band, "20 Metres"},
             {F::Mode, "CW"},
             {F::Date, "2024-01-02"},
             {F::Time, "10:30"},
             {F::Note, "grid=FN31pr"}});
    // The state is in small letters on purpose, and K6 has its own zone in the country file: this
    // contact must count for CA and for zone 3, not 5.
    log.add({{F::Callsign, "K6XYZ"},
             {F::Band, "40 Metres"},
             {F::Mode, "FT8"},
             {F::Date, "2023-06-15"},
             {F::Time, "03:15"},
             {F::Note, "state=ca grid=DM04"}});
    log.add({{F::Callsign, "DL1AA"},
             {F::Band, "20 Metres"},
             {F::Mode, "CW"},
             {F::Date, "2023-12-31"},
             {F::Time, "23:59"},
             {F::Note, "qsl=1 grid=JO62"}});
    log.add({{F::Callsign, "IT9ABC"},
             {F::Band, "15 Metres"},
             {F::Mode, "SSB"},
             {F::Date, "2024-03-01"},
             {F::Time, "12:00"}});
    // A callsign in small letters with a portable suffix, and a state that must not count because
    // the contact is in Japan.
    log.add({{F::Callsign, "ja1xx/p"},
             {F::Band, "20 Metres"},
             {F::Mode, "FT8"},
             {F::Date, "2022-05-05"},
             {F::Time, "07:00"},
             {F::Note, "state=WA qsl=4"}});
    // XX9 is in no line of the country file, so this contact has a prefix but no entity, zone or
    // continent. It has no time either.
    log.add({{F::Callsign, "XX9ZZ"}, {F::Band, "20 Metres"}, {F::Mode, "CW"}, {F::Date, "2024-01-03"}});
    // No band, and an hour that does not exist: left out of the awards and of the hours, but still
    // counted by year, mode and entity.
    log.add({{F::Callsign, "K1ABC"}, {F::Mode, "SSB"}, {F::Date, "2024-02-29"}, {F::Time, "25:00"}});
}

// One letter for each column, in the order of the titles: "WC." is worked in the first, confirmed
// in the second and empty in the third. The row's any state is not part of it.
std::string Cells(const AwardRow& row) {
    std::string text;
    for (const CellState cell : row.cells) {
        text += cell == CellState::Confirmed ? 'C' : cell == CellState::Worked ? 'W' : '.';
    }
    return text;
}

std::string Titles(const AwardTable& table) {
    std::string text;
    for (const AwardColumn& column : table.columns) {
        text += (text.empty() ? "" : "|") + column.title;
    }
    return text;
}

// Looks in the main rows only, not in deletedRows. The pointer goes into the table given, so with
// a temporary table it may be used only within the same statement, as the tests below do.
const AwardRow* RowOf(const AwardTable& table, std::string_view code) {
    for (const AwardRow& row : table.rows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// Members are built in the order they are declared, and each one leans on those before it: facts
// takes the pointer from countries, and tallies takes facts. Reordering them would hand over
// objects not yet built.
struct Counted {
    LogFixture log;
    std::unique_ptr<CountryIndex> countries = SmallCountries();
    ContactStore store;
    AwardFacts facts{countries.get(), FieldsFromNote};
    AwardTallies tallies{facts};

    // The log is filled before the store loads it, and the first follow() hands all contacts to
    // the tallies. Tests therefore start with everything counted once.
    Counted() {
        AddSmallLog(log);
        LoadStore(store, log.db);
        tallies.apply(facts.follow(store));
    }
};

} // namespace

TEST(WpxPrefix, FollowsThePrefixRule) {
    // The cases by kind: the prefix ends at the last digit of its part (LY1000X gives LY1000), a
    // part without a usable digit gets a 0 (F/ gives F0, RAEM gives RA0), a single digit after the
    // stroke replaces the call's own (K1ABC/2 gives K2), and /P or /MM changes nothing. A lone
    // letter or a character such as "-" gives no prefix.
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"N8AA", "N8"},
        {"wb2abc", "WB2"},
        {"2E0ABC", "2E0"},
        {"LY1000X", "LY1000"},
        {"3DA0XY", "3DA0"},
        {"RAEM", "RA0"},
        {"OE2/N8BJQ", "OE2"},
        {"N8BJQ/KH9", "KH9"},
        {"F/N8BJQ", "F0"},
        {"K1ABC/2", "K2"},
        {"K1ABC/P", "K1"},
        {"G4ABC/MM", "G4"},
        {"VP2E/N8BJQ/P", "VP2"},
        {" dl1aa ", "DL1"},
        {"", ""},
        {"K1-ABC", ""},
        {"K", ""},
        {"K1", "K1"},
        {"9A", "9A0"},
        {"9A1A", "9A1"},
        {"K1ABC ", "K1"},
    };
    for (const auto& [call, prefix] : cases) {
        EXPECT_EQ(WpxPrefix(call), prefix) << call;
    }
    // The facts take most calls' prefix without the rule's copies: the same prefix either way.
    LogFixture log;
    for (const auto& [call, prefix] : cases) {
        log.add({{F::Callsign, std::string(call)}, {F::Band, "20 Metres"}});
    }
    ContactStore store;
    LoadStore(store, log.db);
    // Facts work without a country index; prefixes need only the callsign.
    AwardFacts facts(nullptr, FieldsFromNote);
    facts.follow(store);
    // The rule is applied to the call as the store holds it, so both sides start from the same
    // text.
    for (const ContactStore::Slot slot : store.order()) {
        const std::string_view call = store.value(slot, F::Callsign);
        EXPECT_EQ(facts.prefixText(facts.at(slot).prefix), WpxPrefix(call)) << call;
    }
}

// Small letters are accepted, and an empty mode goes to Other and not to Data.
TEST(ModeGroups, SortModesIntoCwPhoneAndData) {
    EXPECT_EQ(ModeGroupOf("cw"), ModeGroup::Cw);
    for (const char* phone : {"SSB", "USB", "FM", "AM", "DIGITALVOICE"}) {
        EXPECT_EQ(ModeGroupOf(phone), ModeGroup::Phone) << phone;
    }
    for (const char* data : {"FT8", "RTTY", "PSK31", "JT65"}) {
        EXPECT_EQ(ModeGroupOf(data), ModeGroup::Data) << data;
    }
    EXPECT_EQ(ModeGroupOf(""), ModeGroup::Other);
}

// Sicily stays an entity of its own with Italy's number, and dxccEntity leads to Italy itself.
// W1AW shows that a second prefix in the list, W, finds the same entity as K.
TEST(CountryFile, GivesEveryEntityItsDxccNumber) {
    const std::unique_ptr<CountryIndex> countries = SmallCountries();
    const auto sicily = countries->resolve("IT9ABC");
    ASSERT_TRUE(sicily);
    EXPECT_EQ(sicily->entity->dxcc, 248);
    EXPECT_EQ(sicily->dxccEntity->name, "Italy");
    EXPECT_EQ(countries->resolve("W1AW")->entity->dxcc, 291);
}

TEST(AwardTables, DxccCountsEntitiesPerBandFromTheCallsign) {
    Counted counted;
    AwardOptions options;
    options.award = Award::Dxcc;
    // Only cards count in the first table, so of the three confirmed contacts with an entity just
    // DL1AA's stays confirmed.
    options.countedConfirmations = ConfirmedByCard;
    const AwardTable dxcc = counted.tallies.table(options);
    // Contact 8 has no band: it counts in no award.
    EXPECT_EQ(Titles(dxcc), "40m|20m|15m");
    // Germany, Italy, Japan and the United States; Sicily gets no row of its own.
    ASSERT_EQ(dxcc.rows.size(), 4u);
    EXPECT_EQ(dxcc.rows[0].name, "Fed. Rep. of Germany");
    EXPECT_EQ(Cells(dxcc.rows[0]), ".C.");
    EXPECT_EQ(dxcc.rows[1].name, "Italy"); // Sicily counts as Italy
    EXPECT_EQ(Cells(dxcc.rows[1]), "..W");
    EXPECT_EQ(Cells(*RowOf(dxcc, "339")), ".W."); // the eQSL does not count here
    const AwardRow& usa = *RowOf(dxcc, "291");
    EXPECT_EQ(Cells(usa), "WW."); // its LoTW confirmation does not count either
    EXPECT_EQ(usa.any, CellState::Worked);
    ASSERT_EQ(dxcc.columnTotals.size(), 3u);
    // 20m holds the United States, Germany and Japan. K1ABC was worked there twice but counts as
    // one entity, and XX9ZZ as none.
    EXPECT_EQ(dxcc.columnTotals[1].worked, 3);
    EXPECT_EQ(dxcc.columnTotals[1].confirmed, 1);
    EXPECT_EQ(dxcc.overall.worked, 4);
    EXPECT_EQ(dxcc.overall.confirmed, 1);

    // Kinds of confirmation are joined as bits. Now K1ABC's LoTW and the Japanese eQSL count,
    // while Germany falls back to worked because it has only a card.
    options.countedConfirmations = ConfirmedByLotw | ConfirmedByEqsl;
    const AwardTable electronic = counted.tallies.table(options);
    EXPECT_EQ(Cells(*RowOf(electronic, "291")), "WC.");
    EXPECT_EQ(Cells(*RowOf(electronic, "339")), ".C.");
    EXPECT_EQ(Cells(*RowOf(electronic, "230")), ".W.");
    EXPECT_EQ(electronic.overall.confirmed, 2);

    options.byModeGroup = true;
    const AwardTable byGroup = counted.tallies.table(options);
    // A column exists only for a band and group with a contact in it, so 40m brings Data alone.
    // Groups within a band run CW, Phone, Data.
    EXPECT_EQ(Titles(byGroup), "40m Data|20m CW|20m Phone|20m Data|15m Phone");
    // K6XYZ on 40m FT8, then K1ABC on 20m CW and on 20m SSB. Only the SSB contact has the LoTW
    // confirmation, so the CW column beside it stays worked.
    EXPECT_EQ(Cells(*RowOf(byGroup, "291")), "WWC..");
    EXPECT_EQ(byGroup.columnTotals[1].worked, 2); // USA and Germany on 20m CW; XX9ZZ is no entity
}

TEST(AwardTables, ZonesStatesPrefixesAndGrids) {
    Counted counted;
    // The options are left at their defaults here, which count cards, LoTW and eQSL alike: the
    // three confirmed zones below come from one of each.
    AwardOptions options;
    options.award = Award::Waz;
    const AwardTable waz = counted.tallies.table(options);
    ASSERT_EQ(waz.rows.size(), 40u); // every zone, worked or not
    // Rows stand in zone order, so zone n is at index n - 1. Zone 3 comes from the K6(3) entry in
    // the country file.
    EXPECT_EQ(waz.rows[2].code, "3");
    EXPECT_EQ(waz.rows[2].any, CellState::Worked);
    EXPECT_EQ(waz.rows[4].any, CellState::Confirmed); // K1ABC's LoTW confirmation
    EXPECT_EQ(waz.overall.worked, 5);                 // zones 3, 5, 14, 15, 25
    EXPECT_EQ(waz.overall.confirmed, 3);              // 5, 14, 25

    options.award = Award::Was;
    const AwardTable was = counted.tallies.table(options);
    ASSERT_EQ(was.rows.size(), 50u);
    // A state given for a Japanese contact ("WA" there is no US state) does not count.
    EXPECT_EQ(RowOf(was, "TX")->any, CellState::Confirmed);
    EXPECT_EQ(RowOf(was, "CA")->any, CellState::Worked);
    EXPECT_EQ(RowOf(was, "WA")->any, CellState::Empty);
    // TX and CA. The second was entered as "ca", so the case of a stored state does not matter.
    EXPECT_EQ(was.overall.worked, 2);

    options.award = Award::Wpx;
    const AwardTable wpx = counted.tallies.table(options);
    std::string codes;
    for (const AwardRow& row : wpx.rows) {
        codes += row.code + " ";
    }
    // XX9 counts though it belongs to no entity, as this award goes by the callsign alone.
    // "ja1xx/p" gives JA1, and K1 stands once for all its contacts.
    EXPECT_EQ(codes, "DL1 IT9 JA1 K1 K6 XX9 ");

    options.award = Award::Vucc;
    const AwardTable vucc = counted.tallies.table(options);
    ASSERT_EQ(vucc.rows.size(), 3u);
    EXPECT_EQ(vucc.rows[0].code, "DM04");
    EXPECT_EQ(vucc.rows[1].code, "FN31"); // six characters counted by their square
    // JO62, confirmed by DL1AA's card.
    EXPECT_EQ(vucc.rows[2].any, CellState::Confirmed);
}

TEST(AwardTables, StoredEntityWinsAndDeletedEntitiesStandApart) {
    LogFixture log;
    // Number 7 is not among the small country file's entities, and neither is the prefix VQ9, so
    // this contact's entity comes from the stored field alone.
    log.add({{F::Callsign, "VQ9XX"}, {F::Band, "20 Metres"}, {F::Mode, "CW"}, {F::Note, "dxcc=7 qsl=1"}});
    // Callsign and stored fields disagree on purpose: DL1AA would be entity 230 in zone 14, but
    // the record says 291 and zone 4. The stored values must win.
    log.add({{F::Callsign, "DL1AA"}, {F::Band, "20 Metres"}, {F::Mode, "CW"}, {F::Note, "dxcc=291 cqz=4"}});
    const std::unique_ptr<CountryIndex> countries = SmallCountries();
    ContactStore store;
    LoadStore(store, log.db);
    AwardFacts facts(countries.get(), FieldsFromNote);
    AwardTallies tallies(facts);
    tallies.apply(facts.follow(store));
    const AwardTable dxcc = tallies.table(AwardOptions{});
    ASSERT_EQ(dxcc.deletedRows.size(), 1u);
    EXPECT_EQ(dxcc.deletedRows[0].code, "7");
    EXPECT_EQ(dxcc.deletedRows[0].any, CellState::Confirmed);
    EXPECT_EQ(RowOf(dxcc, "291")->any, CellState::Worked);
    EXPECT_EQ(RowOf(dxcc, "230")->any, CellState::Empty);
    // The deleted entity is worked and confirmed but stays out of both totals; only the United
    // States counts.
    EXPECT_EQ(dxcc.overall.worked, 1);
    EXPECT_EQ(dxcc.overall.confirmed, 0);
    const std::string csv = AwardTableCsv(dxcc);
    EXPECT_NE(csv.find("Code,Name,Any band,20m\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n291,United States,W,W\n"), std::string::npos) << csv;
    // The totals come before the deleted entities, so the rows after them are visibly not part of
    // the sums. Entity 7 has no name, which leaves the second column empty.
    EXPECT_NE(csv.find("\nWorked,,1,1\nConfirmed,,0,0\nDeleted entities\n7,,C,C\n"), std::string::npos)
        << csv;

    AwardOptions zones;
    zones.award = Award::Waz;
    EXPECT_EQ(tallies.table(zones).rows[3].any, CellState::Worked); // the stored zone 4
}

TEST(AwardTables, KeptAdifFieldsGiveEntityZoneStateGridAndConfirmations) {
    LogFixture log;
    // The kept fields live in a table of their own, which must exist before ReplaceKeptFields()
    // writes to it.
    ASSERT_TRUE(CreateKeptFieldTable(log.db));
    const std::string usa = log.add({{F::Callsign, "K1ABC"}, {F::Band, "20 Metres"}, {F::Mode, "CW"}});
    const std::string deleted = log.add({{F::Callsign, "VQ9XX"}, {F::Band, "40 Metres"}, {F::Mode, "CW"}});
    // Each field tests a rule: CQZ overrides the country file's zone 5, "tx" is accepted in small
    // letters, and an N for the card must not hide the Y from LoTW.
    ASSERT_TRUE(ReplaceKeptFields(log.db, std::stoll(usa),
                                  std::vector<KeptField>{{"CQZ", "4"},
                                                         {"STATE", "tx"},
                                                         {"GRIDSQUARE", "EM10"},
                                                         {"QSL_RCVD", "N"},
                                                         {"LOTW_QSL_RCVD", "Y"}}));
    // For eQSL the value V counts as a confirmation, just as Y does for LoTW. The entity comes
    // from DXCC, since VQ9 is not in the country file.
    ASSERT_TRUE(ReplaceKeptFields(log.db, std::stoll(deleted),
                                  std::vector<KeptField>{{"DXCC", "7"}, {"EQSL_QSL_RCVD", "V"}}));
    const std::unique_ptr<CountryIndex> countries = SmallCountries();
    ContactStore store;
    LoadStore(store, log.db);
    AwardFacts facts(countries.get()); // the kept fields' own reader
    AwardTallies tallies(facts);
    tallies.apply(facts.follow(store));
    AwardOptions options;
    options.countedConfirmations = ConfirmedByCard;
    EXPECT_EQ(RowOf(tallies.table(options), "291")->any, CellState::Worked); // QSL_RCVD N is no card
    options.countedConfirmations = ConfirmedByLotw;
    EXPECT_EQ(RowOf(tallies.table(options), "291")->any, CellState::Confirmed);
    options.countedConfirmations = ConfirmedByEqsl;
    ASSERT_EQ(tallies.table(options).deletedRows.size(), 1u);
    EXPECT_EQ(tallies.table(options).deletedRows[0].any, CellState::Confirmed);
    options.award = Award::Waz;
    EXPECT_EQ(tallies.table(options).rows[3].any, CellState::Worked); // CQZ 4 over the file's 5
    EXPECT_EQ(tallies.table(options).rows[4].any, CellState::Empty);
    options.award = Award::Was;
    // The options still count eQSL only, so the LoTW confirmation leaves Texas at worked.
    EXPECT_EQ(RowOf(tallies.table(options), "TX")->any, CellState::Worked);
    options.award = Award::Vucc;
    EXPECT_EQ(tallies.table(options).rows.at(0).code, "EM10");

    // A card received later is a write of the kept fields alone: followed in place.
    ASSERT_TRUE(ReplaceKeptFields(log.db, std::stoll(usa), std::vector<KeptField>{{"QSL_RCVD", "Y"}}));
    ASSERT_TRUE(SyncStore(store, log.db));
    // The contact's own row did not change, so this holds only if the sync notices the kept
    // fields' table too. With rebuilt false, apply() gets a change to work in and not a whole new
    // count.
    const AwardFacts::Followed followed = facts.follow(store);
    EXPECT_FALSE(followed.rebuilt);
    tallies.apply(followed);
    options.award = Award::Dxcc;
    options.countedConfirmations = ConfirmedByCard;
    EXPECT_EQ(RowOf(tallies.table(options), "291")->any, CellState::Confirmed);
}

TEST(AwardTables, FollowOneSaveInPlaceAsACountAfreshWould) {
    Counted counted;
    AwardOptions options;
    options.byModeGroup = true;
    // Counts the same store from nothing with new facts and tallies and compares all five awards
    // as CSV, which takes in rows, columns and totals at once. It changes the shared options and
    // leaves the award at Vucc, so the test sets the award again after each call.
    const auto expectSameAsFresh = [&counted, &options](std::string_view step) {
        AwardFacts fresh(counted.countries.get(), FieldsFromNote);
        AwardTallies freshTallies(fresh);
        freshTallies.apply(fresh.follow(counted.store));
        for (const Award award : {Award::Dxcc, Award::Waz, Award::Was, Award::Wpx, Award::Vucc}) {
            options.award = award;
            EXPECT_EQ(AwardTableCsv(counted.tallies.table(options)),
                      AwardTableCsv(freshTallies.table(options)))
                << step << " " << kAwardNames[static_cast<int>(award)];
        }
    };
    // To be called after exactly one save: it demands one changed contact and no rebuild. The
    // steps must stay in this order, as follow() reads the synced store and apply() takes what
    // follow() found.
    const auto followOne = [&counted](std::string_view step) {
        ASSERT_TRUE(SyncStore(counted.store, counted.log.db)) << step;
        const AwardFacts::Followed followed = counted.facts.follow(counted.store);
        EXPECT_FALSE(followed.rebuilt) << step;
        EXPECT_EQ(followed.changed.size(), 1u) << step;
        counted.tallies.apply(followed);
    };

    const std::string added = counted.log.add(
        {{F::Callsign, "JA2ZZ"}, {F::Band, "10 Metres"}, {F::Mode, "CW"}, {F::Note, "qsl=1 grid=PM84"}});
    followOne("added");
    expectSameAsFresh("added");
    options.award = Award::Dxcc;
    // The new contact also brings a new last column, 10m CW. Japan is confirmed there by the card
    // and in the fourth column, 20m Data, by the older eQSL.
    EXPECT_EQ(Cells(*RowOf(counted.tallies.table(options), "339")), "...C.C");

    // An edit must take away as well as add: Germany leaves 20m CW for 15m CW, loses its card, and
    // the grid JO62 goes with the old note.
    counted.log.db.execute("UPDATE vardel SET band = '15 Metres', note = 'qsl=0' WHERE record = 4");
    followOne("edited");
    expectSameAsFresh("edited");
    options.award = Award::Dxcc;
    EXPECT_EQ(RowOf(counted.tallies.table(options), "230")->any, CellState::Worked);

    counted.log.db.execute("DELETE FROM vardel WHERE record = 7"); // XX9ZZ, the only XX9
    followOne("deleted");
    expectSameAsFresh("deleted");
    options.award = Award::Wpx;
    // A prefix with no contact left must lose its row, not stay behind as an empty one.
    EXPECT_EQ(RowOf(counted.tallies.table(options), "XX9"), nullptr);

    options.award = Award::Dxcc;
    // The last column is 10m CW, so only JA2ZZ may come back and not the Japanese contact on 20m.
    // The column pointer goes into a table that lives just until this statement ends.
    const std::vector<ContactStore::Slot> behind =
        counted.tallies.contactsBehind(options, 339, &counted.tallies.table(options).columns.back());
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_EQ(counted.store.recordText(behind[0]), added);
}

TEST(LogStatistics, CountsByTimeBandModeContinentAndEntity) {
    Counted counted;
    const LogStatistics statistics = CountLogStatistics(counted.facts, counted.store);
    EXPECT_EQ(statistics.contacts, 8u);
    // Joins the entries as "label=count " in their own order. Entries with a count of zero are
    // skipped by default, so the months, weekdays and hours without contacts need not be listed.
    const auto text = [&statistics](StatisticsKind kind, bool skipZero = true) {
        std::string shown;
        for (const StatisticsEntry& entry : statistics.of(kind).entries) {
            if (!skipZero || entry.count > 0) {
                shown += entry.label + "=" + std::to_string(entry.count) + " ";
            }
        }
        return shown;
    };
    EXPECT_EQ(text(StatisticsKind::Year), "2022=1 2023=2 2024=5 ");
    EXPECT_EQ(text(StatisticsKind::Month), "Jan=3 Feb=1 Mar=1 May=1 Jun=1 Dec=1 ");
    // 2024-01-01 was a Monday, 2023-12-31 a Sunday, 2024-02-29 a Thursday.
    EXPECT_EQ(text(StatisticsKind::Weekday), "Mon=1 Tue=1 Wed=1 Thu=3 Fri=1 Sun=1 ");
    // The time 25:00 counts in no hour; XX9ZZ has no time.
    EXPECT_EQ(text(StatisticsKind::Hour), "03=1 07=1 10=2 12=1 23=1 ");
    // Seven of the eight: the last K1ABC contact has no band.
    EXPECT_EQ(text(StatisticsKind::Band), "40m=1 20m=5 15m=1 ");
    EXPECT_EQ(text(StatisticsKind::Mode), "CW=3 SSB=3 FT8=2 ");
    // XX9ZZ has no continent, which leaves seven. Unlike the awards, this count does take in the
    // contact without a band, hence four for North America.
    EXPECT_EQ(text(StatisticsKind::Continent), "AS=1 EU=2 NA=4 ");
    // Highest count first, and equal counts by name.
    EXPECT_EQ(text(StatisticsKind::TopEntities), "United States=4 Fed. Rep. of Germany=1 Italy=1 Japan=1 ");
    // Each entity counts in the year of its earliest date, whatever the order of the records: the
    // United States belongs to 2023 through K6XYZ, though K1ABC's contact from 2024 was entered
    // first.
    EXPECT_EQ(text(StatisticsKind::NewEntitiesPerYear), "2022=1 2023=2 2024=1 ");
    const std::string csv = LogStatisticsCsv(statistics);
    // The inner find() gives the end of the first line and the outer one the end of the second, so
    // the two first lines are compared.
    EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
              "Series,Label,Count\nContacts per year,2022,1\n");
}

TEST(WorldMap, ReadsCoastlinesAndRefusesWhatIsNot) {
    // Each line holds longitude, then latitude, parted by blanks or a tab. Empty lines end a
    // coastline, several in a row count as one, and a carriage return at the end does no harm.
    const std::optional<Coastlines> coast =
        ParseCoastlines("# two coastlines\n-1.5  50\n0 51.25\r\n\n  10 20\n11\t21\n12 22\n\n\n5 5\n");
    ASSERT_TRUE(coast);
    ASSERT_EQ(coast->lines.size(), 2u); // the lone point is no line
    EXPECT_EQ(coast->lines[0][0].longitude, -1.5);
    EXPECT_EQ(coast->lines[0][1].latitude, 51.25);
    EXPECT_EQ(coast->lines[1].size(), 3u);
    // Refused in turn: no text, only a comment, a word for a number, a latitude beyond 90, and
    // three numbers on a line.
    for (const char* bad : {"", "# nothing\n", "1 x\n2 3\n", "1 95\n2 3\n", "1 2 3\n4 5\n"}) {
        EXPECT_FALSE(ParseCoastlines(bad)) << bad;
    }
    EXPECT_FALSE(ReadCoastlines("/nonexistent/world.dat"));
}

TEST(WorldMap, GreatCirclePathStaysContinuousOverTheDateLine) {
    // Positions are given as latitude, then longitude, the reverse of the coastline text. Two
    // steps give three points, both ends included.
    const std::vector<GeoPosition> quarter = GreatCirclePath({0, 0}, {0, 90}, 2);
    ASSERT_EQ(quarter.size(), 3u);
    EXPECT_NEAR(quarter[1].latitude, 0, 1e-9);
    EXPECT_NEAR(quarter[1].longitude, 45, 1e-9);
    // The short way from 170 to -170 is 20 degrees across the date line, so the longitudes run on
    // past 180: 170, 180, 190. Code that draws them must expect values outside -180 to 180.
    const std::vector<GeoPosition> pacific = GreatCirclePath({0, 170}, {0, -170}, 2);
    EXPECT_NEAR(pacific[1].longitude, 180, 1e-9);
    EXPECT_NEAR(pacific[2].longitude, 190, 1e-9); // not -170, which would draw across the world
    // London to Tokyo goes north of the straight line between them on the map.
    const std::vector<GeoPosition> north = GreatCirclePath({51.5, -0.1}, {35.7, 139.7}, 10);
    // Point 5 of the eleven is the middle of the way, and it lies north of both ends, at 51.5 and
    // 35.7.
    EXPECT_GT(north[5].latitude, 65);
}
