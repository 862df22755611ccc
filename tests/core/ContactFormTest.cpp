/*
 * Checks the steps between a contact as typed in the form and the texts kept for it, without any
 * window. Capitalising, time and date parsing and editor text are plain functions run over tables
 * of inputs; ContactFromForm and FormFromStoredContact are then tested as the two directions
 * between form values and a contact's texts. The pick-list test needs a real database with a
 * logbook on it, while the country tests compare fixed lists that must agree on names and picture
 * numbers.
 */
#include "core/contacts/FormLists.h"
#include "core/contacts/FormValues.h"
#include "core/store/BuiltInLists.h"
#include "core/store/CountryCodes.h"

#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

// Enough of the upper-case mapping for the names below; the window side passes the full one.
char32_t testUpperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - U'a' + U'A';
    }
    // These letters share no single offset: ł (U+0142) lies one above its capital, while ø, ü and
    // ж lie 0x20 above theirs, so each pair is written out.
    switch (c) {
    case U'ø':
        return U'Ø';
    case U'ł':
        return U'Ł';
    case U'ü':
        return U'Ü';
    case U'ж':
        return U'Ж';
    default:
        return c;
    }
}

} // namespace

// A letter changes at the start of the text or right after a blank. An apostrophe, a hyphen or a
// tab starts no new word, and capitals already typed stay, so "jOHN" becomes "JOHN" and not
// "John".
TEST(ContactForm, CapitaliseWordsUpperCasesOnlyAfterASpace) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"john smith", "John Smith"},
        {"o'neil", "O'neil"},
        {"van-der berg", "Van-der Berg"},
        {"ødegård", "Ødegård"},
        {"łódź  ürümqi", "Łódź  Ürümqi"},
        {" leading", " Leading"},
        {"jOHN", "JOHN"},
        {"жуков", "Жуков"},
        {"", ""},
        {"a\tb c", "A\tb C"},
        {"\xFF"
         "ab c",
         "\xFF"
         "ab C"}, // a stray byte stays as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapitaliseWords(c.typed, testUpperCase), c.shown) << c.typed;
    }
}

// Parsing gives an empty optional unless the whole text is one valid value. The hour may have a
// single digit, but a missing minute, added seconds or a sign refuses the text.
TEST(ContactForm, TimesAndDatesAreReadOnlyWhenTheyAreRealOnes) {
    EXPECT_EQ(ParseStoredTime("09:05"), (TimeOfDay{9, 5}));
    EXPECT_EQ(ParseStoredTime("0:00"), (TimeOfDay{0, 0}));
    EXPECT_EQ(ParseStoredTime("23:59"), (TimeOfDay{23, 59}));
    for (const char* bad :
         {"", "noon", "24:00", "12:60", "12", "12:", "12:5x", "1205", "09:05:00", "-1:30"}) {
        EXPECT_FALSE(ParseStoredTime(bad)) << bad;
    }
    EXPECT_EQ(ParseStoredDate("2012-03-13"), (CalendarDate{2012, 3, 13}));
    EXPECT_EQ(ParseStoredDate("2012-2-29"), (CalendarDate{2012, 2, 29}));
    // 2011 is no leap year, and neither is 1900, which divides by 100 but not by 400, so both lose
    // their 29 February. A two-digit year, trailing text and the year 0 are refused as well.
    for (const char* bad : {"", "13/03/2012", "2011-02-29", "1900-02-29", "2012-13-01", "2012-00-10",
                            "2012-04-31", "12-03-13", "2012-03-13x", "abcd-03-13", "0000-01-01"}) {
        EXPECT_FALSE(ParseStoredDate(bad)) << bad;
    }
    EXPECT_EQ(FormatTime({9, 5}), "09:05");
    EXPECT_EQ(FormatShownDate({2012, 3, 9}), "09/03/2012");
    // The year is padded to four digits, so 999 is shown as 0999.
    EXPECT_EQ(FormatShownDate({999, 12, 31}), "31/12/0999");
}

TEST(ContactForm, EditorTextKeepsItsLineBreaks) {
    // The editor separates its paragraphs with U+2029 and soft line breaks with U+2028.
    EXPECT_EQ(ReadEditorText("one\xE2\x80\xA9two\xE2\x80\xA8three\xE2\x80\xA9"), "one\r\ntwo\r\nthree\r\n");
    // The dash U+2014 is E2 80 94 and shares its first two bytes with both separators, so a match
    // has to look at all three bytes before it replaces anything.
    EXPECT_EQ(ReadEditorText("non\xC2\xA0"
                             "breaking \xE2\x80\x94 dash"),
              "non\xC2\xA0"
              "breaking \xE2\x80\x94 dash");
    // A separator cut off after two bytes at the end of the text must be copied as it is, without
    // reading a third byte.
    EXPECT_EQ(ReadEditorText("\xE2\x80"), "\xE2\x80");
}

TEST(ContactForm, FormValuesBecomeTheSavedContact) {
    FormValues form;
    form.callsign = "G4ABC";
    form.readability = "5";
    form.qslSent = true;
    form.time = TimeOfDay{14, 5};
    form.date = CalendarDate{2012, 3, 13};
    form.note = "a\nb";
    form.category = "Amateur";
    // The contact carries its date day first, as shown to the user; the year-first form for the
    // file is made later, when the save statement is built.
    ContactRecord contact = ContactFromForm(form);
    EXPECT_EQ(contact[F::QslSent], "1");
    EXPECT_EQ(contact[F::Time], "14:05");
    EXPECT_EQ(contact[F::Date], "13/03/2012");
    EXPECT_EQ(contact[F::Note], "a\nb");
    EXPECT_EQ(contact[F::Mode], "");
    EXPECT_EQ(contact.record, "");

    // Unticked time and date save as empty texts, never as the time the form showed.
    form.qslSent = false;
    form.time.reset();
    form.date.reset();
    contact = ContactFromForm(form);
    EXPECT_EQ(contact[F::QslSent], "0");
    EXPECT_EQ(contact[F::Time], "");
    EXPECT_EQ(contact[F::Date], "");

    ContactRecord stored;
    // The texts go by position in table order, so index 12 is the time and index 13 the date, and
    // neither can be parsed here. Doubled apostrophes are the stored spelling, which loading
    // reduces to single ones.
    stored.texts = {"G4''ABC", "7''0", "XYZ",      "7",    "",           "0",     "Band''s", "",    "",
                    "",        "",     "Atlantis", "noon", "2012-13-45", "it''s", "Other",   "Nope"};
    const FormValues loaded = FormFromStoredContact(stored);
    EXPECT_EQ(loaded.callsign, "G4'ABC");
    EXPECT_EQ(loaded.frequency, "7'0");
    EXPECT_EQ(loaded.mode, "XYZ"); // the form leaves its pick list as preset for an unknown entry
    EXPECT_EQ(loaded.band, "Band's");
    EXPECT_FALSE(loaded.qslSent);
    EXPECT_EQ(loaded.country, "Atlantis");
    // An unreadable time or date loads as no value and leaves the other fields of the contact
    // intact.
    EXPECT_FALSE(loaded.time);
    EXPECT_FALSE(loaded.date);
    EXPECT_EQ(loaded.note, "it's");
    EXPECT_EQ(loaded.category, "Nope");
}

TEST(ContactForm, StoredValueListsAreDistinctUnquotedAndNeverEmpty) {
    LogFixture log;
    for (const char* name : {"fred", "Fred", "", "O''Neil", "Fred", "Ann"}) {
        log.add({{F::Name, name}});
    }
    log.add({{F::Callsign, "X"}}); // a NULL name
    LogbookOn on(log.db, &log.reporter);
    // The order is by character code, capitals before small letters, so "Fred" and "fred" are two
    // entries and "fred" comes last. Empty and NULL names are left out.
    EXPECT_EQ(on.logbook.pickListValues(F::Name),
              (std::vector<std::string>{"Ann", "Fred", "O'Neil", "fred"}));
    EXPECT_TRUE(on.logbook.pickListValues(F::Antenna).empty());
    EXPECT_TRUE(log.reporter.reports.empty());

    // With the column renamed the query itself fails. The caller still gets an empty list, and the
    // one error report is what tells this from a field without values, as for the antenna above.
    ASSERT_TRUE(log.db.execute("ALTER TABLE vardel RENAME COLUMN name TO nosuch"));
    EXPECT_TRUE(on.logbook.pickListValues(F::Name).empty());
    EXPECT_EQ(log.reporter.errors(),
              (std::vector<Report>{
                  {StatusKind::Error, "FillCombo", "Could not fill ComboBox values, SQLite query failed."}}));
}

TEST(ContactForm, CountryListEntriesShowTheirOwnFlag) {
    EXPECT_EQ(CountryEntryFlagImage(0), 56);
    // The two lists order these pairs differently; each entry still shows its own country's flag.
    EXPECT_EQ(CountryEntryFlagImage(*findListEntry(CountryList, "Netherlands")),
              flagImageNumber("Netherlands"));
    EXPECT_EQ(CountryEntryFlagImage(*findListEntry(CountryList, "United States")), 286);
    EXPECT_EQ(CountryEntryFlagImage(*findListEntry(CountryList, "Cote d'Ivoire")),
              flagImageNumber("Cote dIvoire"));
    // Each entry is compared with those before it, so two countries can't share a picture, and
    // each number must lie within 56 to 298.
    for (std::size_t entry = 0; entry < CountryList.size(); ++entry) {
        const int image = CountryEntryFlagImage(entry);
        EXPECT_GE(image, 56);
        EXPECT_LE(image, 298);
        for (std::size_t other = 0; other < entry; ++other) {
            ASSERT_NE(CountryEntryFlagImage(other), image) << CountryList[entry];
        }
    }
    // An index one past the end gives 55, just below the range of the real entries, instead of
    // reading outside the list.
    EXPECT_EQ(CountryEntryFlagImage(CountryList.size()), 55);
}

TEST(ContactForm, TheLocalesCountryIsFoundByItsEnglishNameOrItsCode) {
    const struct {
        const char* code;
        const char* englishName;
        const char* entry; // nullptr: none
    } cases[] = {
        {"GB", "United Kingdom", "United Kingdom"},
        {"DE", "Germany", "Germany"},
        {"", "Germany", "Germany"},
        {"RU", "Russia", "Russian Federation"},
        {"VN", "Vietnam", "Viet Nam"},
        {"CI", "Ivory Coast", "Cote d'Ivoire"},
        {"NL", "Netherlands", "Netherlands"},
        {"us", "United States", "United States"},
        {"UM", "United States Outlying Islands", "United States Minor Outlying Islands"},
        {"XK", "Kosovo", nullptr},
        {"", "", nullptr},
        {"G", "Deutschland", nullptr},
    };
    // Either key is enough: an empty code with "Germany" matches by name, while "RU" finds
    // "Russian Federation" although "Russia" is not the name of that entry. The code may be in
    // small letters.
    for (const auto& c : cases) {
        const auto found = CountryForLocale(c.code, c.englishName);
        if (c.entry == nullptr) {
            EXPECT_FALSE(found) << c.englishName;
        } else {
            // value_or makes an empty result compare as "(none)", so a miss fails with a readable
            // message instead of dereferencing an empty optional.
            EXPECT_EQ(found.value_or("(none)"), c.entry) << c.englishName;
        }
    }
}
