#pragma once

#include <QWidget>

#include <array>

class QLabel;

namespace vardel {

// The four-field status line: an icon, the info or error text, an icon, the record counter.
// Its fields are laid out again from the window's width after every resize.
class StatusLineWidget final : public QWidget {
    Q_OBJECT
public:
    explicit StatusLineWidget(QWidget* parent = nullptr);

    void setFieldPixmap(int field, const QPixmap& pixmap);
    void setMessage(const QString& text);
    void setCount(const QString& text);
    QString message() const;
    QString count() const;
    int fieldWidth(int field) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QLabel*, 4> m_fields{};
};

} // namespace vardel
