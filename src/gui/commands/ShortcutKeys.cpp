#include "gui/commands/ShortcutKeys.h"

#include "core/commands/ShortcutCode.h"
#include "core/commands/ShortcutEditorLayout.h"
#include "core/shell/MenuCommand.h"
#include "gui/commands/ShortcutCaptureField.h"
#include "gui/commands/ShortcutEditor.h"
#include "gui/commands/ShortcutRouter.h"
#include "gui/help/HelpOperations.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/shell/VardelApp.h"

#include <QToolButton>

namespace vardel {

ShortcutKeys::ShortcutKeys(VardelApp& app, AfterSave afterSave, QObject* parent)
    : QObject(parent), m_app(app), m_afterSave(std::move(afterSave)) {
}

void ShortcutKeys::load() {
    QWidget* window = &m_app.mainWindow();
    ShortcutRouter& router = m_app.shortcuts();
    router.removeShortcuts(window);
    LoadShortcutTable(m_app.database(), m_table);
    for (const CommandSlot& slot : kCommandSlots) {
        router.registerShortcut(window, m_table[static_cast<std::size_t>(slot.slot)], slot.shortcutCommand());
    }
    router.registerShortcut(window, ShortcutCode::kEnter, kEnterKeyCommand);
}

void ShortcutKeys::openEditor() {
    if (!m_app.childWindows().mayOpen(m_app.reporter(), "ShortCuts", RefusalWording::Generic)) {
        return;
    }
    auto* editor = new ShortcutEditor(&m_app.mainWindow(), m_app.images());
    m_editor = editor;
    m_app.childWindowHost().adopt(editor, "Edit key list");
    editor->setWindowTitle(toQString(kShortcutEditorTitle));
    editor->setCodes(m_table);

    connect(editor, &ShortcutEditor::fieldEdited, this, &ShortcutKeys::checkDuplicate);
    connect(editor, &ShortcutEditor::saveClicked, this, &ShortcutKeys::save);
    connect(editor, &ShortcutEditor::helpClicked, this,
            [this] { m_app.help().showHelpPage(HelpTopic::Shortcuts); });
    connect(editor, &ShortcutEditor::closeClicked, this,
            [this, editor] { m_app.childWindowHost().close(editor, 8); });

    m_app.childWindowHost().show(editor, 10);
    editor->closeButton()->setFocus();
    m_app.reporter().info("ShortCuts", "Now editing the Vardel(c) v5.00 keyboard shortcuts list.");
}

void ShortcutKeys::checkDuplicate(Slot slot) {
    if (!m_editor) {
        return;
    }
    ShortcutCaptureField* field = m_editor->field(slot);
    const std::optional<Slot> owner = FindShortcutOwner(m_table, field->code());
    if (!owner) {
        return;
    }
    field->setCode(m_table[static_cast<std::size_t>(slot)]);
    const std::string_view title = kDuplicateShortcutTitle;
    m_app.prompts().message(m_editor, toQString(title),
                            QString::fromStdString(DuplicateShortcutText(ShortcutLabel(*owner))),
                            Prompts::Icon::Warning);
}

void ShortcutKeys::save() {
    if (!m_editor) {
        return;
    }
    // Kept even when the write fails, so the next opening shows the edited codes.
    m_table = m_editor->codes();
    if (SaveKeysList(m_app.database(), m_table, m_app.reporter())) {
        load();
        m_afterSave();
        m_app.reporter().info("SaveKeysList", kKeysListSaved);
    }
    m_app.childWindowHost().close(m_editor, 8);
}

} // namespace vardel
