/*
 * Keeps the shortcut table in step between the logbook, the key router and the editor. load fills
 * m_table from the logbook and registers it; openEditor hands a copy to the editor, whose edits
 * come back one by one to checkDuplicate and as a whole to save. The running shortcuts change only
 * when save has stored the codes and calls load again.
 */
#include "gui/commands/ShortcutKeys.h"
#include "core/base/ProgramName.h"

#include "core//base/Reporter.h"
#include "core/commands/MenuCommand.h"
#include "core/commands/ShortcutCode.h"
#include "core/commands/ShortcutEditorLayout.h"
#include "core/logbook/Logbook.h"
#include "gui/commands/ShortcutCaptureField.h"
#include "gui/commands/ShortcutEditor.h"
#include "gui/commands/ShortcutRouter.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"

#include <QToolButton>

namespace vardel {

ShortcutKeys::ShortcutKeys(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void ShortcutKeys::load() {
    QWidget* window = m_context.mainWindow;
    ShortcutRouter& router = m_context.router;
    // The router lets the first registration of a code win, so old entries left in place would
    // keep their commands.
    router.removeShortcuts(window);
    m_context.logbook.readShortcutKeys(m_table);
    for (const CommandSlot& slot : kCommandSlots) {
        router.registerShortcut(window, m_table[static_cast<std::size_t>(slot.slot)], slot.shortcutCommand());
    }
    // Registered last, so a command slot that has the Enter code takes precedence over this one.
    router.registerShortcut(window, ShortcutCode::kEnter, kEnterKeyCommand);
}

void ShortcutKeys::openEditor() {
    if (!m_context.childWindows.mayOpen(m_context.reporter, "ShortCuts", RefusalWording::Generic)) {
        return;
    }
    auto* editor = new ShortcutEditor(m_context.mainWindow, m_context.images);
    // A QPointer turns null when the editor is deleted, which is what checkDuplicate and save test
    // for.
    m_editor = editor;
    m_context.host.adopt(editor, "Edit key list");
    editor->setWindowTitle(toQString(kShortcutEditorTitle));
    editor->setCodes(m_table);

    connect(editor, &ShortcutEditor::fieldEdited, this, &ShortcutKeys::checkDuplicate);
    connect(editor, &ShortcutEditor::saveClicked, this, &ShortcutKeys::save);
    connect(editor, &ShortcutEditor::helpClicked, this, [this] { m_context.showHelp(); });
    connect(editor, &ShortcutEditor::closeClicked, this, [this, editor] { m_context.host.close(editor, 8); });

    m_context.host.show(editor, 10);
    // With the focus on Close, a key pressed right after opening does not land in a capture field.
    editor->closeButton()->setFocus();
    m_context.reporter.info("ShortCuts", "Now editing the " VARDEL_TITLE " keyboard shortcuts list.");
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
    // setCode emits no signal, so putting the old code back does not lead into this method again.
    field->setCode(m_table[static_cast<std::size_t>(slot)]);
    const std::string_view title = kDuplicateShortcutTitle;
    m_context.prompts.message(m_editor, toQString(title),
                              QString::fromStdString(DuplicateShortcutText(ShortcutLabel(*owner))),
                              Prompts::Icon::Warning);
}

void ShortcutKeys::save() {
    if (!m_editor) {
        return;
    }
    // Kept even when the write fails, so the next opening shows the edited codes.
    m_table = m_editor->codes();
    if (m_context.logbook.saveShortcutKeys(m_table)) {
        // The router must be reloaded before afterSave runs, as that callback counts on the new
        // registrations. After a failed write the router keeps the codes it had.
        load();
        m_context.afterSave();
        m_context.reporter.info("SaveKeysList", kKeysListSaved);
    }
    m_context.host.close(m_editor, 8);
}

} // namespace vardel
