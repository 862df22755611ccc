/*
 * Carries the end signals from the signal handler to the Qt event loop. The handler writes to one
 * end of a socket pair, which wakes the notifier on the other end, and readSignal() then runs as
 * ordinary code.
 */
#include "gui/app/EndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vardel {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP};

// The handler has no object to ask, so the descriptor is kept here; -1 means there is nothing to
// write to.
std::atomic<int> g_writeEnd{-1};

// Only async-signal-safe calls here: one write of one byte.
void onEndSignal(int signal) {
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    }
}

} // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    std::signal(SIGXFSZ, SIG_IGN);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        return;
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    g_writeEnd.store(m_writeEnd);
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = onEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndSignals) {
        sigaction(signal, &action, nullptr);
    }
}

EndSignals::~EndSignals() {
    // Without a socket pair the constructor installed no handlers, so there is nothing to undo.
    if (m_writeEnd < 0) {
        return;
    }
    for (const int signal : kEndSignals) {
        std::signal(signal, SIG_DFL);
    }
    g_writeEnd.store(-1);
    ::close(m_writeEnd);
    ::close(m_readEnd);
}

void EndSignals::readSignal() {
    char bytes[16];
    // The socket does not block, so read() fails once it is empty and ends the loop. Signals that
    // piled up give one endRequested().
    while (::read(m_readEnd, bytes, sizeof bytes) > 0) {
    }
    emit endRequested();
}

} // namespace vardel
