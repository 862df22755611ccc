#pragma once

#include "core/links/DecodeAnswer.h"
#include "core/links/ListenerSettings.h"
#include "core/links/ProgramLogger.h"
#include "core/links/ProgramStatus.h"
#include "gui/links/ListenerWindow.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QLabel;
class QThread;
class QTimer;

namespace vardel {

class ChildWindowHost;
class Clock;
class ContactForm;
class ContactList;
class Logbook;
class Preferences;
class Reporter;
class RunLog;
class WsjtxListener;
struct ChildWindowState;
struct FormAidsShared;

// The FT8 programs while the program runs: listens for their messages off the window thread,
// logs the contacts they send (each once, none lost), shows their frequency, mode and DX call in
// the main window's line and new contact forms, keeps the list of programs heard, and answers
// each decoded CQ with the colour of what the station would be to the log.
class LinkOperations final : public QObject {
    Q_OBJECT
public:
    struct Needs {
        QWidget* mainWindow;
        QLabel* programLine;
        Logbook& logbook;
        ContactList& list;
        Preferences& preferences;
        Reporter& reporter;
        RunLog& runLog;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        FormAidsShared& aids;
        const Clock& clock;
        std::string temporaryFolder;
        std::function<void()> showHelp;
    };

    explicit LinkOperations(Needs needs, QObject* parent = nullptr);
    ~LinkOperations() override;

    // Reads the stored settings and listens when they say so.
    void start();
    // The program ends: stops listening and writes, or keeps in the file, what still waits.
    void finish();
    // Stops listening and, when the settings switch it on, listens with them.
    void apply(const ListenerSettings& settings);
    void showListenerWindow();
    // Keeps a new contact form's frequency, band, mode and callsign on the program's until the
    // user types there.
    void presetForm(ContactForm* form);

    const ListenerSettings& settings() const { return m_settings; }
    ListenerWindow* window() const { return m_window; }
    bool listening() const { return m_listening; }
    const QString& openProblem() const { return m_openProblem; }
    qint64 droppedCount() const { return m_dropped; }
    std::size_t pendingContacts() const { return m_logger.pending(); }
    // The programs heard, one line each as the window shows them.
    QStringList programLines() const;

    // A program silent this long is shown as gone.
    static constexpr qint64 kSilenceMs = 30'000;
    static constexpr int kTickMs = 250;

signals:
    void statusChanged();
    // Listening began, or could not (openProblem() says why).
    void opened();

private:
    struct Program {
        QHostAddress address;
        quint16 port = 0;
        std::uint32_t schema = kWsjtxOldestSchema;
        qint64 lastHeardMs = 0;
        bool gone = false;
        std::optional<WsjtxStatus> status;
        std::unordered_map<std::string, DecodeClass> highlighted; // call, band, mode → colour sent
    };

    void stopListening();
    void saveSettings();
    void takeBatch();
    void tick();
    void handle(const std::string& id, Program& program, const WsjtxBody& body);
    void answerDecode(const std::string& id, Program& program, const WsjtxDecode& decode);
    void report(const std::vector<ProgramLogger::Event>& events);
    void showLine();
    void refreshWindow();
    std::optional<ProgramPreset> currentPreset() const;
    std::string today() const;

    Needs m_needs;
    ListenerSettings m_settings;
    ProgramLogger m_logger;
    QThread* m_thread = nullptr;
    WsjtxListener* m_listener = nullptr;
    bool m_listening = false;
    QString m_openProblem;
    qint64 m_dropped = 0;
    QString m_lastProblem;
    std::map<std::string, Program> m_programs;
    QElapsedTimer m_elapsed;
    QTimer* m_timer;
    std::unique_ptr<DecodeClassifier> m_classifier;
    const CountryIndex* m_classifierCountries = nullptr;
    QPointer<ListenerWindow> m_window;
};

} // namespace vardel
