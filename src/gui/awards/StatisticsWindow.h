#pragma once

#include "core/awards/LogStatistics.h"
#include "gui/shell/ChildWindow.h"

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vardel {

// The log counted one way at a time: a bar chart and, beside it, the numbers it is drawn from.
class StatisticsWindow final : public ChildWindow {
    Q_OBJECT
public:
    explicit StatisticsWindow(QWidget* mainWindow);

    void showStatistics(const LogStatistics& statistics);
    StatisticsKind kind() const;

    QComboBox* kindChoice() const { return m_kind; }
    QChartView* chart() const { return m_chart; }
    QTableWidget* numbers() const { return m_numbers; }
    QLabel* summary() const { return m_summary; }
    QPushButton* savePictureButton() const { return m_savePicture; }
    QPushButton* saveNumbersButton() const { return m_saveNumbers; }
    QPushButton* helpButton() const { return m_help; }

private:
    void showSeries();

    QComboBox* m_kind;
    QChartView* m_chart;
    QTableWidget* m_numbers;
    QLabel* m_summary;
    QPushButton* m_savePicture;
    QPushButton* m_saveNumbers;
    QPushButton* m_help;
    QPushButton* m_close;
    LogStatistics m_statistics;
};

} // namespace vardel
