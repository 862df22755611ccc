/*
 * Checks the plain calculations behind the program's shell: file locations, calendar helpers, menu
 * command numbers, the rule of one child window, resize anchoring and fade steps. Results are
 * mostly compared with literals, so a changed number or wording fails here. The file location
 * tests also create real folders inside a TempFolder. The child window test leads a single state
 * through opening, refusal, closing and reopening, so its steps depend on their order.
 */
#include "core/base/Calendar.h"
#include "core/commands/MenuCommand.h"
#include "core/shell/ChildWindowRule.h"
#include "core/shell/Fading.h"
#include "core/shell/FileLocations.h"
#include "core/shell/WindowLayout.h"

#include "support/RecordingReporter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>

using namespace vardel;
using namespace vardel::testing;

TEST(FileLocations, EverythingLivesBelowTheStartFolder) {
    const FileLocations l = computeFileLocations("/home/op");
    EXPECT_EQ(l.startFolder, "/home/op/");
    EXPECT_EQ(l.databaseFile, "/home/op/Database/Vardel(c)_v5.00.Zep");
    EXPECT_EQ(l.printFileUrl, "file:///home/op/Temporary/Vardel(c) v5.00.Htm");
    EXPECT_EQ(l.exportBaseName, "/home/op/Temporary/Vardel(c) v5.00");
    EXPECT_EQ(l.runLogFile, "/home/op/Temporary/Vardel(c) v5.00.Log");
    EXPECT_EQ(l.helpFile, "/home/op/Help/Vardel(c) v5.00.Chm");
    EXPECT_EQ(computeFileLocations("/home/op/").databaseFolder, "/home/op/Database/");

    TempFolder folder;
    const FileLocations nested = computeFileLocations(folder.file("a/b"));
    createProgramFolders(nested);
    createProgramFolders(nested); // existing folders are left alone
    for (const auto* name : {"a/b/Database", "a/b/Temporary", "a/b/Help"}) {
        EXPECT_TRUE(std::filesystem::is_directory(folder.file(name))) << name;
    }
}

TEST(FileLocations, FoldersStayInsideAStartFolderWhoseNameIsNoUtf8) {
    TempFolder folder;
    // In UTF-8 the byte 0xE9 opens a three-byte sequence, yet a plain t follows, so a conversion
    // of this path through UTF-8 would fail or alter the name.
    const std::string start = folder.file("Log \xE9t\xE9"); // Latin-1 bytes, no valid UTF-8
    ASSERT_TRUE(std::filesystem::create_directory(start));
    // The working folder belongs to the whole process, so it is restored before the checks;
    // otherwise later relative paths would resolve inside a temporary folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(start);
    const std::string working = workingFolder();
    std::filesystem::current_path(before);

    // The system may report the working folder with symbolic links resolved, so the expected path
    // is made canonical as well.
    EXPECT_EQ(working, std::filesystem::canonical(start).string());
    createProgramFolders(computeFileLocations(working));
    for (const auto* name : {"/Database", "/Temporary", "/Help"}) {
        EXPECT_TRUE(std::filesystem::is_directory(start + name)) << name;
    }
    // Nothing was made beside it under a look-alike name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// 1900 is divisible by 100 but not by 400 and keeps 28 days, while 2000 is divisible by 400 and
// gets 29.
TEST(Calendar, FebruaryFollowsTheCenturyRules) {
    const struct {
        int year, month, days;
    } cases[] = {{2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                 {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}};
    for (const auto& c : cases) {
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
    // Two is a minimum width: 7 is padded, whereas 2026 passes through uncut.
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(2026), "2026");
}

TEST(MenuCommand, EveryNumberOfASlotReachesThatSlot) {
    std::set<int> seen;
    for (const CommandSlot& slot : kCommandSlots) {
        for (const int number : {slot.menuBarCommand, slot.shortcutCommand(), slot.popupCommand()}) {
            // The second member is false for a number already in the set, so two slots sharing a
            // number, or one slot using it twice, fail here.
            EXPECT_TRUE(seen.insert(number).second) << number;
            const auto target = resolveMenuCommand(number);
            ASSERT_TRUE(target) << number;
            EXPECT_EQ(target->kind, CommandTarget::Kind::Slot);
            EXPECT_EQ(target->slot, slot.slot);
        }
    }
    EXPECT_EQ(resolveMenuCommand(16)->slot, Slot::PrintEntries);
    EXPECT_EQ(resolveMenuCommand(17)->slot, Slot::TagEntries);
    EXPECT_EQ(resolveMenuCommand(234)->kind, CommandTarget::Kind::EnterKey);
    EXPECT_EQ(resolveMenuCommand(261)->window, WindowId::ContactForm);
    EXPECT_EQ(resolveMenuCommand(267)->window, WindowId::QuickInfo);
    EXPECT_EQ(escapeCommandFor(WindowId::Print), 263);
    // A command added later takes numbers after the escape commands, leaving the old ones alone.
    EXPECT_EQ(commandSlot(Slot::LogTimesInUtc).shortcutCommand(), 268);
    EXPECT_EQ(commandSlot(Slot::LogTimesInUtc).popupCommand(), 269);
    EXPECT_EQ(commandSlot(Slot::QuickInfo).popupCommand(), 260);
    EXPECT_EQ(commandSlot(Slot::RadioWindow).shortcutCommand(), 270);
    EXPECT_EQ(commandSlot(Slot::ListenerWindow).popupCommand(), 273);
    EXPECT_EQ(commandSlot(Slot::StatisticsWindow).popupCommand(), 277);
    EXPECT_EQ(commandSlot(Slot::MapWindow).popupCommand(), 279);
    EXPECT_EQ(commandSlot(Slot::ExportForLotw).popupCommand(), 283);
    EXPECT_EQ(commandSlot(Slot::CopyLog).popupCommand(), 285);
    // Gaps must resolve to nothing rather than to a neighbour: 235 follows the Enter key's 234,
    // and 286 follows 285, the popup number of CopyLog. A new command that takes one of these
    // numbers has to leave this list.
    for (const int unused : {0, 1, 6, 18, 20, 26, 40, 235, 286}) {
        EXPECT_FALSE(resolveMenuCommand(unused)) << unused;
    }
}

TEST(ChildWindowRule, RefusesASecondWindowWithTheRightWording) {
    ChildWindowState state;
    RecordingReporter reporter;
    EXPECT_TRUE(state.mayOpen(reporter, "AddLogEntry", RefusalWording::NamesOpenWindow));
    state.noteOpened("Add Log Entry");
    state.selectedRow = 4;
    EXPECT_FALSE(state.mayOpen(reporter, "EditLogEntry", RefusalWording::NamesOpenWindow));
    EXPECT_FALSE(state.mayOpen(reporter, "ShortCuts", RefusalWording::Generic));
    // Three calls give two reports: the permitted one stays silent and each refusal reports once.
    ASSERT_EQ(reporter.reports.size(), 2u);
    EXPECT_EQ(reporter.reports[0],
              (Report{StatusKind::Info, "EditLogEntry",
                      "The [Add Log Entry] window is still open, please close that one first."}));
    EXPECT_EQ(reporter.reports[1].message,
              "Another Vardel(c) v5.00 window is still open, close that one first.");

    // Closing hands back the remembered row and resets it to -1, so a caller that needs the row
    // must take the returned value.
    EXPECT_EQ(state.noteClosed(), 4);
    EXPECT_FALSE(state.open);
    EXPECT_EQ(state.selectedRow, -1);
    state.noteOpened(""); // the about and print windows keep the last name
    EXPECT_EQ(state.refusal(RefusalWording::NamesOpenWindow),
              "The [Add Log Entry] window is still open, please close that one first.");
}

// The window grows by 100 in width and 80 in height. Growing flags add this to the size, following
// flags to the position, so the mixed case gives 540 + 80 = 620 and 200 + 100 = 300.
TEST(WindowLayout, AnchorsFollowTheResize) {
    const Size built{850, 620};
    const Size larger{950, 700};
    EXPECT_EQ(anchoredGeometry({5, 0, 840, 50}, Fixed, built, larger), (Rect{5, 0, 840, 50}));
    EXPECT_EQ(anchoredGeometry({10, 60, 830, 440}, WidthGrows | HeightGrows, built, larger),
              (Rect{10, 60, 930, 520}));
    EXPECT_EQ(anchoredGeometry({790, 520, 45, 45}, FollowsRight | FollowsBottom, built, larger),
              (Rect{890, 600, 45, 45}));
    EXPECT_EQ(anchoredGeometry({565, 540, 200, 25}, FollowsBottom | WidthGrows, built, larger),
              (Rect{565, 620, 300, 25}));
    // Widths 20, 790, 20, 120 after growing by 100 pixels.
    EXPECT_EQ(statusFieldRightEdges(950), (std::array<int, 4>{20, 810, 830, 950}));
}

// Fading in closes with 255 even when the step does not divide it: steps of 22 reach 242, and 264
// would be too large. Fading out stops at 255 - 31 * 8 = 7, since another step would fall below
// zero.
TEST(Fading, OpacitySequencesEndWhereTheWindowShouldBe) {
    const std::vector<int> in10 = fadeInOpacities(10);
    ASSERT_EQ(in10.size(), 27u); // 0, 10, ..., 250, then fully opaque
    EXPECT_EQ(in10[1], 10);
    EXPECT_EQ(in10[25], 250);
    EXPECT_EQ(in10.back(), 255);
    const std::vector<int> in22 = fadeInOpacities(22);
    EXPECT_EQ(in22[in22.size() - 2], 242);
    EXPECT_EQ(in22.back(), 255);
    const std::vector<int> out8 = fadeOutOpacities(8);
    ASSERT_EQ(out8.size(), 32u); // 255, 247, ..., 7
    EXPECT_EQ(out8.front(), 255);
    EXPECT_EQ(out8.back(), 7);
}
