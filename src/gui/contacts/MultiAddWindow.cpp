/*
 * Lays out a fixed-size window with a plain text editor for contact lines above a row of framed
 * buttons. The constructor connects the close button alone; the save, load, run and help buttons
 * are handed out by the class's accessors, so their actions must be connected from outside.
 */
#include "gui/contacts/MultiAddWindow.h"
#include "core/base/ProgramName.h"

#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QPlainTextEdit>
#include <QToolButton>

namespace vardel {

MultiAddWindow::MultiAddWindow(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::MultiAdd, mainWindow, QSize(750, 600)), m_editor(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Add multiple entries to " VARDEL_TITLE));
    addFrame(this, {5, 0, 740, 525});
    m_editor->setObjectName(QStringLiteral("MultiAddEditor"));
    m_editor->setAccessibleName(QStringLiteral("Contact lines"));
    m_editor->setGeometry(15, 15, 720, 500);
    m_editor->setFont(arial(10));
    // One line stands for one contact, so a long line scrolls sideways; wrapped, it would look
    // like two contacts.
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlaceholderText(
        QStringLiteral("callsign / frequency / mode / name / location / country / note"));
    // The second rectangle lies inside the first: 15 to 60 across within 5 to 70, which leaves 10
    // on either side.
    m_save = addFramedButton(this, {5, 525, 65, 70}, "SaveListButton", QStringLiteral("Save list"),
                             images.icon(38), {15, 540, 45, 45});
    m_load = addFramedButton(this, {75, 525, 65, 70}, "LoadListButton", QStringLiteral("Load list"),
                             images.icon(39), {85, 540, 45, 45});
    m_run = addFramedButton(this, {145, 525, 65, 70}, "RunJobButton", QStringLiteral("Add the contacts"),
                            images.icon(40), {155, 540, 45, 45});
    m_help = addFramedButton(this, {215, 525, 65, 70}, "MultiAddHelpButton", QStringLiteral("Help"),
                             images.icon(41), {225, 540, 45, 45});
    addFrame(this, {285, 525, 390, 70});
    m_close = addFramedButton(this, {680, 525, 65, 70}, "MultiAddCloseButton", QStringLiteral("Close"),
                              images.icon(42), {690, 540, 45, 45});
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

} // namespace vardel
