#pragma once

#include "core/prefs/StartQuestions.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vardel {

// The one small window of questions a logger must have answered: the operator's callsign and
// locator, UTC or local times, and whether a new contact carries its time and date. It only
// collects the answers; storing them is the core's.
class StartQuestionsWindow final : public QDialog {
    Q_OBJECT
public:
    StartQuestionsWindow(QWidget* parent, const StartAnswers& proposed);

    StartAnswers answers() const;

    QLineEdit* callsignField() const { return m_callsign; }
    QLineEdit* locatorField() const { return m_locator; }
    QRadioButton* utcChoice() const { return m_utc; }
    QRadioButton* localChoice() const { return m_local; }
    QCheckBox* timeAndDateBox() const { return m_timeAndDate; }

private:
    QLineEdit* m_callsign;
    QLineEdit* m_locator;
    QRadioButton* m_utc;
    QRadioButton* m_local;
    QCheckBox* m_timeAndDate;
};

} // namespace vardel
