#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "core/commands/ShortcutTable.h"
#include "gui/commands/ShortcutEditor.h"

namespace vardel {

class VardelApp;

// The 25 changeable shortcuts: loaded from the keyboard row and registered on the main window,
// and changed in the shortcut editor.
class ShortcutKeys final : public QObject {
    Q_OBJECT
public:
    using AfterSave = std::function<void()>;

    ShortcutKeys(VardelApp& app, AfterSave afterSave, QObject* parent = nullptr);

    const ShortcutTable& table() const { return m_table; }

    // LoadShortcuts: reads the table and registers it on the main window, with Enter.
    void load();
    // ShortCuts: opens the editor, unless another child window is open.
    void openEditor();
    ShortcutEditor* editor() const { return m_editor; }

private:
    // CheckDuplicateShortcut: a code another command already has is refused and put back.
    void checkDuplicate(Slot slot);
    // SaveKeysList: stores the editor's codes, loads them again and closes the editor.
    void save();

    VardelApp& m_app;
    AfterSave m_afterSave;
    ShortcutTable m_table{};
    QPointer<ShortcutEditor> m_editor;
};

} // namespace vardel
