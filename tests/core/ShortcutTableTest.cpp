/*
 * Tests how shortcut codes travel between the database, the table in memory and the texts shown to
 * the user. A ShortcutTable holds one integer code per slot, indexed by slot number. Loading fills
 * it from the keyboard and preferences tables, and saving updates both or neither. Several tests
 * drop a table on purpose to make a read or write fail, while the code text and menu layout tests
 * need no database.
 */
#include "core/commands/ShortcutTable.h"
#include "core/commands/MenuLayout.h"
#include "core/commands/ShortcutCode.h"
#include "core/commands/ShortcutEditorLayout.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteStatements.h"
#include "support/LogbookCalls.h"
#include "support/StorageAccess.h"

#include "support/LogFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace vardel;
using namespace vardel::testing;

namespace {

// The table starts zeroed because LoadShortcutTable keeps the old contents when the keyboard table
// cannot be read; a failed load then shows up as zeros.
ShortcutTable seededTable(Database& db) {
    ShortcutTable table{};
    LoadShortcutTable(db, table);
    return table;
}

} // namespace

// A code is a key number plus modifier bits: 262210 is 262144 for Alt plus 66 for B, and 131137 is
// 131072 for Ctrl plus 65 for A. An unknown bit or key turns the whole code into None instead of
// dropping just the bad part.
TEST(ShortcutCode, TextNamesModifiersInOrderAndUnusableCodesAsNone) {
    const struct {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {262210, "Alt + B"},
        {131137, "Ctrl + A"},
        {113, "F2"},
        {135, "F24"},
        {ShortcutCode::kCtrl | ShortcutCode::kShift | ShortcutCode::kAlt | 33,
         "Ctrl + Shift + Alt + Page Up"},
        {ShortcutCode::kShift | 40, "Shift + Down"},
        {101, "Num 5"},
        {13, "Enter"},
        {0, "None"},
        {-5, "None"},                     // every modifier bit set, and more
        {(1 << 20) | 65, "None"},         // a bit no modifier uses
        {ShortcutCode::kCtrl, "None"},    // modifiers without a key
        {ShortcutCode::kAlt | 7, "None"}, // a key number no key has
        {ShortcutCode::kCtrl | 220, "Ctrl + \\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortcutText(c.code), c.text) << c.code;
    }
}

TEST(ShortcutTable, NewLogHasTheSeededShortcuts) {
    LogFixture log;
    const ShortcutTable table = seededTable(log.db);
    for (const CommandSlot& slot : kCommandSlots) {
        EXPECT_EQ(table[static_cast<std::size_t>(slot.slot)], slot.defaultShortcut) << slot.keyboardColumn;
    }
    // The index has to match the slot, here 0 and 15, and a tab parts the caption from the
    // shortcut text.
    EXPECT_EQ(MenuItemText(Slot::BackupDatabase, table[0]), "Backup the Vardel(c) v5.00 database.\tAlt + B");
    EXPECT_EQ(MenuItemText(Slot::ExpandColumns, table[15]), "Expand all columns to full size.\tF2");
}

TEST(ShortcutTable, DamagedCodesLeaveOnlyTheirCommandsWithoutAShortcut) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    ASSERT_TRUE(
        connection.execute("UPDATE keyboard SET backupdatabase=?, opendatabase=?, reopendatabase=?, "
                           "exitvardel=?, addentry=?, addmanyentries=NULL, deleteentry=?",
                           {std::string(""), std::string("-131137"), std::string("Ctrl+A"),
                            std::string("99999999999"), std::string("1048641"), std::string("131140abc")}));
    const ShortcutTable table = seededTable(connection);
    // Slots 0 to 5 received, in order, an empty text, a negative number, a text without leading
    // digits, a number beyond 32 bits, 1048641 with the unassigned bit 1 << 20 set, and NULL. Each
    // loads as 0, which displays as None.
    for (int slot = 0; slot <= 5; ++slot) {
        EXPECT_EQ(table[static_cast<std::size_t>(slot)], 0) << slot;
        EXPECT_EQ(ShortcutText(table[static_cast<std::size_t>(slot)]), "None");
    }
    // Slot 6 was not part of the update, so its seeded code shows that damage stays with the slot
    // it hits.
    EXPECT_EQ(table[6], 131139);
    EXPECT_EQ(table[7], 131140); // leading digits still count

    // A keyboard table that cannot be read keeps what was loaded before.
    ShortcutTable kept = table;
    ASSERT_TRUE(connection.execute("DROP TABLE keyboard"));
    LoadShortcutTable(connection, kept);
    EXPECT_EQ(kept, table);
}

TEST(ShortcutTable, SavedCodesAreReadBackAndAFailureReportsTheDatabaseError) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    ShortcutTable table = seededTable(connection);
    const std::string text = KeysListStatementText(table);
    // A search limited to position 0 can match just at the start, so a result of 0 means the text
    // begins with this prefix.
    EXPECT_EQ(text.rfind("UPDATE keyboard SET   backupdatabase='262210', opendatabase='262223', "
                         "reopendatabase='262226', ",
                         0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with(", quickinfo='262225' Where record='1'")) << text;
    // Here the first quote belongs to the record number, so no quoted code stands before it,
    // unlike in the filled-in text above.
    EXPECT_EQ(KeysListStatement().find('\''), KeysListStatement().find("'1'"));

    // Both flags set give 131072 + 65536 + 75 = 196683, the text expected in the column below.
    // Zero is stored like any other code and means no shortcut.
    table[static_cast<std::size_t>(Slot::DeleteEntry)] = ShortcutCode::make('K', true, true);
    table[static_cast<std::size_t>(Slot::QuickInfo)] = 0;
    ASSERT_TRUE(SaveKeysList(connection, table, log.reporter));
    EXPECT_EQ(seededTable(connection), table);
    {
        // The block ends this query before the table is dropped further down; SQLite refuses to
        // drop a table while a read on the same connection is unfinished.
        Statement stored = connection.query("SELECT deleteentry, quickinfo FROM keyboard");
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(stored.text(0), "196683");
        EXPECT_EQ(stored.text(1), "0");
    }
    EXPECT_TRUE(log.reporter.reports.empty());

    ASSERT_TRUE(connection.execute("DROP TABLE keyboard"));
    EXPECT_FALSE(SaveKeysList(connection, table, log.reporter));
    ASSERT_EQ(log.reporter.errors().size(), 1u);
    EXPECT_EQ(log.reporter.errors()[0].module, "SaveKeysList");
    EXPECT_NE(log.reporter.errors()[0].message.find("no such table"), std::string::npos);
}

TEST(ShortcutTable, DuplicateCheckNamesTheLastSlotHoldingTheCode) {
    LogFixture log;
    ShortcutTable table = seededTable(log.db);
    EXPECT_EQ(FindShortcutOwner(table, 131137), Slot::AddEntry);
    EXPECT_EQ(FindShortcutOwner(table, ShortcutCode::make('Z', true)), std::nullopt);
    // AddEntry still holds 131137 too, so the answer moving to QuickInfo shows that the search
    // does not stop at the first match.
    table[static_cast<std::size_t>(Slot::QuickInfo)] = 131137;
    EXPECT_EQ(FindShortcutOwner(table, 131137), Slot::QuickInfo);
    EXPECT_EQ(ShortcutLabel(Slot::AddEntry), "Add log entry");
    EXPECT_EQ(DuplicateShortcutText("Add log entry"),
              "This shortcut has already been assigned to \r\n\r\n\"Add log entry\"\r\n\r\n"
              "Please try another combination.");
}

TEST(MenuLayout, EveryCommandAppearsOnceInTheMenuBarAndOnceInThePopup) {
    // Multisets keep repeats, so a command listed twice makes the comparison fail; a plain set
    // would hide it.
    std::multiset<int> inMenuBar;
    for (const MenuTitle& menu : kMenuBar) {
        for (const MenuEntry& entry : menu.entries) {
            if (!entry.separator) {
                inMenuBar.insert(static_cast<int>(entry.slot));
            }
        }
    }
    std::multiset<int> inPopup;
    int separators = 0;
    for (const MenuEntry& entry : kPopupMenu) {
        if (entry.separator) {
            ++separators;
        } else {
            inPopup.insert(static_cast<int>(entry.slot));
        }
    }
    std::multiset<int> all;
    std::set<int> editorSlots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        all.insert(slot);
    }
    for (const ShortcutEditorRow& row : kShortcutEditorRows) {
        editorSlots.insert(static_cast<int>(row.slot));
    }
    EXPECT_EQ(inMenuBar, all);
    EXPECT_EQ(inPopup, all);
    EXPECT_EQ(separators, 10);
    EXPECT_EQ(editorSlots.size(), static_cast<std::size_t>(kSlotCount));
}

// This slot is stored as a named row in preferences instead of a keyboard column, and loading
// falls back to its default while that row is absent.
TEST(ShortcutTable, ALaterCommandKeepsItsShortcutInThePreferencesTable) {
    LogFixture log;
    LogbookOn on(log.db, &log.reporter);
    Database& connection = ConnectionOf(on.logbook);
    const std::size_t utc = static_cast<std::size_t>(Slot::LogTimesInUtc);
    ShortcutTable table = seededTable(connection);
    EXPECT_EQ(table[utc], commandSlot(Slot::LogTimesInUtc).defaultShortcut); // no row yet
    table[utc] = ShortcutCode::make('U', true, true);
    ASSERT_TRUE(SaveKeysList(connection, table, log.reporter));
    EXPECT_EQ(connection.lastRowText("SELECT value FROM preferences WHERE name='shortcut.logtimesinutc'"),
              std::to_string(ShortcutCode::make('U', true, true)));
    EXPECT_EQ(seededTable(connection), table);
    // The keyboard table keeps its 25 columns and codes.
    EXPECT_EQ(KeysListStatement().find("logtimesinutc"), std::string::npos);

    // A failed second write leaves neither table half-written.
    ASSERT_TRUE(connection.execute("DROP TABLE preferences"));
    // Clearing AddEntry gives the keyboard update something visible to change. The stored 131137
    // surviving the failed save shows that this update was undone when the preferences write
    // failed.
    table[static_cast<std::size_t>(Slot::AddEntry)] = 0;
    EXPECT_FALSE(SaveKeysList(connection, table, log.reporter));
    EXPECT_EQ(connection.lastRowText("SELECT addentry FROM keyboard"), "131137");
}
