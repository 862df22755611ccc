/*
 * Shows one award as a table and tells its owner what the user chose or opened; it counts nothing
 * itself. The combo box and check boxes are turned into AwardOptions on request, and a change to
 * them only emits optionsChanged(), after which the owner is expected to pass a new table to
 * showTable(). showTable() rebuilds the whole widget and records a key for each table row and the
 * number of band columns. cellAt() uses that record to translate an activated position back into a
 * row key and column, so the two must agree on the layout.
 */
#include "gui/awards/AwardsWindow.h"

#include "gui/shell/QtText.h"
#include "gui/shell/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

namespace vardel {

namespace {

// The rectangles in the constructor are fixed numbers laid out for this size, so they have to
// change together.
constexpr QSize kInnerSize{780, 560};
// Code, name and the any-band cell come before the band columns.
constexpr int kFirstCellColumn = 2;

// The letter carries the state on its own, so the table can be read without its colours. An empty
// cell gets an empty text.
QString CellText(CellState state) {
    switch (state) {
    case CellState::Confirmed:
        return QStringLiteral("C");
    case CellState::Worked:
        return QStringLiteral("W");
    case CellState::Empty:
        break;
    }
    return {};
}

QTableWidgetItem* ReadOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Setting the flags replaces the defaults and so drops editing. Enabled and selectable have to
    // stay, or the cell could not be activated to list its contacts.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* CellItem(CellState state) {
    QTableWidgetItem* item = ReadOnlyItem(CellText(state));
    item->setTextAlignment(Qt::AlignCenter);
    if (state == CellState::Confirmed) {
        item->setBackground(QColor(160, 220, 160));
    } else if (state == CellState::Worked) {
        item->setBackground(QColor(250, 230, 150));
    }
    return item;
}

} // namespace

AwardsWindow::AwardsWindow(QWidget* mainWindow) : ChildWindow(WindowId::Awards, mainWindow, kInnerSize) {
    setObjectName(QStringLiteral("AwardsWindow"));
    setWindowTitle(QStringLiteral("Awards"));
    addFrame(this, {5, 0, 770, 505});

    m_award = placeControl(new QComboBox(this), "AwardCombo", QStringLiteral("Award"), {75, 12, 160, 25});
    addCaption(this, QStringLiteral("&Award"), {15, 15, 55, 20}, m_award);
    // Each item carries its Award value as data and options() reads that, so the items can be
    // reordered without changing their meaning.
    m_award->addItem(QStringLiteral("DXCC entities"), static_cast<int>(Award::Dxcc));
    m_award->addItem(QStringLiteral("CQ zones (WAZ)"), static_cast<int>(Award::Waz));
    m_award->addItem(QStringLiteral("US states (WAS)"), static_cast<int>(Award::Was));
    m_award->addItem(QStringLiteral("Prefixes (WPX)"), static_cast<int>(Award::Wpx));
    m_award->addItem(QStringLiteral("Grid squares (VUCC)"), static_cast<int>(Award::Vucc));
    m_byModeGroup = placeControl(new QCheckBox(QStringLiteral("By &mode group"), this), "ModeGroupBox",
                                 QStringLiteral("By mode group"), {250, 14, 140, 22});
    auto* counted = new QLabel(QStringLiteral("Confirmed by:"), this);
    counted->setFont(arial(10));
    counted->setGeometry(400, 15, 95, 20);
    m_card = placeControl(new QCheckBox(QStringLiteral("&Card"), this), "CardBox",
                          QStringLiteral("Confirmed by card"), {495, 14, 70, 22});
    m_lotw = placeControl(new QCheckBox(QStringLiteral("&LoTW"), this), "LotwBox",
                          QStringLiteral("Confirmed by LoTW"), {570, 14, 70, 22});
    m_eqsl = placeControl(new QCheckBox(QStringLiteral("&eQSL"), this), "EqslBox",
                          QStringLiteral("Confirmed by eQSL"), {645, 14, 70, 22});
    // All three kinds of confirmation count until the user unticks one.
    for (QCheckBox* box : {m_card, m_lotw, m_eqsl}) {
        box->setChecked(true);
    }

    m_table =
        placeControl(new QTableWidget(this), "AwardTable", QStringLiteral("Award table"), {15, 45, 750, 420});
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    keepSelectionVisible(m_table);
    m_summary =
        placeControl(new QLabel(this), "AwardSummary", QStringLiteral("Award totals"), {15, 472, 750, 25});

    m_save = placeControl(new QPushButton(QStringLiteral("&Save CSV..."), this), "SaveAwardButton",
                          QStringLiteral("Save the table as CSV"), {15, 520, 110, 30});
    m_help = placeControl(new QPushButton(QStringLiteral("&Help"), this), "AwardsHelpButton",
                          QStringLiteral("Help"), {135, 520, 90, 30});
    m_close = placeControl(new QPushButton(QStringLiteral("Close"), this), "AwardsCloseButton",
                           QStringLiteral("Close"), {675, 520, 90, 30});
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    allowClose();

    // Connected after the combo box is filled and the boxes are ticked, so building the window
    // does not emit optionsChanged().
    connect(m_award, &QComboBox::currentIndexChanged, this, &AwardsWindow::optionsChanged);
    for (QCheckBox* box : {m_byModeGroup, m_card, m_lotw, m_eqsl}) {
        connect(box, &QCheckBox::toggled, this, &AwardsWindow::optionsChanged);
    }
    // Activation covers the keyboard as well as the mouse. Positions without contacts behind them,
    // such as the totals, are dropped here.
    connect(m_table, &QTableWidget::cellActivated, this, [this](int row, int column) {
        if (const std::optional<OpenedCell> cell = cellAt(row, column)) {
            emit cellOpened(cell->key, cell->column);
        }
    });
}

AwardOptions AwardsWindow::options() const {
    AwardOptions options;
    options.award = static_cast<Award>(m_award->currentData().toInt());
    options.byModeGroup = m_byModeGroup->isChecked();
    // Each ticked box contributes its own bit. Card and eQSL ticked give ConfirmedByCard |
    // ConfirmedByEqsl; with no box ticked the mask is 0.
    options.countedConfirmations = static_cast<std::uint8_t>((m_card->isChecked() ? ConfirmedByCard : 0) |
                                                             (m_lotw->isChecked() ? ConfirmedByLotw : 0) |
                                                             (m_eqsl->isChecked() ? ConfirmedByEqsl : 0));
    return options;
}

std::optional<AwardsWindow::OpenedCell> AwardsWindow::cellAt(int row, int column) const {
    // The range tests on the row come before the key is read. Key 0 marks totals and headings, so
    // a row that should open must have another key. With three band columns the accepted table
    // columns are 2 to 5; 0 and 1 hold code and name.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowKeys.size() || m_rowKeys[row] == 0 ||
        column < kFirstCellColumn || column > kFirstCellColumn + m_cellColumns) {
        return std::nullopt;
    }
    // Table column 2, the any-band cell, becomes -1, and column 3, the first band, becomes 0.
    return OpenedCell{m_rowKeys[row], column - kFirstCellColumn - 1};
}

void AwardsWindow::showTable(const AwardTable& table) {
    // Taken before clear(), which drops the current cell. It is a position and not a key, so when
    // rows are added above, the cursor stays in place and the row under it changes.
    const QModelIndex current = m_table->currentIndex();
    QStringList headings{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Any band")};
    for (const AwardColumn& column : table.columns) {
        headings << toQString(column.title);
    }
    m_cellColumns = static_cast<int>(table.columns.size());
    // Two rows are for the totals; deleted entities add a heading and their own rows. Ten rows and
    // three deleted ones make 10 + 2 + 1 + 3 = 16, ten rows alone make 12.
    const std::size_t rowCount =
        table.rows.size() + 2 + (table.deletedRows.empty() ? 0 : 1 + table.deletedRows.size());
    // Painting is held back until the table is complete, so the half-filled states in between are
    // not drawn.
    m_table->setUpdatesEnabled(false);
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(headings.size()));
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setRowCount(static_cast<int>(rowCount));
    // All keys start at 0 and only addRow() sets one, which leaves the totals and the heading
    // unopenable.
    m_rowKeys.assign(rowCount, 0);
    // The next table row to fill. Both lambdas below advance it, so the order of the calls is the
    // order on screen.
    int at = 0;
    const auto addRow = [this, &at](const AwardRow& row) {
        m_rowKeys[static_cast<std::size_t>(at)] = row.key;
        m_table->setItem(at, 0, ReadOnlyItem(toQString(row.code)));
        m_table->setItem(at, 1, ReadOnlyItem(toQString(row.name)));
        m_table->setItem(at, kFirstCellColumn, CellItem(row.any));
        // The cells follow the order of table.columns; cell 0 lands in table column 3, right after
        // the any-band cell.
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            m_table->setItem(at, kFirstCellColumn + 1 + static_cast<int>(c), CellItem(row.cells[c]));
        }
        ++at;
    };
    for (const AwardRow& row : table.rows) {
        addRow(row);
    }
    // pick chooses which number of an AwardTotals to show, so one lambda fills both totals rows.
    // The overall figure stands under the any-band column.
    const auto addTotals = [this, &at, &table](const QString& title, auto pick) {
        m_table->setItem(at, 0, ReadOnlyItem(title));
        m_table->setItem(at, kFirstCellColumn, ReadOnlyItem(QString::number(pick(table.overall))));
        for (std::size_t c = 0; c < table.columnTotals.size(); ++c) {
            m_table->setItem(at, kFirstCellColumn + 1 + static_cast<int>(c),
                             ReadOnlyItem(QString::number(pick(table.columnTotals[c]))));
        }
        ++at;
    };
    addTotals(QStringLiteral("Worked"), [](const AwardTotals& totals) { return totals.worked; });
    addTotals(QStringLiteral("Confirmed"), [](const AwardTotals& totals) { return totals.confirmed; });
    // These rows come below the totals they are not part of. They still get their keys, so their
    // cells can be opened like the others.
    if (!table.deletedRows.empty()) {
        m_table->setItem(at, 0, ReadOnlyItem(QStringLiteral("Deleted entities (not counted)")));
        m_table->setSpan(at, 0, 1, 2);
        ++at;
        for (const AwardRow& row : table.deletedRows) {
            addRow(row);
        }
    }
    m_table->resizeColumnsToContents();
    // The new table may be smaller than the old one, for instance after a change of award, so the
    // remembered position is restored only if it still exists.
    if (current.isValid() && current.row() < m_table->rowCount() &&
        current.column() < m_table->columnCount()) {
        m_table->setCurrentCell(current.row(), current.column());
    }
    m_table->setUpdatesEnabled(true);

    const std::string_view name = kAwardNames[static_cast<std::size_t>(table.options.award)];
    // The numbers are filled into the literal before it is joined to the name, so the name is
    // never searched for place markers.
    QString text =
        toQString(name) +
        QStringLiteral(": %1 worked, %2 confirmed").arg(table.overall.worked).arg(table.overall.confirmed);
    if (!table.deletedRows.empty()) {
        text += QStringLiteral("; %1 deleted entities apart").arg(table.deletedRows.size());
    }
    m_summary->setText(text + QStringLiteral(". Double-click a cell to list its contacts."));
}

} // namespace vardel
