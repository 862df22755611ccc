#pragma once

#include "core/awards/AwardTables.h"
#include "gui/shell/ChildWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vardel {

// One award as a table: a row per entity (zone, state, prefix, grid), a column per band (and
// mode group on request), each cell worked or confirmed, the totals beneath. It shows what it is
// given and says which cell the user opened; the counting is the core's.
class AwardsWindow final : public ChildWindow {
    Q_OBJECT
public:
    explicit AwardsWindow(QWidget* mainWindow);

    AwardOptions options() const;
    void showTable(const AwardTable& table);
    // The contacts behind the row's cell: column -1 is the any-band cell.
    struct OpenedCell {
        int key = 0;
        int column = -1;
    };
    // The cell a table position stands for; nothing for the totals and the headings.
    std::optional<OpenedCell> cellAt(int row, int column) const;

    QComboBox* awardChoice() const { return m_award; }
    QCheckBox* byModeGroup() const { return m_byModeGroup; }
    QCheckBox* countsCard() const { return m_card; }
    QCheckBox* countsLotw() const { return m_lotw; }
    QCheckBox* countsEqsl() const { return m_eqsl; }
    QTableWidget* table() const { return m_table; }
    QLabel* summary() const { return m_summary; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* helpButton() const { return m_help; }

signals:
    // The award, the mode groups or the counted confirmations changed.
    void optionsChanged();
    void cellOpened(int key, int column);

private:
    QComboBox* m_award;
    QCheckBox* m_byModeGroup;
    QCheckBox* m_card;
    QCheckBox* m_lotw;
    QCheckBox* m_eqsl;
    QTableWidget* m_table;
    QLabel* m_summary;
    QPushButton* m_save;
    QPushButton* m_help;
    QPushButton* m_close;
    // The row key of each table row; 0 for totals and headings.
    std::vector<int> m_rowKeys;
    int m_cellColumns = 0;
};

} // namespace vardel
