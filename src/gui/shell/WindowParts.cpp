/*
 * Builds the small controls that windows are assembled from, each placed at a fixed geometry. The
 * parent passed in owns the new widget through Qt, so callers may use the returned pointer but
 * need not delete it. The framed button and the list are put together from the simpler helpers
 * here.
 */
#include "gui/shell/WindowParts.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

namespace vardel {

QFont arial(int pointSize, bool bold) {
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(bold);
    return font;
}

QGroupBox* addFrame(QWidget* parent, QRect geometry) {
    auto* frame = new QGroupBox(parent);
    frame->setGeometry(geometry);
    // Beneath every control, whenever it is built: a frame above a control would take its clicks.
    frame->lower();
    return frame;
}

QToolButton* addImageButton(QWidget* parent, const char* objectName, const QString& accessibleName,
                            const QIcon& icon, QRect geometry, QSize iconSize) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(accessibleName);
    button->setIcon(icon);
    button->setIconSize(iconSize);
    button->setGeometry(geometry);
    return button;
}

// Frame and button are siblings under the same parent, so both rectangles are in the parent's
// coordinates. The frame's pointer is not returned.
QToolButton* addFramedButton(QWidget* parent, QRect frame, const char* objectName,
                             const QString& accessibleName, const QIcon& icon, QRect button) {
    addFrame(parent, frame);
    return addImageButton(parent, objectName, accessibleName, icon, button);
}

QTreeWidget* addTwoColumnList(QWidget* parent, const char* objectName, const QString& accessibleName,
                              QRect geometry, const QStringList& headings, int firstWidth, int secondWidth,
                              QAbstractItemView::SelectionMode selection) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    list->setAccessibleName(accessibleName);
    list->setGeometry(geometry);
    list->setFont(arial(10));
    // The rows have no children, so the space for expand arrows is dropped.
    list->setRootIsDecorated(false);
    list->setSelectionMode(selection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The headings also set the number of columns; a new tree has one, and a width for column 1
    // has no effect before that column exists.
    list->setHeaderLabels(headings);
    list->header()->setSectionsMovable(false);
    list->setColumnWidth(0, firstWidth);
    list->setColumnWidth(1, secondWidth);
    keepSelectionVisible(list);
    return list;
}

// Qt paints a view in an unfocused window with the Inactive colours, so the Active highlight
// colours are copied over them. The copy is taken once, at the time of the call.
void keepSelectionVisible(QAbstractItemView* view) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
}

// With a buddy set, an ampersand in the text marks the Alt key that moves the focus to that
// control.
QLabel* addCaption(QWidget* parent, const QString& text, QRect geometry, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(arial(10));
    label->setBuddy(buddy);
    return label;
}

} // namespace vardel
