#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace vardel {

// What assistive technology is told about the status line: a status bar named "Status line",
// whose text fields read as their current texts. Given to Qt's accessibility as a factory.
QAccessibleInterface* StatusLineAccessible(const QString& className, QObject* object);

} // namespace vardel
