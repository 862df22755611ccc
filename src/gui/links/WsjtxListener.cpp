/*
 * Receives datagrams on a UDP socket, reads each into a message and collects the results in a
 * batch that another thread takes. open() has to run first, on the thread this object lives in;
 * once it succeeds, readyRead drives readAll. batchReady is emitted only when an empty batch gets
 * its first entry, so its receiver must call takeBatch to be woken again. m_lock guards m_batch
 * alone; the socket stays with the listener's thread.
 */
#include "gui/links/WsjtxListener.h"

#include "gui/shell/QtText.h"

#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>

namespace vardel {

WsjtxListener::WsjtxListener(ListenerSettings settings) : m_settings(std::move(settings)) {
}

WsjtxListener::~WsjtxListener() = default;

void WsjtxListener::open() {
    // Made here and not in the constructor, because a child object must belong to its parent's
    // thread, and this runs on the listener's.
    m_socket = new QUdpSocket(this);
    const QHostAddress address(toQString(m_settings.address));
    const quint16 port = static_cast<quint16>(m_settings.port);
    // A group replaces the address: the socket is then bound to the group and m_settings.address
    // goes unused.
    const bool multicast = !m_settings.group.empty();
    const QHostAddress group(toQString(m_settings.group));
    // Several programs share a multicast stream, so its port is shared; a plain address is
    // bound alone, so another listener on it is reported rather than silently sharing.
    const bool bound =
        multicast
            ? m_socket->bind(group, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
            : m_socket->bind(address, port, QAbstractSocket::DontShareAddress);
    if (!bound) {
        const QString where =
            (multicast ? group : address).toString() + QLatin1Char(':') + QString::number(port);
        emit opened(m_socket->error() == QAbstractSocket::AddressInUseError
                        ? QStringLiteral("The port %1 is in use by another program.").arg(where)
                        : QStringLiteral("Could not listen on %1: %2").arg(where, m_socket->errorString()));
        return;
    }
    // A burst of decodes must not push a logged contact out of the socket's queue.
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(4 * 1024 * 1024));
    if (multicast) {
        const QNetworkInterface chosen =
            QNetworkInterface::interfaceFromName(toQString(m_settings.interface));
        const bool joined = m_settings.interface.empty() ? m_socket->joinMulticastGroup(group)
                                                         : m_socket->joinMulticastGroup(group, chosen);
        if (!joined) {
            emit opened(QStringLiteral("Could not join the group %1: %2")
                            .arg(group.toString(), m_socket->errorString()));
            return;
        }
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &WsjtxListener::readAll);
    emit opened(QString());
    // Takes what arrived before the signal was connected, without waiting for another datagram.
    readAll();
}

void WsjtxListener::readAll() {
    while (m_socket->hasPendingDatagrams()) {
        // One byte beyond the limit, so that an oversized datagram, which is cut to this length,
        // still differs from one of exactly the limit.
        const QNetworkDatagram datagram =
            m_socket->receiveDatagram(static_cast<qint64>(kWsjtxMaxDatagram) + 1);
        const QByteArray& bytes = datagram.data();
        WsjtxRead read =
            ReadWsjtxDatagram(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        bool wake = false;
        {
            QMutexLocker locked(&m_lock);
            // Tested before the batch changes: of 100 datagrams read in a row only the first wakes
            // the receiver, unless it takes the batch in between.
            wake = m_batch.messages.empty() && m_batch.dropped == 0;
            if (!read.message) {
                ++m_batch.dropped;
                m_batch.lastProblem = toQString(read.problem);
            } else if (m_batch.messages.size() >= kMaxWaiting && read.message->type != WsjtxType::QsoLogged &&
                       read.message->type != WsjtxType::LoggedAdif) {
                ++m_batch.dropped;
                m_batch.lastProblem = QStringLiteral("more messages at once than can be taken in");
            } else {
                m_batch.messages.push_back({std::move(*read.message), datagram.senderAddress(),
                                            static_cast<quint16>(datagram.senderPort())});
            }
        }
        // Emitted after the lock is released, since a directly connected receiver calling
        // takeBatch would otherwise wait for itself.
        if (wake) {
            emit batchReady();
        }
    }
}

void WsjtxListener::send(const QByteArray& bytes, const QHostAddress& to, quint16 port) {
    if (m_socket != nullptr) {
        m_socket->writeDatagram(bytes, to, port);
    }
}

WsjtxListener::Batch WsjtxListener::takeBatch() {
    QMutexLocker locked(&m_lock);
    Batch taken = std::move(m_batch);
    // The move leaves the dropped number as it was; without this reset it would be counted again
    // and keep wake false.
    m_batch = Batch();
    return taken;
}

} // namespace vardel
