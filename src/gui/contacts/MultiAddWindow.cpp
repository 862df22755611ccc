#include "gui/contacts/MultiAddWindow.h"

#include "gui/store/ImageSet.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QToolButton>

namespace vardel {

namespace {

QToolButton* imageButton(QWidget* parent, const char* objectName, const QString& name, const QIcon& icon,
                         int x) {
    (new QGroupBox(parent))->setGeometry(x - 10, 525, 65, 70);
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAccessibleName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setGeometry(x, 540, 45, 45);
    return button;
}

} // namespace

MultiAddWindow::MultiAddWindow(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::MultiAdd, mainWindow, QSize(750, 600)), m_editor(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Add multiple entries to Vardel(c) v5.00"));
    (new QGroupBox(this))->setGeometry(5, 0, 740, 525);
    m_editor->setObjectName(QStringLiteral("MultiAddEditor"));
    m_editor->setAccessibleName(QStringLiteral("Contact lines"));
    m_editor->setGeometry(15, 15, 720, 500);
    m_editor->setFont(QFont(QStringLiteral("Arial"), 10));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlaceholderText(
        QStringLiteral("callsign / frequency / mode / name / location / country / note"));
    m_save = imageButton(this, "SaveListButton", QStringLiteral("Save list"), images.icon(38), 15);
    m_load = imageButton(this, "LoadListButton", QStringLiteral("Load list"), images.icon(39), 85);
    m_run = imageButton(this, "RunJobButton", QStringLiteral("Add the contacts"), images.icon(40), 155);
    m_help = imageButton(this, "MultiAddHelpButton", QStringLiteral("Help"), images.icon(41), 225);
    (new QGroupBox(this))->setGeometry(285, 525, 390, 70);
    m_close = imageButton(this, "MultiAddCloseButton", QStringLiteral("Close"), images.icon(42), 690);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

} // namespace vardel
