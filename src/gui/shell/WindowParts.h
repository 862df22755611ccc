#pragma once

#include <QRect>
#include <QString>

class QAbstractItemView;
class QGroupBox;
class QIcon;
class QToolButton;
class QWidget;

namespace vardel {

// The small pieces every window is built from.

// A frame without caption at a fixed place.
QGroupBox* addFrame(QWidget* parent, QRect geometry);
// A button that shows a 32 x 32 picture; its objectName is the control's name, for tooltips.
QToolButton* addImageButton(QWidget* parent, const char* objectName, const QString& accessibleName,
                            const QIcon& icon, QRect geometry);
// Selected rows keep their highlight when the list loses the focus.
void keepSelectionVisible(QAbstractItemView* view);

} // namespace vardel
