/*
 * Shows pairs of heading and information in a two-column list, which each call of showRows empties
 * and fills again.
 */
#include "gui/contacts/QuickInfoWindow.h"
#include "core/base/ProgramName.h"

#include "gui/shell/WindowParts.h"

#include <QTreeWidget>

namespace vardel {

QuickInfoWindow::QuickInfoWindow(QWidget* mainWindow)
    : ChildWindow(WindowId::QuickInfo, mainWindow, QSize(400, 300)),
      m_list(addTwoColumnList(this, "QuickInfoList", QStringLiteral("Quick information"), {10, 10, 380, 280},
                              {QStringLiteral("Heading"), QStringLiteral("Information")}, 120, 256,
                              QAbstractItemView::SingleSelection)) {
    setWindowTitle(QStringLiteral("Show quick information for this " VARDEL_TITLE " entry."));
    addFrame(this, {5, 0, 390, 295});
}

void QuickInfoWindow::showRows(const QStringList& headings, const QStringList& information) {
    m_list->clear();
    // The headings set the number of rows. value(i) gives an empty text past the end, so 17
    // headings with 15 informations leave the last two rows blank on the right, and surplus
    // informations are not shown.
    for (qsizetype i = 0; i < headings.size(); ++i) {
        auto* row = new QTreeWidgetItem(m_list, {headings[i], information.value(i)});
        row->setForeground(0, QColor(16, 33, 239));
    }
}

} // namespace vardel
