#pragma once

#include "core/links/ListenerSettings.h"
#include "core/links/WsjtxMessage.h"

#include <QHostAddress>
#include <QMutex>
#include <QObject>

#include <vector>

class QUdpSocket;

namespace vardel {

// Receives the FT8 programs' datagrams on its own thread and reads them there, so a flood never
// reaches the window thread as more than one wake-up per batch. Messages read and the count of
// datagrams refused wait in a batch the window thread takes.
class WsjtxListener final : public QObject {
    Q_OBJECT
public:
    struct Received {
        WsjtxMessage message;
        QHostAddress from;
        quint16 port = 0;
    };
    struct Batch {
        std::vector<Received> messages;
        qint64 dropped = 0;
        QString lastProblem;
    };

    explicit WsjtxListener(ListenerSettings settings);
    ~WsjtxListener() override;

    // Called on the listener's thread: binds and joins the group; opened() tells how it went.
    Q_INVOKABLE void open();
    // Called on the listener's thread: sends a datagram to a program.
    Q_INVOKABLE void send(const QByteArray& bytes, const QHostAddress& to, quint16 port);
    // Any thread: what arrived since the last call.
    Batch takeBatch();

    // Status and decodes beyond this many waiting are dropped (and counted) until the window
    // thread catches up; logged contacts are always kept.
    static constexpr std::size_t kMaxWaiting = 5000;

signals:
    // An empty problem: listening.
    void opened(const QString& problem);
    // The batch was empty and has something now.
    void batchReady();

private:
    void readAll();

    ListenerSettings m_settings;
    QUdpSocket* m_socket = nullptr;
    QMutex m_lock;
    Batch m_batch;
};

} // namespace vardel
