#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/shell/WindowLayout.h"

class QGroupBox;
class QIcon;
class QLabel;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace vardel {

// The small pieces every window is built from.

// The program's one typeface, at a point size.
QFont arial(int pointSize, bool bold = false);
inline QRect toQRect(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// A control at a fixed place in Arial 10, its objectName the control's name (for tooltips) and its
// accessible name what a screen reader says.
template <typename Widget>
Widget* placeControl(Widget* widget, const QString& objectName, const QString& accessibleName,
                     QRect geometry) {
    widget->setObjectName(objectName);
    widget->setAccessibleName(accessibleName);
    widget->setGeometry(geometry);
    widget->setFont(arial(10));
    return widget;
}
// A caption in Arial 10 that names the control it belongs to, for screen readers and Alt keys.
QLabel* addCaption(QWidget* parent, const QString& text, QRect geometry, QWidget* buddy);

// A frame without caption at a fixed place.
QGroupBox* addFrame(QWidget* parent, QRect geometry);
// A button that shows a picture; its objectName is the control's name, for tooltips.
QToolButton* addImageButton(QWidget* parent, const char* objectName, const QString& accessibleName,
                            const QIcon& icon, QRect geometry, QSize iconSize = QSize(32, 32));
// An image button in a frame of its own, the frame made first so it stays behind the button.
QToolButton* addFramedButton(QWidget* parent, QRect frame, const char* objectName,
                             const QString& accessibleName, const QIcon& icon, QRect button);
// A list of rows of two texts under two headings, in Arial 10, selected by whole rows that keep
// their highlight when it loses the focus.
QTreeWidget* addTwoColumnList(QWidget* parent, const char* objectName, const QString& accessibleName,
                              QRect geometry, const QStringList& headings, int firstWidth, int secondWidth,
                              QAbstractItemView::SelectionMode selection);
// Selected rows keep their highlight when the list loses the focus.
void keepSelectionVisible(QAbstractItemView* view);

} // namespace vardel
