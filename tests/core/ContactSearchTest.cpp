#include "core/search/ContactSearch.h"
#include "core/store/ContactStore.h"

#include "support/LogFixture.h"
#include "support/StorageAccess.h"

#include <gtest/gtest.h>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

// A keystroke that extends the text looks only at the previous hits where every new hit must be
// among them, and nowhere else; whether the answers are right is the differential's business.
TEST(ContactSearch, ALongerTextRefinesOnlyWhereItCanOnlyNarrow) {
    LogFixture log;
    log.add({{F::Callsign, "G4ABC"}, {F::Name, "Fred"}});
    log.add({{F::Callsign, "MG4"}, {F::Name, "\xC3\xA9"}});
    const struct {
        const char* type;
        const char* before;
        const char* after;
        bool refined;
    } cases[] = {
        {"Sounds like", "g", "g4", true},
        {"Ends with", "G", "G4", true},    // text + "%": values that begin with the text
        {"Starts with", "G", "G4", false}, // "%" + text: a longer text is no narrower
        {"Equal to", "G4", "G4A", false},
        {"Greater than", "G4", "G4", true},         // the same text finds the same contacts
        {"Sounds like", "g4", "g", false},          // a shorter text widens
        {"Sounds like", "\xC3", "\xC3\xA9", false}, // a byte added to the last character
    };
    for (const auto& c : cases) {
        ContactStore store;
        LoadStore(store, log.db);
        ASSERT_TRUE(store.answersFromMemory());
        ContactSearch search;
        ASSERT_TRUE(RunSearch(search, store, log.db, 0, c.type, c.before).ok);
        EXPECT_FALSE(search.lastRefined());
        ASSERT_TRUE(RunSearch(search, store, log.db, 0, c.type, c.after).ok);
        EXPECT_EQ(search.lastRefined(), c.refined) << c.type << " " << c.before << " -> " << c.after;
    }
}

TEST(ContactSearch, AWriteOrAnotherFieldStartsAfresh) {
    LogFixture log;
    log.add({{F::Callsign, "G4ABC"}});
    ContactStore store;
    LoadStore(store, log.db);
    ContactSearch search;
    RunSearch(search, store, log.db, 0, "Sounds like", "g");
    log.add({{F::Callsign, "G4NEW"}});
    EXPECT_EQ(RunSearch(search, store, log.db, 0, "Sounds like", "g4").found.size(), 2u);
    EXPECT_FALSE(search.lastRefined());
    RunSearch(search, store, log.db, 1, "Sounds like", "g4a");
    EXPECT_FALSE(search.lastRefined());
}

// Memory reads back what the file holds, so a write that is undone never shows, and one still
// inside a transaction shows only once it is committed.
TEST(ContactSearch, OnlyWritesTheFileKeptReachMemory) {
    LogFixture log;
    log.add({{F::Callsign, "G4ABC"}});
    ContactStore store;
    LoadStore(store, log.db);
    ContactSearch search;
    const auto found = [&] { return RunSearch(search, store, log.db, 0, "Sounds like", "G4").found.size(); };
    ASSERT_EQ(found(), 1u);
    {
        Transaction undone(log.db);
        log.add({{F::Callsign, "G4UND"}});
        log.db.execute("DELETE FROM vardel WHERE callsign = 'G4ABC'");
    } // rolled back here
    EXPECT_FALSE(SyncStore(store, log.db));
    EXPECT_EQ(found(), 1u);

    Transaction kept(log.db);
    log.add({{F::Callsign, "G4NEW"}});
    EXPECT_EQ(found(), 1u); // not committed yet
    ASSERT_TRUE(kept.commit());
    EXPECT_EQ(found(), 2u);
}
