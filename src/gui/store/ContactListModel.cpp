/*
 * Answers a Qt table view's questions about the contact list from the rows held in m_rows. data()
 * turns a cell into text, icon, colour or spoken text according to the role asked for, and takes
 * the picture number from pictureNumber() for both the icon and the words spoken for it. Adding,
 * removing and replacing rows is wrapped in Qt's begin and end calls, which keep the view's
 * selection and indexes in step with m_rows. A replacement is split over two methods that must be
 * called as a pair.
 */
#include "gui/store/ContactListModel.h"

#include "core/store/ImageTable.h"
#include "gui/shell/QtText.h"
#include "gui/store/ImageSet.h"

#include <QColor>

namespace vardel {

namespace {

const QColor kMaroon(167, 48, 88);
const QColor kBlue(8, 10, 247);

// The empty QVariant of the default case leaves a column in the view's usual text colour.
QVariant textColour(ListColumn column) {
    switch (column) {
    case ListColumn::Callsign:
    case ListColumn::Strength:
    case ListColumn::QslSent:
    case ListColumn::Band:
    case ListColumn::Radio:
        return kMaroon;
    case ListColumn::Frequency:
    case ListColumn::Mode:
    case ListColumn::Readability:
        return kBlue;
    default:
        return {};
    }
}

} // namespace

ContactListModel::ContactListModel(const ContactStore& store, const ImageSet* images, QObject* parent)
    : QAbstractTableModel(parent), m_images(images), m_rows(store) {
}

int ContactListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.rowCount();
}

int ContactListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumnCount;
}

int ContactListModel::pictureNumber(int row, int column) const {
    const auto cell = static_cast<ListColumn>(column);
    // Columns without a picture leave before the row's pictures are looked up. A column added to
    // the switch below must be added here too, or it stays at 0.
    if (cell != ListColumn::Callsign && cell != ListColumn::Readability && cell != ListColumn::Strength &&
        cell != ListColumn::QslSent && cell != ListColumn::Name && cell != ListColumn::Location) {
        return 0;
    }
    const RowPictures pictures = m_rows.pictures(row);
    switch (cell) {
    case ListColumn::Callsign:
        // A category of 0 means the contact has no picture of its own, so the default one stands
        // in.
        return pictures.category != 0 ? pictures.category : kListDefaultImage;
    case ListColumn::Readability:
        return pictures.readability;
    case ListColumn::Strength:
        return pictures.strength;
    case ListColumn::QslSent:
        return pictures.qslSent;
    case ListColumn::Name:
        return pictures.contactType;
    case ListColumn::Location:
        return pictures.flag;
    default:
        return 0;
    }
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const {
    // The cases below pass the row on to m_rows unchecked, so a row past the end has to stop here.
    if (!index.isValid() || index.row() >= m_rows.rowCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        const std::string text = m_rows.text(index.row(), index.column());
        return toQString(text);
    }
    case Qt::AccessibleTextRole: {
        // A screen reader reads the cell as it is seen: its text and what its picture shows.
        std::string text = m_rows.text(index.row(), index.column());
        const std::string picture = ListPictureMeaning(static_cast<ListColumn>(index.column()),
                                                       pictureNumber(index.row(), index.column()));
        if (!picture.empty()) {
            // With the text "AB" and the picture meaning "cd" the cell is spoken as "AB, cd"; with
            // no text it is just "cd".
            text += text.empty() ? picture : ", " + picture;
        }
        return toQString(text);
    }
    case Qt::DecorationRole: {
        const int number = pictureNumber(index.row(), index.column());
        if (number == 0 || m_images == nullptr) {
            return {};
        }
        return m_images->icon(number);
    }
    case Qt::ForegroundRole:
        return textColour(static_cast<ListColumn>(index.column()));
    default:
        return {};
    }
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) ||
        section < 0 || section >= kListColumnCount) {
        return {};
    }
    const ListColumnInfo& info = kListColumns[static_cast<std::size_t>(section)];
    return toQString(role == Qt::DisplayRole ? info.header : info.spokenHeader);
}

// ContactList::search() runs the logbook's search between this call and endReplacingRows(), so the
// store changes while the model is marked as resetting.
void ContactListModel::beginReplacingRows() {
    beginResetModel();
}

void ContactListModel::endReplacingRows(std::vector<ContactStore::Slot> found) {
    // The new rows must be in place before the reset ends, because the view then asks for the row
    // count again.
    m_rows.assign(std::move(found));
    endResetModel();
}

int ContactListModel::appendRow(ContactStore::Slot slot, const ContactRecord& saved) {
    // The old count is the new row's index: with 5 rows shown, the insertion is announced as 5 to
    // 5 and 5 is returned.
    const int row = m_rows.rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(slot, saved);
    endInsertRows();
    return row;
}

void ContactListModel::rewriteRow(int row, const ContactRecord& saved) {
    m_rows.rewrite(row, saved);
    emit dataChanged(index(row, 0), index(row, kListColumnCount - 2));
}

void ContactListModel::removeRow(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
}

void ContactListModel::contactsChanged() {
    // An empty list has no last row to name: the range would end at row -1.
    if (m_rows.rowCount() > 0) {
        emit dataChanged(index(0, 0), index(m_rows.rowCount() - 1, kListColumnCount - 1));
    }
}

} // namespace vardel
