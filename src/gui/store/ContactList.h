#pragma once

#include <QObject>

#include "core/prefs/ColumnWidths.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactStore.h"

class QTableView;

namespace vardel {

class ContactListModel;
class ImageSet;
class Logbook;
class Reporter;

// The contact list as the operations see it: the rows of the last search over the logbook's
// contacts, rows added or rewritten after a save, the selection, the status-line summary and the
// column widths. The list only shows what the logbook says the file holds.
class ContactList final : public QObject {
    Q_OBJECT
public:
    ContactList(QTableView* view, const ImageSet* images, Logbook& logbook, Reporter& reporter,
                QObject* parent = nullptr);

    QTableView* view() const { return m_view; }
    ContactListModel& model() const { return *m_model; }
    int rowCount() const;
    // The record number a row shows, and the row that shows a record number (-1 for none).
    std::string recordOf(int row) const;
    int rowOfRecord(const std::string& record) const;

    // Empties the list after the logbook read its contacts whole (another database opened).
    void contactsReread();
    // Follows what the logbook's memory took in since the list last looked: rows shown may have
    // changed, or, when memory was read whole, the list is emptied, searchAgain() emitted and
    // true returned.
    bool followLogbook();
    // Empties the list and fills it with the contacts the search finds, then scrolls to the last
    // row and shows its summary with the row count.
    void search(int fieldIndex, std::string_view typeLabel, std::string_view text);
    // Empties the list and fills it with these contacts of memory, in search order, as a search
    // would (the contacts behind a cell of the awards).
    void showContacts(std::vector<ContactStore::Slot> chosen);
    // Adds or rewrites the row of a contact the logbook saved (its texts as the result gives
    // them, its date shown) and shows its summary.
    // -1 when the list was searched again instead.
    int appendContact(const ContactRecord& contact);
    void rewriteRow(int row, const ContactRecord& contact);
    // A contact kept until the server log is back: shown at the end, its record column marked.
    void appendWaitingContact(const ContactRecord& contact);
    // Takes away the row of a contact the logbook deleted.
    void removeRow(int row);

    // The selected contact: the row the user last clicked or moved to while it is selected, else
    // the top-most selected row; -1 when nothing is selected, whatever row the current-row
    // marker is on.
    int selectedRow() const;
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
    // Memory was read whole, so the rows of the last search are gone: the search runs again.
    void searchAgain();

private:
    int appendWaitingRow(const ContactRecord& contact);

    QTableView* m_view;
    Logbook& m_logbook;
    Reporter& m_reporter;
    ContactListModel* m_model;
    std::uint64_t m_seenReads = 0;
    std::uint64_t m_seenGeneration = 0;
    bool m_removingRow = false;
};

} // namespace vardel
