#include "gui/interchange/ImportWindow.h"

#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace vardel {

namespace {

QToolButton* bottomButton(QWidget* parent, const char* objectName, const QString& name, const QIcon& icon,
                          int x) {
    addFrame(parent, {x - 8, 500, 55, 68});
    return addImageButton(parent, objectName, name, icon, {x, 515, 40, 40});
}

} // namespace

ImportWindow::ImportWindow(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::Import, mainWindow, QSize(300, 575)), m_list(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Import log entries into Vardel(c) v5.00"));
    addFrame(this, {5, 0, 290, 500});
    m_list->setObjectName(QStringLiteral("ImportList"));
    m_list->setAccessibleName(QStringLiteral("Imported contacts"));
    m_list->setGeometry(15, 15, 270, 475);
    m_list->setFont(QFont(QStringLiteral("Arial"), 10));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("Callsign"), QStringLiteral("Status")});
    m_list->header()->setSectionsMovable(false);
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 166);
    keepSelectionVisible(m_list);

    m_import = bottomButton(this, "ImportButton", QStringLiteral("Import a file"), images.icon(35), 13);
    m_help = bottomButton(this, "ImportHelpButton", QStringLiteral("Help"), images.icon(37), 73);
    addFrame(this, {125, 500, 110, 68});
    auto* label = new QLabel(QStringLiteral(" Processed"), this);
    label->setGeometry(135, 515, 90, 15);
    label->setAlignment(Qt::AlignCenter);
    QFont labelFont = label->font();
    labelFont.setPointSize(10);
    label->setFont(labelFont);
    label->setStyleSheet(QStringLiteral("color: rgb(128, 0, 128);"));
    m_processed = new QLineEdit(this);
    m_processed->setObjectName(QStringLiteral("ProcessedCount"));
    m_processed->setAccessibleName(QStringLiteral("Processed"));
    m_processed->setGeometry(135, 530, 90, 25);
    m_processed->setFont(QFont(QStringLiteral("Arial"), 16));
    m_processed->setAlignment(Qt::AlignCenter);
    m_processed->setReadOnly(true);
    m_processed->setFrame(false);
    m_processed->setValidator(new QIntValidator(0, INT_MAX, m_processed));
    label->setBuddy(m_processed);
    m_close = bottomButton(this, "ImportCloseButton", QStringLiteral("Close"), images.icon(36), 248);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
}

} // namespace vardel
