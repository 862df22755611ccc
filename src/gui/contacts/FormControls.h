#pragma once

#include <QString>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace vardel::form {

// The contact form's controls: placed at fixed coordinates, labels centred in their box, texts in
// Arial 10.

template <typename Widget> Widget* place(Widget* widget, int x, int y, int width, int height) {
    widget->setGeometry(x, y, width, height);
    return widget;
}

// Names a control for tooltips and help (objectName) and for screen readers (accessible name).
template <typename Widget>
Widget* named(Widget* widget, const char* objectName, const QString& accessibleName) {
    widget->setObjectName(QString::fromLatin1(objectName));
    widget->setAccessibleName(accessibleName);
    return widget;
}

QLabel* label(QWidget* parent, const QString& caption, int x, int y, int width, int height);
QComboBox* pickOnlyCombo(QWidget* parent);
QComboBox* editableCombo(QWidget* parent);

// A pick-only list chooses the entry with exactly this text, chooses nothing for an empty text, and
// shows a text it does not hold as an extra entry at its end (replacing the previous extra one).
void choosePick(QComboBox* combo, const std::string& text);
// The chosen entry's text; empty when nothing is chosen.
std::string chosenText(const QComboBox* combo);

// Turns every letter of the field into a capital, one character for one, so the caret keeps its place.
void upperCaseAsTyped(QLineEdit* field);

} // namespace vardel::form

namespace vardel {

// Applies the word capitalisation of the name and location boxes to what is typed into an
// editable combo box, unless part of its text is selected; the caret stays where it was.
void capitaliseWords(QComboBox* combo);

} // namespace vardel
