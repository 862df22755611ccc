/*
 * Shows a log's counts as a bar chart with the same numbers in a table beside it. The constructor
 * places the controls at fixed positions and connects the choice box last. showStatistics() stores
 * the counts it is given, and both it and a change of the choice box lead to showSeries(). That
 * method reads the chosen kind, refills the table and builds a whole new chart from the stored
 * counts, so the two views agree after each redraw.
 */
#include "gui/awards/StatisticsWindow.h"

#include "gui/shell/QtText.h"
#include "gui/shell/WindowParts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QValueAxis>

#include <algorithm>

namespace vardel {

namespace {

// The rectangles in the constructor are laid out for this size: the frame ends at x 855 and the
// button row at y 550. A change here needs matching changes there.
constexpr QSize kInnerSize{860, 560};

} // namespace

StatisticsWindow::StatisticsWindow(QWidget* mainWindow)
    : ChildWindow(WindowId::Statistics, mainWindow, kInnerSize) {
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(QStringLiteral("Statistics"));
    addFrame(this, {5, 0, 850, 505});

    m_kind = placeControl(new QComboBox(this), "StatisticsCombo", QStringLiteral("Count contacts"),
                          {95, 12, 220, 25});
    addCaption(this, QStringLiteral("&Count by"), {15, 15, 75, 20}, m_kind);
    // The order of these titles is a rule: kind() casts the chosen index straight to
    // StatisticsKind, so each title must stand at the position of its enumerator.
    for (const char* title : {"Year", "Month", "Weekday", "Hour (as logged)", "Band", "Mode", "Continent",
                              "Most worked entities", "New entities per year"}) {
        m_kind->addItem(QString::fromLatin1(title));
    }
    m_summary = placeControl(new QLabel(this), "StatisticsSummary", QStringLiteral("Contacts counted"),
                             {330, 15, 515, 20});

    m_chart =
        placeControl(new QChartView(this), "StatisticsChart", QStringLiteral("Chart"), {15, 45, 560, 450});
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_numbers = placeControl(new QTableWidget(this), "StatisticsNumbers", QStringLiteral("Numbers"),
                             {585, 45, 260, 450});
    m_numbers->setColumnCount(2);
    m_numbers->setHorizontalHeaderLabels({QStringLiteral("Value"), QStringLiteral("Contacts")});
    m_numbers->verticalHeader()->setVisible(false);
    m_numbers->verticalHeader()->setDefaultSectionSize(20);
    m_numbers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_numbers->horizontalHeader()->setStretchLastSection(true);

    // No click handler is connected here for the two save buttons and Help; the class hands them
    // out through its accessors.
    m_savePicture = placeControl(new QPushButton(QStringLiteral("Save &PNG..."), this), "SaveChartButton",
                                 QStringLiteral("Save the chart as PNG"), {15, 520, 110, 30});
    m_saveNumbers = placeControl(new QPushButton(QStringLiteral("Save C&SV..."), this), "SaveNumbersButton",
                                 QStringLiteral("Save the numbers as CSV"), {135, 520, 110, 30});
    m_help = placeControl(new QPushButton(QStringLiteral("&Help"), this), "StatisticsHelpButton",
                          QStringLiteral("Help"), {255, 520, 90, 30});
    m_close = placeControl(new QPushButton(QStringLiteral("Close"), this), "StatisticsCloseButton",
                           QStringLiteral("Close"), {755, 520, 90, 30});
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    allowClose();
    // Connected after the choice box is filled, because adding the first item moves the index from
    // -1 to 0 and emits this signal. Connected earlier, showSeries() would run before the chart
    // and the table exist.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &StatisticsWindow::showSeries);
}

StatisticsKind StatisticsWindow::kind() const {
    // A combo box with nothing chosen reports -1; this turns it into the first kind.
    return static_cast<StatisticsKind>(std::max(0, m_kind->currentIndex()));
}

void StatisticsWindow::showStatistics(const LogStatistics& statistics) {
    m_statistics = statistics;
    showSeries();
}

void StatisticsWindow::showSeries() {
    const StatisticsSeries& series = m_statistics.of(kind());
    // This is the total of the whole log, so it does not change with the kind.
    m_summary->setText(QStringLiteral("%1 contacts in the log").arg(m_statistics.contacts));

    // Surplus rows from a longer series are dropped here; in the rows that stay, setItem() below
    // replaces and deletes the old items.
    m_numbers->setRowCount(static_cast<int>(series.entries.size()));
    // Created without a parent: the bar series takes ownership when the set is appended.
    auto* bars = new QBarSet(toQString(series.title));
    QStringList labels;
    std::uint64_t highest = 0;
    for (std::size_t i = 0; i < series.entries.size(); ++i) {
        const StatisticsEntry& entry = series.entries[i];
        const QString label = toQString(entry.label);
        m_numbers->setItem(static_cast<int>(i), 0, new QTableWidgetItem(label));
        auto* count = new QTableWidgetItem(QString::number(entry.count));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_numbers->setItem(static_cast<int>(i), 1, count);
        labels << label;
        *bars << static_cast<qreal>(entry.count);
        highest = std::max(highest, entry.count);
    }

    auto* chart = new QChart();
    chart->setTitle(toQString(series.title));
    chart->legend()->hide();
    auto* barSeries = new QBarSeries(chart);
    barSeries->append(bars);
    chart->addSeries(barSeries);
    auto* categories = new QBarCategoryAxis(chart);
    categories->append(labels);
    // Up to twelve labels lie flat; from thirteen on they are turned upright to fit side by side.
    if (labels.size() > 12) {
        categories->setLabelsAngle(-90);
        categories->setTruncateLabels(false); // a year or an hour cut to "..." says nothing
    }
    // An axis must belong to the chart before the series can be attached to it, hence this order
    // here and for the values below.
    chart->addAxis(categories, Qt::AlignBottom);
    barSeries->attachAxis(categories);
    auto* values = new QValueAxis(chart);
    // Whole numbers only: a tick every so many contacts, the top on a tick.
    const std::uint64_t interval = std::max<std::uint64_t>(1, (highest + 4) / 5);
    // With a highest count of 23 the interval is 27 / 5 = 5 and the top is 27 / 5 * 5 = 25, giving
    // five steps. With no contacts both are 1, so the axis never has an empty range.
    const std::uint64_t top =
        std::max<std::uint64_t>(interval, (highest + interval - 1) / interval * interval);
    values->setRange(0, static_cast<qreal>(top));
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(static_cast<qreal>(interval));
    values->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(values, Qt::AlignLeft);
    barSeries->attachAxis(values);
    // setChart() gives the view the new chart but leaves the previous one to the caller, so it is
    // deleted here, after the swap, along with its series and axes.
    QChart* old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
}

} // namespace vardel
