/*
 * Builds the menu bar and the popup menu from two constant layouts. Both builders make their items
 * through addItem, which ties an action to the dispatcher by command number, and both file the
 * finished action under its slot. Those two arrays are how later calls find an item again to
 * change its text or check mark; a slot that a menu does not contain stays null in that menu's
 * array.
 */
#include "gui/commands/ProgramMenus.h"

#include "core/commands/MenuLayout.h"
#include "core/prefs/ProgramOptions.h"
#include "gui/shell/QtText.h"
#include "gui/store/ImageSet.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <new>

namespace vardel {

namespace {

QString itemText(Slot slot, const ShortcutTable& shortcuts) {
    return QString::fromStdString(MenuItemText(slot, shortcuts[static_cast<std::size_t>(slot)]));
}

// toggle->value is a pointer to a member of ProgramOptions, so one lookup serves the different
// options. A slot without a toggle counts as not set.
bool optionIsSet(Slot slot, const ProgramOptions& options) {
    // The options of the preferences table are checked once the menus are built.
    const OptionToggle* toggle = findOptionToggle(slot);
    return toggle != nullptr && options.*toggle->value != 0;
}

} // namespace

ProgramMenus::ProgramMenus(QMainWindow* window, const ImageSet& images, Dispatch dispatch, QObject* parent)
    : QObject(parent), m_window(window), m_images(images), m_dispatch(std::move(dispatch)) {
}

// The menu owns the returned action. Image number 0 means that the command has no icon.
QAction* ProgramMenus::addItem(QMenu* menu, Slot slot, int command, const QString& text, bool withImage) {
    QAction* action = menu->addAction(text);
    const int image = commandSlot(slot).image;
    if (withImage && image != 0) {
        action->setIcon(m_images.icon(image));
    }
    // The signal is triggered and not toggled: setChecked does not emit triggered, so setting a
    // check mark from code sends no command.
    connect(action, &QAction::triggered, this, [this, command] { m_dispatch(command); });
    return action;
}

void ProgramMenus::buildMenuBar(const ShortcutTable& shortcuts, const ProgramOptions& options) {
    QMenuBar* bar = m_window->menuBar();
    for (const MenuTitle& title : kMenuBar) {
        QMenu* menu = bar->addMenu(toQString(title.title));
        for (const MenuEntry& entry : title.entries) {
            if (entry.separator) {
                menu->addSeparator();
                continue;
            }
            const CommandSlot& slot = commandSlot(entry.slot);
            QAction* action = nullptr;
            if (isOptionSlot(entry.slot)) {
                // The options show their description only, with a check mark.
                const QString text = optionShowsShortcut(entry.slot) ? itemText(entry.slot, shortcuts)
                                                                     : toQString(slot.description);
                // An option item gets no icon, here as in the popup menu.
                action = addItem(menu, entry.slot, slot.menuBarCommand, text, false);
                action->setCheckable(true);
                action->setChecked(optionIsSet(entry.slot, options));
            } else {
                action =
                    addItem(menu, entry.slot, slot.menuBarCommand, itemText(entry.slot, shortcuts), true);
            }
            // The array keeps one action per slot; if a layout named a slot twice, only the later
            // item would be found again.
            m_menuBarItems[static_cast<std::size_t>(entry.slot)] = action;
        }
    }
}

bool ProgramMenus::buildPopupMenu(const ShortcutTable& shortcuts, const ProgramOptions& options) {
    try {
        m_popup = new QMenu(m_window);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_popup->setAccessibleName(QStringLiteral("Contact list commands"));
    for (const MenuEntry& entry : kPopupMenu) {
        if (entry.separator) {
            m_popup->addSeparator();
            continue;
        }
        const bool option = isOptionSlot(entry.slot);
        // The command comes from popupCommand() and not from menuBarCommand, so the same slot can
        // send a different number from each menu.
        QAction* action = addItem(m_popup, entry.slot, commandSlot(entry.slot).popupCommand(),
                                  itemText(entry.slot, shortcuts), !option);
        if (option) {
            action->setCheckable(true);
            action->setChecked(optionIsSet(entry.slot, options));
        }
        m_popupItems[static_cast<std::size_t>(entry.slot)] = action;
    }
    return true;
}

// Popup items, options included, were all built with itemText, so the same text rule fits each of
// them here. In the menu bar some options show their description alone.
void ProgramMenus::refreshPopupShortcutTexts(const ShortcutTable& shortcuts) {
    for (const CommandSlot& slot : kCommandSlots) {
        if (QAction* action = popupItem(slot.slot)) {
            action->setText(itemText(slot.slot, shortcuts));
        }
    }
}

// An option can stand in both menus, and both marks must agree; a null entry means that the menu
// has no such item.
void ProgramMenus::setOptionChecked(Slot slot, bool checked) {
    for (QAction* action : {menuBarItem(slot), popupItem(slot)}) {
        if (action != nullptr) {
            action->setChecked(checked);
        }
    }
}

void ProgramMenus::showPopup(const QPoint& globalPosition) {
    if (m_popup) {
        // popup() returns at once, without waiting for a choice; the choice arrives later through
        // the dispatcher.
        m_popup->popup(globalPosition);
    }
}

} // namespace vardel
