#include "gui/shell/WindowParts.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QToolButton>

namespace vardel {

QGroupBox* addFrame(QWidget* parent, QRect geometry) {
    auto* frame = new QGroupBox(parent);
    frame->setGeometry(geometry);
    return frame;
}

QToolButton* addImageButton(QWidget* parent, const char* objectName, const QString& accessibleName,
                            const QIcon& icon, QRect geometry) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(accessibleName);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setGeometry(geometry);
    return button;
}

void keepSelectionVisible(QAbstractItemView* view) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
}

} // namespace vardel
