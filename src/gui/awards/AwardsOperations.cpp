/*
 * Keeps the data behind the award table, the statistics and the world map in step with the
 * contacts held in memory. follow() compares the country index and the store's generation with
 * what it last saw, and updates m_facts and m_tallies when either differs. The functions that fill
 * the windows call it first, so both objects exist by the time they are read. A timer, started
 * with each new window, repeats the check until no window is left. Opening a cell and saving the
 * award table both start from m_shownTable, the table last put on screen.
 */
#include "gui/awards/AwardsOperations.h"

#include "core/base/OutputFile.h"
#include "core/base/Reporter.h"
#include "core/logbook/Logbook.h"
#include "gui/awards/AwardsWindow.h"
#include "gui/awards/MapWindow.h"
#include "gui/awards/StatisticsWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactList.h"

#include <QChartView>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace vardel {

namespace {

constexpr std::string_view kAwardsModule = "ShowAwards";
constexpr std::string_view kStatisticsModule = "ShowStatistics";
constexpr std::string_view kMapModule = "ShowWorldMap";

} // namespace

// The timer is only prepared here. Opening a window starts it, and its own handler stops it again.
AwardsOperations::AwardsOperations(Needs needs, QObject* parent)
    : QObject(parent), m_needs(std::move(needs)), m_timer(new QTimer(this)) {
    m_timer->setInterval(kFollowIntervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The windows are held by QPointer, which turns null when a window is destroyed, so no
        // close notice is needed to see that none is left.
        if (!m_awards && !m_statistics && !m_map) {
            m_timer->stop();
            return;
        }
        // The three calls return at once for a window that is not there, so they need no test
        // here.
        if (follow()) {
            showAward();
            showCounts();
            showMap();
        }
    });
}

AwardsOperations::~AwardsOperations() = default;

// Null until the window is first opened and again once it has been destroyed; callers must test it
// each time.
AwardsWindow* AwardsOperations::awardsWindow() const {
    return m_awards;
}

StatisticsWindow* AwardsOperations::statisticsWindow() const {
    return m_statistics;
}

MapWindow* AwardsOperations::mapWindow() const {
    return m_map;
}

// Returns false when nothing differs from the last call, which keeps repeated calls cheap. The
// first call always goes on, because m_facts is still null.
bool AwardsOperations::follow() {
    const CountryIndex* countries = m_needs.countries ? m_needs.countries() : nullptr;
    const ContactStore& store = m_needs.logbook.contacts();
    if (m_facts && countries == m_countriesUsed && store.generation() == m_seenGeneration) {
        return false;
    }
    // The facts depend on the country index, so a different pointer means starting over even when
    // no contact changed. If a window opens before the country file is read, the facts are built
    // with null and rebuilt once the index arrives. The tallies are made from the facts, so both
    // are replaced together.
    if (!m_facts || countries != m_countriesUsed) {
        // A stored DXCC, zone, state, grid and the confirmations come from the ADIF fields each
        // contact keeps; otherwise the callsign tells entity, zone and continent.
        m_facts = std::make_unique<AwardFacts>(countries);
        m_tallies = std::make_unique<AwardTallies>(*m_facts);
        m_countriesUsed = countries;
    }
    // One path serves both cases: after a rebuild the new objects take in the store, otherwise the
    // existing ones are brought up to date.
    m_tallies->apply(m_facts->follow(store));
    m_seenGeneration = store.generation();
    return true;
}

// A window that is still open is brought to the front instead of being built twice. A new one is
// filled before show(), so it never appears empty.
void AwardsOperations::showAwardsWindow() {
    if (m_awards) {
        m_awards->raise();
        m_awards->activateWindow();
        return;
    }
    auto* window = new AwardsWindow(m_needs.mainWindow);
    m_awards = window;
    connect(window, &AwardsWindow::optionsChanged, this, &AwardsOperations::showAward);
    connect(window, &AwardsWindow::cellOpened, this, &AwardsOperations::openCell);
    connect(window->saveButton(), &QPushButton::clicked, this, &AwardsOperations::saveAwardTable);
    // The help callbacks are called without a test, so Needs must supply them; countries and
    // operatorLocator may be left unset.
    connect(window->helpButton(), &QPushButton::clicked, this, [this] { m_needs.showAwardsHelp(); });
    follow();
    showAward();
    window->show();
    window->activateWindow();
    m_timer->start();
    // follow() has just set m_countriesUsed, so this message also appears while the country file
    // is still being read.
    if (m_countriesUsed == nullptr) {
        m_needs.reporter.info(kAwardsModule, "Entities and zones need the country file of the hamradio-files "
                                             "package; only prefixes are counted without it.");
    } else {
        m_needs.reporter.info(kAwardsModule, "Awards: what the log has worked and confirmed.");
    }
}

void AwardsOperations::showStatisticsWindow() {
    if (m_statistics) {
        m_statistics->raise();
        m_statistics->activateWindow();
        return;
    }
    auto* window = new StatisticsWindow(m_needs.mainWindow);
    m_statistics = window;
    connect(window->savePictureButton(), &QPushButton::clicked, this, &AwardsOperations::saveChart);
    connect(window->saveNumbersButton(), &QPushButton::clicked, this, &AwardsOperations::saveNumbers);
    connect(window->helpButton(), &QPushButton::clicked, this, [this] { m_needs.showStatisticsHelp(); });
    follow();
    showCounts();
    window->show();
    window->activateWindow();
    m_timer->start();
    m_needs.reporter.info(kStatisticsModule, "Statistics of the log.");
}

// Also runs when the user changes the award, the mode groups or the counted confirmations. The
// result is kept in m_shownTable so that later actions refer to the same options and columns the
// user sees.
void AwardsOperations::showAward() {
    if (!m_awards) {
        return;
    }
    follow();
    m_shownTable = m_tallies->table(m_awards->options());
    m_awards->showTable(m_shownTable);
}

void AwardsOperations::showCounts() {
    if (!m_statistics) {
        return;
    }
    follow();
    // The statistics are counted afresh from the whole store each time; unlike the awards they
    // have no running tallies.
    m_statistics->showStatistics(CountLogStatistics(*m_facts, m_needs.logbook.contacts()));
}

void AwardsOperations::openCell(int key, int column) {
    follow();
    // The column counts band columns from 0, and -1 stands for the any-band cell. With three
    // columns, 0 to 2 select one of them, while -1 or 3 gives null, meaning no particular column.
    const AwardColumn* shown = column >= 0 && static_cast<std::size_t>(column) < m_shownTable.columns.size()
                                   ? &m_shownTable.columns[static_cast<std::size_t>(column)]
                                   : nullptr;
    m_needs.list.showContacts(m_tallies->contactsBehind(m_shownTable.options, key, shown));
}

// Success is reported only after commit(). A failed create() and a failed commit() both fall
// through to the same error message.
bool AwardsOperations::writeFile(const QString& fileName, const std::string& text, std::string_view module) {
    OutputFile file;
    if (file.create(fileName.toStdString())) {
        file.buffer() = text;
        if (file.commit()) {
            m_needs.reporter.info(module, "Saved " + fileName.toStdString());
            return true;
        }
    }
    m_needs.reporter.error(module, "Could not write " + fileName.toStdString());
    return false;
}

void AwardsOperations::saveAwardTable() {
    if (!m_awards) {
        return;
    }
    // The enum value is the index, so kAwardNames must keep the order of Award.
    const std::string name(kAwardNames[static_cast<std::size_t>(m_shownTable.options.award)]);
    const Prompts::SaveChoice choice =
        m_needs.prompts.saveFile(m_awards, QStringLiteral("Save the award table"), toQString(name + ".csv"),
                                 {QStringLiteral("CSV files (*.csv)")}, 0);
    if (!choice.fileName.isEmpty()) {
        // Writes the table as it stands on screen, without following the log first.
        writeFile(choice.fileName, AwardTableCsv(m_shownTable), kAwardsModule);
    }
}

void AwardsOperations::saveChart() {
    if (!m_statistics) {
        return;
    }
    const Prompts::SaveChoice choice = m_needs.prompts.saveFile(
        m_statistics, QStringLiteral("Save the chart"), QStringLiteral("statistics.png"),
        {QStringLiteral("PNG pictures (*.png)")}, 0);
    if (choice.fileName.isEmpty()) {
        return;
    }
    // The format is given explicitly, so the file is a PNG whatever extension the user typed.
    if (m_statistics->chart()->grab().save(choice.fileName, "PNG")) {
        m_needs.reporter.info(kStatisticsModule, "Saved " + choice.fileName.toStdString());
    } else {
        m_needs.reporter.error(kStatisticsModule, "Could not write " + choice.fileName.toStdString());
    }
}

void AwardsOperations::saveNumbers() {
    if (!m_statistics) {
        return;
    }
    const Prompts::SaveChoice choice =
        m_needs.prompts.saveFile(m_statistics, QStringLiteral("Save the numbers"),
                                 QStringLiteral("statistics.csv"), {QStringLiteral("CSV files (*.csv)")}, 0);
    if (!choice.fileName.isEmpty()) {
        // Following again after the dialog puts contacts that arrived while it was open into the
        // file.
        follow();
        writeFile(choice.fileName, LogStatisticsCsv(CountLogStatistics(*m_facts, m_needs.logbook.contacts())),
                  kStatisticsModule);
    }
}

void AwardsOperations::showMapWindow() {
    if (m_map) {
        m_map->raise();
        m_map->activateWindow();
        return;
    }
    // Coastlines are read once and kept for later windows. A failed read leaves the flag false, so
    // the next new window tries again, for instance after the package was installed.
    if (!m_coastlinesRead) {
        m_coastlines = ReadCoastlines(m_needs.coastlineFile);
        m_coastlinesRead = m_coastlines.has_value();
    }
    auto* window = new MapWindow(m_needs.mainWindow);
    m_map = window;
    window->view()->setCoastlines(m_coastlines);
    if (!m_coastlines) {
        const std::string problem = "No coastlines: install the " + std::string(kCoastlinePackage) +
                                    " package, which ships " + m_needs.coastlineFile + ".";
        window->showProblem(toQString(problem));
        m_needs.reporter.error(kMapModule, problem);
    }
    connect(window->helpButton(), &QPushButton::clicked, this, [this] { m_needs.showMapHelp(); });
    connect(window->printButton(), &QPushButton::clicked, this, [this] {
        if (!m_map) {
            return;
        }
        QPrinter printer;
        // The view is wider than it is high, so a landscape page gives the map more room.
        printer.setPageOrientation(QPageLayout::Landscape);
        QPrintDialog dialog(&printer, m_map);
        if (dialog.exec() == QDialog::Accepted && !m_map->printOn(printer)) {
            m_needs.reporter.error(kMapModule, "The map could not be printed.");
        }
    });
    follow();
    showMap();
    window->show();
    window->activateWindow();
    m_timer->start();
    // Without coastlines the error reported above stays the last message.
    if (m_coastlines) {
        m_needs.reporter.info(kMapModule, "World map of the entities worked.");
    }
}

// Deleted entities get no marker, because only the table's rows are read and not its deletedRows.
void AwardsOperations::showMap() {
    if (!m_map) {
        return;
    }
    follow();
    // These are default options, not those chosen in the awards window, so changing the award
    // there leaves the map alone.
    AwardOptions options;
    const AwardTable entities = m_tallies->table(options);
    std::vector<MapView::Marker> markers;
    for (const AwardRow& row : entities.rows) {
        const CountryEntity* entity = m_facts->entity(row.key);
        // A row without a known entity has no coordinates to draw at and is skipped.
        if (row.any != CellState::Empty && entity != nullptr) {
            markers.push_back({{entity->latitude, entity->longitude}, toQString(entity->name), row.any});
        }
    }
    m_map->view()->setMarkers(std::move(markers));
    options.award = Award::Vucc;
    std::vector<MapView::Square> squares;
    for (const AwardRow& row : m_tallies->table(options).rows) {
        if (const std::optional<GeoPosition> centre = LocatorCentre(row.code)) {
            // A square is 1 degree high and 2 degrees wide, so half of each is taken off the
            // centre to get its south-west corner. JO62 has its centre at 52.5 north, 13 east,
            // which gives the corner 52 north, 12 east.
            squares.push_back({{centre->latitude - 0.5, centre->longitude - 1}, row.any});
        }
    }
    m_map->view()->setSquares(std::move(squares));
    // With no callback, or a locator that yields no position, the home mark is removed.
    m_map->view()->setHome(m_needs.operatorLocator ? LocatorCentre(m_needs.operatorLocator()) : std::nullopt);
}

} // namespace vardel
