#include "gui/shell/LogWatcher.h"

#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace vardel;

namespace {

// A pipe stands in for the server's socket: a byte written is another station's commit. Reading
// an empty one returns at once, as libpq reads its socket.
struct Pipe {
    Pipe() { (void)::pipe2(ends, O_NONBLOCK); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    void commit() const { (void)::write(ends[1], "x", 1); }
    void drain() const {
        char byte = 0;
        (void)::read(ends[0], &byte, 1);
    }
    int socket() const { return ends[0]; }
    int ends[2] = {-1, -1};
};

} // namespace

class LogWatcherTest final : public QObject {
    Q_OBJECT
private slots:
    void aCommitElsewhereIsTakenInAtOnceAndOnce();
    void theSteadyPaceGoesOnWithoutASocket();
    void aNewSocketAfterReconnectingIsWatched();
};

void LogWatcherTest::aCommitElsewhereIsTakenInAtOnceAndOnce() {
    Pipe server;
    int polls = 0;
    // The steady pace is far away: only the socket can wake it within the test.
    LogWatcher watcher(
        [&] {
            ++polls;
            server.drain();
            return server.socket();
        },
        60'000);
    watcher.watch(server.socket());
    server.commit();
    QTRY_COMPARE_WITH_TIMEOUT(polls, 1, 1000);
    QTest::qWait(50);
    QCOMPARE(polls, 1);
    server.commit();
    QTRY_COMPARE_WITH_TIMEOUT(polls, 2, 1000);
}

void LogWatcherTest::theSteadyPaceGoesOnWithoutASocket() {
    int polls = 0;
    LogWatcher watcher(
        [&] {
            ++polls;
            return -1;
        },
        10);
    QTRY_VERIFY_WITH_TIMEOUT(polls >= 3, 2000);
    QCOMPARE(watcher.watchedSocket(), -1);
}

void LogWatcherTest::aNewSocketAfterReconnectingIsWatched() {
    Pipe lost;
    Pipe found;
    int polls = 0;
    LogWatcher watcher(
        [&] {
            ++polls;
            found.drain();
            return found.socket();
        },
        60'000);
    watcher.watch(lost.socket());
    lost.commit(); // the broken link reads as readable; the poll reconnects
    QTRY_COMPARE_WITH_TIMEOUT(watcher.watchedSocket(), found.socket(), 1000);
    const int before = polls;
    found.commit();
    QTRY_COMPARE_WITH_TIMEOUT(polls, before + 1, 1000);
}

QTEST_MAIN(LogWatcherTest)
#include "LogWatcherTest.moc"
