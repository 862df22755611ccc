#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/ProgramName.h"
#include "core/commands/CommandSlots.h"

namespace vardel {

// One line of a menu: a command slot or a separator.
struct MenuEntry {
    bool separator;
    Slot slot;
};
inline constexpr MenuEntry item(Slot slot) {
    return {false, slot};
}
inline constexpr MenuEntry kSeparator{true, Slot::BackupDatabase};

struct MenuTitle {
    std::string_view title;
    std::span<const MenuEntry> entries;
};

namespace menu_entries {
inline constexpr MenuEntry kFiles[] = {item(Slot::BackupDatabase),
                                       item(Slot::OpenDatabase),
                                       item(Slot::ReopenDatabase),
                                       item(Slot::CopyLog),
                                       kSeparator,
                                       item(Slot::ExitVardel)};
// "Tag all" stands above "Print".
inline constexpr MenuEntry kData[] = {item(Slot::AddEntry),
                                      item(Slot::AddManyEntries),
                                      item(Slot::CopyEntries),
                                      item(Slot::DeleteEntry),
                                      item(Slot::DuplicateEntry),
                                      item(Slot::EditEntry),
                                      kSeparator,
                                      item(Slot::ExportEntries),
                                      item(Slot::ImportEntries),
                                      item(Slot::ExportQslEntry),
                                      item(Slot::ImportConfirmations),
                                      item(Slot::ExportForLotw),
                                      kSeparator,
                                      item(Slot::TagEntries),
                                      item(Slot::PrintEntries)};
inline constexpr MenuEntry kUtilities[] = {item(Slot::ExpandColumns), kSeparator, item(Slot::AwardsWindow),
                                           item(Slot::StatisticsWindow), item(Slot::MapWindow)};
inline constexpr MenuEntry kOptions[] = {item(Slot::FormFade),
                                         item(Slot::MessageSave),
                                         item(Slot::ScreenSnap),
                                         item(Slot::TitleTime),
                                         item(Slot::Tooltips),
                                         item(Slot::LogTimesInUtc),
                                         kSeparator,
                                         item(Slot::RadioWindow),
                                         item(Slot::ListenerWindow)};
inline constexpr MenuEntry kHelp[] = {item(Slot::AboutVardel), item(Slot::HelpWanted), item(Slot::Shortcuts)};
inline constexpr MenuEntry kQuickInfo[] = {item(Slot::QuickInfo)};
} // namespace menu_entries

inline constexpr std::array<MenuTitle, 6> kMenuBar = {{
    {"Files", menu_entries::kFiles},
    {"Data", menu_entries::kData},
    {"Utilities", menu_entries::kUtilities},
    {"Options", menu_entries::kOptions},
    {"Help", menu_entries::kHelp},
    {"QuickInfo", menu_entries::kQuickInfo},
}};

// The popup lists the menu bar's menus one after another, a separator between two menus.
inline constexpr auto kPopupEntries = [] {
    constexpr std::size_t count = [] {
        std::size_t entries = kMenuBar.size() - 1;
        for (const MenuTitle& menu : kMenuBar) {
            entries += menu.entries.size();
        }
        return entries;
    }();
    std::array<MenuEntry, count> popup{};
    std::size_t at = 0;
    for (const MenuTitle& menu : kMenuBar) {
        if (at != 0) {
            popup[at++] = kSeparator;
        }
        for (const MenuEntry& entry : menu.entries) {
            popup[at++] = entry;
        }
    }
    return popup;
}();
inline constexpr std::span<const MenuEntry> kPopupMenu = kPopupEntries;

// The option commands, whose menu-bar items carry check marks and no shortcut text.
constexpr bool isOptionSlot(Slot slot) {
    return (slot >= Slot::FormFade && slot <= Slot::Tooltips) || slot == Slot::LogTimesInUtc;
}

// The five original options show only their description in the menu bar, as they always have; the
// UTC option added since shows its shortcut there too, since no older list tells the user its key.
constexpr bool optionShowsShortcut(Slot slot) {
    return slot == Slot::LogTimesInUtc;
}

// The description, a tab and the shortcut's text, which menus show right-aligned.
std::string MenuItemText(Slot slot, std::int32_t shortcut);

inline constexpr std::string_view kPopupMenuErrorTitle = "Popup Menu Error";
inline constexpr std::string_view kPopupMenuErrorText = "Could not set " VARDEL_TITLE " popup menu.";

} // namespace vardel
