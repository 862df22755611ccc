/*
 * Builds the LoTW export window at fixed positions and keeps its controls for the code that runs
 * the upload. The window neither writes contacts nor starts tqsl: it connects only closing, so the
 * export and help buttons do nothing until their owner connects them through the accessors. During
 * an upload the owner switches the controls with setRunning and adds text with addMessage.
 */
#include "gui/confirm/LotwExportWindow.h"

#include "gui/shell/WindowParts.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

namespace vardel {

namespace {

constexpr QSize kInnerSize{560, 360};

} // namespace

LotwExportWindow::LotwExportWindow(QWidget* mainWindow)
    : ChildWindow(WindowId::LotwExport, mainWindow, kInnerSize) {
    setObjectName(QStringLiteral("LotwExportWindow"));
    setWindowTitle(QStringLiteral("Export for LoTW"));
    addFrame(this, {5, 0, 550, 305});

    m_location = placeControl(new QLineEdit(this), "LotwLocationText", QStringLiteral("Station location"),
                              {150, 15, 390, 25});
    addCaption(this, QStringLiteral("&Station location"), {15, 18, 130, 20}, m_location);
    m_summary =
        placeControl(new QLabel(this), "LotwSummary", QStringLiteral("Contacts to send"), {15, 50, 525, 20});
    m_summary->setWordWrap(true);
    m_messages = placeControl(new QPlainTextEdit(this), "LotwMessages", QStringLiteral("Messages"),
                              {15, 80, 525, 215});
    m_messages->setReadOnly(true);

    m_export = placeControl(new QPushButton(QStringLiteral("&Export and upload..."), this),
                            "LotwExportButton", QStringLiteral("Export and upload"), {15, 320, 170, 30});
    m_help = placeControl(new QPushButton(QStringLiteral("&Help"), this), "LotwHelpButton",
                          QStringLiteral("Help"), {195, 320, 90, 30});
    m_close = placeControl(new QPushButton(QStringLiteral("Close"), this), "LotwCloseButton",
                           QStringLiteral("Close"), {455, 320, 90, 30});
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    allowClose();
}

void LotwExportWindow::setRunning(bool running) {
    // The location becomes read-only rather than disabled, so it can still be read and copied, and
    // Help and Close keep working during a run.
    m_export->setEnabled(!running);
    m_location->setReadOnly(running);
}

void LotwExportWindow::addMessage(const QString& text) {
    // Each call starts a new paragraph, so earlier messages stay above the new one.
    m_messages->appendPlainText(text);
}

} // namespace vardel
