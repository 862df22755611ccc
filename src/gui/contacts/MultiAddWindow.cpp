#include "gui/contacts/MultiAddWindow.h"

#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QPlainTextEdit>
#include <QToolButton>

namespace vardel {

namespace {

// The bottom row: a framed button every 70 pixels.
QToolButton* bottomButton(QWidget* parent, const char* objectName, const QString& name, const QIcon& icon,
                          int x) {
    addFrame(parent, {x - 10, 525, 65, 70});
    return addImageButton(parent, objectName, name, icon, {x, 540, 45, 45});
}

} // namespace

MultiAddWindow::MultiAddWindow(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::MultiAdd, mainWindow, QSize(750, 600)), m_editor(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Add multiple entries to Vardel(c) v5.00"));
    addFrame(this, {5, 0, 740, 525});
    m_editor->setObjectName(QStringLiteral("MultiAddEditor"));
    m_editor->setAccessibleName(QStringLiteral("Contact lines"));
    m_editor->setGeometry(15, 15, 720, 500);
    m_editor->setFont(QFont(QStringLiteral("Arial"), 10));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlaceholderText(
        QStringLiteral("callsign / frequency / mode / name / location / country / note"));
    m_save = bottomButton(this, "SaveListButton", QStringLiteral("Save list"), images.icon(38), 15);
    m_load = bottomButton(this, "LoadListButton", QStringLiteral("Load list"), images.icon(39), 85);
    m_run = bottomButton(this, "RunJobButton", QStringLiteral("Add the contacts"), images.icon(40), 155);
    m_help = bottomButton(this, "MultiAddHelpButton", QStringLiteral("Help"), images.icon(41), 225);
    addFrame(this, {285, 525, 390, 70});
    m_close = bottomButton(this, "MultiAddCloseButton", QStringLiteral("Close"), images.icon(42), 690);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

} // namespace vardel
