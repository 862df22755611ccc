#include "gui/store/ContactList.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/base/Utf8.h"
#include "core/contacts/ContactSave.h"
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

// How many of a column's widest texts are measured exactly; a million rows are never measured one
// by one.
constexpr std::size_t kMeasuredCandidates = 64;

// A text's drawn width told from the advances of its characters, each measured once: close to
// the width the font draws, so the widest texts are found without measuring every one.
class WidthEstimate final {
public:
    explicit WidthEstimate(const QFontMetrics& metrics) : m_metrics(metrics), m_advance(0x10000, -1) {}

    int of(std::string_view utf8) {
        int width = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            if (byte < 0x80) {
                width += advance(byte);
                ++i;
                continue;
            }
            const Utf8Sequence sequence = decodeUtf8At(utf8, i);
            width += advance(sequence.codePoint);
            i += sequence.length;
        }
        return width;
    }

private:
    int advance(char32_t codePoint) {
        if (codePoint < 0x20) {
            codePoint = u' '; // a line feed of a note shows as a blank
        }
        if (codePoint >= m_advance.size()) {
            return m_metrics.horizontalAdvance(QString::fromUcs4(&codePoint, 1));
        }
        int& known = m_advance[codePoint];
        if (known < 0) {
            known = m_metrics.horizontalAdvance(QChar(static_cast<char16_t>(codePoint)));
        }
        return known;
    }

    const QFontMetrics& m_metrics;
    std::vector<int> m_advance;
};

} // namespace

ContactList::ContactList(QTableView* view, const ImageSet* images, Logbook& logbook, Reporter& reporter,
                         QObject* parent)
    : QObject(parent), m_view(view), m_logbook(logbook), m_reporter(reporter),
      m_model(new ContactListModel(logbook.contacts(), images, this)), m_seenReads(logbook.readCount()),
      m_seenGeneration(logbook.contacts().generation()) {
    m_view->setModel(m_model);
    m_view->setIconSize(QSize(16, 16));
    setColumnWidths(InitialColumnWidths());
    // The summary follows the selection: a cleared selection shows that none is selected.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_removingRow) {
            showSummary(selectedRow());
        }
    });
    connect(m_view, &QTableView::clicked, this, [this] { showSummary(selectedRow()); });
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
    // Contacts waiting for the server are not in any search's answer yet, but were logged: the
    // operator sees them until the server has them.
    for (const ContactRecord& waiting : m_logbook.waitingContacts()) {
        appendWaitingRow(waiting);
    }
    if (!result.ok) {
        m_reporter.error("DisplayVardelData",
                         "Could not retrieve " VARDEL_TITLE " records from the database");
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

void ContactList::showContacts(std::vector<ContactStore::Slot> chosen) {
    followLogbook();
    const ContactStore& store = m_logbook.contacts();
    std::erase_if(chosen, [&store](ContactStore::Slot slot) { return !store.isLive(slot); });
    std::sort(chosen.begin(), chosen.end(),
              [&store](ContactStore::Slot a, ContactStore::Slot b) { return store.rank(a) < store.rank(b); });
    m_model->beginReplacingRows();
    m_model->endReplacingRows(std::move(chosen));
    m_reporter.recordCount("DisplayVardelData", rowCount());
    if (rowCount() > 0) {
        scrollRowIntoView(rowCount() - 1);
        showSummary(rowCount() - 1);
    }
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

void ContactList::appendWaitingContact(const ContactRecord& contact) {
    followLogbook();
    showSummary(appendWaitingRow(contact));
}

int ContactList::appendWaitingRow(const ContactRecord& contact) {
    ContactRecord marked = contact;
    marked.record = std::string(kWaitingRecordMark);
    return m_model->appendRow(ContactStore::kNoSlot, marked);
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
        // A row leaving the list is not the user choosing another one: the message of the
        // operation that removed it stays in the status line.
        m_removingRow = true;
        m_model->removeRow(row);
        m_removingRow = false;
    }
}

int ContactList::selectedRow() const {
    const QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(current.siblingAtColumn(0))) {
        return current.row();
    }
    // The selection's ranges, not its rows: Ctrl+A on a million contacts is one range.
    int top = -1;
    for (const QItemSelectionRange& range : selection->selection()) {
        if (top < 0 || range.top() < top) {
            top = range.top();
        }
    }
    return top;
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
    WidthEstimate estimate(metrics);
    std::string scratch;
    for (int column = 0; column < kListColumnCount; ++column) {
        // The texts that draw widest by the advances of their characters are measured exactly;
        // the count of bytes would pass over a wide text for longer texts of narrow letters.
        std::vector<std::pair<int, int>> widest; // estimated width, row; a min-heap
        for (int row = 0; row < rows.rowCount(); ++row) {
            const std::string_view text = rows.widthHintText(row, static_cast<ListColumn>(column), scratch);
            if (text.empty()) {
                continue;
            }
            const int width = estimate.of(text);
            if (widest.size() < kMeasuredCandidates) {
                widest.emplace_back(width, row);
                std::push_heap(widest.begin(), widest.end(), std::greater<>());
            } else if (width > widest.front().first) {
                std::pop_heap(widest.begin(), widest.end(), std::greater<>());
                widest.back() = {width, row};
                std::push_heap(widest.begin(), widest.end(), std::greater<>());
            }
        }
        // Every row has a picture in these columns but the name's, which has one when the name
        // is not empty.
        const bool hasPicture = column == static_cast<int>(ListColumn::Name)
                                    ? !widest.empty()
                                    : m_model->pictureNumber(0, column) != 0;
        if (widest.empty() && !hasPicture) {
            continue; // nothing to show: the column keeps its width
        }
        int textWidth = 0;
        for (const auto& [estimated, row] : widest) {
            textWidth = std::max(textWidth, metrics.horizontalAdvance(toQString(rows.text(row, column))));
        }
        m_view->setColumnWidth(column, textWidth + margins + (hasPicture ? pictureWidth : 0));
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
