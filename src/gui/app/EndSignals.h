#pragma once

#include <QObject>

class QSocketNotifier;

namespace vardel {

// A desktop logout or shutdown sends SIGTERM or SIGHUP. Those end the run the way the exit
// command does, so the remembered search and column widths are stored and the database is
// closed: the handler only writes the signal's number into a pipe, and the event loop reads
// it and emits endRequested(). SIGXFSZ is ignored, so a write past a file-size limit fails
// and is reported instead of killing the program. One at a time per process.
class EndSignals final : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

signals:
    void endRequested();

private:
    void readSignal();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vardel
