#pragma once

class QAccessibleInterface;
class QLabel;
class QObject;
class QString;

namespace vardel {

// What assistive technology is told about the status line: a status bar named "Status line",
// whose text fields read as their current texts; likewise the other lines that show what the
// program found (see ReadAsItsText); and the program's dialog-like windows are dialogs. Given to
// Qt's accessibility as a factory.
QAccessibleInterface* StatusLineAccessible(const QString& className, QObject* object);

inline constexpr const char* kReadAsItsText = "vardelReadAsItsText";

// A label whose text changes with what the program found (the station line, worked-before, the
// radio): read by its text, its purpose given as the description. Set before it is first shown.
void ReadAsItsText(QLabel* label, const QString& purpose);

} // namespace vardel
