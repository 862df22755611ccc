#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/shell/WindowLayout.h"

class QGroupBox;
class QIcon;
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
