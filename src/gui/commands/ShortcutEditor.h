#pragma once

#include <array>

#include "core/commands/ShortcutTable.h"
#include "gui/shell/ChildWindow.h"

class QToolButton;

namespace vardel {

class ImageSet;
class ShortcutCaptureField;

// The keyboard shortcut editor: one labelled capture field per command and the save, help and
// close buttons. It only builds and shows; every action goes out as a signal.
class ShortcutEditor final : public ChildWindow {
    Q_OBJECT
public:
    ShortcutEditor(QWidget* mainWindow, const ImageSet& images);

    ShortcutCaptureField* field(Slot slot) const { return m_fields[static_cast<std::size_t>(slot)]; }
    void setCodes(const ShortcutTable& codes);
    ShortcutTable codes() const;

    QToolButton* saveButton() const { return m_save; }
    QToolButton* helpButton() const { return m_help; }
    QToolButton* closeButton() const { return m_close; }

signals:
    // A combination was pressed in the field of this command.
    void fieldEdited(vardel::Slot slot);
    void saveClicked();
    void helpClicked();
    void closeClicked();

private:
    std::array<ShortcutCaptureField*, kSlotCount> m_fields{};
    QToolButton* m_save = nullptr;
    QToolButton* m_help = nullptr;
    QToolButton* m_close = nullptr;
};

} // namespace vardel
