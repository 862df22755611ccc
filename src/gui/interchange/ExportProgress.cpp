#include "gui/interchange/ExportProgress.h"

#include "core/interchange/ExportRun.h"
#include "gui/shell/QtText.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vardel {

ExportProgress::ExportProgress(QWidget* mainWindow, const QString& fileName)
    : QDialog(mainWindow), m_file(new QLabel(fileName, this)), m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("ExportProgress"));
    setWindowTitle(toQString(kExportProgressTitle));
    setModal(false);
    // The keys stay with the window the user was typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_file->setObjectName(QStringLiteral("ExportFile"));
    m_progress->setObjectName(QStringLiteral("ExportProgressBar"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_cancel->setObjectName(QStringLiteral("ExportCancel"));
    m_cancel->setToolTip(QStringLiteral("Stop the export; no file is left and an older one stays"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_file);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    // Escape and the close box reject the dialog, which cancels the export.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
}

} // namespace vardel
