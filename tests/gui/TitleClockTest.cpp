/*
 * Tests the title clock on a plain QWidget with a FixedClock, whose time changes only when a test
 * sets it. Ticks are either given by hand, to compare exact titles, or come from the real timer,
 * to check that it starts and stops.
 */
#include "gui/help/TitleClock.h"
#include "support/AppFixture.h"

#include <QTest>
#include <QWidget>

// QTest keeps table values in QVariants, which needs the type declared to Qt. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(vardel::LocalDateTime)

using namespace vardel;
using namespace vardel::testing;

// The main window's title with the date and, while the clock runs, the time.
class TitleClockTest final : public QObject {
    Q_OBJECT
private slots:
    void ticksShowTheClockForm_data();
    void ticksShowTheClockForm();
    void theTimerTicksEverySecondUntilStopped();
};

void TitleClockTest::ticksShowTheClockForm_data() {
    QTest::addColumn<LocalDateTime>("time");
    QTest::addColumn<QString>("title");
    // The numbers are year, month, day, weekday with Monday as 1, hour, minute and second. Hour 0
    // is shown as 12 AM.
    QTest::newRow("just after midnight, first of a month")
        << LocalDateTime{2026, 12, 1, 2, 0, 0, 5}
        << "Vardel(c) v5.00, Tuesday 1 December 2026,         Current time is: (12)  12:00:05 AM,  (24)  "
           "00:00:05";
    // Hour 12 stays 12 but turns to PM.
    QTest::newRow("noon")
        << LocalDateTime{2026, 12, 7, 1, 12, 30, 0}
        << "Vardel(c) v5.00, Monday 7 December 2026,         Current time is: (12)  12:30:00 PM,  "
           "(24)  12:30:00";
    // 23 - 12 gives 11 PM.
    QTest::newRow("afternoon")
        << LocalDateTime{2024, 2, 29, 4, 23, 59, 59}
        << "Vardel(c) v5.00, Thursday 29 February 2024,         Current time is: (12)  "
           "11:59:59 PM,  (24)  23:59:59";
}

void TitleClockTest::ticksShowTheClockForm() {
    QFETCH(LocalDateTime, time);
    QFETCH(QString, title);
    FixedClock clock;
    clock.time = time;
    QWidget window;
    TitleClock titleClock(&window, clock);
    titleClock.showDateTitle();
    const QString dateOnly = window.windowTitle();
    QVERIFY(dateOnly.startsWith(QStringLiteral("Vardel(c) v5.00,  ")));
    titleClock.tick(112); // another timer's tick is not the clock's
    QCOMPARE(window.windowTitle(), dateOnly);
    titleClock.tick(TitleClock::kTimerId);
    QCOMPARE(window.windowTitle(), title);
}

void TitleClockTest::theTimerTicksEverySecondUntilStopped() {
    FixedClock clock;
    QWidget window;
    TitleClock titleClock(&window, clock);
    titleClock.showDateTitle();
    QCOMPARE(window.windowTitle(), QStringLiteral("Vardel(c) v5.00,  Tuesday 13 March 2012"));
    titleClock.start();
    // The last eight characters are the 24-hour time. The limit of 2500 ms leaves room for two
    // ticks.
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle().right(8), QStringLiteral("09:05:07"), 2500);
    clock.time.second = 8;
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle().right(8), QStringLiteral("09:05:08"), 2500);
    titleClock.stop();
    // The date title is put back after stopping, because any further tick would replace it with
    // the clock form.
    titleClock.showDateTitle();
    clock.time.second = 9;
    // Longer than one second, so a timer still running would have ticked by now.
    QTest::qWait(1200);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vardel(c) v5.00,  Tuesday 13 March 2012"));
}

QTEST_MAIN(TitleClockTest)
#include "TitleClockTest.moc"
