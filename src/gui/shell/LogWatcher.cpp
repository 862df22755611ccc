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
    if (m_notifier && next == watchedSocket()) {
        m_notifier->setEnabled(true);
        return;
    }
    watch(next);
}

} // namespace vardel
