#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "core/commands/ShortcutTable.h"
#include "gui/commands/ShortcutEditor.h"

namespace vardel {

class ChildWindowHost;
class Logbook;
class ImageSet;
class Prompts;
class Reporter;
class ShortcutRouter;
struct ChildWindowState;

// The 25 changeable shortcuts: loaded from the keyboard row and registered on the main window,
// and changed in the shortcut editor.
class ShortcutKeys final : public QObject {
    Q_OBJECT
public:
    struct Context {
        Logbook& logbook;
        Reporter& reporter;
        Prompts& prompts;
        ShortcutRouter& router;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        const ImageSet& images;
        QWidget* mainWindow;
        std::function<void()> showHelp;
        // Runs after the shortcuts were saved and registered again.
        std::function<void()> afterSave;
    };

    explicit ShortcutKeys(Context context, QObject* parent = nullptr);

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

    Context m_context;
    ShortcutTable m_table{};
    QPointer<ShortcutEditor> m_editor;
};

} // namespace vardel
