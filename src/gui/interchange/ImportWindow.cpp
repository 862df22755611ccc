/*
 * Builds the import window's controls at fixed places, with no layout, and switches them between
 * idle and running. The window does no importing itself: it connects its Close button and leaves
 * Import, Cancel and Help to the code that opens it, which reaches the controls through the
 * accessors. That code also fills the list, the count, the progress bar and the summary while an
 * import runs, and calls setRunning at both ends of it.
 */
#include "gui/interchange/ImportWindow.h"
#include "core/base/ProgramName.h"

#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

namespace vardel {

ImportWindow::ImportWindow(QWidget* mainWindow, const ImageSet& images)
    // Wide enough for its whole title and a closing summary that names the report's path.
    : ChildWindow(WindowId::Import, mainWindow, QSize(390, 700)),
      m_list(addTwoColumnList(this, "ImportList", QStringLiteral("Imported contacts"), {15, 15, 360, 475},
                              {QStringLiteral("Callsign"), QStringLiteral("Status")}, 100, 256,
                              QAbstractItemView::ExtendedSelection)) {
    setWindowTitle(QStringLiteral("Import log entries into " VARDEL_TITLE));
    addFrame(this, {5, 0, 380, 500});
    // With one height for all rows the tree need not measure each one, which matters in a list
    // that can grow to thousands. It holds only while the rows are alike in height.
    m_list->setUniformRowHeights(true);

    m_import = addFramedButton(this, {5, 500, 55, 68}, "ImportButton", QStringLiteral("Import a file"),
                               images.icon(35), {8, 503, 49, 62});
    // Its text says what it does; the picture alone did not.
    m_import->setText(QStringLiteral("Import"));
    // Icon and word share the button, so the icon is held to 32 pixels and the word gets the rest
    // of the height.
    m_import->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_import->setIconSize(QSize(32, 32));
    m_help = addFramedButton(this, {65, 500, 55, 68}, "ImportHelpButton", QStringLiteral("Help"),
                             images.icon(37), {73, 515, 40, 40});
    addFrame(this, {125, 500, 200, 68});
    auto* label = new QLabel(QStringLiteral(" Processed"), this);
    label->setGeometry(135, 515, 180, 15);
    label->setAlignment(Qt::AlignCenter);
    QFont labelFont = label->font();
    labelFont.setPointSize(10);
    label->setFont(labelFont);
    label->setStyleSheet(QStringLiteral("color: rgb(128, 0, 128);"));
    m_processed = new QLineEdit(this);
    m_processed->setObjectName(QStringLiteral("ProcessedCount"));
    m_processed->setAccessibleName(QStringLiteral("Processed"));
    m_processed->setGeometry(135, 530, 180, 25);
    m_processed->setFont(arial(16));
    m_processed->setAlignment(Qt::AlignCenter);
    m_processed->setReadOnly(true);
    m_processed->setFrame(false);
    m_processed->setValidator(new QIntValidator(0, INT_MAX, m_processed));
    label->setBuddy(m_processed);
    m_close = addFramedButton(this, {330, 500, 55, 68}, "ImportCloseButton", QStringLiteral("Close"),
                              images.icon(36), {338, 515, 40, 40});
    // An import still running is not stopped from here; its next slice sees that the window is
    // gone or hidden and ends the run.
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);

    addFrame(this, {5, 573, 380, 122});
    m_importDuplicates = new QCheckBox(QStringLiteral("Import duplicates too"), this);
    m_importDuplicates->setObjectName(QStringLiteral("ImportDuplicatesBox"));
    m_importDuplicates->setGeometry(15, 580, 270, 20);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ImportProgress"));
    m_progress->setAccessibleName(QStringLiteral("Bytes read of the file"));
    m_progress->setGeometry(15, 605, 290, 22);
    // The bar counts thousandths of the file rather than bytes, because QProgressBar works in int
    // and a large file's size might not fit.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("ImportCancelButton"));
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setGeometry(312, 603, 63, 26);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("ImportSummary"));
    m_summary->setGeometry(15, 630, 360, 62);
    m_summary->setWordWrap(true);
    // Selectable, so that the report's path in the closing words can be copied.
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont summaryFont = m_summary->font();
    summaryFont.setPointSize(8);
    m_summary->setFont(summaryFont);
    // Comes last because setRunning touches three controls that must exist by now.
    setRunning(false);
}

// The duplicates box is locked with Import since its state is read once, when the run starts; a
// change half-way would have no effect. Help and Close stay usable throughout.
void ImportWindow::setRunning(bool running) {
    m_import->setEnabled(!running);
    m_importDuplicates->setEnabled(!running);
    m_cancel->setEnabled(running);
}

} // namespace vardel
