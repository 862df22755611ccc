#include "gui/shell/LogWatcher.h"

#include <utility>

namespace vardel {

LogWatcher::LogWatcher(std::function<int()> poll, int intervalMs, QObject* parent)
    : QObject(parent), m_poll(std::move(poll)) {
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LogWatcher::pollNow);
    m_timer.start();
}

LogWatcher::~LogWatcher() = default;

void LogWatcher::watch(int socket) {
    if (socket == watchedSocket()) {
        return;
    }
    m_notifier.reset();
    if (socket < 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LogWatcher::pollNow);
}

void LogWatcher::pollNow() {
    // A requester shown while the list takes the changes in runs the event loop; the socket is
    // read again after it, not inside it.
    if (m_polling) {
        return;
    }
    m_polling = true;
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    const int next = m_poll();
    m_polling = false;
    // A connection lost and made again may get the same socket number; a notifier made for the
    // closed one stays disabled, so a new one is made each time.
    m_notifier.reset();
    watch(next);
}

} // namespace vardel
