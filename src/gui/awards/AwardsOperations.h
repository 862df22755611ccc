#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "core/awards/AwardFacts.h"
#include "core/awards/AwardTables.h"
#include "core/awards/LogStatistics.h"
#include "core/awards/WorldMap.h"

class QTimer;

namespace vardel {

class AwardsWindow;
class ContactList;
class Logbook;
class Prompts;
class Reporter;
class StatisticsWindow;
class MapWindow;

// The Awards and Statistics windows. Both stay open beside the log and follow it: what memory
// took in (a contact saved, imported, received from another program) updates the award counts in
// place and the statistics afresh.
class AwardsOperations final : public QObject {
    Q_OBJECT
public:
    struct Needs {
        QWidget* mainWindow;
        Logbook& logbook;
        ContactList& list;
        Reporter& reporter;
        Prompts& prompts;
        // The country file once it has been read; null before, or when it is missing.
        std::function<const CountryIndex*()> countries;
        std::function<void()> showAwardsHelp;
        std::function<void()> showStatisticsHelp;
        std::function<void()> showMapHelp;
        // The operator's locator as the main window shows it.
        std::function<std::string()> operatorLocator;
        std::string coastlineFile;
    };
    // How often an open window looks whether memory changed; a look costs two comparisons.
    static constexpr int kFollowIntervalMs = 250;

    explicit AwardsOperations(Needs needs, QObject* parent = nullptr);
    ~AwardsOperations() override;

    void showAwardsWindow();
    void showStatisticsWindow();
    void showMapWindow();
    MapWindow* mapWindow() const;
    AwardsWindow* awardsWindow() const;
    StatisticsWindow* statisticsWindow() const;
    // Takes in what memory changed and shows it in the open windows; true when anything changed.
    bool follow();

private:
    void showAward();
    void showCounts();
    void showMap();
    void openCell(int key, int column);
    void saveAwardTable();
    void saveChart();
    void saveNumbers();
    bool writeFile(const QString& fileName, const std::string& text, std::string_view module);

    Needs m_needs;
    const CountryIndex* m_countriesUsed = nullptr;
    std::unique_ptr<AwardFacts> m_facts;
    std::unique_ptr<AwardTallies> m_tallies;
    std::uint64_t m_seenGeneration = 0;
    AwardTable m_shownTable;
    QPointer<AwardsWindow> m_awards;
    QPointer<StatisticsWindow> m_statistics;
    QPointer<MapWindow> m_map;
    std::optional<Coastlines> m_coastlines;
    bool m_coastlinesRead = false;
    QTimer* m_timer;
};

} // namespace vardel
