/*
 * Lays out the shortcut editor at fixed positions from constant tables and files each capture
 * field under its slot. A whole ShortcutTable goes in through setCodes and comes out through
 * codes, with the fields holding the edited state in between. Both walk kCommandSlots and use the
 * field without a null check, so each command there needs a row in kShortcutEditorRows.
 */
#include "gui/commands/ShortcutEditor.h"

#include "core/commands/ShortcutEditorLayout.h"
#include "gui/commands/ShortcutCaptureField.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QLabel>
#include <QToolButton>

namespace vardel {

namespace {

QToolButton* imageButton(QWidget* parent, const ShortcutEditorButton& layout, const ImageSet& images,
                         const char* name, const QString& caption) {
    QToolButton* button = addFramedButton(parent, toQRect(layout.frame), name, caption,
                                          images.icon(layout.image), toQRect(layout.button));
    // StrongFocus lets the button take the focus by a click as well as by Tab.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

ShortcutEditor::ShortcutEditor(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::ShortcutEditor, mainWindow,
                  QSize(kShortcutEditorSize.width, kShortcutEditorSize.height)) {
    const QFont font = arial(11);
    // Index of the last frame made. A row of frame 0 makes frame 0, further rows of frame 0 make
    // none, and a following row of frame 2 makes frames 1 and 2. Newer sibling widgets lie on top,
    // so a frame has to exist before the label and field inside it; the rows must therefore come
    // in ascending frame order.
    int frameMade = -1;
    for (const ShortcutEditorRow& row : kShortcutEditorRows) {
        // Each frame is made just before the first row that belongs to it.
        while (frameMade < row.frame) {
            addFrame(this, toQRect(kShortcutEditorFrames[static_cast<std::size_t>(++frameMade)]));
        }
        auto* label = new QLabel(toQString(row.label), this);
        label->setGeometry(row.labelX, row.labelY, kShortcutLabelSize.width, kShortcutLabelSize.height);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font);

        auto* field = new ShortcutCaptureField(this);
        field->setGeometry(row.fieldX, row.fieldY, kShortcutFieldSize.width, kShortcutFieldSize.height);
        field->setFont(font);
        field->setObjectName(toQString(commandSlot(row.slot).keyboardColumn));
        field->setAccessibleName(toQString(row.label));
        label->setBuddy(field);
        // The signal's code is dropped: a receiver gets the slot and reads the code from
        // field(slot).
        connect(field, &ShortcutCaptureField::codeEdited, this,
                [this, slot = row.slot] { emit fieldEdited(slot); });
        m_fields[static_cast<std::size_t>(row.slot)] = field;
    }
    // Makes the frames after the last row's own, which hold no row. With four frames and a last
    // row in frame 2, this adds frame 3.
    while (frameMade + 1 < static_cast<int>(kShortcutEditorFrames.size())) {
        addFrame(this, toQRect(kShortcutEditorFrames[static_cast<std::size_t>(++frameMade)]));
    }

    m_save = imageButton(this, kShortcutSaveButton, images, "ShortcutSaveButton", QStringLiteral("Save"));
    m_help = imageButton(this, kShortcutHelpButton, images, "ShortcutHelpButton", QStringLiteral("Help"));
    addFrame(this, toQRect(kShortcutNoteFrame));
    auto* note = new QLabel(this);
    note->setGeometry(toQRect(kShortcutNoteLabel));
    note->setFont(arial(10));
    m_close = imageButton(this, kShortcutCloseButton, images, "ShortcutCloseButton", QStringLiteral("Close"));

    connect(m_save, &QToolButton::clicked, this, &ShortcutEditor::saveClicked);
    connect(m_help, &QToolButton::clicked, this, &ShortcutEditor::helpClicked);
    connect(m_close, &QToolButton::clicked, this, &ShortcutEditor::closeClicked);
}

// ShortcutCaptureField::setCode emits nothing, so filling the editor does not raise fieldEdited.
void ShortcutEditor::setCodes(const ShortcutTable& codes) {
    for (const CommandSlot& slot : kCommandSlots) {
        field(slot.slot)->setCode(codes[static_cast<std::size_t>(slot.slot)]);
    }
}

ShortcutTable ShortcutEditor::codes() const {
    ShortcutTable codes{};
    for (const CommandSlot& slot : kCommandSlots) {
        codes[static_cast<std::size_t>(slot.slot)] = field(slot.slot)->code();
    }
    return codes;
}

} // namespace vardel
