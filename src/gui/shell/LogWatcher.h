#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

namespace vardel {

// Keeps the window up to date with a log other stations write: the moment the socket the log
// gives becomes readable (another station committed), and at a steady pace besides (a lost
// server is tried again, a missed notification caught up), it calls `poll`, which takes the
// changes in and returns the socket to watch from then on (-1 for none).
class LogWatcher final : public QObject {
    Q_OBJECT
public:
    explicit LogWatcher(std::function<int()> poll, int intervalMs = 1000, QObject* parent = nullptr);
    ~LogWatcher() override;

    // Watches this socket from now on; -1 stops watching a socket (the steady pace goes on).
    void watch(int socket);
    int watchedSocket() const { return m_notifier ? static_cast<int>(m_notifier->socket()) : -1; }

private:
    void pollNow();

    std::function<int()> m_poll;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_timer;
    bool m_polling = false;
};

} // namespace vardel
