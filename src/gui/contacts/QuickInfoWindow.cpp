#include "gui/contacts/QuickInfoWindow.h"

#include "gui/shell/WindowParts.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace vardel {

QuickInfoWindow::QuickInfoWindow(QWidget* mainWindow)
    : ChildWindow(WindowId::QuickInfo, mainWindow, QSize(400, 300)), m_list(new QTreeWidget(this)) {
    setWindowTitle(QStringLiteral("Show quick information for this Vardel(c) v5.00 entry."));
    addFrame(this, {5, 0, 390, 295});
    m_list->setObjectName(QStringLiteral("QuickInfoList"));
    m_list->setAccessibleName(QStringLiteral("Quick information"));
    m_list->setGeometry(10, 10, 380, 280);
    m_list->setFont(QFont(QStringLiteral("Arial"), 10));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("Heading"), QStringLiteral("Information")});
    m_list->header()->setSectionsMovable(false);
    m_list->setColumnWidth(0, 120);
    m_list->setColumnWidth(1, 256);
    keepSelectionVisible(m_list);
}

void QuickInfoWindow::showRows(const QStringList& headings, const QStringList& information) {
    m_list->clear();
    for (qsizetype i = 0; i < headings.size(); ++i) {
        auto* row = new QTreeWidgetItem(m_list, {headings[i], information.value(i)});
        row->setForeground(0, QColor(16, 33, 239));
    }
}

} // namespace vardel
