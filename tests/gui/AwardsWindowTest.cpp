/*
 * Checks the awards table, the statistics and the world map against a log of three contacts and
 * country files of two entities, all written by startWithLog into the fixture's folder. Each test
 * calls startWithLog, opens its window with a dispatcher command and fetches it from awards().
 * From there it works the window's own controls and compares cells, saved files and map markers
 * with values that can be counted by hand from those three contacts. Save dialogs are answered
 * from a queue in the fixture, which must be filled before the button is clicked.
 */
#include "gui/awards/AwardsWindow.h"
#include "core/base/Reporter.h"
#include "core/commands/CommandSlots.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "gui/awards/AwardsOperations.h"
#include "gui/awards/MapWindow.h"
#include "gui/awards/StatisticsWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Milliseconds. It is only an upper limit: the waits end as soon as their condition holds.
constexpr int kWait = 10000;

// The text of the table's cell in the row whose code is `code`, under the heading `heading`.
QString cellOf(const QTableWidget* table, const QString& code, const QString& heading) {
    // The column is found by its heading, as the columns shown change with the contacts and with
    // the mode group box.
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->horizontalHeaderItem(column)->text() != heading) {
            continue;
        }
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0) != nullptr && table->item(row, 0)->text() == code) {
                // A cell without an item reads as empty, the same as one with an empty text.
                return table->item(row, column) != nullptr ? table->item(row, column)->text() : QString();
            }
        }
    }
    // Differs from an empty cell on purpose: a check that a cell is blank must fail when its row
    // or column is not there at all.
    return QStringLiteral("(none)");
}

// A file that cannot be opened gives an empty array, so the callers' checks on its content fail by
// themselves.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class AwardsWindowTest final : public QObject {
    Q_OBJECT
private slots:
    void awardsFollowTheLogAndOpenACellsContacts();
    void statisticsChartAndNumbersAreSaved();
    void worldMapShowsWorkedEntitiesZoomsAndPrints();
    void worldMapSaysWhichPackageItLacks();

private:
    // The coastline file is the app's default unless one is named.
    static void startWithLog(AppFixture& fixture, const QString& coastlines = QString());
};

// The order matters: the fixture is created, the files are named and the log is filled before
// start(), so the program finds them all when it comes up. A failed QVERIFY in here returns only
// from this helper, which is why each caller asks currentTestFailed() before going on.
void AwardsWindowTest::startWithLog(AppFixture& fixture, const QString& coastlines) {
    fixture.create();
    if (!coastlines.isEmpty()) {
        fixture.app->setCoastlineFile(coastlines.toStdString());
    }
    QFile countries(fixture.path("cty.dat"));
    QVERIFY(countries.open(QIODevice::WriteOnly));
    // The later checks rest on these values: prefix DA makes DA1XX a German contact, and the zones
    // 14 and 5 are the rows looked for in the zone table.
    countries.write("Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n    DA,DL;\n"
                    "United States:            05:  08:  NA:   37.60:    91.87:     5.0:  K:\n    K,W;\n");
    countries.close();
    QFile csv(fixture.path("cty.csv"));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Only the path of cty.dat is handed over below; this file lies beside it. The entity numbers
    // 230 and 291, by which the tests find their table rows, stand in this one alone.
    csv.write("DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DA DL;\n"
              "K,United States,291,NA,5,8,37.60,91.87,5.0,K W;\n");
    csv.close();
    fixture.app->setLoggingAidsFiles(fixture.path("cty.dat").toStdString(),
                                     fixture.path("none").toStdString());
    {
        // The block destroys this connection before the program starts on the same database file.
        QDir().mkpath(fixture.path("Database"));
        SilentReporter reporter;
        Database db =
            OpenDatabase(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString(), reporter).database;
        // Stored in this order they become records 1, 2 and 3. That gives two contacts on 20
        // metres and one on 40, two in 2011 and one in 2012.
        const char* contacts[][5] = {{"DL1ABC", "2012-03-12", "10:00", "20 Metres", "CW"},
                                     {"W1AW", "2011-01-01", "11:00", "20 Metres", "SSB"},
                                     {"W1AW", "2011-01-02", "11:30", "40 Metres", "FT8"}};
        for (const auto& c : contacts) {
            QVERIFY(db.execute("INSERT INTO vardel(callsign, date, time, band, mode) VALUES(?,?,?,?,?)",
                               {std::string(c[0]), std::string(c[1]), std::string(c[2]), std::string(c[3]),
                                std::string(c[4])}));
        }
    }
    QVERIFY(fixture.start());
    // The country files are not sure to be loaded when start() returns, and without them no
    // contact can be matched to an entity.
    QVERIFY(QTest::qWaitFor([&] { return fixture.app->loggingAidsReady(); }, kWait));
}

void AwardsWindowTest::awardsFollowTheLogAndOpenACellsContacts() {
    AppFixture fixture;
    startWithLog(fixture);
    if (QTest::currentTestFailed()) {
        return;
    }
    fixture.app->dispatcher().run(Slot::AwardsWindow);
    AwardsWindow* window = fixture.app->awards().awardsWindow();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    const QTableWidget* table = window->table();
    // W marks an entity that is worked but not confirmed; the summary checked below counts none as
    // confirmed.
    QCOMPARE(cellOf(table, QStringLiteral("291"), QStringLiteral("20m")), QStringLiteral("W"));
    QCOMPARE(cellOf(table, QStringLiteral("291"), QStringLiteral("40m")), QStringLiteral("W"));
    QCOMPARE(cellOf(table, QStringLiteral("230"), QStringLiteral("40m")), QString());
    // The total counts entities: DL1ABC and W1AW on 20 metres make Germany and the United States,
    // so 2.
    QCOMPARE(cellOf(table, QStringLiteral("Worked"), QStringLiteral("20m")), QStringLiteral("2"));
    QVERIFY(window->summary()->text().startsWith(QStringLiteral("DXCC: 2 worked, 0 confirmed")));

    // The window stays open while another window logs: a contact from an FT8 program is counted.
    ContactRecord heard;
    heard[ContactField::Callsign] = "DA1XX";
    heard[ContactField::Band] = "40 Metres";
    heard[ContactField::Mode] = "FT8";
    heard[ContactField::Date] = "2012-03-12";
    QCOMPARE(fixture.app->logbook().addFromProgram(heard).outcome, Logbook::FromProgram::Outcome::Stored);
    // The 40m cell of Germany was blank above, so only the contact just stored can fill it. The
    // table is redrawn some time after the store, hence the wait.
    QTRY_COMPARE_WITH_TIMEOUT(cellOf(window->table(), QStringLiteral("230"), QStringLiteral("40m")),
                              QStringLiteral("W"), kWait);

    // By mode group, then the 40m data cell of the United States opens its one contact in the list.
    window->byModeGroup()->setChecked(true);
    // SSB counts as Phone and FT8 as Data. The 20 metre CW contact is the German one, so that cell
    // stays blank for the United States.
    QCOMPARE(cellOf(window->table(), QStringLiteral("291"), QStringLiteral("20m Phone")),
             QStringLiteral("W"));
    QCOMPARE(cellOf(window->table(), QStringLiteral("291"), QStringLiteral("20m CW")), QString());
    // The signal sent below takes row and column numbers, so both are looked up first; -1 means
    // not found.
    int usaRow = -1;
    int dataColumn = -1;
    for (int row = 0; row < window->table()->rowCount(); ++row) {
        if (window->table()->item(row, 0) != nullptr && window->table()->item(row, 0)->text() == "291") {
            usaRow = row;
        }
    }
    for (int column = 0; column < window->table()->columnCount(); ++column) {
        if (window->table()->horizontalHeaderItem(column)->text() == "40m Data") {
            dataColumn = column;
        }
    }
    QVERIFY(usaRow >= 0 && dataColumn >= 0);
    // Sends the table's own signal in place of a double click or the Enter key. DA1XX was also FT8
    // on 40 metres but is German, which leaves only record 3.
    emit window->table()->cellActivated(usaRow, dataColumn);
    ContactList& list = fixture.app->contactList();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.recordOf(0), std::string("3"));
    // The any-band cell: both of its contacts, in the list's order.
    emit window->table()->cellActivated(usaRow, 2);
    // Column 2 is the any-band column, after the code and the name; the two W1AW contacts are
    // records 2 and 3.
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.recordOf(0), std::string("2"));

    window->awardChoice()->setCurrentIndex(1); // CQ zones
    QCOMPARE(window->table()->rowCount(), 42); // 40 zones and the two totals
    // Zone 14 is worked through the German contacts.
    QCOMPARE(cellOf(window->table(), QStringLiteral("14"), QStringLiteral("Any band")), QStringLiteral("W"));

    const QString saved = fixture.path("zones.csv");
    fixture.prompts.saveAnswers.append({saved, 0});
    window->saveButton()->click();
    QCOMPARE(fixture.prompts.lastProposedName, QStringLiteral("WAZ.csv"));
    const QByteArray csv = readFile(saved);
    // The file follows the table as it is now, still split by mode group, with columns just for
    // the band and mode pairs in the log. An unworked zone keeps its row: zone 1 is its number and
    // five empty fields.
    QVERIFY2(csv.startsWith("Code,Name,Any band,40m Data,20m CW,20m Phone\n1,,,,,\n"), csv.constData());
    // Zone 5 is the United States: worked on any band, on 40m Data and on 20m Phone, blank under
    // 20m CW.
    QVERIFY2(csv.contains("\n5,,W,W,,W\n"), csv.constData());
    QVERIFY(fixture.quit());
}

void AwardsWindowTest::statisticsChartAndNumbersAreSaved() {
    AppFixture fixture;
    startWithLog(fixture);
    if (QTest::currentTestFailed()) {
        return;
    }
    fixture.app->dispatcher().run(Slot::StatisticsWindow);
    StatisticsWindow* window = fixture.app->awards().statisticsWindow();
    QVERIFY(window != nullptr);
    // The choice takes the enum value as its index, so its entries must keep the order of
    // StatisticsKind.
    window->kindChoice()->setCurrentIndex(static_cast<int>(StatisticsKind::Band));
    // Bands without contacts get no row. 40m comes first with one contact, then 20m with two.
    QCOMPARE(window->numbers()->rowCount(), 2);
    QCOMPARE(window->numbers()->item(0, 0)->text(), QStringLiteral("40m"));
    QCOMPARE(window->numbers()->item(1, 1)->text(), QStringLiteral("2"));
    window->kindChoice()->setCurrentIndex(static_cast<int>(StatisticsKind::Year));
    QCOMPARE(window->numbers()->item(0, 0)->text(), QStringLiteral("2011"));
    QCOMPARE(window->numbers()->item(0, 1)->text(), QStringLiteral("2"));

    const QString picture = fixture.path("chart.png");
    const QString numbers = fixture.path("numbers.csv");
    // Answers are used in the order they were queued, so the picture's must come before that of
    // the numbers.
    fixture.prompts.saveAnswers.append({picture, 0});
    fixture.prompts.saveAnswers.append({numbers, 0});
    window->savePictureButton()->click();
    window->saveNumbersButton()->click();
    const QImage image(picture);
    QVERIFY(!image.isNull());
    // The picture is saved in device pixels: at a ratio of 2, a chart of 600 by 400 gives an image
    // of 1200 by 800.
    QCOMPARE(image.size(), window->chart()->size() * window->chart()->devicePixelRatio());
    const QByteArray csv = readFile(numbers);
    QVERIFY2(csv.startsWith("Series,Label,Count\nContacts per year,2011,2\nContacts per year,2012,1\n"),
             csv.constData());
    // The year is chosen in the window, yet the file holds this series too: saving the numbers is
    // not limited to the kind on view.
    QVERIFY(csv.contains("\nMost worked entities,United States,2\n"));

    // A save into a folder that does not exist says so and writes nothing.
    fixture.prompts.saveAnswers.append({fixture.path("missing/numbers.csv"), 0});
    window->saveNumbersButton()->click();
    QVERIFY(!QFile::exists(fixture.path("missing/numbers.csv")));
    QVERIFY(fixture.quit());
}

void AwardsWindowTest::worldMapShowsWorkedEntitiesZoomsAndPrints() {
    AppFixture fixture;
    QFile coast(fixture.path("world.dat"));
    QVERIFY(coast.open(QIODevice::WriteOnly));
    // The empty line parts two separate pieces of coast.
    coast.write("-10 50\n0 55\n10 50\n\n-80 30\n-70 45\n");
    coast.close();
    startWithLog(fixture, fixture.path("world.dat"));
    if (QTest::currentTestFailed()) {
        return;
    }
    // Distance and beam are worked out from this locator, so it is filled in before the map is
    // opened.
    fixture.app->mainWindow().operatorLocation()->setText(QStringLiteral("JO01"));
    fixture.app->dispatcher().run(Slot::MapWindow);
    MapWindow* window = fixture.app->awards().mapWindow();
    QVERIFY(window != nullptr);
    MapView* view = window->view();
    QVERIFY(view->hasCoastlines());
    QVERIFY(window->problem()->text().isEmpty());
    // There is one marker for each entity, not for each contact: the two W1AW contacts share
    // theirs.
    QCOMPARE(view->markers().size(), std::size_t{2}); // Germany and the United States
    QCOMPARE(view->markers()[0].label, QStringLiteral("Fed. Rep. of Germany"));

    // With the mouse on an entity: its distance and heading from the operator's locator.
    view->hoverAt(view->toScreen(view->markers()[1].position) + QPointF(2, 1));
    // The mouse was put two pixels right and one down from the marker, so a near miss still has to
    // find it.
    QCOMPARE(view->hoveredMarker(), 1);
    QVERIFY2(window->info()->text().startsWith(QStringLiteral("United States, worked: ")),
             qPrintable(window->info()->text()));
    QVERIFY(window->info()->text().contains(QStringLiteral(" km, beam ")));
    // No marker lies near the corner, which gives -1.
    view->hoverAt(QPointF(0, 0));
    QCOMPARE(view->hoveredMarker(), -1);

    const double whole = view->scale();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Plus);
    QVERIFY(view->scale() > whole);
    const GeoPosition before = view->centre();
    QTest::keyClick(view, Qt::Key_Right);
    QVERIFY(view->centre().longitude > before.longitude);
    // One step in was made above, so the second step out would go past the starting scale and has
    // to be held there.
    QTest::keyClick(view, Qt::Key_Minus);
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(view->scale(), whole); // never smaller than the whole world
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->centre().longitude, 0.0);

    // Printing into a PDF file needs neither a real printer nor a print dialog, and the first
    // bytes show that a document was written.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fixture.path("map.pdf"));
    QVERIFY(window->printOn(printer));
    QVERIFY(readFile(fixture.path("map.pdf")).startsWith("%PDF"));
    QVERIFY(fixture.quit());
}

void AwardsWindowTest::worldMapSaysWhichPackageItLacks() {
    AppFixture fixture;
    // The folder is never made, so the coastline file cannot be read and the map has to name what
    // is needed.
    startWithLog(fixture, fixture.path("no-such/world.dat"));
    if (QTest::currentTestFailed()) {
        return;
    }
    fixture.app->dispatcher().run(Slot::MapWindow);
    MapWindow* window = fixture.app->awards().mapWindow();
    QVERIFY(window != nullptr);
    QVERIFY(!window->view()->hasCoastlines());
    QVERIFY2(window->problem()->text().contains(QStringLiteral("install the gnuplot-doc package")),
             qPrintable(window->problem()->text()));
    QCOMPARE(window->view()->markers().size(), std::size_t{2}); // the entities still show
    QVERIFY(fixture.quit());
}

QTEST_MAIN(AwardsWindowTest)
#include "AwardsWindowTest.moc"
