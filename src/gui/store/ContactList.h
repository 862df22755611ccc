#pragma once

#include <QObject>

#include "core/prefs/ColumnWidths.h"
#include "core/store/ContactTable.h"

class QTableView;

namespace vardel {

class ContactListModel;
class Database;
class ImageSet;
class Reporter;

// The contact list as the operations see it: filled by a query, rows added or rewritten after
// a save, the selection, the status-line summary and the column widths.
class ContactList final : public QObject {
    Q_OBJECT
public:
    ContactList(QTableView* view, const ImageSet* images, Reporter& reporter, QObject* parent = nullptr);

    QTableView* view() const { return m_view; }
    ContactListModel& model() const { return *m_model; }
    int rowCount() const;

    // Empties the list and fills it with the rows of a "SELECT * FROM vardel" query, then
    // scrolls to the last row and shows its summary with the row count.
    void fill(Database& db, const std::string& query, const std::vector<std::string>& values);
    // Adds or rewrites the row of a contact just saved and shows its summary.
    int appendContact(const ContactRecord& contact);
    void rewriteRow(int row, const ContactRecord& contact);
    void removeRow(int row);

    // The row the user last clicked or moved to; -1 when there is none.
    int currentRow() const;
    // Selected rows in list order.
    std::vector<int> selectedRows() const;
    // Selects only this row (-1 selects nothing), makes it current and scrolls to it.
    void selectRow(int row);
    void scrollRowIntoView(int row);
    void showSummary(int row);

    void tagAllRows();
    void expandAllColumns();
    ColumnWidths columnWidths() const;
    void setColumnWidths(const ColumnWidths& widths);

signals:
    void rowDoubleClicked(int row);
    void popupRequested(const QPoint& globalPosition);

private:
    QTableView* m_view;
    ContactListModel* m_model;
    Reporter& m_reporter;
};

} // namespace vardel
