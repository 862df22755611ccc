#include "gui/store/ContactList.h"

#include "core/base/Reporter.h"
#include "core/logbook/Logbook.h"
#include "core/search/StatusSummary.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace vardel {

namespace {

// How many of a column's longest texts are measured to find its widest one; a million rows
// are never measured one by one.
constexpr std::size_t kMeasuredCandidates = 64;

} // namespace

ContactList::ContactList(QTableView* view, const ImageSet* images, Logbook& logbook, Reporter& reporter,
                         QObject* parent)
    : QObject(parent), m_view(view), m_logbook(logbook), m_reporter(reporter),
      m_model(new ContactListModel(logbook.contacts(), images, this)), m_seenReads(logbook.readCount()),
      m_seenGeneration(logbook.contacts().generation()) {
    m_view->setModel(m_model);
    m_view->setIconSize(QSize(16, 16));
    setColumnWidths(InitialColumnWidths());
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showSummary(current.isValid() ? current.row() : -1); });
    connect(m_view, &QTableView::clicked, this,
            [this](const QModelIndex& index) { showSummary(index.row()); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
    connect(m_view, &QTableView::customContextMenuRequested, this, [this](const QPoint& position) {
        emit popupRequested(m_view->viewport()->mapToGlobal(position));
    });
}

int ContactList::rowCount() const {
    return m_model->rowCount();
}

std::string ContactList::recordOf(int row) const {
    return m_model->rows().text(row, ListColumn::Record);
}

int ContactList::rowOfRecord(const std::string& record) const {
    const ContactRows& rows = m_model->rows();
    const ContactStore& store = m_logbook.contacts();
    const ContactStore::Slot slot = store.slotOfRecord(std::string_view(record));
    for (int row = 0; row < rows.rowCount(); ++row) {
        const ContactStore::Slot shown = rows.slot(row);
        // A row memory could not read back carries its record number only as text.
        if ((shown == slot && slot != ContactStore::kNoSlot) ||
            (!store.isLive(shown) && rows.text(row, ListColumn::Record) == record)) {
            return row;
        }
    }
    return -1;
}

void ContactList::contactsReread() {
    m_model->beginReplacingRows();
    m_model->endReplacingRows({});
    m_seenReads = m_logbook.readCount();
    m_seenGeneration = m_logbook.contacts().generation();
}

bool ContactList::followLogbook() {
    if (m_logbook.readCount() != m_seenReads) {
        contactsReread();
        emit searchAgain();
        return true;
    }
    if (m_logbook.contacts().generation() != m_seenGeneration) {
        m_seenGeneration = m_logbook.contacts().generation();
        m_model->contactsChanged();
    }
    return false;
}

void ContactList::search(int fieldIndex, std::string_view typeLabel, std::string_view text) {
    m_model->beginReplacingRows();
    SearchResult result = m_logbook.search(fieldIndex, typeLabel, text);
    m_model->endReplacingRows(std::move(result.found));
    m_seenReads = m_logbook.readCount();
    m_seenGeneration = m_logbook.contacts().generation();
    if (!result.ok) {
        m_reporter.error("DisplayVardelData", "Could not retrieve Vardel(c) v5.00 records from the database");
        return;
    }
    m_reporter.recordCount("DisplayVardelData", rowCount());
    if (rowCount() == 0) {
        return;
    }
    // Adding the rows one by one would have left the last row's summary in the status line.
    scrollRowIntoView(rowCount() - 1);
    showSummary(rowCount() - 1);
}

int ContactList::appendContact(const ContactRecord& contact) {
    if (followLogbook()) {
        return -1; // the search run again shows the file as it is
    }
    const int row =
        m_model->appendRow(m_logbook.contacts().slotOfRecord(std::string_view(contact.record)), contact);
    showSummary(row);
    return row;
}

void ContactList::rewriteRow(int row, const ContactRecord& contact) {
    if (followLogbook() || row < 0 || row >= rowCount()) {
        return;
    }
    m_model->rewriteRow(row, contact);
    showSummary(row);
}

void ContactList::removeRow(int row) {
    if (!followLogbook() && row >= 0 && row < rowCount()) {
        m_model->removeRow(row);
    }
}

int ContactList::currentRow() const {
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::vector<int> ContactList::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ContactList::selectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        m_view->selectionModel()->clearSelection();
        return;
    }
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
    scrollRowIntoView(row);
}

void ContactList::scrollRowIntoView(int row) {
    if (row >= 0 && row < rowCount()) {
        m_view->scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
    }
}

void ContactList::showSummary(int row) {
    m_reporter.info("GetStatusBarString", StatusBarSummary(m_model->rows(), row));
}

void ContactList::tagAllRows() {
    m_view->setFocus();
    if (rowCount() > 0) {
        m_view->selectionModel()->select(
            QItemSelection(m_model->index(0, 0), m_model->index(rowCount() - 1, kListColumnCount - 1)),
            QItemSelectionModel::Select);
    }
}

void ContactList::expandAllColumns() {
    const ContactRows& rows = m_model->rows();
    if (rows.rowCount() == 0) {
        return;
    }
    const QFontMetrics metrics(m_view->font());
    const int margins =
        2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 4;
    const int pictureWidth = m_view->iconSize().width() + 4;
    for (int column = 0; column < kListColumnCount; ++column) {
        // The widest text is nearly always among the longest ones, so only those are measured.
        std::vector<std::pair<std::size_t, int>> longest;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const std::size_t length = rows.textLengthHint(row, static_cast<ListColumn>(column));
            if (length == 0) {
                continue;
            }
            if (longest.size() < kMeasuredCandidates) {
                longest.emplace_back(length, row);
                std::push_heap(longest.begin(), longest.end(), std::greater<>());
            } else if (length > longest.front().first) {
                std::pop_heap(longest.begin(), longest.end(), std::greater<>());
                longest.back() = {length, row};
                std::push_heap(longest.begin(), longest.end(), std::greater<>());
            }
        }
        // Every row has a picture in these columns but the name's, which has one when the name
        // is not empty.
        const bool hasPicture = column == static_cast<int>(ListColumn::Name)
                                    ? !longest.empty()
                                    : m_model->pictureNumber(0, column) != 0;
        if (longest.empty() && !hasPicture) {
            continue; // nothing to show: the column keeps its width
        }
        int widest = 0;
        for (const auto& [length, row] : longest) {
            const std::string text = rows.text(row, column);
            widest = std::max(widest, metrics.horizontalAdvance(toQString(text)));
        }
        m_view->setColumnWidth(column, widest + margins + (hasPicture ? pictureWidth : 0));
    }
}

ColumnWidths ContactList::columnWidths() const {
    ColumnWidths widths{};
    for (int column = 0; column < kListColumnCount; ++column) {
        widths[static_cast<std::size_t>(column)] = m_view->columnWidth(column);
    }
    return widths;
}

void ContactList::setColumnWidths(const ColumnWidths& widths) {
    for (int column = 0; column < kListColumnCount; ++column) {
        m_view->setColumnWidth(column, std::max(0, widths[static_cast<std::size_t>(column)]));
    }
}

} // namespace vardel
