#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

#include "core/commands/ShortcutTable.h"

class QAction;
class QMainWindow;

class QPoint;

namespace vardel {

class ImageSet;
struct ProgramOptions;

// The menu bar and the contact list's popup menu. Every item sends its command number to the
// dispatcher; the option items carry check marks that follow the options.
class ProgramMenus final : public QObject {
    Q_OBJECT
public:
    using Dispatch = std::function<void(int command)>;

    ProgramMenus(QMainWindow* window, const ImageSet& images, Dispatch dispatch, QObject* parent = nullptr);

    // BuildMenuBar: the item texts keep the shortcuts of this moment until the next start.
    void buildMenuBar(const ShortcutTable& shortcuts, const ProgramOptions& options);
    // BuildPopupMenu; false when the menu could not be made.
    bool buildPopupMenu(const ShortcutTable& shortcuts, const ProgramOptions& options);
    // RefreshPopupShortcutTexts: the popup items show the shortcuts as they are now.
    void refreshPopupShortcutTexts(const ShortcutTable& shortcuts);
    // Sets the check mark of the option's menu-bar item and popup item.
    void setOptionChecked(Slot slot, bool checked);
    void showPopup(const QPoint& globalPosition);

    QMenu* popupMenu() const { return m_popup; }
    QAction* menuBarItem(Slot slot) const { return m_menuBarItems[static_cast<std::size_t>(slot)]; }
    QAction* popupItem(Slot slot) const { return m_popupItems[static_cast<std::size_t>(slot)]; }

private:
    QAction* addItem(QMenu* menu, Slot slot, int command, const QString& text, bool withImage);

    QMainWindow* m_window;
    const ImageSet& m_images;
    Dispatch m_dispatch;
    QPointer<QMenu> m_popup;
    std::array<QAction*, kSlotCount> m_menuBarItems{};
    std::array<QAction*, kSlotCount> m_popupItems{};
};

} // namespace vardel
