#pragma once

#include <QLineEdit>

#include <cstdint>

namespace vardel {

// A field that takes the next key combination pressed in it as its shortcut code and shows
// it as text. Tab and Shift + Tab still move on; modifiers alone and keys the codes cannot
// name leave the field as it is.
class ShortcutCaptureField final : public QLineEdit {
    Q_OBJECT
public:
    explicit ShortcutCaptureField(QWidget* parent = nullptr);

    std::int32_t code() const { return m_code; }
    void setCode(std::int32_t code);

signals:
    // A key combination was pressed in the field.
    void codeEdited(std::int32_t code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    std::int32_t m_code = 0;
};

} // namespace vardel
