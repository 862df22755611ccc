#pragma once

#include "gui/shell/ChildWindow.h"

#include <QStringList>

class QTreeWidget;

namespace vardel {

// A snapshot of one list row as seventeen rows of heading and information.
class QuickInfoWindow final : public ChildWindow {
    Q_OBJECT
public:
    explicit QuickInfoWindow(QWidget* mainWindow);

    void showRows(const QStringList& headings, const QStringList& information);
    QTreeWidget* list() const { return m_list; }

private:
    QTreeWidget* m_list;
};

} // namespace vardel
