#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/confirm/LotwUpload.h"

class QProcess;
class QTimer;

namespace vardel {

class Clock;
class Logbook;
class LotwExportWindow;
class Preferences;
class Prompts;
class Reporter;

// Confirmations read from a LoTW report or an eQSL inbox, and the upload of the contacts not yet
// sent to LoTW through tqsl, which runs beside the window while the log stays usable.
class ConfirmOperations final : public QObject {
    Q_OBJECT
public:
    struct Needs {
        QWidget* mainWindow;
        Logbook& logbook;
        Preferences& preferences;
        Reporter& reporter;
        Prompts& prompts;
        const Clock& clock;
        std::string exportBaseName; // where requesters start
        // Opens the ADIF import window, for the confirmations the log lacks.
        std::function<void()> openImport;
        std::function<void()> showHelp;
    };

    explicit ConfirmOperations(Needs needs, QObject* parent = nullptr);
    ~ConfirmOperations() override;

    void importConfirmations();
    void showLotwExportWindow();
    LotwExportWindow* lotwExportWindow() const;
    bool tqslRunning() const { return m_tqsl != nullptr; }

    // The program looked for on PATH and how long it may take; tests shorten the wait.
    void setTqslTimeoutMs(int milliseconds) { m_timeoutMs = milliseconds; }

private:
    void exportAndUpload();
    void tqslEnded(int exitCode, bool crashed);
    void finishUpload(const TqslVerdict& verdict);
    std::string today() const;
    void showUnsent();

    Needs m_needs;
    QPointer<LotwExportWindow> m_window;
    QProcess* m_tqsl = nullptr;
    QTimer* m_deadline;
    int m_timeoutMs = kTqslTimeoutMs;
    bool m_timedOut = false;
    std::vector<std::int64_t> m_uploading;
};

} // namespace vardel
