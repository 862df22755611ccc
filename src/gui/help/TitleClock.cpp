/*
 * Writes the current date, with or without the time, into a window's title, on request or by a
 * repeating timer.
 */
#include "gui/help/TitleClock.h"

#include "core/base/Clock.h"
#include "core/help/TitleTexts.h"

#include <QWidget>

namespace vardel {

TitleClock::TitleClock(QWidget* window, const Clock& clock, QObject* parent)
    : QObject(parent), m_window(window), m_clock(clock) {
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(kTimerId); });
}

void TitleClock::showDateTitle() {
    m_window->setWindowTitle(QString::fromStdString(DateOnlyTitle(m_clock.now())));
}

void TitleClock::refresh() {
    if (isRunning()) {
        tick(kTimerId);
    } else {
        showDateTitle();
    }
}

// The first tick comes a full period later; refresh() after this call shows the time at once.
void TitleClock::start() {
    m_timer.start();
}

// The last clock title stays until showDateTitle() or refresh() replaces it.
void TitleClock::stop() {
    m_timer.stop();
}

void TitleClock::tick(int timerId) {
    if (timerId == kTimerId) {
        m_window->setWindowTitle(QString::fromStdString(ClockTitle(m_clock.now(), m_clock.nowIsUtc())));
    }
}

} // namespace vardel
