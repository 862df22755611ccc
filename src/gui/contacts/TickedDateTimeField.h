#pragma once

#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

namespace vardel {

// A time or date field with a tick box in front: while the box is clear the field holds no value
// and shows its last value greyed.
class TickedDateTimeField final : public QWidget {
    Q_OBJECT
public:
    TickedDateTimeField(const QString& displayFormat, QWidget* parent = nullptr);

    QCheckBox* tickBox() const { return m_tick; }
    QDateTimeEdit* edit() const { return m_edit; }

    bool isTicked() const;
    void setTicked(bool ticked);
    // The shown text; empty while the tick box is clear.
    QString text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCheckBox* m_tick;
    QDateTimeEdit* m_edit;
};

} // namespace vardel
