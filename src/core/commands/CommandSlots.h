/*
 * Holds one fixed table that ties each menu command to its names, menu text, icon, default
 * shortcut and command numbers. A Slot value is both the command's identity and its row in
 * kCommandSlots, so the enum and the table must stay in the same order. The numbers for shortcuts
 * and the popup menu are worked out from the slot's position, while those of the menu bar are
 * written out in each row. Everything is constexpr, so the table needs no set-up before use.
 */
#pragma once

#include "core/base/ProgramName.h"

#include <array>
#include <string_view>

namespace vardel {

// The commands that the menu bar, the popup menu and the shortcut table share.
enum class Slot : int {
    // Values count up from 0 and feed both the table lookup and the command numbers. A slot put in
    // the middle would renumber the ones after it; one added at the end leaves the existing
    // numbers alone.
    BackupDatabase,
    OpenDatabase,
    ReopenDatabase,
    ExitVardel,
    AddEntry,
    AddManyEntries,
    CopyEntries,
    DeleteEntry,
    DuplicateEntry,
    EditEntry,
    ExportEntries,
    ImportEntries,
    ExportQslEntry,
    PrintEntries,
    TagEntries,
    ExpandColumns,
    FormFade,
    MessageSave,
    ScreenSnap,
    TitleTime,
    Tooltips,
    AboutVardel,
    HelpWanted,
    Shortcuts,
    // The last slot of the keyboard table, value 24. inKeyboardTable() compares against the count
    // of 25, so a slot's place before or after this line decides where its shortcut belongs.
    QuickInfo,
    // Commands added later: their shortcuts live in the preferences table, not the keyboard table.
    LogTimesInUtc,
    RadioWindow,
    ListenerWindow,
    AwardsWindow,
    StatisticsWindow,
    MapWindow,
    ImportConfirmations,
    ExportForLotw,
    CopyLog,
};

// Must equal the number of enumerators. With a count too high, the extra rows would silently be
// filled with zeros and empty texts; with one too low, the table does not compile.
inline constexpr int kSlotCount = 34;
// The first kKeyboardSlotCount slots keep their shortcuts in the keyboard table's columns.
inline constexpr int kKeyboardSlotCount = 25;
// Command numbers of the later slots, two each (shortcut, popup), after the escape commands.
inline constexpr int kFirstLaterSlotCommand = 268;

// The texts are views of string literals, so copying a CommandSlot is cheap and its texts stay
// valid for the whole run.
struct CommandSlot {
    Slot slot;
    // Filled in for the later slots as well, so test inKeyboardTable() before using it as a column
    // name.
    std::string_view keyboardColumn; // its column in the keyboard table
    // Not always the slot's own name: ReopenDatabase reports as "OpenDatabase", and OpenDatabase
    // as "OpenOtherDatabase".
    std::string_view operation;      // the module name the operation reports under
    std::string_view description;    // menu text before the tab
    // Cannot be derived from the slot, as the numbers have gaps: ExitVardel has 5 and AddEntry 7.
    int menuBarCommand;
    int image; // 16x16 menu icon in the image set; 0 for none
    int defaultShortcut;

    constexpr bool inKeyboardTable() const { return static_cast<int>(slot) < kKeyboardSlotCount; }
    // Keyboard slots get 209 to 233. Later slots take every second number from 268: RadioWindow,
    // slot 26, gets 268 + 2 * (26 - 25) = 270, and CopyLog, the last, gets 284.
    constexpr int shortcutCommand() const {
        return inKeyboardTable() ? 209 + static_cast<int>(slot)
                                 : kFirstLaterSlotCommand + 2 * (static_cast<int>(slot) - kKeyboardSlotCount);
    }
    // Keyboard slots get 236 to 260, a block of their own above the shortcut numbers. A later
    // slot's popup number directly follows its shortcut number, so RadioWindow has 271. The
    // shortcut block can grow by only two slots before it runs into 236.
    constexpr int popupCommand() const {
        return inKeyboardTable() ? 236 + static_cast<int>(slot) : shortcutCommand() + 1;
    }
};

// Row n must describe the slot with value n. The compiler does not check this, and a swapped pair
// would make commandSlot() return the wrong command's texts and numbers. The titles are joined
// into the descriptions at compile time, which works because VARDEL_TITLE is a macro for string
// literals.
inline constexpr std::array<CommandSlot, kSlotCount> kCommandSlots = {{
    {Slot::BackupDatabase, "backupdatabase", "BackupDatabase", "Backup the " VARDEL_TITLE " database.", 2, 1,
     262210},
    {Slot::OpenDatabase, "opendatabase", "OpenOtherDatabase",
     "Open someone else's " VARDEL_TITLE " database.", 3, 2, 262223},
    {Slot::ReopenDatabase, "reopendatabase", "OpenDatabase", "Re-open the default " VARDEL_TITLE " database.",
     4, 3, 262226},
    {Slot::ExitVardel, "exitvardel", "ExitVardel", "Exit " VARDEL_TITLE, 5, 4, 262232},
    {Slot::AddEntry, "addentry", "AddLogEntry", "Add a new " VARDEL_TITLE " log entry.", 7, 5, 131137},
    {Slot::AddManyEntries, "addmanyentries", "AddManyEntries", "Add multiple log entries to " VARDEL_TITLE, 8,
     6, 131149},
    {Slot::CopyEntries, "copyentries", "CopyLogEntry", "Copy log entries to the clipboard.", 9, 7, 131139},
    {Slot::DeleteEntry, "deleteentry", "DeleteLogEntry", "Delete current entry.", 10, 8, 131140},
    {Slot::DuplicateEntry, "duplicateentry", "DuplicateLogEntry", "Duplicate log entry", 11, 9, 262212},
    {Slot::EditEntry, "editentry", "EditLogEntry", "Edit current entry.", 12, 10, 131141},
    {Slot::ExportEntries, "exportentries", "ExportLogEntries", "Export " VARDEL_TITLE " log entries to disk.",
     13, 11, 131160},
    {Slot::ImportEntries, "importentries", "ImportLogEntries",
     "Import " VARDEL_TITLE " log entries from disk.", 14, 12, 131145},
    {Slot::ExportQslEntry, "exportqslentry", "ExportQslCard", "Export a " VARDEL_TITLE " XML QSL card.", 15,
     13, 131153},
    {Slot::PrintEntries, "printentries", "PrintEntries", "Print " VARDEL_TITLE " log entries.", 16, 14,
     131152},
    {Slot::TagEntries, "tagentries", "TagAllRows", "Tag all " VARDEL_TITLE " log entries.", 17, 15, 131156},
    {Slot::ExpandColumns, "expandcolumns", "ExpandAllColumns", "Expand all columns to full size.", 19, 16,
     113},
    {Slot::FormFade, "formfade", "ToggleFading", "Form fading on or off.", 21, 0, 114},
    {Slot::MessageSave, "messagesave", "ToggleMessageSave", "Save entry messages on or off.", 22, 0, 115},
    {Slot::ScreenSnap, "screensnap", "ToggleScreenSnap", "Snap to screen on or off.", 23, 0, 116},
    {Slot::TitleTime, "titletime", "ToggleTimeUpdate", "Titlebar clock on or off.", 24, 0, 117},
    {Slot::Tooltips, "tooltips", "ToggleToolTip", "Tooltips on or off.", 25, 0, 118},
    {Slot::AboutVardel, "aboutvardel", "AboutVardel", "About " VARDEL_TITLE, 27, 17, 262209},
    {Slot::HelpWanted, "helpwanted", "ShowHelpPage", "Show " VARDEL_TITLE " help.", 28, 18, 112},
    {Slot::Shortcuts, "shortcuts", "ShortCuts", "Change " VARDEL_TITLE " keyboard shortcuts.", 29, 19,
     262219},
    {Slot::QuickInfo, "quickinfo", "ShowQuickInfo", "Quick " VARDEL_TITLE " log record info.", 30, 20,
     262225},
    {Slot::LogTimesInUtc, "logtimesinutc", "ToggleUtcTimes", "Log times in UTC on or off.", 31, 0, 131157},
    {Slot::RadioWindow, "radiowindow", "ShowRadioWindow", "Radio: read frequency and mode...", 32, 0, 131154},
    {Slot::ListenerWindow, "listenerwindow", "ShowListenerWindow", "FT8 programs: log their contacts...", 33,
     0, 131148},
    {Slot::AwardsWindow, "awardswindow", "ShowAwards", "Awards: entities, zones, states, prefixes, grids...",
     34, 0, 131159},
    {Slot::StatisticsWindow, "statisticswindow", "ShowStatistics", "Statistics of the log...", 35, 0, 131143},
    {Slot::MapWindow, "mapwindow", "ShowWorldMap", "World map of the entities worked...", 36, 0, 131146},
    {Slot::ImportConfirmations, "importconfirmations", "ImportConfirmations",
     "Import LoTW/eQSL confirmations...", 37, 0, 131147},
    {Slot::ExportForLotw, "exportforlotw", "ExportForLotw", "Export for LoTW...", 38, 0, 131151},
    {Slot::CopyLog, "copylog", "CopyLog", "Copy this log to a log file or a server log...", 39, 1, 131161},
}};

// Indexes without a range check, so a Slot made by casting an integer must be known to lie between
// 0 and kSlotCount - 1. The reference is to the table itself and stays valid for the whole run.
inline constexpr const CommandSlot& commandSlot(Slot slot) {
    return kCommandSlots[static_cast<int>(slot)];
}

} // namespace vardel
