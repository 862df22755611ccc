#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include "core/store/ContactTable.h"

namespace vardel {

class ImageSet;

// The contact list's rows for the view. Texts live once, in the core's compact table; a cell's
// text and picture are made only when the view asks for a visible cell.
class ContactListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ContactListModel(const ImageSet* images, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ContactTable& table() const { return m_table; }
    // The picture number a cell shows; 0 for none.
    int pictureNumber(int row, int column) const;

    // Replaces every row with the table's rows at once.
    void resetRows(ContactTable table);
    ContactTable takeTable();
    int appendRow(const ContactRecord& contact);
    void replaceRow(int row, const ContactRecord& contact);
    void removeRow(int row);

private:
    const ImageSet* m_images;
    ContactTable m_table;
};

} // namespace vardel
