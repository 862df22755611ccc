#pragma once

#include <QObject>
#include <QTimer>

namespace vardel {

class Clock;

// The main window's title: the date alone, or the date with the time refreshed every second
// while the titlebar clock is on.
class TitleClock final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimerId = 111;
    static constexpr int kPeriodMs = 1000;

    TitleClock(QWidget* window, const Clock& clock, QObject* parent = nullptr);

    // ShowDateTitle: the date-only title, which stays until the clock runs again.
    void showDateTitle();
    void start();
    // Shows the title again at once, with the clock when it runs, the date alone when not.
    void refresh();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // TitleClockTick: the clock title for the clock's own timer; any other timer is ignored.
    void tick(int timerId);

private:
    QWidget* m_window;
    const Clock& m_clock;
    QTimer m_timer;
};

} // namespace vardel
