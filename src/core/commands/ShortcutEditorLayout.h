#pragma once

#include <array>
#include <string_view>

#include "core/base/ProgramName.h"
#include "core/commands/CommandSlots.h"
#include "core/shell/WindowLayout.h"

namespace vardel {

// The shortcut editor: one labelled capture field per command, in frames, and three buttons.
inline constexpr Size kShortcutEditorSize{667, 681};
inline constexpr Size kShortcutLabelSize{140, 20};
inline constexpr Size kShortcutFieldSize{165, 25};
inline constexpr std::string_view kShortcutEditorTitle =
    "Edit " VARDEL_TITLE " keyboard shortcut key definitions.";

// The frames that group the fields, in the order they are made; each field row names its frame.
inline constexpr std::array<Rect, 7> kShortcutEditorFrames = {{
    {5, 5, 325, 138},
    {5, 140, 325, 200},
    {5, 340, 325, 230},
    {335, 5, 325, 170},
    {335, 175, 325, 170},
    {335, 345, 325, 140},
    {335, 485, 325, 88},
}};

// Each capture field sits this far right of its label's corner and this far above it.
inline constexpr int kShortcutFieldOffsetX = 140;
inline constexpr int kShortcutFieldOffsetY = -5;

struct ShortcutEditorRow {
    Slot slot;
    std::string_view label;
    int frame;
    int labelX, labelY;
    int fieldX, fieldY;

    constexpr ShortcutEditorRow(Slot slot, std::string_view label, int frame, int labelX, int labelY)
        : slot(slot), label(label), frame(frame), labelX(labelX), labelY(labelY),
          fieldX(labelX + kShortcutFieldOffsetX), fieldY(labelY + kShortcutFieldOffsetY) {}
};

// In the order the rows are made, which is also the order Tab walks through them. "Message on
// save" is made with the first right-hand group but sits in the second by its place.
inline constexpr std::array<ShortcutEditorRow, kSlotCount> kShortcutEditorRows = {{
    {Slot::BackupDatabase, "Backup database", 0, 15, 25},
    {Slot::OpenDatabase, "Open database", 0, 15, 55},
    {Slot::ReopenDatabase, "Re-open default", 0, 15, 85},
    {Slot::ExitVardel, "Exit " VARDEL_NAME, 0, 15, 115},
    {Slot::AddEntry, "Add log entry", 1, 15, 160},
    {Slot::AddManyEntries, "Add many entries", 1, 15, 190},
    {Slot::CopyEntries, "Copy log entry", 1, 15, 220},
    {Slot::DeleteEntry, "Delete log entry", 1, 15, 250},
    {Slot::DuplicateEntry, "Duplicate log entry", 1, 15, 280},
    {Slot::EditEntry, "Edit log entry", 1, 15, 310},
    {Slot::PrintEntries, "Print log entries", 2, 15, 360},
    {Slot::TagEntries, "Tag log entries", 2, 15, 390},
    {Slot::ExpandColumns, "Expand columns", 2, 15, 420},
    {Slot::ExportEntries, "Export log entries", 3, 345, 25},
    {Slot::ImportEntries, "Import log entries", 3, 345, 55},
    {Slot::ExportQslEntry, "Export QSL entry", 3, 345, 85},
    {Slot::ImportConfirmations, "Import confirmations", 3, 345, 115},
    {Slot::ExportForLotw, "Export for LoTW", 3, 345, 145},
    {Slot::MessageSave, "Message on save", 3, 345, 315},
    {Slot::Tooltips, "Tool tips", 4, 345, 195},
    {Slot::FormFade, "Form fade", 4, 345, 225},
    {Slot::ScreenSnap, "Screen snap", 4, 345, 255},
    {Slot::TitleTime, "Title time", 4, 345, 285},
    {Slot::AboutVardel, "About " VARDEL_NAME, 5, 345, 365},
    {Slot::Shortcuts, "Shortcut keys", 5, 345, 395},
    {Slot::HelpWanted, "Help wanted", 5, 345, 425},
    {Slot::QuickInfo, "Quick information", 5, 345, 455},
    {Slot::LogTimesInUtc, "Log times in UTC", 6, 345, 492},
    {Slot::RadioWindow, "Radio window", 6, 345, 522},
    {Slot::ListenerWindow, "FT8 programs", 6, 345, 552},
    {Slot::AwardsWindow, "Awards window", 2, 15, 450},
    {Slot::StatisticsWindow, "Statistics window", 2, 15, 480},
    {Slot::MapWindow, "World map", 2, 15, 510},
    {Slot::CopyLog, "Copy log", 2, 15, 540},
}};

// The row bar along the bottom: a frame around each button and one around an empty label.
struct ShortcutEditorButton {
    Rect frame;
    Rect button;
    int image;
};
inline constexpr ShortcutEditorButton kShortcutSaveButton{{5, 605, 60, 68}, {15, 622, 40, 40}, 47};
inline constexpr ShortcutEditorButton kShortcutHelpButton{{70, 605, 60, 68}, {80, 622, 40, 40}, 48};
inline constexpr Rect kShortcutNoteFrame{135, 605, 460, 68};
inline constexpr Rect kShortcutNoteLabel{145, 640, 440, 20};
inline constexpr ShortcutEditorButton kShortcutCloseButton{{600, 605, 60, 68}, {609, 622, 40, 40}, 49};

constexpr std::string_view ShortcutLabel(Slot slot) {
    for (const ShortcutEditorRow& row : kShortcutEditorRows) {
        if (row.slot == slot) {
            return row.label;
        }
    }
    return {};
}

} // namespace vardel
