#pragma once

#include <QObject>

#include "core/prefs/ColumnWidths.h"
#include "core/search/ContactSearch.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactStore.h"

class QTableView;

namespace vardel {

class ContactListModel;
class Database;
class ImageSet;
class Reporter;

// The contact list as the operations see it: the log's contacts in memory, the rows of the last
// search, rows added or rewritten after a save, the selection, the status-line summary and the
// column widths. Every write reaches the file first; the list and memory follow what the file
// then holds.
class ContactList final : public QObject {
    Q_OBJECT
public:
    ContactList(QTableView* view, const ImageSet* images, Database& db, Reporter& reporter,
                QObject* parent = nullptr);

    QTableView* view() const { return m_view; }
    ContactListModel& model() const { return *m_model; }
    int rowCount() const;
    // Every contact of the log in memory, up to date with the writes made through this list.
    const ContactStore& store() const { return m_store; }
    // The record number a row shows, and the row that shows a record number (-1 for none).
    std::string recordOf(int row) const;
    int rowOfRecord(const std::string& record) const;

    // Reads the open database's contacts into memory; called whenever another database is opened.
    void loadContacts();
    // Empties the list and fills it with the contacts the search finds, then scrolls to the last
    // row and shows its summary with the row count.
    void search(int fieldIndex, std::string_view typeLabel, std::string_view text);
    // Adds or rewrites the row of a contact just saved (its texts as typed, its date shown) and
    // shows its summary.
    int appendContact(const ContactRecord& contact);
    void rewriteRow(int row, const ContactRecord& contact);
    // Takes away the row of a contact just deleted.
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
    void takeInWrites();

    QTableView* m_view;
    Database& m_db;
    Reporter& m_reporter;
    ContactStore m_store;
    ContactSearch m_search;
    ContactListModel* m_model;
};

} // namespace vardel
