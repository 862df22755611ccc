#pragma once

#include <QAbstractTableModel>
#include <QIcon>

#include "core/store/ContactRows.h"

namespace vardel {

class ImageSet;

// The contact list's rows for the view. The rows are contacts of the store; a cell's text and
// picture are made only when the view asks for a visible cell.
class ContactListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    ContactListModel(const ContactStore& store, const ImageSet* images, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ContactRows& rows() const { return m_rows; }
    // The picture number a cell shows; 0 for none.
    int pictureNumber(int row, int column) const;

    // A search replaces every row; the store may change between the two calls.
    void beginReplacingRows();
    void endReplacingRows(std::vector<ContactStore::Slot> found);
    int appendRow(ContactStore::Slot slot, const ContactRecord& saved);
    void rewriteRow(int row, const ContactRecord& saved);
    void removeRow(int row);
    // The texts of rows already shown may have changed.
    void contactsChanged();

private:
    const ImageSet* m_images;
    ContactRows m_rows;
};

} // namespace vardel
